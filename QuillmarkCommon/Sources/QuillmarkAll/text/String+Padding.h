// Texts for fixed-width output and messages: padding with a filler or a template,
// writing over a template, truncating, repeating, quoting and wrapping, conditional
// appending, the case of the first letter, a character between all characters, and
// applying a function to a text. Widths count characters.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// With a filler (a character or a text, repeated whole) to `width` characters.
std::string paddedLeft(std::string_view text, Int width, std::string_view filler);
std::string paddedRight(std::string_view text, Int width, std::string_view filler);
std::string paddedBoth(std::string_view text, Int width, std::string_view filler);
// With a template whose first (left) or last (right) characters fill the room.
std::string paddedLeft(std::string_view text, std::string_view padding);
std::string paddedRight(std::string_view text, std::string_view padding);
std::string paddedBoth(std::string_view text, std::string_view padding);

// The receiver is the template; a longer text comes back whole.
std::string overwritten(std::string_view templateText, std::string_view with, bool leftAligned);
std::string overwritten(std::string_view templateText, Int with, bool leftAligned);

std::string truncate(std::string_view text, Int length, std::string_view trailing);
std::string multiplyBy(std::string_view text, Int count);
std::string fill(std::string_view text, std::string_view character);
std::string q(std::string_view text);
std::string wrapInQuotes(std::string_view text);
std::string j(std::string_view text);
std::string wrapIn(std::string_view text, std::string_view both);
std::string wrapIn(std::string_view text, std::string_view left, std::string_view right);
// appending(_:when:): the text is added only when the flag is set.
std::string appendingWhen(std::string_view text, std::string_view other, bool when);
// appending(_:_:): the separator and the other text, when there is one.
std::string appending(std::string_view text, const std::optional<std::string>& other, std::string_view separator);

std::string capitalizingFirstLetter(std::string_view text);
std::string uppercasingFirstLetter(std::string_view text);
std::string lowercasingFirstLetter(std::string_view text);
void capitalizeFirstLetter(std::string& text);
void uppercaseFirstLetter(std::string& text);
void lowercaseFirstLetter(std::string& text);

std::string interweave(std::string_view text, std::string_view character);

template <typename F>
    requires std::invocable<F, std::string_view>
std::string map(std::string_view text, F&& transform) {
    return std::string(transform(text));
}
template <typename F>
    requires std::invocable<F, std::string_view>
std::string quilMap(std::string_view text, F&& closure) {
    return std::string(closure(text));
}

}  // namespace qm
