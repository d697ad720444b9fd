// One entry of the emoji catalogue: an emoji with its status, display name, position in
// the catalogue order, skin tone, group and subgroup.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/SkinTone.h"
#include "QuillmarkAll/os/console/QuilTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace emojis {

class EmojiInfo3 {
public:
    enum class Status : int { fullyQualified = 0, component = 1 };
    static std::optional<Status> statusFromRawValue(std::int64_t raw);
    static std::string statusDesc(Status status);  // ".fullyQualified", ".component"

    EmojiInfo3(Emoji emoji, Status status, std::string unicodeName, std::int64_t sortIndex,
               std::vector<SkinTone> skinTones, std::string group, std::string subgroup);

    const Emoji& emoji() const { return emoji_; }
    Status status() const { return status_; }
    const std::string& unicodeName() const { return unicodeName_; }
    // Also refills the lower-case cache.
    void setUnicodeName(std::string name);
    std::int64_t sortIndex() const { return sortIndex_; }
    void setSortIndex(std::int64_t index) { sortIndex_ = index; }
    const std::vector<SkinTone>& skinTones() const { return skinTones_; }
    void setSkinTones(std::vector<SkinTone> tones) { skinTones_ = std::move(tones); }
    const std::string& unicodeName_cachedInLowercase() const { return lowercaseName_; }
    void setUnicodeName_cachedInLowercase(std::string name) { lowercaseName_ = std::move(name); }
    const std::string& group() const { return group_; }
    void setGroup(std::string group) { group_ = std::move(group); }
    const std::string& subgroup() const { return subgroup_; }
    void setSubgroup(std::string subgroup) { subgroup_ = std::move(subgroup); }

    std::optional<SkinTone> skinTone() const;
    bool supportsSkinTones() const { return !skinTones_.empty(); }

    std::string description() const;
    std::string desc() const;
    bool qmIsEqualTo(const EmojiInfo3& other) const;

    // Same sort index and same scalar list; nothing else.
    friend bool operator==(const EmojiInfo3& a, const EmojiInfo3& b) {
        return a.sortIndex_ == b.sortIndex_ && a.emoji_.uint32s() == b.emoji_.uint32s();
    }

    // Comparators: whether lhs goes before rhs; the optional forms give none for a tie.
    struct Sort {
        static bool emoji(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static bool byUnicodeName(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static std::optional<bool> byUnicodeNameOptional(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static bool byEid(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static bool byScalars(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static bool byScalarCount(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static bool bySortIndex(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static bool byGroupSubgroup(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static bool byGroup(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static std::optional<bool> byGroupOptional(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
        static std::optional<bool> bySupportsSkinTones(const EmojiInfo3& lhs, const EmojiInfo3& rhs);
    };

private:
    Emoji emoji_;
    Status status_;
    std::string unicodeName_;
    std::int64_t sortIndex_;
    std::vector<SkinTone> skinTones_;
    std::string lowercaseName_;
    std::string group_;
    std::string subgroup_;
};

// A table of the entries in sequence order: the name (right-aligned under a 30-character
// title) and the emoji with its bracketed scalars.
qm::QuilTable makeTextTable(const std::vector<EmojiInfo3>& entries);

}  // namespace emojis

template <>
struct std::hash<emojis::EmojiInfo3> {
    std::size_t operator()(const emojis::EmojiInfo3& e) const noexcept { return emojis::hashScalars(e.emoji().uint32s()); }
};
