/*
 * Turns a whole number into text with ICU. Each call to string opens its own ICU format from the
 * stored style and locale and closes it on return, so calls share no ICU object. A failure at any
 * step gives no value.
 */
#include "foundation/NumberFormatter.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <memory>

namespace ns {
namespace {

// The plain style has no ICU pattern of its own here: it starts as decimal, and string then turns
// grouping off, so 1234567 stays "1234567".
UNumberFormatStyle icuStyle(NumberFormatter::Style style) {
    switch (style) {
    case NumberFormatter::Style::none:
    case NumberFormatter::Style::decimal: return UNUM_DECIMAL;
    case NumberFormatter::Style::currency: return UNUM_CURRENCY;
    case NumberFormatter::Style::percent: return UNUM_PERCENT;
    case NumberFormatter::Style::scientific: return UNUM_SCIENTIFIC;
    case NumberFormatter::Style::spellOut: return UNUM_SPELLOUT;
    case NumberFormatter::Style::ordinal: return UNUM_ORDINAL;
    case NumberFormatter::Style::currencyISOCode: return UNUM_CURRENCY_ISO;
    case NumberFormatter::Style::currencyPlural: return UNUM_CURRENCY_PLURAL;
    case NumberFormatter::Style::currencyAccounting: return UNUM_CURRENCY_ACCOUNTING;
    }
    return UNUM_DECIMAL;
}

struct CloseFormat {
    void operator()(UNumberFormat* f) const noexcept { unum_close(f); }
};

}  // namespace

NumberFormatter::NumberFormatter(Style numberStyle, std::string localeIdentifier)
    : style_(numberStyle), locale_(std::move(localeIdentifier)) {}

std::optional<std::string> NumberFormatter::string(std::int64_t from) const {
    UErrorCode status = U_ZERO_ERROR;
    // A null locale makes ICU use its default one.
    std::unique_ptr<UNumberFormat, CloseFormat> format(
        unum_open(icuStyle(style_), nullptr, 0, locale_.empty() ? nullptr : locale_.c_str(), nullptr, &status));
    if (U_FAILURE(status) || !format) return std::nullopt;
    // The platform's plain style shows the digits alone.
    if (style_ == Style::none) unum_setAttribute(format.get(), UNUM_GROUPING_USED, 0);
    UChar units[256];
    // Text longer than the buffer sets a failure status, so it gives no value rather than a cut
    // number.
    const std::int32_t length = unum_formatInt64(format.get(), from, units, 256, nullptr, &status);
    if (U_FAILURE(status) || length <= 0) return std::nullopt;
    // A UTF-16 unit needs at most 3 bytes in UTF-8, so 256 units take at most 768.
    char bytes[1024];
    std::int32_t byteLength = 0;
    u_strToUTF8(bytes, sizeof bytes, &byteLength, units, length, &status);
    if (U_FAILURE(status)) return std::nullopt;
    return std::string(bytes, std::size_t(byteLength));
}

}  // namespace ns
