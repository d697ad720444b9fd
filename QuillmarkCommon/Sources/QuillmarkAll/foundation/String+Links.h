// Web links found in a text: by a fixed pattern, or by the platform's link detector.
#pragma once

#include "foundation/URL.h"

#include <optional>
#include <string_view>
#include <vector>

namespace qm {

// String.extractHttpLinksCustomRegEx(): the matches of (http[s]?:[^\s]*) in any letter
// case, made into URLs as pasted browser text is; each match and refusal is printed.
// None when no link is found.
std::optional<std::vector<ns::URL>> extractHttpLinksCustomRegEx(std::string_view text);
// String.extractHttpLinks(): the links the platform's link detector finds (its header
// says which); none when there are none. Prints nothing.
std::optional<std::vector<ns::URL>> extractHttpLinks(std::string_view text);

}  // namespace qm
