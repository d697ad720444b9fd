/*
 * Converts property values to numbers, to JSON and back, and to readable text, and holds the
 * Base64 and control-character helpers these need. toJson() and fromJson() are a pair: dates, data
 * and non-finite reals travel as an object with a single key that begins with $, and a dictionary
 * that could be taken for such a tag is wrapped so that it comes back as itself. description() and
 * escapedControlCharacters() share one escaping routine.
 */
#include "foundation/PropertyValue.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <limits>

namespace ns {

// Reals are cut toward zero, so -2.7 gives -2. NaN and reals out of range are dealt with before
// the cast, which is undefined for them.
std::optional<std::int64_t> PropertyValue::integerValue() const {
    switch (kind()) {
        case Kind::boolean: return std::get<bool>(value_) ? 1 : 0;
        case Kind::integer: return std::get<std::int64_t>(value_);
        case Kind::real: {
            const double d = std::get<double>(value_);
            if (std::isnan(d)) return std::nullopt;
            // 2^63 is exactly representable; anything at or beyond it saturates.
            if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
            if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
            return static_cast<std::int64_t>(d);
        }
        default: return std::nullopt;
    }
}

std::optional<double> PropertyValue::doubleValue() const {
    switch (kind()) {
        case Kind::boolean: return std::get<bool>(value_) ? 1.0 : 0.0;
        case Kind::integer: return static_cast<double>(std::get<std::int64_t>(value_));
        case Kind::real: return std::get<double>(value_);
        default: return std::nullopt;
    }
}

std::optional<float> PropertyValue::floatValue() const {
    auto d = doubleValue();
    if (!d) return std::nullopt;
    // Casting a double outside float's range is undefined, so such values become infinity here.
    // NaN fails both comparisons and goes through the cast.
    constexpr double maxFloat = std::numeric_limits<float>::max();
    if (*d > maxFloat) return std::numeric_limits<float>::infinity();
    if (*d < -maxFloat) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(*d);
}

std::optional<bool> PropertyValue::boolValue() const {
    switch (kind()) {
        case Kind::boolean: return std::get<bool>(value_);
        case Kind::integer: return std::get<std::int64_t>(value_) != 0;
        // NaN compares unequal to 0 and so counts as true, as 0.5 does.
        case Kind::real: return std::get<double>(value_) != 0.0;
        default: return std::nullopt;
    }
}

namespace {

std::string tooDeep() { return "nested deeper than " + std::to_string(PropertyValue::maximumDepth) + " levels"; }

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A C1 control (U+0080 … U+009F) begins at s[i]: terminals act on them as on escapes.
bool isC1ControlAt(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xC2 && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

// Tells whether description() may print a string without quotes. Bytes of 0x80 and more pass, so
// accented words stay bare, but a C1 control forces quotes, and so does the empty string, which
// would otherwise be invisible.
bool plainWord(const std::string& s) {
    if (s.empty()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '/' || c == '-' || c >= 0x80) || isC1ControlAt(s, i))
            return false;
    }
    return true;
}

// Appends the escape of a control character at s[i], if there is one; the bytes it took.
std::size_t appendControlEscape(std::string& out, std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Tried before the octal form, which would otherwise take these too, as they all lie below
    // 0x20.
    static constexpr std::pair<char, char> named[] = {{'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'},
                                                      {'\r', 'r'}, {'\t', 't'}, {'\v', 'v'}};
    for (const auto& [raw, letter] : named)
        if (char(c) == raw) {
            out += '\\';
            out += letter;
            return 1;
        }
    if (c < 0x20 || c == 0x7F) {
        // The octal form has a fixed three digits, so a digit that follows it in the text stays
        // separate: 0x1B gives \033 and 0x7F gives \177.
        out += fmt::format("\\{:03o}", c);
        return 1;
    }
    if (isC1ControlAt(s, i)) {
        // After the lead byte C2 the second byte equals the code point, so C2 9B is written \U009b
        // and both bytes are consumed.
        out += fmt::format("\\U{:04x}", static_cast<unsigned char>(s[i + 1]));
        return 2;
    }
    return 0;
}

std::string quoted(const std::string& s) {
    if (plainWord(s)) return s;
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        if (const auto taken = appendControlEscape(out, s, i)) {
            i += taken;
            continue;
        }
        if (s[i] == '"') out += "\\\"";
        else if (s[i] == '\\') out += "\\\\";
        else out += s[i];
        ++i;
    }
    return out + "\"";
}

std::string realText(double d) {
    // toJson() writes these three words and fromJson() compares against them, so both sides must
    // change together.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    return fmt::format("{}", d);
}

}  // namespace

// Unlike quoted(), this adds no quotes and leaves backslashes alone, so a newline and a typed
// backslash with an n look the same in the result.
std::string escapedControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const auto taken = appendControlEscape(out, text, i)) {
            i += taken;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

std::string base64Encode(const Data& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3) {
        // Three bytes fill 24 bits, which are cut into four digits of 6 bits. Bytes missing from
        // the last group count as zero: 4D 61 gives 0x4D6100 and the text TWE=.
        std::uint32_t n = std::uint32_t(data[i]) << 16;
        if (i + 1 < data.size()) n |= std::uint32_t(data[i + 1]) << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out += base64Alphabet[(n >> 18) & 63];
        out += base64Alphabet[(n >> 12) & 63];
        out += i + 1 < data.size() ? base64Alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? base64Alphabet[n & 63] : '=';
    }
    return out;
}

std::optional<Data> base64Decode(std::string_view text) {
    // Blanks and line breaks are refused along with incomplete groups; empty text gives empty
    // data.
    if (text.size() % 4 != 0) return std::nullopt;
    Data out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t n = 0;
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            int v;
            // Padding may stand only in the last two places of the last group and no digit may
            // follow it, so TW=E is refused.
            if (c == '=' && i + 4 == text.size() && j >= 2) { ++padding; v = 0; }
            else if (padding) return std::nullopt;
            else if (c >= 'A' && c <= 'Z') v = c - 'A';
            else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
            else if (c >= '0' && c <= '9') v = c - '0' + 52;
            else if (c == '+') v = 62;
            else if (c == '/') v = 63;
            else return std::nullopt;
            n = (n << 6) | std::uint32_t(v);
        }
        out.push_back(std::uint8_t(n >> 16));
        // Each = stands for one byte less, so TWE= gives 4D 61. Spare bits are dropped, and TWF=
        // gives the same two bytes.
        if (padding < 2) out.push_back(std::uint8_t(n >> 8));
        if (padding < 1) out.push_back(std::uint8_t(n));
    }
    return out;
}

// The opening bracket gets no padding, as it follows a key or the padding of its element on the
// same line; inner lines and the closing bracket are padded by four spaces per level.
std::string PropertyValue::description(int indent) const {
    const std::string pad(std::size_t(indent) * 4, ' ');
    switch (kind()) {
        case Kind::boolean: return std::get<bool>(value_) ? "1" : "0";
        case Kind::integer: return std::to_string(std::get<std::int64_t>(value_));
        case Kind::real: return realText(std::get<double>(value_));
        case Kind::string: return quoted(std::get<std::string>(value_));
        case Kind::date: {
            std::string iso = std::get<Date>(value_).iso8601();
            // Ten characters of day and eight of time are kept, which drops the separator between
            // them, a fraction of a second and the zone mark. Shorter text stays as it is.
            if (iso.size() >= 20) iso = iso.substr(0, 10) + " " + iso.substr(11, 8) + " +0000";
            return "\"" + iso + "\"";
        }
        case Kind::data: {
            const auto& d = std::get<Data>(value_);
            std::string hex;
            for (auto b : d) hex += fmt::format("{:02x}", b);
            return fmt::format("{{length = {}, bytes = 0x{}}}", d.size(), hex);
        }
        case Kind::array: {
            const auto& a = std::get<Array>(value_);
            if (a.empty()) return "(\n" + pad + ")";
            std::string out = "(\n";
            for (std::size_t i = 0; i < a.size(); ++i)
                out += pad + "    " + a[i].description(indent + 1) + (i + 1 < a.size() ? ",\n" : "\n");
            return out + pad + ")";
        }
        case Kind::dictionary: {
            const auto& d = std::get<Dictionary>(value_);
            std::string out = "{\n";
            for (const auto& [k, v] : d) out += pad + "    " + quoted(k) + " = " + v.description(indent + 1) + ";\n";
            return out + pad + "}";
        }
    }
    return {};
}

nlohmann::json PropertyValue::toJson() const {
    using nlohmann::json;
    switch (kind()) {
        case Kind::boolean: return std::get<bool>(value_);
        case Kind::integer: return std::get<std::int64_t>(value_);
        case Kind::real: {
            const double d = std::get<double>(value_);
            if (std::isfinite(d)) return d;
            // JSON has no NaN or infinity; the library would write them out as null, which
            // fromJson() refuses.
            return json{{"$real", realText(d)}};
        }
        case Kind::string: return std::get<std::string>(value_);
        case Kind::date: return json{{"$date", std::get<Date>(value_).iso8601()}};
        case Kind::data: return json{{"$data", base64Encode(std::get<Data>(value_))}};
        case Kind::array: {
            json out = json::array();
            for (const auto& v : std::get<Array>(value_)) out.push_back(v.toJson());
            return out;
        }
        case Kind::dictionary: {
            const auto& d = std::get<Dictionary>(value_);
            json out = json::object();
            for (const auto& [k, v] : d) out[k] = v.toJson();
            // Without the wrapper a dictionary such as {"$data": "abcd"} would be read back as
            // data. With two or more keys no tag is looked for, so none is needed.
            if (d.size() == 1 && d.begin()->first.starts_with("$")) return json{{"$dictionary", out}};
            return out;
        }
    }
    return nullptr;
}

std::optional<PropertyValue> PropertyValue::fromJson(const nlohmann::json& json, std::string* problem) {
    return fromJson(json, problem, 0);
}

std::optional<PropertyValue> PropertyValue::fromJson(const nlohmann::json& json, std::string* problem, int depth) {
    // Writes the reason at the innermost point of failure; the outer calls pass nullopt up without
    // touching it. The problem pointer may be null, and on success its text is left as it was.
    auto fail = [&](std::string why) -> std::optional<PropertyValue> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    using T = nlohmann::json::value_t;
    switch (json.type()) {
        case T::boolean: return PropertyValue(json.get<bool>());
        case T::number_integer: return PropertyValue(json.get<std::int64_t>());
        case T::number_unsigned: {
            auto u = json.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return PropertyValue(static_cast<std::int64_t>(u));
            // Too large for the signed integer kind, so it becomes a real at the cost of
            // exactness: 2^64 - 1 turns into 2^64.
            return PropertyValue(static_cast<double>(u));
        }
        case T::number_float: return PropertyValue(json.get<double>());
        case T::string: return PropertyValue(json.get<std::string>());
        case T::array: {
            // Bounds the recursion, so that very deep input fails with a reason. Only arrays and
            // objects are checked, so a plain number or text may still sit inside the deepest one
            // allowed.
            if (depth >= maximumDepth) return fail(tooDeep());
            Array out;
            out.reserve(json.size());
            for (const auto& e : json) {
                auto v = fromJson(e, problem, depth + 1);
                if (!v) return std::nullopt;
                out.push_back(std::move(*v));
            }
            return PropertyValue(std::move(out));
        }
        case T::object: {
            if (depth >= maximumDepth) return fail(tooDeep());
            // A tag counts only as the sole key; a lone key with an unknown $ name is read as an
            // ordinary dictionary below.
            if (json.size() == 1) {
                const auto first = json.begin();
                const std::string& tag = first.key();
                const nlohmann::json& inner = first.value();
                if (tag == "$date") {
                    if (inner.is_string())
                        if (auto d = Date::fromIso8601(inner.get<std::string>())) return PropertyValue(*d);
                    return fail("a \"$date\" that is not an ISO 8601 date");
                }
                if (tag == "$data") {
                    if (inner.is_string())
                        if (auto d = base64Decode(inner.get<std::string>())) return PropertyValue(std::move(*d));
                    return fail("a \"$data\" that is not base64 text");
                }
                if (tag == "$real") {
                    if (inner == "nan") return PropertyValue(std::numeric_limits<double>::quiet_NaN());
                    if (inner == "inf") return PropertyValue(std::numeric_limits<double>::infinity());
                    if (inner == "-inf") return PropertyValue(-std::numeric_limits<double>::infinity());
                    return fail("a \"$real\" that is not nan, inf or -inf");
                }
                if (tag == "$dictionary") {
                    if (!inner.is_object()) return fail("a \"$dictionary\" that is not an object");
                    Dictionary out;
                    // Reads the entries directly, as passing inner to fromJson() would take its
                    // lone $ key for a tag again. The wrapper thus adds no level of depth.
                    for (const auto& [k, e] : inner.items()) {
                        auto v = fromJson(e, problem, depth + 1);
                        if (!v) return std::nullopt;
                        out.emplace(k, std::move(*v));
                    }
                    return PropertyValue(std::move(out));
                }
            }
            Dictionary out;
            for (const auto& [k, e] : json.items()) {
                auto v = fromJson(e, problem, depth + 1);
                if (!v) return std::nullopt;
                out.emplace(k, std::move(*v));
            }
            return PropertyValue(std::move(out));
        }
        case T::null: return fail("null");
        default: return fail("a value of no settings kind");
    }
}

}  // namespace ns
