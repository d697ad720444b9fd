/*
 * Builds the complete line in one string and writes it with a single call, so its parts are not
 * printed separately. The source_location overload only unpacks the location and forwards it.
 */
#include "QuillmarkAll/os/logging/QLineLog.h"

#include "foundation/RunLoop.h"

#include <cstdio>
#include <string>

namespace qm {

void qlinelog(std::string_view message, std::string_view file, std::string_view function, long line) {
    const auto slash = file.find_last_of('/');
    // "a/b.cpp" becomes "b.cpp"; a path without a slash is kept whole.
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    std::string text = "🔀";
    if (ns::isMainThread()) text += "MT";
    text += " \"";
    text += name;
    text += "\"@" + std::to_string(line) + ": ";
    text += function;
    text += ": ";
    text += message;
    text += "\n";
    std::fputs(text.c_str(), stdout);
    // Flushing shows the line at once, even if the process crashes right afterwards.
    std::fflush(stdout);
}

void qlinelog(std::string_view message, std::source_location where) {
    qlinelog(message, where.file_name(), where.function_name(), long(where.line()));
}

}  // namespace qm
