/*
 * Carries values between C++ and JSON bytes by way of an nlohmann::json tree. On the way out the
 * encode methods make single values, finish() settles keys and non-finite numbers for the whole
 * tree, and write() produces the bytes. On the way in parse() builds the tree and converts its
 * keys, and the decode methods read single values from it. The strategy fields choose each form
 * and are only read here, so encoder and decoder need matching strategies for a round trip. Errors
 * thrown by the JSON library while writing or parsing are turned into EncodingError or
 * DecodingError.
 */
#include "foundation/JSONCoding.h"

#include <cmath>
#include <limits>

namespace ns {

namespace {

constexpr char base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups of three bytes, each giving four characters: 4 bytes need (4 + 2)
    // / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes form one 24-bit number that is cut into four 6-bit indexes: 1, 2, 3 gives 0,
        // 16, 8, 3, written "AQID".
        const std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out += base64Alphabet[(v >> shift) & 63];
    }
    // One or two bytes are left over. They take the high end of the 24 bits, and "=" fills the
    // places that carry no data: a single 255 gives the indexes 63 and 48, written "/w==".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (rest == 2) v |= std::uint32_t(bytes[i + 1]) << 8;
        out += base64Alphabet[(v >> 18) & 63];
        out += base64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? base64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict: length a multiple of four, padding only at the end.
std::optional<Data> fromBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Data out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + std::size_t(k)];
            // Padding counts only in the last two places of the last group. Anywhere else "="
            // reaches base64Value(), which refuses it, and a character after padding, as in
            // "AB=C", is refused just below.
            if (c == '=' && last && k >= 2) {
                ++padding;
                v[k] = 0;
                continue;
            }
            if (padding > 0) return std::nullopt;
            v[k] = base64Value(c);
            if (v[k] < 0) return std::nullopt;
        }
        const std::uint32_t n = (std::uint32_t(v[0]) << 18) | (std::uint32_t(v[1]) << 12) | (std::uint32_t(v[2]) << 6) | std::uint32_t(v[3]);
        out.push_back(std::uint8_t(n >> 16));
        // Each "=" stands for one missing byte: "/w==" has two, so only the top byte, 255, is
        // kept.
        if (padding < 2) out.push_back(std::uint8_t(n >> 8));
        if (padding < 1) out.push_back(std::uint8_t(n));
    }
    return out;
}

// These four helpers know ASCII letters only and ignore the locale, so the bytes of other UTF-8
// characters pass through a key unchanged.
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
char toLower(char c) { return isUpper(c) ? char(c - 'A' + 'a') : c; }
char toUpper(char c) { return isLower(c) ? char(c - 'a' + 'A') : c; }

// "myURLValue" → "my_url_value"; leading and trailing underscores stay.
std::string snakeCased(const std::string& key) {
    if (key.empty()) return key;
    const std::size_t first = key.find_first_not_of('_');
    if (first == std::string::npos) return key;
    const std::size_t last = key.find_last_not_of('_');
    const std::string core = key.substr(first, last - first + 1);
    std::string out;
    for (std::size_t i = 0; i < core.size(); ++i) {
        const char c = core[i];
        if (i > 0 && isUpper(c)) {
            // A digit counts as lower case here, so "a1B" becomes "a1_b". An underscore already in
            // the key gets no second one.
            const bool afterLower = !isUpper(core[i - 1]) && core[i - 1] != '_';
            // The last capital of a run belongs to the next word when a small letter follows: in
            // "URLValue" the break comes before "V", not before "L".
            const bool acronymEnd = isUpper(core[i - 1]) && i + 1 < core.size() && isLower(core[i + 1]);
            if (afterLower || acronymEnd) out += '_';
        }
        out += toLower(c);
    }
    return key.substr(0, first) + out + key.substr(last + 1);
}

// "my_url_value" → "myUrlValue"; leading and trailing underscores stay.
std::string camelCased(const std::string& key) {
    const std::size_t first = key.find_first_not_of('_');
    if (first == std::string::npos) return key;
    const std::size_t last = key.find_last_not_of('_');
    const std::string core = key.substr(first, last - first + 1);
    // Without an inner underscore there are no words to join, and the key keeps its capitals.
    if (core.find('_') == std::string::npos) return key;
    std::string out;
    bool startOfWord = false;
    bool firstWord = true;
    for (char c : core) {
        if (c == '_') {
            startOfWord = true;
            firstWord = false;
            continue;
        }
        // The first word keeps its case and later words are capitalised, so "My_URL" becomes
        // "MyUrl". The way back is therefore not exact: "myURLValue" is written as "my_url_value"
        // and returns as "myUrlValue". Doubled inner underscores act as one.
        if (firstWord) out += c;
        else if (startOfWord) out += toUpper(c);
        else out += toLower(c);
        startOfWord = false;
    }
    return key.substr(0, first) + out + key.substr(last + 1);
}

// Builds a converted copy at every depth, so the keys of dictionaries held as data change too.
// When two keys convert to the same one, the later in the tree's sorted order wins: with
// camelCased, "fooBar": 1 and "foo_bar": 2 leave "fooBar": 2.
template <typename Convert>
nlohmann::json withKeys(const nlohmann::json& tree, const Convert& convert) {
    if (tree.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, value] : tree.items()) out[convert(key)] = withKeys(value, convert);
        return out;
    }
    if (tree.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& value : tree) out.push_back(withKeys(value, convert));
        return out;
    }
    return tree;
}

// Works in place and must run before write(), because the library prints NaN and infinities as
// null without an error. Without convertToString the first such number found ends the encoding.
void replaceNonFinite(nlohmann::json& tree, const JSONEncoder::NonConformingFloatEncodingStrategy& strategy) {
    if (tree.is_number_float()) {
        const double v = tree.get<double>();
        if (std::isfinite(v)) return;
        if (!strategy.convertToString)
            throw EncodingError("Unable to encode " + std::string(std::isnan(v) ? "Double.nan" : "Double.infinity") +
                                " directly in JSON.");
        tree = std::isnan(v) ? strategy.nan : (v > 0 ? strategy.positiveInfinity : strategy.negativeInfinity);
        return;
    }
    if (tree.is_structured())
        for (auto& value : tree) replaceNonFinite(value, strategy);
}

}  // namespace

// The base class is built before the members, so the lambda makes the what() text from the
// parameters and not from case_ or debugDescription_.
DecodingError::DecodingError(Case c, const std::string& debugDescription)
    : std::runtime_error([&] {
          switch (c) {
              case Case::typeMismatch: return "typeMismatch: " + debugDescription;
              case Case::valueNotFound: return "valueNotFound: " + debugDescription;
              case Case::keyNotFound: return "keyNotFound: " + debugDescription;
              case Case::dataCorrupted: break;
          }
          return "dataCorrupted: " + debugDescription;
      }()),
      case_(c),
      debugDescription_(debugDescription) {}

nlohmann::json JSONEncoder::encodeDate(const Date& date) const {
    switch (dateEncodingStrategy) {
        case DateEncodingStrategy::secondsSince1970: return date.timeIntervalSince1970();
        case DateEncodingStrategy::millisecondsSince1970: return date.timeIntervalSince1970() * 1000.0;
        // Rounding down goes to the earlier second before 1970 as well: -0.5 becomes -1, not 0.
        case DateEncodingStrategy::iso8601:
            // The internet date-time form has no fraction of a second.
            return Date(std::floor(date.timeIntervalSince1970())).iso8601();
        case DateEncodingStrategy::deferredToDate: break;
    }
    // The default is a plain number of seconds from the reference date, which decodeDate() reads
    // back with fromReferenceDate().
    return date.timeIntervalSinceReferenceDate();
}

nlohmann::json JSONEncoder::encodeData(std::span<const std::uint8_t> bytes) const {
    if (dataEncodingStrategy == DataEncodingStrategy::base64) return base64(bytes);
    nlohmann::json out = nlohmann::json::array();
    for (auto b : bytes) out.push_back(int(b));
    return out;
}

nlohmann::json JSONEncoder::finish(nlohmann::json tree) const {
    if (keyEncodingStrategy == KeyEncodingStrategy::convertToSnakeCase) tree = withKeys(tree, snakeCased);
    replaceNonFinite(tree, nonConformingFloatEncodingStrategy);
    return tree;
}

Data JSONEncoder::write(const nlohmann::json& tree) const {
    std::string text;
    try {
        // dump() throws when a string is not valid UTF-8, and the caller sees that as an
        // EncodingError.
        text = (outputFormatting & prettyPrinted) ? tree.dump(2) : tree.dump();
    } catch (const nlohmann::json::exception& error) {
        throw EncodingError(error.what());
    }
    // JSON allows "\/" as another spelling of "/", so a/b is written as a\/b and any parser reads
    // the same string back.
    if (!(outputFormatting & withoutEscapingSlashes)) {
        // A "/" can only stand inside a string of the written text.
        std::string escaped;
        escaped.reserve(text.size());
        for (char c : text) {
            if (c == '/') escaped += '\\';
            escaped += c;
        }
        text = std::move(escaped);
    }
    return Data(text.begin(), text.end());
}

Date JSONDecoder::decodeDate(const nlohmann::json& value) const {
    switch (dateDecodingStrategy) {
        case DateDecodingStrategy::iso8601: {
            if (!value.is_string()) throw DecodingError(DecodingError::Case::typeMismatch, "Expected to decode String but found another kind.");
            if (auto date = Date::fromIso8601(value.get<std::string>())) return *date;
            throw DecodingError(DecodingError::Case::dataCorrupted, "Expected date string to be ISO8601-formatted.");
        }
        // The number forms go through decodeDouble(), so they also accept its strings for
        // non-finite values when those are turned on. In milliseconds, 1500 becomes 1.5 seconds.
        case DateDecodingStrategy::secondsSince1970: return Date(decodeDouble(value));
        case DateDecodingStrategy::millisecondsSince1970: return Date(decodeDouble(value) / 1000.0);
        case DateDecodingStrategy::deferredToDate: break;
    }
    return Date::fromReferenceDate(decodeDouble(value));
}

Data JSONDecoder::decodeData(const nlohmann::json& value) const {
    if (dataDecodingStrategy == DataDecodingStrategy::base64) {
        if (!value.is_string()) throw DecodingError(DecodingError::Case::typeMismatch, "Expected to decode String but found another kind.");
        if (auto bytes = fromBase64(value.get<std::string>())) return *bytes;
        throw DecodingError(DecodingError::Case::dataCorrupted, "Encountered Data is not valid Base64.");
    }
    if (!value.is_array()) throw DecodingError(DecodingError::Case::typeMismatch, "Expected to decode Array<UInt8> but found another kind.");
    Data out;
    // A size of one unsigned byte limits each element to 0 through 255, so the cast loses nothing;
    // 256 throws dataCorrupted and null throws valueNotFound.
    for (const auto& b : value) out.push_back(std::uint8_t(detail::decodeInteger(b, 1, false)));
    return out;
}

double JSONDecoder::decodeDouble(const nlohmann::json& value) const {
    if (value.is_number()) return value.get<double>();
    // A string is taken only when it equals one of the three configured texts exactly. Any other
    // string, even "1.5", falls through to typeMismatch.
    if (value.is_string() && nonConformingFloatDecodingStrategy.convertFromString) {
        const auto& s = value.get_ref<const std::string&>();
        const auto& st = nonConformingFloatDecodingStrategy;
        if (s == st.positiveInfinity) return std::numeric_limits<double>::infinity();
        if (s == st.negativeInfinity) return -std::numeric_limits<double>::infinity();
        if (s == st.nan) return std::numeric_limits<double>::quiet_NaN();
    }
    if (value.is_null()) throw DecodingError(DecodingError::Case::valueNotFound, "Expected Double value but found null instead.");
    throw DecodingError(DecodingError::Case::typeMismatch, "Expected to decode Double but found another kind.");
}

nlohmann::json JSONDecoder::parse(std::span<const std::uint8_t> bytes) const {
    nlohmann::json tree;
    try {
        tree = nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(DecodingError::Case::dataCorrupted,
                            std::string("The given data was not valid JSON. ") + error.what());
    }
    // Keys are converted once here, so later lookups must ask for the camel-case names and not for
    // those in the bytes.
    if (keyDecodingStrategy == KeyDecodingStrategy::convertFromSnakeCase) tree = withKeys(tree, camelCased);
    return tree;
}

namespace detail {

void rethrowAsDecodingError(const nlohmann::json::exception& error) {
    // 403 is the reader's "key not found"; every other out-of-range or type problem is
    // a value of the wrong kind.
    if (error.id == 403) throw DecodingError(DecodingError::Case::keyNotFound, error.what());
    // Tested after 403, because "key not found" is itself an out_of_range exception and would
    // otherwise be reported as typeMismatch.
    if (dynamic_cast<const nlohmann::json::type_error*>(&error) || dynamic_cast<const nlohmann::json::out_of_range*>(&error))
        throw DecodingError(DecodingError::Case::typeMismatch, error.what());
    throw DecodingError(DecodingError::Case::dataCorrupted, error.what());
}

// Returns a value already checked against a target of size bytes, so the caller can narrow it
// without loss. size must be at least 1.
std::int64_t decodeInteger(const nlohmann::json& value, std::size_t size, bool isSigned) {
    if (value.is_null()) throw DecodingError(DecodingError::Case::valueNotFound, "Expected an integer but found null instead.");
    std::int64_t v = 0;
    // Unsigned has to be tested first, since is_number_integer() is true for unsigned numbers as
    // well. The result travels as std::int64_t, so a number above 9223372036854775807 is refused
    // and cannot wrap to a negative one.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            throw DecodingError(DecodingError::Case::dataCorrupted, "Number does not fit.");
        v = std::int64_t(u);
    } else if (value.is_number_integer()) {
        v = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // A whole number written as a float is accepted: 3.0 gives 3, while 3.5 is refused. The
        // limit lies just below 2^63, because converting a double outside the integer's range is
        // undefined; it also stops infinity, which equals its own floor.
        if (d != std::floor(d) || !(std::fabs(d) < 9.2e18))
            throw DecodingError(DecodingError::Case::dataCorrupted, "Parsed JSON number does not fit.");
        v = std::int64_t(d);
    } else {
        throw DecodingError(DecodingError::Case::typeMismatch, "Expected to decode an integer but found another kind.");
    }
    // One byte gives -128 to 127 signed or 0 to 255 unsigned. Eight bytes are kept out because
    // shifting a 64-bit value by 64 is undefined; there only the sign is left to check.
    if (size < 8) {
        const int bits = int(size * 8);
        const std::int64_t lo = isSigned ? -(std::int64_t(1) << (bits - 1)) : 0;
        const std::int64_t hi = isSigned ? (std::int64_t(1) << (bits - 1)) - 1 : (std::int64_t(1) << bits) - 1;
        if (v < lo || v > hi) throw DecodingError(DecodingError::Case::dataCorrupted, "Parsed JSON number does not fit.");
    } else if (!isSigned && v < 0) {
        throw DecodingError(DecodingError::Case::dataCorrupted, "Parsed JSON number does not fit.");
    }
    return v;
}

}  // namespace detail

}  // namespace ns
