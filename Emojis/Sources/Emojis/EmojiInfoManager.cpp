/*
 * Indexes the emoji catalogue once, in the constructor, and then answers lookups by emoji, by
 * identifier and by subgroup code. The entries live in all_, sorted by sort index, and the emoji
 * and identifier maps hold pointers into it, so a lookup gives a pointer to the stored entry or
 * null. The forced forms stop the process instead of giving null. classify and the skin tone
 * switch in get are built on these lookups.
 */
#include "Emojis/EmojiInfoManager.h"

#include "QuillmarkAll/text/Optional+Quillmark.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <numeric>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "EmojiInfoManager");
    return instance;
}

}  // namespace

EmojiInfoManager::EmojiInfoManager(std::vector<EmojiInfo3> emojiInfos) {
    // Sorts positions rather than the entries, because the loop that fills the maps still needs
    // the given order. Sort indices 30, 10, 20 give order {1, 2, 0} and sortedPosition {2, 0, 1}.
    // The sort is stable, so entries with equal indices keep their given order.
    std::vector<std::size_t> order(emojiInfos.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return emojiInfos[a].sortIndex() < emojiInfos[b].sortIndex();
    });
    // Where each given entry went in the sorted list.
    std::vector<std::size_t> sortedPosition(emojiInfos.size());
    all_.reserve(emojiInfos.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        sortedPosition[order[k]] = k;
        // The comparator above reads emojiInfos, so entries may be moved out only once the sort is
        // done; each position occurs once in order, so none is moved twice.
        all_.push_back(std::move(emojiInfos[order[k]]));
    }
    eids_.reserve(all_.size());
    for (const auto& e : all_) eids_.push_back(e.emoji().eid());
    eidsSet_.reserve(eids_.size());
    eidsSet_.insert(eids_.begin(), eids_.end());

    real2emojiInfo_.reserve(all_.size());
    eid2emojiInfo_.reserve(all_.size());
    std::map<std::string, EmojiGroup> groups;
    // The maps and groups follow the given order, so a later entry under an equal key wins.
    for (std::size_t i = 0; i < sortedPosition.size(); ++i) {
        const EmojiInfo3& e = all_[sortedPosition[i]];
        // Keys and values point into all_, which is full by now; growing or reordering it
        // afterwards would leave these pointers wrong.
        real2emojiInfo_.insert_or_assign(&e.emoji(), &e);
        eid2emojiInfo_.insert_or_assign(&e.emoji().eid(), &e);
        if (auto it = groups.find(e.subgroup()); it != groups.end()) {
            it->second.append(e.emoji());
            // The flag only goes from false to true: one entry with tones is enough for the whole
            // subgroup.
            if (e.supportsSkinTones()) it->second.hasAtLeastOneSkinToneSupportingEmoji = true;
        } else {
            groups.emplace(e.subgroup(), EmojiGroup(e.subgroup(), {e.emoji()}, e.supportsSkinTones()));
        }
    }
    subgroups_.reserve(groups.size());
    for (auto& [code, group] : groups) subgroups_.push_back(std::move(group));
    std::sort(subgroups_.begin(), subgroups_.end());
    // Pointers are taken after the sort, since sorting moves groups between the slots of
    // subgroups_.
    for (const auto& group : subgroups_) subgroupsMap_.emplace(group.code, &group);
}

const EmojiGroup* EmojiInfoManager::subgroup(const std::string& code) const {
    const auto it = subgroupsMap_.find(code);
    return it == subgroupsMap_.end() ? nullptr : it->second;
}

const EmojiInfo3& EmojiInfoManager::fallBackEmojiInfo() const {
    if (all_.empty()) qm::fatal("EmojiInfoManager holds no entries, so it has no fallback entry");
    return all_.front();
}

// Goes from the strictest match to the loosest, and the first hit decides. An emoji found as
// itself is never reported under its identifier, and the normalised scalars are tried only after
// both lookups fail.
EmojiInfoManager::Fundort EmojiInfoManager::classify(const Emoji& emoji) const {
    if (isAvailable(emoji)) return Fundort::truth;
    if (isAvailable(emoji.eid())) return Fundort::identifiers;
    if (isAvailable(EmojiIdentifier(normalize(emoji.uint32s())))) return Fundort::broken;
    return Fundort::notFound;
}

EmojiInfoManager::Classification EmojiInfoManager::classify(const std::vector<Emoji>& emojis) const {
    Classification out;
    for (const auto& e : emojis) {
        switch (classify(e)) {
            case Fundort::truth: out.reals.insert(e); break;
            case Fundort::identifiers: out.inEids.insert(e); break;
            case Fundort::broken: out.brokens.insert(e); break;
            case Fundort::notFound: out.notFounds.insert(e); break;
        }
    }
    return out;
}

bool EmojiInfoManager::isAvailable(const Emoji& emoji) const { return (*this)[emoji] != nullptr; }

const EmojiInfo3* EmojiInfoManager::operator[](const Emoji& emoji) const {
    // An empty scalar list names no emoji, even when an entry was given one.
    if (emoji.uint32s().empty()) return nullptr;
    const auto it = real2emojiInfo_.find(emoji);
    return it == real2emojiInfo_.end() ? nullptr : it->second;
}

const EmojiInfo3& EmojiInfoManager::forced(const Emoji& emoji) const {
    if (const auto* e = (*this)[emoji]) return *e;
    // Nothing is returned after this call, so qm::fatal must not return.
    qm::fatal("Cannot find ei for " + emoji.description());
}

const EmojiInfo3* EmojiInfoManager::operator[](const std::optional<Emoji>& emoji) const {
    return emoji ? (*this)[*emoji] : nullptr;
}

bool EmojiInfoManager::isAvailable(const EmojiIdentifier& eid) const { return (*this)[eid] != nullptr; }

const EmojiInfo3& EmojiInfoManager::forced(const EmojiIdentifier& eid) const {
    // std::optional cannot hold a reference, hence the wrapper; get() then yields the entry in
    // all_, not a copy local to this function.
    std::optional<std::reference_wrapper<const EmojiInfo3>> found;
    if (const auto* e = (*this)[eid]) found = std::cref(*e);
    return qm::forced(found, [&] { return "Cannod find ei for " + eid.string() + " " + eid.hex_bracketed(); }).get();
}

const EmojiInfo3* EmojiInfoManager::operator[](const EmojiIdentifier& eid) const {
    if (eid.isEmpty()) return nullptr;
    const auto it = eid2emojiInfo_.find(eid);
    return it == eid2emojiInfo_.end() ? nullptr : it->second;
}

const EmojiInfo3* EmojiInfoManager::operator[](const std::optional<EmojiIdentifier>& eid) const {
    return eid ? (*this)[*eid] : nullptr;
}

// Looks for the same emoji in another tone by editing a copy of its identifier and searching the
// catalogue for the result. A switch that fails is logged and answered with a copy of the given
// entry, so a caller cannot tell from the return alone that it succeeded.
EmojiInfo3 EmojiInfoManager::get(const EmojiInfo3& emojiInfo, SkinTone inSkinTone) const {
    const auto& tones = emojiInfo.skinTones();
    if (tones.empty()) {
        logger().error("Tried to convert emojiInfo without skintone: %{public}s", emojiInfo.description());
        return emojiInfo;
    }
    if (tones.size() > 1) {
        if (tones.size() == 2)
            logger().error("Does not support emojis with more than one skin tone: %{public}s", emojiInfo.description());
        logger().error("Tried to convert emojiInfo with multiple skintone: %{public}s", emojiInfo.description());
        return emojiInfo;
    }
    const SkinTone current = tones.front();
    // This also settles neutral to neutral, so below at most one of the two tones is neutral.
    if (current == inSkinTone) return emojiInfo;

    // The tone sits right after the first scalar of the identifier.
    UInt32s values = emojiInfo.emoji().eid().uint32s();
    if (inSkinTone == SkinTone::neutral) {
        if (values.size() < 2) {
            logger().error("Cannot remove the skin tone of an identifier without one: %{public}s", emojiInfo.description());
            return emojiInfo;
        }
        values.erase(values.begin() + 1);
    } else if (current == SkinTone::neutral) {
        if (values.empty()) {
            logger().error("Cannot add a skin tone to an empty identifier: %{public}s", emojiInfo.description());
            return emojiInfo;
        }
        // From 1F469 1F4BB, the tone 1F3FB makes 1F469 1F3FB 1F4BB; the removal above undoes this.
        // inSkinTone is not neutral here, and the dereference relies on such a tone having a
        // scalar.
        values.insert(values.begin() + 1, *inSkinTone.uint32());
    } else {
        if (values.size() < 2) {
            logger().error("Cannot replace the skin tone of an identifier without one: %{public}s", emojiInfo.description());
            return emojiInfo;
        }
        values[1] = *inSkinTone.uint32();
    }
    const EmojiIdentifier switched(std::move(values));
    if (const auto* found = (*this)[switched]) return *found;
    logger().error("The catalogue has no %{public}s in the skin tone %{public}s (looked for %{public}s)",
                   emojiInfo.description(), std::string(inSkinTone.code()), switched.hex_bracketed());
    return emojiInfo;
}

}  // namespace emojis
