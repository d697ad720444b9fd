// Stand-ins for the platform's JSON object model (NSNumber, NSNull, NSArray and
// NSDictionary of any value) and for JSONSerialization's reader and writer.
// An Object holds a number, a string, the null object, an array or a string-keyed
// dictionary, or any other value (a date, a URL, a library value) that is no JSON.
// Dictionaries keep their insertion order; a replaced key keeps its place.
// Booleans are the two shared numbers `trueNumber` and `falseNumber`; numbers are values
// here, so the booleans' identity is carried by their own storage type code "B", which
// no integer, double or 8-bit number has.
#pragma once

#include <any>
#include <concepts>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace ns {

class NSNumber {
public:
    NSNumber() = default;
    // NSNumber(value:) for each width; the storage type code follows the width.
    static NSNumber int8(std::int8_t v) { return NSNumber(std::int64_t(v), "c"); }
    static NSNumber uint8(std::uint8_t v) { return NSNumber(std::int64_t(v), "C"); }
    static NSNumber int16(std::int16_t v) { return NSNumber(std::int64_t(v), "s"); }
    static NSNumber uint16(std::uint16_t v) { return NSNumber(std::int64_t(v), "S"); }
    static NSNumber int32(std::int32_t v) { return NSNumber(std::int64_t(v), "i"); }
    static NSNumber uint32(std::uint32_t v) { return NSNumber(std::int64_t(v), "I"); }
    static NSNumber int64(std::int64_t v) { return NSNumber(v, "q"); }
    static NSNumber uint64(std::uint64_t v);
    static NSNumber float32(float v);
    static NSNumber float64(double v);
    static NSNumber boolean(bool v) { return v ? trueNumber() : falseNumber(); }
    // The shared boolean objects.
    static const NSNumber& trueNumber();
    static const NSNumber& falseNumber();

    // The platform's type encoding text ("q", "d", …; "B" for the shared booleans).
    const char* objCType() const { return code_; }

    bool boolValue() const;
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    // Integer conversions truncate like C casts; doubles saturate at the 64-bit limits
    // (a negative double converts to unsigned through the signed value).
    std::int64_t int64Value() const;
    std::uint64_t uint64Value() const;
    // Whether the value converts to a 64-bit integer without saturating: integers always,
    // doubles when finite and, truncated, inside the signed range (or, for the unsigned
    // form, from the smallest signed value to the largest unsigned one).
    bool fitsInt64() const;
    bool fitsUInt64() const;
    bool isFloatingPoint() const { return std::holds_alternative<double>(value_); }
    bool isFinite() const;
    // The description: integers in decimal, doubles in their shortest form, booleans 1 or 0.
    std::string stringValue() const;
    // The number as the JSON writers write it: the description, except that a negative
    // floating zero is "-0.0", since a reader takes "-0" for the integer 0.
    std::string jsonText() const;

    // -1, 0 or 1: integers exactly, otherwise as doubles (NaN compares below everything).
    int compare(const NSNumber& other) const;
    bool isEqual(const NSNumber& other) const { return compare(other) == 0; }
    bool operator==(const NSNumber& other) const { return isEqual(other); }

private:
    NSNumber(std::int64_t v, const char* code) : value_(v), code_(code) {}
    NSNumber(std::uint64_t v, const char* code) : value_(v), code_(code) {}
    NSNumber(double v, const char* code) : value_(v), code_(code) {}

    std::variant<std::int64_t, std::uint64_t, double> value_ = std::int64_t(0);
    const char* code_ = "q";
};

struct NSNull {
    bool operator==(const NSNull&) const { return true; }
};

// A value that owns one heap copy of T, so that recursive containers stay values.
template <typename T>
class Boxed {
public:
    Boxed() : p_(std::make_unique<T>()) {}
    Boxed(T v) : p_(std::make_unique<T>(std::move(v))) {}
    Boxed(const Boxed& o) : p_(std::make_unique<T>(*o.p_)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& o) {
        if (this != &o) p_ = std::make_unique<T>(*o.p_);
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    T& operator*() { return *p_; }
    const T& operator*() const { return *p_; }
    T* operator->() { return p_.get(); }
    const T* operator->() const { return p_.get(); }

private:
    std::unique_ptr<T> p_;
};

class Object;
using Array = std::vector<Object>;
class Dictionary;

// Any value that is not JSON, with its equality when the type has one.
class OtherValue {
public:
    template <typename T>
    explicit OtherValue(T v) : value_(std::move(v)), equal_(&equalAs<T>) {}
    template <typename T>
    const T* get() const { return std::any_cast<T>(&value_); }
    const std::type_info& type() const { return value_.type(); }
    bool operator==(const OtherValue& o) const { return type() == o.type() && equal_(value_, o.value_); }

private:
    template <typename T>
    static bool equalAs(const std::any& a, const std::any& b) {
        if constexpr (std::equality_comparable<T>) return *std::any_cast<T>(&a) == *std::any_cast<T>(&b);
        else return false;
    }
    std::any value_;
    bool (*equal_)(const std::any&, const std::any&);
};

class Object {
public:
    Object() : v_(NSNull{}) {}
    Object(NSNumber n) : v_(n) {}
    Object(bool b) : v_(NSNumber::boolean(b)) {}
    Object(int v) : v_(NSNumber::int64(v)) {}
    Object(long v) : v_(NSNumber::int64(v)) {}
    Object(long long v) : v_(NSNumber::int64(v)) {}
    Object(unsigned v) : v_(NSNumber::int64(v)) {}
    Object(unsigned long v) : v_(NSNumber::uint64(v)) {}
    Object(unsigned long long v) : v_(NSNumber::uint64(v)) {}
    Object(double v) : v_(NSNumber::float64(v)) {}
    Object(float v) : v_(NSNumber::float32(v)) {}
    Object(std::string s) : v_(std::move(s)) {}
    Object(std::string_view s) : v_(std::string(s)) {}
    Object(const char* s) : v_(std::string(s)) {}
    Object(NSNull n) : v_(n) {}
    Object(Array a);
    Object(Dictionary d);
    Object(OtherValue o) : v_(std::move(o)) {}
    // Any other value is held as it is.
    template <typename T>
    static Object other(T v) { return Object(OtherValue(std::move(v))); }

    const NSNumber* number() const { return std::get_if<NSNumber>(&v_); }
    const std::string* string() const { return std::get_if<std::string>(&v_); }
    bool isNull() const { return std::holds_alternative<NSNull>(v_); }
    const Array* array() const;
    Array* array();
    const Dictionary* dictionary() const;
    Dictionary* dictionary();
    const OtherValue* otherValue() const { return std::get_if<OtherValue>(&v_); }
    template <typename T>
    const T* other() const {
        auto* o = otherValue();
        return o ? o->get<T>() : nullptr;
    }

    // The platform's isEqual: numbers by value, containers deeply, dictionaries whatever
    // their order.
    bool operator==(const Object& o) const;

private:
    std::variant<NSNumber, std::string, NSNull, Boxed<Array>, Boxed<Dictionary>, OtherValue> v_;
};

class Dictionary {
public:
    using Entry = std::pair<std::string, Object>;
    using const_iterator = std::vector<Entry>::const_iterator;
    using iterator = std::vector<Entry>::iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) set(e.first, e.second);
    }
    const Object* find(std::string_view key) const;
    Object* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Replaces the value in its place, or appends the key.
    void set(std::string key, Object value);
    bool erase(std::string_view key);
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    bool operator==(const Dictionary& o) const;

private:
    std::vector<Entry> entries_;
};

inline Object::Object(Array a) : v_(Boxed<Array>(std::move(a))) {}
inline Object::Object(Dictionary d) : v_(Boxed<Dictionary>(std::move(d))) {}

// NSError of the Cocoa domain, code 3840, that the reader and writer throw.
class JSONSerializationError : public std::runtime_error {
public:
    explicit JSONSerializationError(const std::string& message) : std::runtime_error(message) {}
};

class JSONSerialization {
public:
    struct ReadingOptions {
        static constexpr unsigned mutableContainers = 1, mutableLeaves = 2, fragmentsAllowed = 4;
    };
    struct WritingOptions {
        static constexpr unsigned prettyPrinted = 1, sortedKeys = 2, fragmentsAllowed = 4, withoutEscapingSlashes = 8;
    };
    // Containers nested deeper than this are refused rather than read.
    static constexpr int maximumDepth = 512;

    // Booleans become the shared numbers, integers "q" ("Q" past the signed range), other
    // numbers "d". A top-level value that is no container needs fragmentsAllowed. Nothing
    // but white space may follow the value (a NUL byte is no end of the text).
    static Object jsonObject(std::string_view bytes, unsigned options = 0);
    static Object jsonObject(const std::vector<std::uint8_t>& bytes, unsigned options = 0) {
        return jsonObject(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
    }
    // Pretty printing indents by two spaces and writes " : "; "/" is escaped unless asked
    // not to. Non-finite numbers and values that are no JSON are refused.
    static std::vector<std::uint8_t> data(const Object& object, unsigned options = 0);
    static bool isValidJSONObject(const Object& object);
};

}  // namespace ns
