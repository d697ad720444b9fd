// Decoding HTML character references: named ones of HTML 4.01 (plus "&apos;"), decimal
// "&#65;" and hexadecimal "&#x41;" ones.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace qm {

// The named references, "&amp;" and the like, to their code points; built once.
const std::unordered_map<std::string, char32_t>& characterEntities();

// One left-to-right pass: a reference runs from "&" to the first ";" after it; a reference
// that is unknown, not a scalar value, or without ";" stays as written.
std::string decodeHTML(std::string_view text);

}  // namespace qm
