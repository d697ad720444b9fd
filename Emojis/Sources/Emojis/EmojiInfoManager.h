// The emoji catalogue of the process: every entry in catalogue order, lookups by emoji
// and by identifier, the Unicode subgroups, classification of foreign emoji and
// switching an entry to another skin tone. Immutable once built.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiGroup.h"
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiInfo3.h"
#include "Emojis/SkinTone.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace emojis {

class EmojiInfoManager {
public:
    enum class Fundort { truth, identifiers, broken, notFound };

    struct Classification {
        std::unordered_set<Emoji> reals, inEids, brokens, notFounds;
    };

    explicit EmojiInfoManager(std::vector<EmojiInfo3> emojiInfos);
    virtual ~EmojiInfoManager() = default;
    EmojiInfoManager(const EmojiInfoManager&) = delete;
    EmojiInfoManager& operator=(const EmojiInfoManager&) = delete;

    // The entry with the smallest sort index; the catalogue must not be empty.
    virtual const EmojiInfo3& fallBackEmojiInfo() const;
    virtual Fundort classify(const Emoji& emoji) const;
    virtual Classification classify(const std::vector<Emoji>& emojis) const;
    virtual bool isAvailable(const Emoji& emoji) const;
    // Lookups answer null when the catalogue has no such entry; an empty identifier or
    // scalar list never finds one.
    virtual const EmojiInfo3* operator[](const Emoji& emoji) const;
    virtual const EmojiInfo3& forced(const Emoji& emoji) const;
    virtual const EmojiInfo3* operator[](const std::optional<Emoji>& emoji) const;
    virtual bool isAvailable(const EmojiIdentifier& eid) const;
    virtual const EmojiInfo3& forced(const EmojiIdentifier& eid) const;
    virtual const EmojiInfo3* operator[](const EmojiIdentifier& eid) const;
    virtual const EmojiInfo3* operator[](const std::optional<EmojiIdentifier>& eid) const;

    // The entry of the same emoji in the given tone. An entry without exactly one tone,
    // or whose switched form the catalogue lacks, is logged and answered unchanged.
    EmojiInfo3 get(const EmojiInfo3& emojiInfo, SkinTone inSkinTone) const;

    // The maps and groups point into `all`, so each entry and emoji is stored once.
    struct EmojiKeyHash {
        using is_transparent = void;
        std::size_t operator()(const Emoji* e) const noexcept { return std::hash<Emoji>{}(*e); }
        std::size_t operator()(const Emoji& e) const noexcept { return std::hash<Emoji>{}(e); }
    };
    struct EmojiKeyEqual {
        using is_transparent = void;
        static const Emoji& of(const Emoji* e) { return *e; }
        static const Emoji& of(const Emoji& e) { return e; }
        bool operator()(const auto& a, const auto& b) const noexcept { return of(a) == of(b); }
    };
    struct EidKeyHash {
        using is_transparent = void;
        std::size_t operator()(const EmojiIdentifier* e) const noexcept { return std::hash<EmojiIdentifier>{}(*e); }
        std::size_t operator()(const EmojiIdentifier& e) const noexcept { return std::hash<EmojiIdentifier>{}(e); }
    };
    struct EidKeyEqual {
        using is_transparent = void;
        static const EmojiIdentifier& of(const EmojiIdentifier* e) { return *e; }
        static const EmojiIdentifier& of(const EmojiIdentifier& e) { return e; }
        bool operator()(const auto& a, const auto& b) const noexcept { return of(a) == of(b); }
    };
    using Real2EmojiInfo = std::unordered_map<const Emoji*, const EmojiInfo3*, EmojiKeyHash, EmojiKeyEqual>;
    using Eid2EmojiInfo = std::unordered_map<const EmojiIdentifier*, const EmojiInfo3*, EidKeyHash, EidKeyEqual>;

    const std::vector<EmojiInfo3>& all() const { return all_; }
    const std::vector<EmojiIdentifier>& eids() const { return eids_; }
    const std::unordered_set<EmojiIdentifier>& eids_set() const { return eidsSet_; }
    const Real2EmojiInfo& real2emojiInfo() const { return real2emojiInfo_; }
    const Eid2EmojiInfo& eid2emojiInfo() const { return eid2emojiInfo_; }
    // Each subgroup under its code, pointing into `subgroups`.
    const std::map<std::string, const EmojiGroup*>& subgroupsMap() const { return subgroupsMap_; }
    const EmojiGroup* subgroup(const std::string& code) const;
    const std::vector<EmojiGroup>& subgroups() const { return subgroups_; }

private:
    std::vector<EmojiInfo3> all_;
    std::vector<EmojiIdentifier> eids_;
    std::unordered_set<EmojiIdentifier> eidsSet_;
    Real2EmojiInfo real2emojiInfo_;
    Eid2EmojiInfo eid2emojiInfo_;
    std::vector<EmojiGroup> subgroups_;
    std::map<std::string, const EmojiGroup*> subgroupsMap_;
};

}  // namespace emojis
