// Opening URLs with a note on failure, and a report of the running applications.
#pragma once

#include "appkit/Workspace.h"

#include <optional>
#include <string>
#include <vector>

namespace qmmac {

// Opens the URL with its default application; on failure prints
// "📮 Error opening <url>". Returns the workspace's answer.
bool qmOpenUrl(const ns::Workspace& workspace, const ns::URL& url);

// The menu-bar owner, the frontmost and the current application, then six lines for
// each running application that passes the filter (its bundle identifier contains
// the text), sorted by "bundleIdentifier" or "localizedName" (any other key: bundle
// identifier), absent values first, between rules of 108 "-".
std::vector<std::string> processInfoAsLines(const ns::Workspace& workspace, const std::string& sortKey,
                                            const std::optional<std::string>& filterBundleIdentifier);

// "2024-05-01 12:30:00 +0000", a date as the platform writes one by default.
std::string defaultDateText(const ns::Date& date);

}  // namespace qmmac
