// Under AddressSanitizer: blocks that LeakSanitizer cannot see are in use, and only those,
// kept out of its check, so that every other leak still fails a run.
#pragma once

namespace ns {

// Fontconfig finds a pattern's element array by an offset from the pattern, not through
// a pointer, so LeakSanitizer takes the array of every live pattern (pango's font caches,
// fontconfig's own configuration) for a leak, and every value under it. From this call
// on, those arrays are not reported; a pattern that is never destroyed still is (its own
// block), as is every other block fontconfig hands out. Call it before fontconfig makes
// its first pattern. Does nothing without the sanitizer or without fontconfig in the
// process, and nothing more when called again.
void keepFontconfigPatternArraysOutOfLeakChecks();

}  // namespace ns
