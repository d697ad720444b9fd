// Text from outside (a server's reply, a file, a window title) made safe for a log line or
// a message: ill-formed UTF-8 becomes U+FFFD, every control character (C0, DEL, C1, the
// line and paragraph separators) is escaped, so one record stays one line and no terminal
// escape gets through, and the length is bounded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Enough to recognise a reply or a name, short enough that a hostile one cannot flood a log.
inline constexpr std::size_t logQuoteLimit = 300;

// The text with its controls escaped (\n, \r, \t, others as \u{1B}), at most
// `maximumBytes` long; a longer one is cut between scalars and escapes and ends in "…",
// the three bytes of which count towards the bound. The result never exceeds the bound: one
// too small for "…" gives an empty result for a text that does not fit whole.
std::string escapedForLog(std::string_view text, std::size_t maximumBytes = logQuoteLimit);
// The same between double quotes, with the quotation mark and the backslash escaped too,
// so the quoted text reads back exactly; the quotes count towards the bound as well, and
// where not even the quotes around "…" fit a text that does not fit whole, the result is empty.
std::string quotedForLog(std::string_view text, std::size_t maximumBytes = logQuoteLimit);

}  // namespace text
