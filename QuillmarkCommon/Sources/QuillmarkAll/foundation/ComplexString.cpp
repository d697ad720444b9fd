/*
 * Turns typed values into a kind plus a text and back, and packs the pair into one JSON string.
 * The from overloads format a value; the value_ methods check the kind and parse the text anew on
 * each call, because no typed value is kept. The file-local readers and split serve the cast, the
 * value_ methods and the cs_ functions alike, so these agree on which texts are valid. The kind
 * names of rawValue tie toJson and fromJson together.
 */
#include "QuillmarkAll/foundation/ComplexString.h"

#include "foundation/DateFormatter.h"
#include "foundation/JSONCoding.h"
#include "text/CaseMapping.h"

#include <array>
#include <charconv>
#include <cmath>
#include <mutex>

namespace qm {

namespace {

// internetDateFormatter_cs: internet date-time with fractional seconds, in UTC.
std::string writeDate(const ns::Date& d) {
    // The formatter is built once and kept. Its options must stay the same as those in readDate,
    // or written dates may not read back.
    static const ns::ISO8601DateFormatter f(ns::ISO8601DateFormatter::withInternetDateTime |
                                            ns::ISO8601DateFormatter::withFractionalSeconds);
    return f.string(d);
}
std::optional<ns::Date> readDate(const std::string& text) {
    static const ns::ISO8601DateFormatter f(ns::ISO8601DateFormatter::withInternetDateTime |
                                            ns::ISO8601DateFormatter::withFractionalSeconds);
    return f.date(text);
}

std::optional<bool> makeBool_cs(const std::string& text) {
    // Lower-casing first lets "YES" and "True" read as well. Blanks are not trimmed, so " true"
    // gives none.
    const std::string lower = text::lowercased(text);
    if (lower == "true" || lower == "yes" || lower == "1") return true;
    if (lower == "false" || lower == "no" || lower == "0") return false;
    return std::nullopt;
}

// Swift's Int64(_:): an optional sign, then decimal digits only, within range.
std::optional<std::int64_t> readInt(const std::string& text) {
    std::string_view s = text;
    // from_chars takes a minus but no plus, so a leading plus is dropped first: "+42" reads as 42,
    // while "+" alone leaves nothing and gives none.
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty() || s.starts_with('+')) return std::nullopt;
    std::int64_t v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number beyond 64 bits sets the error, and left-over characters show in end, so "12a" and
    // "4.0" give none.
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (s.starts_with('-') && s.size() == 1) return std::nullopt;
    return v;
}

// The whole text as a double: decimal or exponent forms, inf, infinity, nan, a sign.
std::optional<double> readDouble(const std::string& text) {
    std::string_view s = text;
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty() || s.starts_with('+')) return std::nullopt;
    double v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (end != s.data() + s.size()) return std::nullopt;
    // A magnitude a double cannot hold, such as 1e999, gives none rather than infinity.
    if (error == std::errc::result_out_of_range) return std::nullopt;
    if (error != std::errc()) return std::nullopt;
    return v;
}

// Gives one piece more than there are separators: "a◊◊b" becomes a, an empty piece and b, and an
// empty text becomes one empty piece. The separator must not be empty, since find would then match
// at 0 and the loop would never end.
std::vector<std::string> split(const std::string& text, std::string_view separator) {
    std::vector<std::string> out;
    std::string_view rest = text;
    while (true) {
        const auto at = rest.find(separator);
        // Without a further separator, at is npos and substr takes the whole rest, so the last
        // piece is stored before the return.
        out.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos) return out;
        rest.remove_prefix(at + separator.size());
    }
}

// split gives the same list back provided that it is not empty and no piece holds the separator.
std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k) out += separator;
        out += pieces[k];
    }
    return out;
}

// fromJson searches this list. A new kind has to be added here as well as in rawValue, or it could
// be written but not read back.
constexpr std::array<ComplexString::Kind, 7> allKinds = {
    ComplexString::Kind::string, ComplexString::Kind::bool_, ComplexString::Kind::int_, ComplexString::Kind::double_,
    ComplexString::Kind::date, ComplexString::Kind::stringArray, ComplexString::Kind::stringBitField};

}  // namespace

// These names form the part before the underscore in the JSON text, so changing one makes stored
// values unreadable. None may contain an underscore, because fromJson cuts at the first one.
const char* rawValue(ComplexString::Kind kind) {
    switch (kind) {
        case ComplexString::Kind::string: return "string";
        case ComplexString::Kind::bool_: return "bool";
        case ComplexString::Kind::int_: return "int";
        case ComplexString::Kind::double_: return "double";
        case ComplexString::Kind::date: return "date";
        case ComplexString::Kind::stringArray: return "stringArray";
        case ComplexString::Kind::stringBitField: return "stringBitField";
    }
    return "string";
}

// The base is initialised before case_ and text_, so its message is composed from the parameters;
// text is moved only afterwards.
ComplexString::Lrror::Lrror(Case c, std::string text)
    : Error(composeProper("Lrror",
                          std::string(c == Case::invalidJsonComplexString ? "invalidJsonComplexString"
                                                                          : "invalidJsonComplexStringKind") +
                              "(" + debugQuoted(text) + ")",
                          std::nullopt)),
      case_(c), text_(std::move(text)) {}

std::string ComplexString::Lrror::caseText() const {
    return std::string(case_ == Case::invalidJsonComplexString ? "invalidJsonComplexString" : "invalidJsonComplexStringKind") +
           "(" + debugQuoted(text_) + ")";
}

// The text made here must be one that readDouble accepts, or value_double gives none.
ComplexString ComplexString::from(double value) { return ComplexString(Kind::double_, doubleDescription(value)); }
ComplexString ComplexString::from(const ns::Date& value) { return ComplexString(Kind::date, writeDate(value)); }
ComplexString ComplexString::from(const std::vector<std::string>& value) {
    return ComplexString(Kind::stringArray, join(value, arraySeparator));
}
ComplexString ComplexString::from(const StringBitField& value) {
    // Sorted, because equality compares the raw texts: fields with the same entries should not
    // differ by order.
    return ComplexString(Kind::stringBitField, value.makeString_sorted(bitFieldSeparator));
}

// Parses the text as the wanted kind and hands the typed value to the matching overload, so the
// stored text is canonical: "YES" as bool_ is kept as "true", and "+042" as int_ as "42". The
// string, stringArray and stringBitField branches have no path to none once a text is given.
std::optional<ComplexString> ComplexString::from(const std::optional<std::string>& text, Kind castTo) {
    if (!text) return std::nullopt;
    const std::string& t = *text;
    switch (castTo) {
        case Kind::string: return from(t);
        case Kind::bool_:
            if (auto b = makeBool_cs(t)) return from(*b);
            return std::nullopt;
        case Kind::int_:
            if (auto i = readInt(t)) return from(*i);
            return std::nullopt;
        case Kind::double_:
            if (auto d = readDouble(t)) return from(*d);
            return std::nullopt;
        case Kind::date:
            if (auto d = readDate(t)) return from(*d);
            return std::nullopt;
        case Kind::stringArray: return from(split(t, arraySeparator));
        case Kind::stringBitField: return from(StringBitField(t, bitFieldSeparator));
    }
    return std::nullopt;
}

std::optional<std::string> ComplexString::value_string() const {
    if (kind_ != Kind::string) return std::nullopt;
    return raw_;
}
std::optional<bool> ComplexString::value_bool() const {
    if (kind_ != Kind::bool_) return std::nullopt;
    // The text may have come unchecked from setRaw or fromJson, so a matching kind alone does not
    // ensure a value; the other parsing readers work the same way.
    return makeBool_cs(raw_);
}
std::optional<std::int64_t> ComplexString::value_int() const {
    if (kind_ != Kind::int_) return std::nullopt;
    return readInt(raw_);
}
std::optional<double> ComplexString::value_double() const {
    if (kind_ != Kind::double_) return std::nullopt;
    return readDouble(raw_);
}
std::optional<ns::Date> ComplexString::value_date() const {
    if (kind_ != Kind::date) return std::nullopt;
    return readDate(raw_);
}
std::optional<std::vector<std::string>> ComplexString::value_stringArray() const {
    if (kind_ != Kind::stringArray) return std::nullopt;
    return split(raw_, arraySeparator);
}
std::optional<StringBitField> ComplexString::value_stringBitField() const {
    if (kind_ != Kind::stringBitField) return std::nullopt;
    return StringBitField(raw_, bitFieldSeparator);
}

nlohmann::json ComplexString::toJson() const { return std::string(rawValue(kind_)) + "_" + raw_; }

ComplexString ComplexString::fromJson(const nlohmann::json& json) {
    // A JSON value that is no string raises DecodingError, so callers that catch only Lrror will
    // not see it.
    if (!json.is_string()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a String");
    const std::string s = json.get<std::string>();
    // Only the first underscore separates: "string_a_b" gives the kind string and the text "a_b".
    const auto underscore = s.find('_');
    if (underscore == std::string::npos) throw Lrror(Lrror::Case::invalidJsonComplexString, s);
    const std::string kindText = s.substr(0, underscore);
    // Kind names must match exactly, including case. The text behind them is not parsed here:
    // "int_abc" decodes, and value_int then gives none.
    for (auto k : allKinds)
        if (kindText == rawValue(k)) return ComplexString(k, s.substr(underscore + 1));
    // Carries the whole string, not just the unknown kind.
    throw Lrror(Lrror::Case::invalidJsonComplexStringKind, s);
}

std::optional<std::string> cs_string(const std::string& text) { return text; }
std::optional<bool> cs_bool(const std::string& text) { return makeBool_cs(text); }
std::optional<std::int64_t> cs_int(const std::string& text) {
    // Takes the same way as a cast followed by value_int: "+042" is stored as "42" and read again
    // as 42.
    const auto c = ComplexString::from(std::optional(text), ComplexString::Kind::int_);
    return c ? c->value_int() : std::nullopt;
}
std::optional<double> cs_double(const std::string& text) { return readDouble(text); }
std::optional<ns::Date> cs_date(const std::string& text) {
    const auto d = readDate(text);
    if (!d) return std::nullopt;
    // Writing and reading again drops any precision the written form does not carry, so the result
    // equals value_date after a cast.
    return readDate(writeDate(*d));
}
std::vector<std::string> cs_stringArray(const std::string& text) { return split(text, ComplexString::arraySeparator); }
StringBitField cs_stringBitField(const std::string& text) {
    return StringBitField(StringBitField(text, ComplexString::bitFieldSeparator).makeString_sorted(ComplexString::bitFieldSeparator),
                          ComplexString::bitFieldSeparator);
}

}  // namespace qm
