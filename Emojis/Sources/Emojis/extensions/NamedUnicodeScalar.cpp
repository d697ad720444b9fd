/*
 * Checks and formats named scalars, and generates the accessors of the shared records. The macro
 * uses one identifier three times, as the accessor, as the constant it reads and as the text of
 * the name, so the three cannot drift apart. A record is built on its accessor's first call and
 * reused by later calls.
 */
#include "Emojis/extensions/NamedUnicodeScalar.h"

#include "foundation/Fatal.h"
#include "text/Utf8.h"

#include <fmt/format.h>

namespace emojis {

NamedUnicodeScalar::NamedUnicodeScalar(std::uint32_t value, std::string name) : name_(std::move(name)), value_(value) {
    // Reads name_, because the parameter name has already been moved from.
    qm::precondition(text::isScalar(value), fmt::format("NamedUnicodeScalar {} has the value {:x}, which is no Unicode scalar", name_, value));
}

std::string NamedUnicodeScalar::description() const {
    // The cast gives fmt a plain integer to print in hexadecimal; it does not format a char32_t
    // into a char string.
    return fmt::format("NamedUnicodeScalar(\"{}\", {:x})", name_, std::uint32_t(value_));
}

#define EMOJIS_NAMED_SCALAR(name)                                                \
    const NamedUnicodeScalar& NamedUnicodeScalar::name() {                       \
        static const NamedUnicodeScalar record(UnicodeScalar::name, #name);      \
        return record;                                                           \
    }

EMOJIS_NAMED_SCALAR(zeroWidthJoiner)
EMOJIS_NAMED_SCALAR(combiningEnclosingKeycap)
EMOJIS_NAMED_SCALAR(textVariationSelector)
EMOJIS_NAMED_SCALAR(emojiVariationSelector)
EMOJIS_NAMED_SCALAR(skinToneLight)
EMOJIS_NAMED_SCALAR(skinToneMediumLight)
EMOJIS_NAMED_SCALAR(skinToneMedium)
EMOJIS_NAMED_SCALAR(skinToneMediumDark)
EMOJIS_NAMED_SCALAR(skinToneDark)
EMOJIS_NAMED_SCALAR(hairRed)
EMOJIS_NAMED_SCALAR(hairCurly)
EMOJIS_NAMED_SCALAR(hairBold)
EMOJIS_NAMED_SCALAR(hairWhite)
EMOJIS_NAMED_SCALAR(genderFemale)
EMOJIS_NAMED_SCALAR(genderMale)
EMOJIS_NAMED_SCALAR(transgender)
EMOJIS_NAMED_SCALAR(personBoy)
EMOJIS_NAMED_SCALAR(personGirl)
EMOJIS_NAMED_SCALAR(personMan)
EMOJIS_NAMED_SCALAR(personWoman)
EMOJIS_NAMED_SCALAR(personAdult)

#undef EMOJIS_NAMED_SCALAR

}  // namespace emojis
