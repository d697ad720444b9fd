// The Unicode text layer in one include: what the platform's String and Character offer
// (grapheme clusters, scalar and UTF-16 views, canonical equality, case mapping,
// character sets, scalar names, search) over UTF-8 in std::string, backed by ICU 72.
#pragma once

#include "text/CaseMapping.h"
#include "text/CharacterSet.h"
#include "text/Characters.h"
#include "text/Normalization.h"
#include "text/ScalarNames.h"
#include "text/Search.h"
#include "text/Utf8.h"
