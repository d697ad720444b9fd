// Stand-in for Foundation's NSDataDetector, for links only: web addresses with http or
// https, names that start with "www." (given an http URL), mailto addresses and plain
// e-mail addresses (given a mailto URL). A match starts at a word boundary and ends
// before white space, angle brackets or quotes; trailing punctuation (.,;:!?) and a
// closing bracket without its opening one are left out. Ranges count UTF-16 units, as
// NSRange does.
// Not covered: dates, addresses, phone numbers, transit information; links without a
// scheme other than "www." names; international domain names (a match must make a URL).
#pragma once

#include "foundation/URL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

// NSTextCheckingResult.CheckingType raw values.
namespace TextCheckingType {
inline constexpr std::uint64_t date = 1ull << 3;
inline constexpr std::uint64_t address = 1ull << 4;
inline constexpr std::uint64_t link = 1ull << 5;
inline constexpr std::uint64_t phoneNumber = 1ull << 11;
}  // namespace TextCheckingType

struct TextCheckingResult {
    std::uint64_t resultType = TextCheckingType::link;
    long location = 0;
    long length = 0;
    std::optional<URL> url;
};

class DataDetector {
public:
    // NSDataDetector(types:): none, with the reason in `error`, for types other than link.
    static std::optional<DataDetector> make(std::uint64_t types, std::string* error = nullptr);

    // matches(in:options:range:): the links inside the range (UTF-16 units), in order.
    std::vector<TextCheckingResult> matches(std::string_view text, long location, long length) const;

private:
    DataDetector() = default;
};

}  // namespace ns
