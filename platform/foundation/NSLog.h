// Stand-in for NSLog with a plain message: a line on standard error made of the local
// date and time with milliseconds, the process name, "[pid:tid]", a blank and the
// message, written in one write. The message is never read as a format.
// Not covered: format strings, the unified-log copy of each line.
#pragma once

#include <string>
#include <string_view>

namespace ns {

void nslog(std::string_view message);
// The line nslog writes, without its line feed.
std::string nslogLine(std::string_view message);

}  // namespace ns
