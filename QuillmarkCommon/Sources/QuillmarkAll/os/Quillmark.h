// The small core helpers of the utility library: clamping, generic records, option-set
// iteration, object addresses and associated values, raw-value texts, casting and error
// wrapping, and a few constants.
#pragma once

#include "QuillmarkAll/os/errors/ErrorDescriptions.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <any>
#include <concepts>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

extern const char* const QuillmarkCommonBundleIdentifier;  // "eu.quillmark.Quillmark"
inline constexpr double QM_DEFAULT_JPEG_COMPRESSION_plain = 0.85;
extern const std::string_view LoremIpsum;
extern const std::string_view LoremIpsum_short;
extern const std::vector<std::string> QmNames;

// A closed range [lowerBound, upperBound].
template <typename T>
struct ClosedRange {
    T lowerBound;
    T upperBound;
};

// min(max(value, lower), upper).
template <std::totally_ordered T>
constexpr T clamped(const T& value, const ClosedRange<T>& range) {
    return std::min(std::max(value, range.lowerBound), range.upperBound);
}

template <std::totally_ordered T>
constexpr void clamp(T& value, const ClosedRange<T>& range) {
    value = clamped(value, range);
}

// Lower first, then upper: with lower above upper the result is always upper.
template <std::totally_ordered T>
constexpr T qmLimitValue(const T& value, const T& lower, const T& upper) {
    T result = value;
    if (result < lower) result = lower;
    if (result > upper) result = upper;
    return result;
}

// lower ≤ value ≤ upper; the tested value is the middle argument.
template <std::totally_ordered T>
constexpr bool qmIfValueWithin(const T& lower, const T& value, const T& upper) {
    return lower <= value && value <= upper;
}

template <typename T>
struct Pair {
    T a;
    T b;
    Pair(T a, T b) : a(std::move(a)), b(std::move(b)) {}
    friend bool operator==(const Pair&, const Pair&) = default;
};

// A success or a failure, each with a text.
class QmStringResult {
public:
    static QmStringResult success(std::string text) { return QmStringResult(true, std::move(text)); }
    static QmStringResult failure(std::string text) { return QmStringResult(false, std::move(text)); }
    std::optional<std::string> successString() const { return ok_ ? std::optional(text_) : std::nullopt; }
    std::optional<std::string> failureString() const { return ok_ ? std::nullopt : std::optional(text_); }
    friend bool operator==(const QmStringResult&, const QmStringResult&) = default;

private:
    QmStringResult(bool ok, std::string text) : ok_(ok), text_(std::move(text)) {}
    bool ok_;
    std::string text_;
};

// Gives a value shared reference semantics.
template <typename T>
class SimplePlainStructWrapper {
public:
    explicit SimplePlainStructWrapper(T value) : value_(std::move(value)) {}
    const T& value() const { return value_; }

private:
    const T value_;
};

// An address as a number; description is 0x and 16 hexadecimal digits.
struct MemoryAddress {
    std::int64_t intValue;
    explicit MemoryAddress(const void* pointer) : intValue(std::int64_t(reinterpret_cast<std::intptr_t>(pointer))) {}
    std::string description() const;
};

// The address of an object as an untyped pointer, without owning it.
template <typename T>
    requires std::is_class_v<T>
const void* asPointer(const T& object) {
    return static_cast<const void*>(std::addressof(object));
}

// One emoji between U+1F5B3 and U+1F64F picked by the pointer's hash.
std::string asEmoji(const void* pointer);
// The pointer's text directly followed by its emoji.
std::string asEmojiPointer(const void* pointer);

// The platform's association policies. Retain holds the value object itself, copy holds
// a copy made when it is attached, assign holds it without keeping it alive (reading it
// after it went gives nothing). The table is locked, so the atomic and nonatomic forms
// behave alike.
enum class AssociationPolicy { assign, retainNonatomic, copyNonatomic, retain, copy };

namespace detail {
struct AssociatedValue {
    std::shared_ptr<void> strong;
    std::weak_ptr<void> weak;
    const std::type_info* type = nullptr;
};
// The side table is keyed by the receiver's identity (its owner), so an object made
// later at the same address never sees another's values; the entries of a destroyed
// receiver, and the values they hold, go at the next use of the table.
void setAssociated(const std::shared_ptr<const void>& receiver, const void* key, std::optional<AssociatedValue> value);
std::optional<AssociatedValue> getAssociated(const std::shared_ptr<const void>& receiver, const void* key);

template <typename T>
struct IsSharedPtr : std::false_type {};
template <typename T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

// Attaches the object to the receiver under the key address; a null value removes what
// was attached there.
template <typename R, typename V>
void rtm_setAssociated(const std::shared_ptr<R>& receiver, std::shared_ptr<V> value, const void* associativeKey,
                       AssociationPolicy policy) {
    using Plain = std::remove_cv_t<V>;
    if (!value) {
        detail::setAssociated(receiver, associativeKey, std::nullopt);
        return;
    }
    detail::AssociatedValue stored;
    stored.type = &typeid(Plain);
    switch (policy) {
        case AssociationPolicy::assign:
            stored.weak = std::const_pointer_cast<Plain>(value);
            break;
        case AssociationPolicy::retain:
        case AssociationPolicy::retainNonatomic:
            stored.strong = std::const_pointer_cast<Plain>(value);
            break;
        case AssociationPolicy::copy:
        case AssociationPolicy::copyNonatomic:
            if constexpr (std::is_copy_constructible_v<Plain>) stored.strong = std::make_shared<Plain>(*value);
            else fatal("rtm_setAssociated: a value of type " + shortTypeName(typeid(Plain)) + " cannot be copied");
            break;
    }
    detail::setAssociated(receiver, associativeKey, std::move(stored));
}

template <typename R>
void rtm_setAssociated(const std::shared_ptr<R>& receiver, std::nullptr_t, const void* associativeKey, AssociationPolicy) {
    detail::setAssociated(receiver, associativeKey, std::nullopt);
}

// A plain value is attached as an object of its own, as the platform boxes one.
template <typename R, typename V>
    requires(!detail::IsSharedPtr<std::remove_cvref_t<V>>::value && !std::is_null_pointer_v<std::remove_cvref_t<V>>)
void rtm_setAssociated(const std::shared_ptr<R>& receiver, V&& value, const void* associativeKey, AssociationPolicy policy) {
    rtm_setAssociated(receiver, std::make_shared<std::remove_cvref_t<V>>(std::forward<V>(value)), associativeKey, policy);
}

// The value attached under the key when there is one and it is a T (or, asked as
// shared_ptr<T>, the attached object itself); otherwise nothing.
template <typename T, typename R>
std::optional<T> rtm_getAssociated(const std::shared_ptr<R>& receiver, const void* associativeKey) {
    const auto found = detail::getAssociated(receiver, associativeKey);
    if (!found) return std::nullopt;
    std::shared_ptr<void> object = found->strong ? found->strong : found->weak.lock();
    if (!object) return std::nullopt;
    if constexpr (detail::IsSharedPtr<T>::value) {
        using Element = std::remove_cv_t<typename T::element_type>;
        if (*found->type != typeid(Element)) return std::nullopt;
        return std::static_pointer_cast<Element>(object);
    } else {
        if (*found->type != typeid(T)) return std::nullopt;
        return *static_cast<const T*>(object.get());
    }
}

// RawRepresentable: an enumeration (its underlying integer) or a type with rawValue().
template <typename T>
concept RawRepresentable = std::is_enum_v<T> || requires(const T& t) { t.rawValue(); };

template <RawRepresentable T>
auto rawValueOf(const T& value) {
    if constexpr (std::is_enum_v<T>) return static_cast<std::underlying_type_t<T>>(value);
    else return value.rawValue();
}

namespace detail {
template <typename Raw>
std::string rawText(const Raw& raw, bool reflecting) {
    using Plain = std::remove_cvref_t<Raw>;
    if constexpr (std::is_same_v<Plain, bool>) {
        return raw ? "true" : "false";
    } else if constexpr (std::is_integral_v<Plain>) {
        if constexpr (std::is_same_v<Plain, char> || std::is_same_v<Plain, signed char> || std::is_same_v<Plain, unsigned char>)
            return std::to_string(static_cast<int>(raw));
        else return std::to_string(raw);
    } else {
        static_assert(std::is_convertible_v<const Plain&, std::string_view>, "raw values are integers or texts");
        return reflecting ? debugQuoted(std::string_view(raw)) : std::string(std::string_view(raw));
    }
}
}  // namespace detail

// The raw value's plain text (String(describing:)): 3, abc.
template <RawRepresentable T>
std::string qmRawDescribing(const T& value) {
    return detail::rawText(rawValueOf(value), false);
}
// The raw value's debugging text (String(reflecting:)): 3, "abc".
template <RawRepresentable T>
std::string qmRawReflecting(const T& value) {
    return detail::rawText(rawValueOf(value), true);
}

struct HideVariable {
    std::int64_t value = 2912;
    void go() const {}
};

// A written-out switch for trying code paths; the note is ignored.
struct tu {
    explicit tu(std::string_view) {}
    bool always() const { return true; }
    bool yes() const { return true; }
    bool no() const { return false; }
};

// Withable: a default-constructible value set up or copied through a block.
template <std::default_initializable T, typename F>
    requires std::invocable<F&, T&>
T makeWith(F&& block) {
    T value{};
    block(value);
    return value;
}

template <typename T, typename F>
    requires std::invocable<F&, T&>
T with(const T& receiver, F&& block) {
    T copy = receiver;
    block(copy);
    return copy;
}

// The members of an option set's raw value as single-bit values, lowest bit first. The
// remaining bits and the mask are shared by every iteration of one sequence value, so a
// second iteration continues where the first stopped.
template <std::unsigned_integral Raw>
class OptionElements {
public:
    explicit OptionElements(Raw raw) : state_(std::make_shared<State>(State{raw, Raw(1)})) {}

    std::optional<Raw> next() {
        State& s = *state_;
        while (s.remaining != 0) {
            const Raw mask = s.mask;
            s.mask = Raw(s.mask * 2);
            if (s.remaining & mask) {
                s.remaining = Raw(s.remaining & ~mask);
                return mask;
            }
        }
        return std::nullopt;
    }

    std::vector<Raw> all() {
        std::vector<Raw> out;
        while (auto e = next()) out.push_back(*e);
        return out;
    }

private:
    struct State {
        Raw remaining;
        Raw mask;
    };
    std::shared_ptr<State> state_;
};

template <std::integral Raw>
OptionElements<std::make_unsigned_t<Raw>> elements(Raw raw) {
    return OptionElements<std::make_unsigned_t<Raw>>(std::make_unsigned_t<Raw>(raw));
}

namespace detail {
[[noreturn]] void optionalCastFailed(const std::type_info& wanted, const std::type_info& actual);
[[noreturn]] void throwingStopped(const std::string& fatalErrorMessage, const std::exception_ptr& error);
}  // namespace detail

// Nothing for nothing, the value as T when it is one; another type stops the process.
template <typename T>
std::optional<T> optionalCast(const std::any& instance) {
    if (!instance.has_value()) return std::nullopt;
    if (const T* value = std::any_cast<T>(&instance)) return *value;
    detail::optionalCastFailed(typeid(T), instance.type());
}

// Runs the block; an error stops the process with the message and its description.
template <typename F>
    requires std::invocable<F&>
void whenThrowing(const std::string& fatalErrorMessage, F&& block) {
    try {
        block();
    } catch (...) {
        detail::throwingStopped(fatalErrorMessage, std::current_exception());
    }
}

// The block's result; its error is replaced by transform's. The transform returns an
// exception_ptr so that any error type can come out.
template <typename Transform, typename F>
    requires std::invocable<F&> && std::invocable<Transform&, std::exception_ptr>
auto doCatchRethrow(Transform&& transform, F&& block) -> std::invoke_result_t<F&> {
    std::exception_ptr replacement;
    try {
        return block();
    } catch (...) {
        replacement = transform(std::current_exception());
    }
    std::rethrow_exception(replacement);
}

// An error object whose domain names where it was made: the file's last path component,
// "->", the function, "@", line "," column ("Canvas.txt->setup()@12,5").
NSError qNSErrorInDomainCurrentClass(std::int64_t code, const std::string& message, std::string_view file,
                                     std::string_view function, std::uint64_t line, std::uint64_t column);
// The same for the caller's own place.
NSError qNSErrorInDomainCurrentClass(std::int64_t code, const std::string& message,
                                     std::source_location where = std::source_location::current());

// Drops a value on purpose.
template <typename... T>
constexpr void qignore(const T&...) {}

// Keeps the object alive until the process ends and hands it back.
void quilRetainObject(std::shared_ptr<void> object);
template <typename T>
std::shared_ptr<T> quilRetain(std::shared_ptr<T> object) {
    quilRetainObject(object);
    return object;
}

}  // namespace qm
