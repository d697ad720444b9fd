/*
 * Gathers independent functions that keep no state between calls; what a maintainer must keep
 * apart is how they fail. Reading a raw value or a URL answers none on bad input, JSON decoding
 * throws a decoding error, and index overflow or an unknown number storage type stops the process.
 * The text forms of a truth value have a fallback and cannot fail.
 */
#include "QuillmarkAll/foundation/FoundationValues+Quillmark.h"

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/text/String+Parsing.h"

#include <limits>

namespace qm {

// The switch has no default, so a compiler can warn when an enumerator is left out. The return
// after it is reached just by a value outside the enumerators.
std::string code(Tristate t) {
    switch (t) {
    case Tristate::yes: return "yes";
    case Tristate::no: return "no";
    case Tristate::unknown: return "unknown";
    }
    return "unknown";
}

std::string makeString(Tristate t) {
    switch (t) {
    case Tristate::yes: return "1";
    case Tristate::no: return "0";
    case Tristate::unknown: return "?";
    }
    return "?";
}

// Differs from makeString in the text for no, "_" instead of "0".
std::string makeString2(Tristate t) {
    switch (t) {
    case Tristate::yes: return "1";
    case Tristate::no: return "_";
    case Tristate::unknown: return "?";
    }
    return "?";
}

// The range is tested before the cast, so no Tristate outside the three values can arise here: 2
// converts, while 3 and -1 give none.
std::optional<Tristate> tristateFromRawValue(Int rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<Tristate>(rawValue);
}

nlohmann::json tristateToJson(Tristate t) { return static_cast<int>(t); }

Tristate tristateFromJson(const nlohmann::json& json) {
    // Tests the JSON type, not the numeric value: 1.0 and true are type mismatches, although 1 is
    // accepted. An integer such as 5 passes here and fails below as corrupted data.
    if (!json.is_number_integer())
        throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected to decode Int but found " +
                                                                           std::string(json.type_name()) + " instead.");
    const auto t = tristateFromRawValue(json.get<Int>());
    if (!t)
        throw ns::DecodingError(ns::DecodingError::Case::dataCorrupted,
                                "Cannot initialize Tristate from invalid Int value " + json.dump());
    return *t;
}

std::string qmDescription(const ns::IndexPath& indexPath) {
    return "(" + std::to_string(indexPath.section()) + "," + std::to_string(indexPath.item()) + ")";
}

// The offsets come item first, but the IndexPath constructor takes the section first. Path (2,5)
// with item offset 3 and section offset -1 gives (1,8). Neither sum is checked here against zero
// or against the size of a section.
ns::IndexPath qmAdvanceItemBy(const ns::IndexPath& indexPath, Int itemOffset, Int sectionOffset) {
    return ns::IndexPath(checkedAdd(indexPath.section(), sectionOffset), checkedAdd(indexPath.item(), itemOffset));
}

std::optional<ns::IndexPath> indexPathFromUrl(const ns::URL& url) {
    const auto scheme = url.scheme();
    const auto host = url.host();
    if (!scheme || *scheme != "NSIndexPath" || !host || host->empty()) return std::nullopt;
    // Exactly one dash is accepted, which also rules out a negative section or item: host "2-5"
    // splits into section 2 and item 5, while "2--5" is refused.
    const auto dash = host->find('-');
    if (dash == std::string::npos || host->find('-', dash + 1) != std::string::npos) return std::nullopt;
    const auto section = makeInt(std::string_view(*host).substr(0, dash));
    const auto item = makeInt(std::string_view(*host).substr(dash + 1));
    if (!section || !item) return std::nullopt;
    return ns::IndexPath(*section, *item);
}

// An index set holds each index once and in ascending order, so a list does not survive the round
// trip unchanged: 3, 1, 3 comes back as 1, 3.
ns::IndexSet indexSetFromIntIndexes(const std::vector<Int>& indexes) {
    ns::IndexSet set;
    for (Int i : indexes) set.insert(i);
    return set;
}

std::vector<Int> arrayOfIntIndexes(const ns::IndexSet& set) { return {set.begin(), set.end()}; }

std::set<Int> setOfIntIndexes(const ns::IndexSet& set) { return {set.begin(), set.end()}; }

bool qmIsBool(const ns::NSNumber& number) {
    const std::string_view type = number.objCType();
    static constexpr std::string_view known = "cCsSiIqQfdB";
    // Checked before the answer, so an encoding of another length or letter stops the process
    // instead of passing for a number. The unsigned 8-bit "C" is a known type but not a truth
    // value.
    if (type.size() != 1 || known.find(type[0]) == std::string_view::npos)
        fatal("qmIsBool: a storage type outside the number types: " + std::string(type));
    return type == "c" || type == "B";
}

// Stricter than its neighbours: a number stored as "c" gives false here.
bool qmIsBool2(const ns::NSNumber& number) { return std::string_view(number.objCType()) == "B"; }

bool qmIsBool3Bool(const ns::NSNumber& number) {
    const char* type = number.objCType();
    // A null encoding must be caught before it reaches string_view, which needs a valid C string.
    if (!type) return false;
    return std::string_view(type) == "c" || std::string_view(type) == "B";
}

std::shared_ptr<ns::ByteCountFormatter> makeByteCountFormatter(ns::ByteCountFormatter::Units allowedUnits,
                                                               ns::ByteCountFormatter::CountStyle countStyle,
                                                               bool zeroPadsFractionDigits) {
    auto formatter = std::make_shared<ns::ByteCountFormatter>();
    formatter->allowedUnits = allowedUnits;
    formatter->countStyle = countStyle;
    formatter->zeroPadsFractionDigits = zeroPadsFractionDigits;
    return formatter;
}

std::shared_ptr<ns::ByteCountFormatter> makeByteCountFormatter(ns::ByteCountFormatter::Units allowedUnits,
                                                               bool zeroPadsFractionDigits) {
    // Reads the count style from a freshly made formatter, so this form follows that type's
    // default without restating it.
    return makeByteCountFormatter(allowedUnits, ns::ByteCountFormatter().countStyle, zeroPadsFractionDigits);
}

std::string stringFromByteCount(const ns::ByteCountFormatter& formatter, Int fromByteCount) {
    return formatter.string(fromByteCount);
}

std::shared_ptr<ns::NumberFormatter> makeNumberFormatter(ns::NumberFormatter::Style numberStyle) {
    return std::make_shared<ns::NumberFormatter>(numberStyle);
}

std::optional<ns::PropertyValue::Dictionary> detail_dictionaryOf(const ns::PropertyValue& value) {
    // Hands back a copy, so the result does not depend on the value's lifetime and plistDict can
    // move it out. None means the value is not a dictionary.
    if (const auto* d = value.dictionary()) return *d;
    return std::nullopt;
}

}  // namespace qm
