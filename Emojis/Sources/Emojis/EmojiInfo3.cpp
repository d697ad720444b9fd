/*
 * Holds one catalogue entry's data and offers its text forms, a field comparison and a set of
 * orderings for sorting. The lower-case name is derived from the display name at construction and
 * again in setUnicodeName, yet it can also be set by itself. The comparators tell whether the left
 * entry goes first; those with an optional result leave ties to the caller, so that several can be
 * chained.
 */
#include "Emojis/EmojiInfo3.h"

#include "text/CaseMapping.h"
#include "text/Normalization.h"

namespace emojis {

std::optional<EmojiInfo3::Status> EmojiInfo3::statusFromRawValue(std::int64_t raw) {
    if (raw == 0) return Status::fullyQualified;
    if (raw == 1) return Status::component;
    return std::nullopt;
}

std::string EmojiInfo3::statusDesc(Status status) {
    return status == Status::fullyQualified ? ".fullyQualified" : ".component";
}

// The parameter has been moved from by the time lowercaseName_ is filled, so that reads the member
// unicodeName_. It works because unicodeName_ is declared before lowercaseName_ in the class:
// members are initialised in declaration order, not in the order of this list.
EmojiInfo3::EmojiInfo3(Emoji emoji, Status status, std::string unicodeName, std::int64_t sortIndex,
                       std::vector<SkinTone> skinTones, std::string group, std::string subgroup)
    : emoji_(std::move(emoji)),
      status_(status),
      unicodeName_(std::move(unicodeName)),
      sortIndex_(sortIndex),
      skinTones_(std::move(skinTones)),
      lowercaseName_(text::lowercased(unicodeName_)),
      group_(std::move(group)),
      subgroup_(std::move(subgroup)) {}

void EmojiInfo3::setUnicodeName(std::string name) {
    unicodeName_ = std::move(name);
    lowercaseName_ = text::lowercased(unicodeName_);
}

std::optional<SkinTone> EmojiInfo3::skinTone() const {
    if (skinTones_.empty()) return std::nullopt;
    return skinTones_.front();
}

std::string EmojiInfo3::description() const {
    std::string tones = "[";
    for (std::size_t i = 0; i < skinTones_.size(); ++i) {
        if (i) tones += ", ";
        tones += skinTones_[i].qualifiedName();
    }
    tones += "]";
    return "EmojiInfo(" + emoji_.string() + ", " + tones + ", EID" + emoji_.eid().hex_bracketed() + ", \"" + unicodeName_ +
           "\", \"" + group_ + "\", \"" + subgroup_ + "\")";
}

std::string EmojiInfo3::desc() const { return emoji_.string() + " - " + emoji_.eid().hex() + " " + unicodeName_; }

// Compares names and the first skin tone as well, which operator== ignores. Status, group,
// subgroup and any further tones do not count: tone lists that differ only after their first
// element are equal here.
bool EmojiInfo3::qmIsEqualTo(const EmojiInfo3& o) const {
    return emoji_.uint32s() == o.emoji_.uint32s() && unicodeName_ == o.unicodeName_ && sortIndex_ == o.sortIndex_ &&
           skinTone() == o.skinTone() && lowercaseName_ == o.lowercaseName_;
}

namespace {
bool textLess(const std::string& a, const std::string& b) { return text::canonicalCompare(a, b) < 0; }
}  // namespace

bool EmojiInfo3::Sort::emoji(const EmojiInfo3& l, const EmojiInfo3& r) { return l.emoji_.uint32s() < r.emoji_.uint32s(); }
bool EmojiInfo3::Sort::byUnicodeName(const EmojiInfo3& l, const EmojiInfo3& r) { return textLess(l.unicodeName_, r.unicodeName_); }
std::optional<bool> EmojiInfo3::Sort::byUnicodeNameOptional(const EmojiInfo3& l, const EmojiInfo3& r) {
    // Without this test a tie would come out as false, which reads as the right entry going first.
    if (text::canonicallyEqual(l.unicodeName_, r.unicodeName_)) return std::nullopt;
    return textLess(l.unicodeName_, r.unicodeName_);
}
bool EmojiInfo3::Sort::byEid(const EmojiInfo3& l, const EmojiInfo3& r) { return l.emoji_.eid() < r.emoji_.eid(); }
bool EmojiInfo3::Sort::byScalars(const EmojiInfo3& l, const EmojiInfo3& r) { return byUnicodeName(l, r); }
bool EmojiInfo3::Sort::byScalarCount(const EmojiInfo3& l, const EmojiInfo3& r) {
    // The scalar list 1F44D counts 1 and goes before 1F44D 1F3FB, which counts 2; equal counts
    // fall back to the name.
    const auto a = l.emoji_.eid().uint32s().size(), b = r.emoji_.eid().uint32s().size();
    if (a != b) return a < b;
    return textLess(l.unicodeName_, r.unicodeName_);
}
bool EmojiInfo3::Sort::bySortIndex(const EmojiInfo3& l, const EmojiInfo3& r) { return l.sortIndex_ < r.sortIndex_; }
bool EmojiInfo3::Sort::byGroupSubgroup(const EmojiInfo3& l, const EmojiInfo3& r) {
    // Lower-casing puts "Food" and "food" in one group, so that the subgroup decides next and then
    // the scalar list. byGroup below compares the groups as written.
    const auto lg = text::lowercased(l.group_), rg = text::lowercased(r.group_);
    if (lg != rg) return textLess(lg, rg);
    const auto ls = text::lowercased(l.subgroup_), rs = text::lowercased(r.subgroup_);
    if (ls != rs) return textLess(ls, rs);
    return l.emoji_.uint32s() < r.emoji_.uint32s();
}
bool EmojiInfo3::Sort::byGroup(const EmojiInfo3& l, const EmojiInfo3& r) {
    if (text::canonicallyEqual(l.group_, r.group_)) return textLess(l.unicodeName_, r.unicodeName_);
    return textLess(l.group_, r.group_);
}
std::optional<bool> EmojiInfo3::Sort::byGroupOptional(const EmojiInfo3& l, const EmojiInfo3& r) {
    if (text::canonicallyEqual(l.group_, r.group_)) return std::nullopt;
    return textLess(l.group_, r.group_);
}
std::optional<bool> EmojiInfo3::Sort::bySupportsSkinTones(const EmojiInfo3& l, const EmojiInfo3& r) {
    if (l.supportsSkinTones() == r.supportsSkinTones()) return std::nullopt;
    // Reached only when the two differ, so true here means that the left has no tones: entries
    // without tones go first.
    return r.supportsSkinTones();
}

qm::QuilTable makeTextTable(const std::vector<EmojiInfo3>& entries) {
    using Column = qm::QuilTable::Column;
    qm::QuilTable table({Column("Name" + std::string(26, ' '), qm::QuilTable::ColumnAlignment::right), Column("Emoji")},
                        "EmojiInfos without JoyPixels assets");
    for (const auto& e : entries) table.addRow({e.unicodeName(), e.emoji().string() + " " + e.emoji().hex_bracketed()});
    return table;
}

}  // namespace emojis
