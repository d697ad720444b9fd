/*
 * Builds the errors a Kerray throws on key conflicts: each factory fixes the case, and one helper
 * renders that case for both the base message and caseText.
 */
#include "QuillmarkAll/collections/Kerray.h"

namespace qm {

namespace {
std::string kerrayCaseText(KerrayLrror::Case c, Int count, const std::string& text) {
    if (c == KerrayLrror::Case::elementAlreadyPresent) return "elementAlreadyPresent(" + debugQuoted(text) + ")";
    return "elementsAlreadyPresent(" + std::to_string(count) + ", " + debugQuoted(text) + ")";
}
}  // namespace

// The base is initialised before the members, so the message is built while the parameter still
// holds its text.
KerrayLrror::KerrayLrror(Case c, Int count, std::string text)
    : Error(composeProper("Lrror", kerrayCaseText(c, count, text), std::nullopt)),
      case_(c), count_(count), text_(std::move(text)) {}

KerrayLrror KerrayLrror::elementAlreadyPresent(std::string text) {
    return KerrayLrror(Case::elementAlreadyPresent, 1, std::move(text));
}

KerrayLrror KerrayLrror::elementsAlreadyPresent(Int count, std::string text) {
    return KerrayLrror(Case::elementsAlreadyPresent, count, std::move(text));
}

std::string KerrayLrror::caseText() const { return kerrayCaseText(case_, count_, text_); }

}  // namespace qm
