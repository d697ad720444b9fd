/*
 * Collects the web links in a text in two independent ways. One matches a fixed pattern, hands
 * each captured piece to fromSafariUrlString and prints what it does; the other takes the URLs the
 * platform's detector attaches to its results. Both keep the order of the matches and stop the
 * process when their matcher cannot be built.
 */
#include "QuillmarkAll/foundation/String+Links.h"

#include "QuillmarkAll/foundation/URL+Quillmark.h"
#include "QuillmarkAll/os/console/Console.h"
#include "foundation/Fatal.h"
#include "text/RegularExpression.h"

#include <fmt/format.h>

#include <cstdio>

namespace qm {
namespace {

// Where the platform would report an unexpected error of these constant patterns.
constexpr std::string_view kSourceLocation = "QuillmarkAll/RegularExpression+Quillmark";

// Relies on fatal not returning, since no value follows the catch block.
ns::NSRegularExpression compileForced(std::string_view pattern, ns::RegexOptions options) {
    try {
        return ns::NSRegularExpression(pattern, options);
    } catch (const ns::RegularExpressionError& e) {
        fatal(fmt::format("{}: the pattern \"{}\" does not compile ({})", kSourceLocation, pattern, e.what()));
    }
}

}  // namespace

std::optional<std::vector<ns::URL>> extractHttpLinksCustomRegEx(std::string_view text) {
    const auto regex =
        compileForced(R"((http[s]?:[^\s]*))", ns::RegexOptions{ns::RegexOptions::caseInsensitive});
    std::vector<ns::URL> links;
    for (const auto& match : regex.matches(text, {}, ns::wholeRange(text))) {
        printLine("match " + match.description());
        const std::string subString = ns::substring(text, match.range(1)).value_or("");
        printLine("subString = " + subString);
        auto url = fromSafariUrlString(subString);
        if (!url) {
            printLine("Cannot create NSURL from \"" + subString + "\"");
            continue;
        }
        links.push_back(std::move(*url));
    }
    if (links.empty()) return std::nullopt;
    return links;
}

std::optional<std::vector<ns::URL>> extractHttpLinks(std::string_view text) {
    // Held in an optional so that the detector outlives the try block that builds it.
    std::optional<ns::NSDataDetector> detector;
    try {
        detector.emplace(ns::NSDataDetector::link);
    } catch (const std::exception& e) {
        fatal(fmt::format("{}: no link detector ({})", kSourceLocation, e.what()));
    }
    std::vector<ns::URL> links;
    for (const auto& result : detector->matches(text, {}, ns::wholeRange(text)))
        if (result.url()) links.push_back(*result.url());
    if (links.empty()) return std::nullopt;
    return links;
}

}  // namespace qm
