// Stands in for NumberFormatter's styles on ICU's number formats, in the locale given
// (the current locale by default). Only whole numbers are formatted here.
// Not covered: parsing, attributed strings, per-formatter symbols, rounding and
// significant-digit settings, and the currency styles beyond the locale's currency.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ns {

class NumberFormatter {
public:
    enum class Style { none = 0, decimal = 1, currency = 2, percent = 3, scientific = 4, spellOut = 5, ordinal = 6,
                       currencyISOCode = 8, currencyPlural = 9, currencyAccounting = 10 };

    explicit NumberFormatter(Style numberStyle = Style::none, std::string localeIdentifier = {});

    Style numberStyle() const { return style_; }
    // None when ICU gives no text.
    std::optional<std::string> string(std::int64_t from) const;

private:
    Style style_;
    std::string locale_;
};

}  // namespace ns
