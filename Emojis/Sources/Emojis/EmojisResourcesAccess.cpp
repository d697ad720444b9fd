/*
 * Locates the emoji resource bundle once and hands out its jsons folder. jsonsDir() gathers
 * candidate places, lets findBundle() pick one and keeps the result in a static, so later calls do
 * not touch the disk.
 */
#include "Emojis/EmojisResourcesAccess.h"

#include "foundation/Bundle.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "foundation/OSLog.h"

namespace emojis::EmojisResourcesAccess {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "EmojisResourcesAccess");
    return instance;
}

constexpr const char* bundleName = "Emojis_Emojis.bundle";

}  // namespace

std::filesystem::path findBundle(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& candidate : candidates) {
        // With the error_code form a place that cannot be examined counts as no folder instead of
        // throwing, and the search goes on.
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) return candidate;
    }
    qm::fatalMachineFault("unable to find bundle named Emojis_Emojis");
}

const std::filesystem::path& jsonsDir() {
    static const std::filesystem::path dir = [] {
        std::vector<std::filesystem::path> candidates;
        // The order decides which copy wins when several exist. Without a main bundle only the
        // place beside the program is tried, as the list then has that one entry.
        if (auto main = ns::Bundle::main()) candidates.push_back(main->resourcePath() / bundleName);
        // The bundle that holds the library's code: the resource folder beside the program.
        candidates.push_back(ns::executablePath().parent_path() / "Blinkvista.resources" / bundleName);
        if (auto main = ns::Bundle::main()) candidates.push_back(main->bundlePath() / bundleName);
        const auto jsons = findBundle(candidates) / "jsons";
        std::error_code ec;
        // The managers cope with missing folders (built-in bag and drama), so go on.
        if (!std::filesystem::is_directory(jsons, ec))
            logger().error("☢️ The emoji resource bundle has no folder jsons: %{public}s", jsons.string());
        return jsons;
    }();
    return dir;
}

}  // namespace emojis::EmojisResourcesAccess
