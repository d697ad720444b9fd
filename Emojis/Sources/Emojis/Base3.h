// One base emoji of the Unicode emoji list, before any skin-tone modifier is applied,
// with the skin-tone kind that says which variants it expands to.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiInfo3.h"
#include "QuillmarkAll/os/errors/QmError.h"

#include <nlohmann/json.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

// A base-list text that cannot be read (a kind, version or file that is not valid).
class BaseListError : public qm::Error {
public:
    explicit BaseListError(const std::string& message) : qm::Error(message) {}
};

// Emoji version texts ("E13.0") and their integer form, the version times ten.
namespace UnicodeVersionHelper {
std::string stringFrom(std::int64_t version);
// A leading "E" or "P" is dropped; the rest must be one decimal number. Absent otherwise.
std::optional<std::int64_t> intFrom(std::string_view text);
}  // namespace UnicodeVersionHelper

class Base3 {
public:
    class Kind {
    public:
        enum class Case { unfancy, sixer, sixPlusTwenty, twentySix };

        static Kind unfancy() { return Kind(Case::unfancy, {}); }
        static Kind sixer() { return Kind(Case::sixer, {}); }
        static Kind twentySix() { return Kind(Case::twentySix, {}); }
        // The template is the mixed-tone form whose second and last values are replaced.
        static Kind sixPlusTwenty(UInt32s mixedToneTemplate) { return Kind(Case::sixPlusTwenty, std::move(mixedToneTemplate)); }
        // Reads the text form; throws BaseListError for anything else.
        static Kind fromText(std::string_view text);

        Case value() const { return case_; }
        const UInt32s& sixPlusTwentyTemplate() const { return template_; }
        bool isSixPlusTwenty() const { return case_ == Case::sixPlusTwenty; }
        int count() const;
        std::string code() const;
        int sortIndex() const;
        std::string description() const;  // the text form, "sixPlusTwenty_1faf1-1f3fb-..."

        friend bool operator==(const Kind&, const Kind&) = default;

    private:
        Kind(Case c, UInt32s t) : case_(c), template_(std::move(t)) {}
        Case case_;
        UInt32s template_;
    };

    enum class Status { fullyQualified, component };
    static std::string_view rawValue(Status status);
    static std::optional<Status> statusFromRawValue(std::string_view raw);
    static std::string_view code(Status status);
    static EmojiInfo3::Status status_emojiInfo(Status status);

    // versions keeps each distinct value once, ascending; it must not be empty.
    Base3(Kind kind, std::string string, std::string name, Status status, std::vector<std::int64_t> versions,
          std::string group, std::string subgroup);

    const Kind& kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = std::move(kind); }
    const std::string& string() const { return string_; }
    const UInt32s& uint32s() const { return uint32s_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Status status() const { return status_; }
    const std::vector<std::int64_t>& versions() const { return versions_; }
    const std::string& group() const { return group_; }
    const std::string& subgroup() const { return subgroup_; }

    int emojiCount() const { return kind_.count(); }
    Emoji uint32s_emoji() const { return Emoji(uint32s_); }
    std::string hex() const { return scalarsHex(uint32s_); }
    std::string hex_bracketed() const { return scalarsHexBracketed(uint32s_); }
    std::string desc() const { return string_ + " " + hex_bracketed(); }
    std::string description() const { return "Base(" + string_ + ", " + hex() + ")"; }

    // Identity and order are those of the text alone.
    friend bool operator==(const Base3& a, const Base3& b);
    friend std::strong_ordering operator<=>(const Base3& a, const Base3& b);

    nlohmann::json toJson() const;
    // Throws the JSON reader's errors for missing keys and wrong types, BaseListError
    // for a kind, status or version text that is not valid.
    static Base3 fromJson(const nlohmann::json& json);

    struct Sort {
        static bool versions(const Base3& lhs, const Base3& rhs);
        static bool kind(const Base3& lhs, const Base3& rhs);
        static bool name(const Base3& lhs, const Base3& rhs);
    };

private:
    Base3() = default;
    Kind kind_ = Kind::unfancy();
    std::string string_;
    UInt32s uint32s_;
    std::string name_;
    Status status_ = Status::fullyQualified;
    std::vector<std::int64_t> versions_;
    std::string group_;
    std::string subgroup_;
};

}  // namespace emojis

template <>
struct std::hash<emojis::Base3> {
    std::size_t operator()(const emojis::Base3& b) const noexcept;
};
