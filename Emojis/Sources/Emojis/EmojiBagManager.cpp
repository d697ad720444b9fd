/*
 * Loads emoji bags from a folder and answers lookups by code; a separate class compares two emoji
 * collections. The manager's constructor decodes the files into records, adds the extra records,
 * builds the bags and sorts them. Lookups scan that list from the front, so the first of several
 * equal codes wins. A file that fails is logged and passed over, and a built-in bag steps in when
 * no bag was loaded or a fixed code is not found. The comparison fills its sets on construction
 * and computes differences on request.
 */
#include "Emojis/EmojiBagManager.h"

#include "Emojis/EmojiHelper.h"
#include "Emojis/detail/ResourceFolder.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "QuillmarkAll/text/Sequence+Indexing.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace emojis {

namespace {

// A function-local static is built on first use, so logging does not depend on the order in which
// other statics are initialised.
const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "EmojiBagManager");
    return instance;
}

// ["😀", "😃"]
std::string listText(const std::vector<Emoji>& emojis) {
    std::string text = "[";
    for (std::size_t i = 0; i < emojis.size(); ++i) {
        if (i) text += ", ";
        text += "\"" + emojis[i].string() + "\"";
    }
    return text + "]";
}

}  // namespace

const EmojiBag& EmojiBagManager::AlwaysBags::_signature() {
    // Being static, the bag outlives every manager, so references to it stay valid.
    static const EmojiBag bag(
        EmojiBagCode("_private_signature_bag"),
        EmojiHelper::emojisFromCommaSeparated(
            "⚽,🌎,🌟,🌼,🎁,🎉,🐞,🐼,🤓,👩🏽‍🚀,👻,💖,💠,🚀,🤒,🦁,🦄,🪅,🦤,☄️,🫣"),
        std::nullopt, EmojiBagSkinToneHandling::nune, true);
    return bag;
}

const EmojiBag& EmojiBagManager::AlwaysBags::bag(const char* code) const {
    // The lookup goes through the virtual operator[], so a subclass's override decides here too.
    // With the lookup below, the reference points into the manager's own list and lives no longer
    // than the manager.
    if (const EmojiBag* found = (*bm_)[EmojiBagCode(code)]) return *found;
    logger().error("☢️ No bag with code %{public}s, using the built-in bag", code);
    return _signature();
}

EmojiBagManager::EmojiBagManager(const std::filesystem::path& emojiBagsUrl, const std::vector<EmojiBagDto>& moreBags) {
    const auto files = detail::jsonFilesIn(emojiBagsUrl);
    // No result means the listing failed, while an empty list is not logged; both carry on with
    // moreBags.
    if (!files) logger().error("☢️ Could not list the bags folder %{public}s", emojiBagsUrl.string());
    for (const auto& file : files ? *files : std::vector<std::filesystem::path>{}) {
        ns::Data data;
        try {
            data = qm::quilReadFile(file);
        } catch (const std::exception&) {
            // One unreadable file must not cost the process all its bags.
            logger().error("Could not load data from: %{public}s", file.string());
            continue;
        }
        std::optional<EmojiBagDto> record;
        try {
            record = qm::quilDecode<EmojiBagDto>(data, qm::QuilStyleDefaults::decodable);
        } catch (const std::exception&) {
            logger().error("Could not parse contents of %{public}s: %{public}s", file.string(), detail::makeString_safe(data));
            continue;
        }
        // Duplicates are reported but kept: a repeated emoji stays twice in the record's list, yet
        // once in the bag's raw set.
        if (const auto repeated = qm::duplicates(record->emojis()); !repeated.empty())
            logger().error("Bag %{public}s contains duplicates: %{public}s!", file.string(), listText(repeated));
        allDto_.push_back(std::move(*record));
    }

    // The pointers into allDto_ hold only because nothing is added to it from here on; growing it
    // could move the records.
    std::vector<const EmojiBagDto*> records;
    for (const auto& r : allDto_) records.push_back(&r);
    for (const auto& r : moreBags) records.push_back(&r);
    all_.reserve(records.size());
    for (const auto* r : records) all_.emplace_back(r->code(), r->emojis(), r->previewEmojis(), r->skinToneHandling(), r->ordered());
    // Folder records come before moreBags and the sort is stable, so if both hold "animals",
    // lookups find the folder's bag.
    std::stable_sort(all_.begin(), all_.end(), [](const EmojiBag& a, const EmojiBag& b) { return a.code() < b.code(); });
    // Keeps all_ from ever being empty after construction; allDto_ gets no matching record.
    if (all_.empty()) all_.push_back(AlwaysBags::_signature());
}

std::vector<EmojiBag> EmojiBagManager::all_userFacing() const {
    std::vector<EmojiBag> out;
    for (const auto& bag : all_)
        if (!bag.code().isPrivate()) out.push_back(bag);
    return out;
}

// The pointer refers to an element of all_, so it is valid only while the manager lives.
const EmojiBag* EmojiBagManager::operator[](const EmojiBagCode& code) const {
    for (const auto& bag : all_)
        if (bag.code() == code) return &bag;
    return nullptr;
}

std::vector<EmojiBag> EmojiBagManager::enabledBagsFor(const std::vector<EmojiBagCode>& codes) const {
    std::vector<EmojiBag> out;
    for (const auto& code : codes)
        if (const EmojiBag* bag = (*this)[code]; bag && !isDisabled(*bag)) out.push_back(*bag);
    return out;
}

std::vector<EmojiBag> EmojiBagManager::enabledBagsFor_fallbackToAll(const std::vector<EmojiBagCode>& codes) const {
    auto out = enabledBagsFor(codes);
    // The fallback needs an empty result: one known, enabled code among several unknown ones
    // returns just that bag.
    if (!out.empty()) return out;
    for (const auto& bag : all_)
        if (!isDisabled(bag)) out.push_back(bag);
    return out;
}

// Disables nothing here; an override takes effect in both enabledBagsFor methods, which ask it for
// each bag.
bool EmojiBagManager::isDisabled(const EmojiBag&) const { return false; }

EmojiComparison::EmojiComparison(const std::vector<Emoji>& left, std::optional<std::string> leftName,
                                 const std::vector<Emoji>& right, std::optional<std::string> rightName)
    : leftName_(leftName.value_or("left")),
      rightName_(rightName.value_or("right")),
      left_(left.begin(), left.end()),
      right_(right.begin(), right.end()) {
    // Emoji sharing an identifier are counted once here, so these sets can be smaller than the
    // emoji sets.
    for (const auto& e : left_) leftEid_.insert(e.eid());
    for (const auto& e : right_) rightEid_.insert(e.eid());
}

namespace {

// The order of arguments matters: {1,2,3} minus {2} is {1,3}, the reverse is empty.
template <typename Set>
Set minus(const Set& a, const Set& b) {
    Set out;
    for (const auto& e : a)
        if (!b.contains(e)) out.insert(e);
    return out;
}

template <typename Set>
Set common(const Set& a, const Set& b) {
    Set out;
    for (const auto& e : a)
        if (b.contains(e)) out.insert(e);
    return out;
}

// Inserting skips what the copy already holds, so {1,2} and {2,3} give {1,2,3}.
template <typename Set>
Set both(const Set& a, const Set& b) {
    Set out = a;
    out.insert(b.begin(), b.end());
    return out;
}

}  // namespace

EmojiSet EmojiComparison::onlyLeft() const { return minus(left_, right_); }
EmojiSet EmojiComparison::onlyRight() const { return minus(right_, left_); }
EmojiSet EmojiComparison::intersection() const { return common(left_, right_); }
EmojiSet EmojiComparison::unionSet() const { return both(left_, right_); }
std::unordered_set<EmojiIdentifier> EmojiComparison::onlyLeft_eid() const { return minus(leftEid_, rightEid_); }
std::unordered_set<EmojiIdentifier> EmojiComparison::onlyRight_eid() const { return minus(rightEid_, leftEid_); }
std::unordered_set<EmojiIdentifier> EmojiComparison::intersection_Eid() const { return common(leftEid_, rightEid_); }
std::unordered_set<EmojiIdentifier> EmojiComparison::union_eid() const { return both(leftEid_, rightEid_); }

// Counts emoji, not identifiers. With 5 on the left, 4 on the right and 3 shared, it reports 2
// only left, 1 only right, 3 both and 6 in the union.
void EmojiComparison::printReport() const {
    std::printf("EmojiComparison %s (%zu) vs %s (%zu): only %s %zu, only %s %zu, both %zu, union %zu\n",
                leftName_.c_str(), left_.size(), rightName_.c_str(), right_.size(), leftName_.c_str(),
                onlyLeft().size(), rightName_.c_str(), onlyRight().size(), intersection().size(), unionSet().size());
    // Flushed so the line appears at once even when standard output is buffered, as into a pipe.
    std::fflush(stdout);
}

}  // namespace emojis
