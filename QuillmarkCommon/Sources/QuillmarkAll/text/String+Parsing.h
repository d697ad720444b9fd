// Reading values out of texts (integers, numbers, yes/no words), shape tests, texts that
// count only when long enough, and search fields' "key:value" terms.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// Optional sign and decimal digits, nothing else (no spaces); none on overflow.
std::optional<Int> makeInt(std::string_view text);
// The whole text as a floating-point number, or none.
std::optional<double> makeDouble(std::string_view text);
// "true", "yes", "1" / "false", "no", "0", after lower-casing.
std::optional<bool> makeBool(std::string_view text);
bool makeBoolForced(std::string_view text);
// False only for the false words.
bool isTrueString(std::string_view text);
std::optional<bool> isCharacterTristate(std::string_view text, std::string_view trueCharacter,
                                        std::string_view falseCharacter, bool lowercaseSource);

// 8-4-4-4-12 hexadecimal digits in either case.
bool isUuidString(std::string_view text);
std::optional<std::string> stringWhenNotEmpty(std::string_view text);
std::optional<std::string> atLeastOneCharacter(std::string_view text);
// The text when it has at least n characters.
std::optional<std::string> stringWhenMoreThan(std::string_view text, Int n);
std::optional<std::string_view> substringWhenNotEmpty(std::string_view slice);
std::optional<std::string_view> substringWhenMoreThan(std::string_view slice, Int n);

struct SearchRequest {
    struct Tagged {
        std::string key;
        std::string value;
        friend bool operator==(const Tagged&, const Tagged&) = default;
    };
    std::vector<std::string> terms;
    std::vector<Tagged> tagged;
};
// Parts between single spaces, trimmed of spaces and tabs, empty ones dropped; a part
// "key:value" with a known key (case-sensitive) and a non-empty value is tagged.
SearchRequest extractSearchTerms(std::string_view text, const std::vector<std::string>& keys);

}  // namespace qm
