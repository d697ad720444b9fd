/*
 * Reads a folder of drama files into one list at construction and answers lookups by scanning it
 * from the front. Nothing here changes the list afterwards, so the pointers and references handed
 * out last as long as the manager.
 */
#include "Emojis/EmojiDramaManager.h"

#include "Emojis/detail/ResourceFolder.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "QuillmarkAll/text/Optional+Quillmark.h"
#include "foundation/OSLog.h"

#include <unordered_set>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "EmojiDramaManager");
    return instance;
}

}  // namespace

const EmojiDrama& EmojiDramaManager::builtInDrama() {
    static const EmojiDrama drama(EmojiDramaCode("thunder"), "⛈️,🌩️", EmojiDrama::Speed::everyQuarter, 10);
    return drama;
}

EmojiDramaManager::EmojiDramaManager(const std::filesystem::path& baseUrl) {
    // An unlistable folder is not fatal: the loop then runs over an empty list and the built-in
    // drama steps in at the end.
    const auto files = detail::jsonFilesIn(baseUrl);
    if (!files) logger().error("☢️ Could not list the dramas folder %{public}s", baseUrl.string());
    for (const auto& file : files ? *files : std::vector<std::filesystem::path>{}) {
        ns::Data data;
        // Reading and decoding have separate handlers, so the log tells which step failed; either
        // way only this file is lost.
        try {
            data = qm::quilReadFile(file);
        } catch (const std::exception&) {
            logger().error("Could not load data from: %{public}s", file.string());
            continue;
        }
        try {
            EmojiDrama drama = qm::quilDecode<EmojiDrama>(data, qm::QuilStyleDefaults::decodable);
            // A count of 0 or -3 becomes 1, while an absent count stays absent.
            if (const auto n = drama.averageNumberOfRepetitions(); n && *n < 1) {
                logger().error("☢️ Drama %{public}s repeats %ld times on average, using 1", drama.code().value(), *n);
                drama.setAverageNumberOfRepetitions(1);
            }
            all_.push_back(std::move(drama));
        } catch (const std::exception&) {
            logger().error("Could not parse contents of %{public}s", "file://" + std::filesystem::absolute(file).string());
        }
    }
    // Also reached when files exist but none of them could be used.
    if (all_.empty()) all_.push_back(builtInDrama());
}

// With duplicate codes the earliest file wins here, whereas the lookup by several codes returns
// all the matching dramas.
const EmojiDrama* EmojiDramaManager::operator[](const EmojiDramaCode& code) const {
    for (const auto& drama : all_)
        if (drama.code() == code) return &drama;
    return nullptr;
}

std::vector<EmojiDrama> EmojiDramaManager::operator[](const std::vector<std::string>& codes) const {
    std::unordered_set<EmojiDramaCode> wanted;
    for (const auto& code : codes) wanted.insert(EmojiDramaCode(code));
    std::vector<EmojiDrama> out;
    for (const auto& drama : all_)
        if (wanted.contains(drama.code())) out.push_back(drama);
    return out;
}

const EmojiDrama& EmojiDramaManager::forced(const EmojiDramaCode& code) const {
    const EmojiDrama* drama = (*this)[code];
    // This call must not return, since the next line dereferences the pointer.
    if (!drama) qm::detail::stopForced("Nil in ", "Optional.forced: Cannot find drama with code \"" + code.value() + "\"", std::source_location::current());
    return *drama;
}

bool EmojiDramaManager::isDisabled(const EmojiDramaCode&) const { return false; }

}  // namespace emojis
