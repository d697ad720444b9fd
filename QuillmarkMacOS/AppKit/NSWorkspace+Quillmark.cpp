/*
 * Opens URLs through the workspace, noting failures on standard output, and builds a text report
 * of the running applications. The report filters and sorts its own list of applications, then
 * writes a block of lines for each one left. Absent values appear in two ways: names, bundle
 * identifiers and bundle paths as empty text, the rest as "nil" through the local helpers.
 */
#include "NSWorkspace+Quillmark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qmmac {

namespace {

// The formatter runs only for a present value, so the lambdas passed in need no case for absence.
template <typename T, typename F> std::string optional(const std::optional<T>& value, F&& text) {
    return value ? "Optional(" + text(*value) + ")" : "nil";
}

std::string optionalApp(const std::shared_ptr<ns::RunningApplication>& app) {
    return app ? "Optional(" + app->description() + ")" : "nil";
}

}  // namespace

bool qmOpenUrl(const ns::Workspace& workspace, const ns::URL& url) {
    const bool opened = workspace.open(url);
    if (!opened) {
        std::fputs(("📮 Error opening " + url.absoluteString() + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
    return opened;
}

std::string defaultDateText(const ns::Date& date) {
    const auto t = date.timeT();
    // A date with no time_t value gives an empty string.
    if (!t) return "";
    std::tm utc{};
    // The conversion is to UTC, which is what makes the fixed "+0000" in the format true.
    gmtime_r(&*t, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &utc);
    return buffer;
}

std::vector<std::string> processInfoAsLines(const ns::Workspace& workspace, const std::string& sortKey,
                                            const std::optional<std::string>& filterBundleIdentifier) {
    const std::string rule(108, '-');
    std::vector<std::string> lines;
    lines.push_back(rule);
    lines.push_back("sharedWorkspace().menuBarOwningApplication = " + optionalApp(workspace.menuBarOwningApplication()));
    lines.push_back("sharedWorkspace().frontmostApplication = " + optionalApp(workspace.frontmostApplication()));
    lines.push_back("NSRunningApplication.currentApplication() = " + ns::RunningApplication::current()->description());
    lines.push_back(rule);
    lines.push_back("Running Applications:");
    auto apps = workspace.runningApplications();
    if (filterBundleIdentifier)
        std::erase_if(apps, [&](const std::shared_ptr<ns::RunningApplication>& a) {
            // Once a filter is given, an application without a bundle identifier is dropped. The
            // match is case-sensitive, and an empty filter keeps all that have an identifier.
            return !a->bundleIdentifier || a->bundleIdentifier->find(*filterBundleIdentifier) == std::string::npos;
        });
    const bool byName = sortKey == "localizedName";
    // The written return type makes this hand out a reference to the member; a deduced one would
    // copy the string on each comparison.
    auto key = [&](const ns::RunningApplication& a) -> const std::optional<std::string>& {
        return byName ? a.localizedName : a.bundleIdentifier;
    };
    std::stable_sort(apps.begin(), apps.end(), [&](const auto& a, const auto& b) {
        const auto& ka = key(*a);
        const auto& kb = key(*b);
        // Absent sorts before present, and two absent keys count as equal, as a strict ordering
        // demands. The stable sort then leaves such entries in the workspace's order.
        if (!ka || !kb) return !ka && kb;
        return *ka < *kb;
    });
    for (const auto& a : apps) {
        lines.push_back("💛 ra.localizedName = " + a->localizedName.value_or(""));
        lines.push_back("   ra.bundleIdentifier = " + a->bundleIdentifier.value_or(""));
        lines.push_back("   ra.bundleURL = " + (a->bundleURL ? a->bundleURL->path() : std::string()));
        lines.push_back("   ra.executableURL = " + optional(a->executableURL, [](const ns::URL& u) { return u.absoluteString(); }));
        lines.push_back("   ra.processIdentifier = " + std::to_string(a->processIdentifier));
        lines.push_back("   ra.launchDate = " + optional(a->launchDate, [](const ns::Date& d) { return defaultDateText(d); }));
    }
    lines.push_back(rule);
    return lines;
}

}  // namespace qmmac
