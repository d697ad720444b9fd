// Reads Unicode's emoji-test.txt into the base list: one base per emoji before any
// skin-tone modifier, its kind found from the toned forms the file lists after it.
#pragma once

#include "Emojis/Base3.h"

#include <string>
#include <string_view>
#include <vector>

namespace emojis::UnicodeEmojiTest {

struct Row {
    UInt32s scalars;
    std::string status;  // "fully-qualified", "component", ...
    std::int64_t version = 0;
    std::string name;    // as the file writes it, lower case
    std::string group;
    std::string subgroup;
};

// Every data line; throws BaseListError naming the line when one cannot be read.
std::vector<Row> rows(std::string_view fileText);

// The bases in catalogue order: the standard's order, the components at the end.
// Names are capitalised word by word. Throws BaseListError when the toned forms of a
// base fit no skin-tone kind.
std::vector<Base3> bases(std::string_view fileText);

// The fully-qualified and component sequences of the file, for checking an expansion.
std::vector<UInt32s> listedSequences(std::string_view fileText);

}  // namespace emojis::UnicodeEmojiTest
