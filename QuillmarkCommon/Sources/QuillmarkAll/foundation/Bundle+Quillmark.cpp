/*
 * Reads version and build entries from a bundle's info dictionary and turns bundles, resource
 * names and comparison results into plain values. The two version readers log and fall back to an
 * empty text or 0, so the combined version text is still built when entries are missing. The build
 * date and the resource path report absence as nullopt instead, without a log line.
 */
#include "QuillmarkAll/foundation/Bundle+Quillmark.h"

#include "foundation/OSLog.h"

#include <charconv>

namespace qm {

namespace {
const oslog::Logger& logger() {
    static const oslog::Logger l("eu.quillmark.common", "Bundle");
    return l;
}
}  // namespace

std::string cfBundleShortVersionString(const ns::Bundle& bundle) {
    auto* v = bundle.objectForInfoDictionaryKey("CFBundleShortVersionString");
    if (v && v->is_string()) return v->get<std::string>();
    logger().error("☢️ Bundle %{public}s has no CFBundleShortVersionString text", bundle.bundlePath().string());
    return {};
}

std::int64_t cfBundleVersion(const ns::Bundle& bundle) {
    auto* v = bundle.objectForInfoDictionaryKey("CFBundleVersion");
    if (v && v->is_string()) {
        const std::string text = v->get<std::string>();
        std::int64_t n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // from_chars stops at the first character it cannot use, so the end check rejects "52a"
        // and "1.4". Rejected texts go on to the log line and 0.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return n;
    } else if (v && v->is_number_integer()) {
        return v->get<std::int64_t>();
    }
    logger().error("☢️ Bundle %{public}s has no decimal CFBundleVersion", bundle.bundlePath().string());
    return 0;
}

std::string cfBundleShortVersionStringAndBundleVersionString(const ns::Bundle& bundle) {
    // With both entries missing this gives " (Build 0)" and two log lines.
    return cfBundleShortVersionString(bundle) + " (Build " + std::to_string(cfBundleVersion(bundle)) + ")";
}

std::optional<std::string> qmBuildDate(const ns::Bundle& bundle) {
    auto* v = bundle.objectForInfoDictionaryKey("QMBuildDate");
    if (v && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}

std::optional<std::filesystem::path> urlForResource(const ns::Bundle& bundle, const std::string& name) {
    if (bundle.resourcePath().empty()) return std::nullopt;
    // Only joins the path; whether the resource exists is left to the caller.
    return bundle.resourcePath() / name;
}

std::shared_ptr<ns::Bundle> quillMark() { return ns::Bundle::withIdentifier("eu.quillmark.Quillmark"); }

std::string qmCode(ComparisonResult result) {
    switch (result) {
        case ComparisonResult::orderedAscending: return ".orderedAscending";
        case ComparisonResult::orderedSame: return ".orderedSame";
        case ComparisonResult::orderedDescending: return ".orderedDescending";
    }
    return ".orderedSame";
}

}  // namespace qm
