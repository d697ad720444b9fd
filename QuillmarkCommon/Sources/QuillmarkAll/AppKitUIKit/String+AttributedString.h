// Shortcuts that wrap a text in an attributed string.
#pragma once

#include "coregraphics/appkit/AttributedString.h"

#include <optional>
#include <string_view>

namespace qm {

// The text with the attributes on its whole length (none when absent).
const ns::AttributedString qmAttributedStringWithAttributes(std::string_view text,
                                                            const std::optional<ns::StringAttributes>& attributes);
ns::MutableAttributedString qmMutableAttributedStringWithAttributes(std::string_view text,
                                                                   const std::optional<ns::StringAttributes>& attributes);
// The text without attributes, then the given string with its own; the given one is not changed.
const ns::AttributedString qmAttributedStringAppendedBy(std::string_view text, const ns::AttributedString& appended);

}  // namespace qm
