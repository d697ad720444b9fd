// SimpleError for the text and sequence extensions; the error types themselves live with
// the diagnostics.
#pragma once

#include "QuillmarkAll/os/errors/ErrorTypes.h"
