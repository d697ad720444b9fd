/*
 * Holds numbers, strings, null, arrays, dictionaries and foreign values as one value type, and
 * turns that tree into JSON text and back. Reading runs the nlohmann SAX parser, whose callbacks
 * assemble the tree on explicit stacks; writing walks the tree recursively and appends to one
 * string. Number storage is what links the parts: the alternative held decides how a number
 * compares and prints, and the type code "B" alone decides whether it is written as a boolean.
 * Failures in either direction leave as JSONSerializationError, so no partial result is returned.
 */
#include "foundation/JSONObject.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ns {

// Values within the signed range are stored signed, so the unsigned alternative holds nothing but
// values above INT64_MAX. `compare` relies on this. The code stays "Q" either way.
NSNumber NSNumber::uint64(std::uint64_t v) {
    if (v <= std::uint64_t(INT64_MAX)) return NSNumber(std::int64_t(v), "Q");
    return NSNumber(v, "Q");
}
NSNumber NSNumber::float32(float v) { return NSNumber(double(v), "f"); }
NSNumber NSNumber::float64(double v) { return NSNumber(v, "d"); }

// Compares equal to the integer 1; the code "B" is what makes the writer print `true` instead of
// `1`.
const NSNumber& NSNumber::trueNumber() {
    static const NSNumber n(std::int64_t(1), "B");
    return n;
}
const NSNumber& NSNumber::falseNumber() {
    static const NSNumber n(std::int64_t(0), "B");
    return n;
}

// NaN differs from 0 and so counts as true; a negative zero counts as false.
bool NSNumber::boolValue() const {
    return std::visit([](auto v) { return v != 0; }, value_);
}

double NSNumber::doubleValue() const {
    return std::visit([](auto v) { return double(v); }, value_);
}

// The bounds are tested before the cast because casting an out-of-range double is undefined. An
// unsigned value above INT64_MAX keeps its bits and comes out negative: 2^64 - 1 gives -1.
std::int64_t NSNumber::int64Value() const {
    if (auto* d = std::get_if<double>(&value_)) {
        if (std::isnan(*d)) return 0;
        if (*d >= 9223372036854775807.0) return INT64_MAX;
        if (*d <= -9223372036854775808.0) return INT64_MIN;
        return std::int64_t(*d);
    }
    if (auto* u = std::get_if<std::uint64_t>(&value_)) return std::int64_t(*u);
    return std::get<std::int64_t>(value_);
}

std::uint64_t NSNumber::uint64Value() const {
    if (auto* d = std::get_if<double>(&value_)) {
        if (std::isnan(*d)) return 0;
        // The detour wraps instead of clamping to 0: -1.5 truncates to -1 and becomes
        // 18446744073709551615.
        if (*d < 0) return std::uint64_t(int64Value());
        if (*d >= 18446744073709551615.0) return UINT64_MAX;
        return std::uint64_t(*d);
    }
    if (auto* u = std::get_if<std::uint64_t>(&value_)) return *u;
    return std::uint64_t(std::get<std::int64_t>(value_));
}

// 2^63 and 2^64 are exact doubles; the literals above round to them.
bool NSNumber::fitsInt64() const {
    // The upper bound is exclusive because 2^63 itself does not fit, while -2^63 does. NaN fails
    // both comparisons and yields false.
    auto* d = std::get_if<double>(&value_);
    return !d || (*d >= -9223372036854775808.0 && *d < 9223372036854775808.0);
}

bool NSNumber::fitsUInt64() const {
    auto* d = std::get_if<double>(&value_);
    return !d || (*d >= -9223372036854775808.0 && *d < 18446744073709551616.0);
}

bool NSNumber::isFinite() const {
    auto* d = std::get_if<double>(&value_);
    return !d || std::isfinite(*d);
}

// A whole double prints without a fraction, so 1.0 becomes "1" and is read back from JSON as an
// integer. Large values may use an exponent: 1e21 gives "1e+21". The buffer exceeds the longest
// shortest form of a double.
std::string NSNumber::stringValue() const {
    if (auto* i = std::get_if<std::int64_t>(&value_)) return std::to_string(*i);
    if (auto* u = std::get_if<std::uint64_t>(&value_)) return std::to_string(*u);
    const double d = std::get<double>(value_);
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, end);
}

std::string NSNumber::jsonText() const {
    // -0.0 == 0 holds for both zeros, so the sign bit has to tell them apart.
    if (auto* d = std::get_if<double>(&value_); d && *d == 0 && std::signbit(*d)) return "-0.0";
    return stringValue();
}

// One floating operand moves the whole comparison to doubles, which rounds large integers:
// 9007199254740993 against 9007199254740992.0 gives 0. Type codes play no part, so `true` equals
// 1. Two NaNs compare equal, which keeps equality reflexive.
int NSNumber::compare(const NSNumber& other) const {
    auto sign = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    const bool floating = isFloatingPoint() || other.isFloatingPoint();
    if (!floating) {
        auto* au = std::get_if<std::uint64_t>(&value_);
        auto* bu = std::get_if<std::uint64_t>(&other.value_);
        if (au && bu) return sign(*au, *bu);
        if (au) return 1;   // beyond every signed value
        if (bu) return -1;
        return sign(std::get<std::int64_t>(value_), std::get<std::int64_t>(other.value_));
    }
    const double a = doubleValue(), b = other.doubleValue();
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : (std::isnan(a) ? -1 : 1);
    return sign(a, b);
}

// `*b` is the box and `**b` the array it owns. The pointer is borrowed, and assigning another
// value to this Object can leave it dangling.
const Array* Object::array() const {
    auto* b = std::get_if<Boxed<Array>>(&v_);
    return b ? &**b : nullptr;
}
Array* Object::array() {
    auto* b = std::get_if<Boxed<Array>>(&v_);
    return b ? &**b : nullptr;
}
const Dictionary* Object::dictionary() const {
    auto* b = std::get_if<Boxed<Dictionary>>(&v_);
    return b ? &**b : nullptr;
}
Dictionary* Object::dictionary() {
    auto* b = std::get_if<Boxed<Dictionary>>(&v_);
    return b ? &**b : nullptr;
}

bool Object::operator==(const Object& o) const {
    // Equal indexes guarantee that the getters on `o` below return non-null, so they are
    // dereferenced unchecked.
    if (v_.index() != o.v_.index()) return false;
    if (auto* n = number()) return n->isEqual(*o.number());
    if (auto* s = string()) return *s == *o.string();
    if (isNull()) return true;
    if (auto* a = array()) return *a == *o.array();
    if (auto* d = dictionary()) return *d == *o.dictionary();
    // Foreign values of a type without `==` are unequal even to themselves.
    return *otherValue() == *o.otherValue();
}

// A linear scan in insertion order. The pointer aims into the entry vector, so appending or
// erasing an entry can invalidate it.
const Object* Dictionary::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}
Object* Dictionary::find(std::string_view key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}
// Going through `find` keeps keys unique. For the text {"a":1,"b":2,"a":3} the reader ends with a
// = 3, still ahead of b.
void Dictionary::set(std::string key, Object value) {
    if (auto* existing = find(key)) *existing = std::move(value);
    else entries_.emplace_back(std::move(key), std::move(value));
}
bool Dictionary::erase(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}
// With equal sizes and unique keys, finding each entry of this side in `o` is enough; no reverse
// pass is needed.
bool Dictionary::operator==(const Dictionary& o) const {
    if (size() != o.size()) return false;
    for (const auto& [key, value] : entries_) {
        const Object* other = o.find(key);
        if (!other || !(*other == value)) return false;
    }
    return true;
}

namespace {

// Builds the objects with an explicit stack, so that depth costs no native stack.
class ObjectBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    Object root;
    // Filled before a callback returns false, which stops the parser.
    std::string problem;

    bool null() override { return add(NSNull{}); }
    bool boolean(bool v) override { return add(NSNumber::boolean(v)); }
    bool number_integer(number_integer_t v) override { return add(NSNumber::int64(v)); }
    // The parser reports non-negative integers here, so 5 must be turned into a "q" number;
    // 9223372036854775808 is the first to become "Q".
    bool number_unsigned(number_unsigned_t v) override {
        return add(v <= std::uint64_t(INT64_MAX) ? NSNumber::int64(std::int64_t(v)) : NSNumber::uint64(v));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(NSNumber::float64(v)); }
    bool string(string_t& v) override { return add(std::move(v)); }
    bool binary(binary_t&) override { return fail("binary values are no JSON"); }
    bool start_object(std::size_t) override { return open(Dictionary{}); }
    bool key(string_t& k) override {
        // Parked in the innermost container's slot until its value arrives, which may be after a
        // whole nested container has been built.
        keys_.back() = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Array{}); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        problem = "The data couldn't be read because it isn't in the correct format (at byte " +
                  std::to_string(position) + ": " + e.what() + ")";
        return false;
    }

private:
    bool fail(std::string message) {
        problem = std::move(message);
        return false;
    }
    // Without an open container the value is the root. Otherwise it joins the innermost one, which
    // `open` guarantees is an array or a dictionary.
    bool add(Object value) {
        if (stack_.empty()) {
            root = std::move(value);
            return true;
        }
        Object& top = stack_.back();
        if (auto* a = top.array()) a->push_back(std::move(value));
        else top.dictionary()->set(std::move(keys_.back()), std::move(value));
        return true;
    }
    // The 512th nested container is accepted and the 513th refused. Arrays get an unused key slot
    // too, so that both stacks pop in step.
    bool open(Object container) {
        if (int(stack_.size()) >= JSONSerialization::maximumDepth)
            return fail("The data couldn't be read because it is nested too deeply (more than " +
                        std::to_string(JSONSerialization::maximumDepth) + " levels)");
        stack_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    // The container is popped before `add`, so that it lands in its parent. For {"a":[1]} the
    // array closes, `add` finds the dictionary on top with "a" pending, and closing that leaves
    // the stack empty and sets the root.
    bool close() {
        Object done = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        return add(std::move(done));
    }
    std::vector<Object> stack_;
    std::vector<std::string> keys_;
};

void writeString(std::string& out, std::string_view s, bool escapeSlash) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += escapeSlash ? "\\/" : "/"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void indent(std::string& out, int depth) { out.append(std::size_t(depth) * 2, ' '); }

void write(std::string& out, const Object& o, unsigned options, int depth) {
    using W = JSONSerialization::WritingOptions;
    const bool pretty = options & W::prettyPrinted;
    const bool escapeSlash = !(options & W::withoutEscapingSlashes);
    // Bounds the recursion. The top value has depth 0, so a value inside 512 containers passes and
    // one inside 513 throws.
    if (depth > JSONSerialization::maximumDepth) throw JSONSerializationError("JSON write: nested too deeply");
    if (auto* n = o.number()) {
        if (!n->isFinite()) throw JSONSerializationError("Invalid number value (" + n->stringValue() + ") in JSON write");
        // Tested by code, since a boolean's stored value is a plain 1 or 0.
        if (std::string_view(n->objCType()) == "B") out += n->boolValue() ? "true" : "false";
        else out += n->jsonText();
    } else if (auto* s = o.string()) {
        writeString(out, *s, escapeSlash);
    } else if (o.isNull()) {
        out += "null";
    } else if (auto* a = o.array()) {
        out += '[';
        bool first = true;
        for (const auto& e : *a) {
            if (!first) out += ',';
            first = false;
            if (pretty) { out += '\n'; indent(out, depth + 1); }
            write(out, e, options, depth + 1);
        }
        // An empty array stays "[]" even when pretty; [1] becomes a bracket, an indented 1 and a
        // closing bracket on three lines.
        if (pretty && !a->empty()) { out += '\n'; indent(out, depth); }
        out += ']';
    } else if (auto* d = o.dictionary()) {
        // Pointers are sorted, so the entries are neither copied nor reordered in the dictionary.
        // The order is bytewise: "B" before "a", "a10" before "a9".
        std::vector<const Dictionary::Entry*> entries;
        for (const auto& e : *d) entries.push_back(&e);
        if (options & W::sortedKeys)
            std::stable_sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
        out += '{';
        bool first = true;
        for (auto* e : entries) {
            if (!first) out += ',';
            first = false;
            if (pretty) { out += '\n'; indent(out, depth + 1); }
            writeString(out, e->first, escapeSlash);
            out += pretty ? " : " : ":";
            write(out, e->second, options, depth + 1);
        }
        if (pretty && !entries.empty()) { out += '\n'; indent(out, depth); }
        out += '}';
    } else {
        throw JSONSerializationError(std::string("Invalid type in JSON write (") + o.otherValue()->type().name() + ")");
    }
}

}  // namespace

Object JSONSerialization::jsonObject(std::string_view bytes, unsigned options) {
    ObjectBuilder builder;
    // The last two arguments refuse trailing text and comments.
    const bool ok = nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (!ok) throw JSONSerializationError(builder.problem.empty() ? "The data couldn't be read" : builder.problem);
    // The parser takes a NUL byte for the end of the text; JSON holds none, not even in a
    // string, so one here is what followed the value.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        throw JSONSerializationError("The data couldn't be read because it isn't in the correct format (garbage at byte " +
                                     std::to_string(nul) + " after the value)");
    // Checked after parsing, so malformed text reports its syntax problem first.
    if (!(options & ReadingOptions::fragmentsAllowed) && !builder.root.array() && !builder.root.dictionary())
        throw JSONSerializationError("JSON text did not start with array or object and option to allow fragments not set");
    // A member of a local is not moved implicitly; without the move the whole tree would be
    // copied.
    return std::move(builder.root);
}

std::vector<std::uint8_t> JSONSerialization::data(const Object& object, unsigned options) {
    if (!(options & WritingOptions::fragmentsAllowed) && !object.array() && !object.dictionary())
        throw JSONSerializationError("Invalid top-level type in JSON write");
    std::string out;
    write(out, object, options, 0);
    return {out.begin(), out.end()};
}

// Runs the full writer and discards the text, so it costs as much as writing. With options 0 a
// bare string or number is invalid.
bool JSONSerialization::isValidJSONObject(const Object& object) {
    try {
        data(object, 0);
        return true;
    } catch (const JSONSerializationError&) {
        return false;
    }
}

}  // namespace ns
