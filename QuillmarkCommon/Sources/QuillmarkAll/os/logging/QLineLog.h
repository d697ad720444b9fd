// qlinelog: one console line naming where it was written, for quick tracing by hand.
#pragma once

#include <source_location>
#include <string_view>

namespace qm {

// Prints "🔀", "MT" on the main thread, then ` "file"@line: function: message` to
// standard output, the file as its last path component.
void qlinelog(std::string_view message, std::string_view file, std::string_view function, long line);
// The same with the caller's own file, function and line.
void qlinelog(std::string_view message, std::source_location where = std::source_location::current());

}  // namespace qm
