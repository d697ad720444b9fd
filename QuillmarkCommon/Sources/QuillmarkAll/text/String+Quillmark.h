// The text extensions in one include.
#pragma once

#include "QuillmarkAll/text/String+Affixes.h"
#include "QuillmarkAll/text/String+ArraySequence+Quillmark.h"
#include "QuillmarkAll/text/String+FourCC.h"
#include "QuillmarkAll/text/String+Padding.h"
#include "QuillmarkAll/text/String+Scalars.h"
#include "QuillmarkAll/text/String+Search.h"
#include "QuillmarkAll/text/String+Slicing.h"
