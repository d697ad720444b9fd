// The sequence extensions in one include.
#pragma once

#include "QuillmarkAll/text/Sequence+Indexing.h"
#include "QuillmarkAll/text/Sequence+Infinite.h"
#include "QuillmarkAll/text/Sequence+Rendering.h"
