/*
 * Builds attributed strings from plain text, copying the viewed characters into a std::string
 * first and treating absent attributes as an empty set.
 */
#include "QuillmarkAll/AppKitUIKit/String+AttributedString.h"

#include <string>

namespace qm {

const ns::AttributedString qmAttributedStringWithAttributes(std::string_view text,
                                                            const std::optional<ns::StringAttributes>& attributes) {
    return ns::AttributedString(std::string(text), attributes.value_or(ns::StringAttributes{}));
}

ns::MutableAttributedString qmMutableAttributedStringWithAttributes(std::string_view text,
                                                                   const std::optional<ns::StringAttributes>& attributes) {
    return ns::MutableAttributedString(std::string(text), attributes.value_or(ns::StringAttributes{}));
}

const ns::AttributedString qmAttributedStringAppendedBy(std::string_view text, const ns::AttributedString& appended) {
    // The braces matter: with parentheses this line would declare a function. The return converts
    // the mutable string to the declared type.
    ns::MutableAttributedString out{std::string(text)};
    out.append(appended);
    return out;
}

}  // namespace qm
