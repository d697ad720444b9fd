// Result values: qm::Result stands in for the platform's result type (a success value or
// a failure of an error type; std::exception_ptr is the general error), with its
// conveniences, and the library's own QmResult, SimpleResult and Pesult, which render
// as "SUCCESS" or "FAILURE" for logs.
#pragma once

#include "QuillmarkAll/os/console/ValueDescription.h"
#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/Fatal.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qm {

using AnyError = std::exception_ptr;

// The default text form of an error value: a library error's case text, another
// exception's message in debug quotes.
std::string errorCaseText(const std::exception& error);
std::string errorCaseText(const AnyError& error);

// An exception pointer passes through as it is, so it never gets wrapped in a second one. Other
// errors are copied by their static type E: an object of a class derived from E would keep only
// its E part.
template <typename E>
AnyError toAnyError(const E& error) {
    if constexpr (std::is_same_v<E, AnyError>) return error;
    else return std::make_exception_ptr(error);
}

// Holds one alternative of the variant, index 0 for the value and index 1 for the error. Work goes
// by index and not by type, so T and E may be the same type, as in Result<std::string,
// std::string>.
template <typename T, typename E = AnyError>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }
    // A failure when there is an error (the value is dropped), else a success.
    static Result from(T value, std::optional<E> error) {
        // The test is on the optional and not on the error inside it, so an optional that holds a
        // null exception_ptr still gives a failure.
        return error ? failure(std::move(*error)) : success(std::move(value));
    }

    bool isSuccess() const { return v_.index() == 0; }
    bool isFailure() const { return !isSuccess(); }
    // Both accessors hand out copies, so T and E must be copyable and changing the answer leaves
    // the result as it was.
    std::optional<T> successValue() const { return isSuccess() ? std::optional<T>(std::get<0>(v_)) : std::nullopt; }
    std::optional<E> failureValue() const { return isFailure() ? std::optional<E>(std::get<1>(v_)) : std::nullopt; }

    // The success value transformed by a callback that may throw; failures pass on.
    template <typename F>
    auto tryMap(F&& transform) const -> Result<std::invoke_result_t<F, const T&>, AnyError> {
        using R = Result<std::invoke_result_t<F, const T&>, AnyError>;
        // The new result always holds an exception_ptr, so a typed error is converted here; the
        // callback does not run.
        if (isFailure()) return R::failure(toAnyError(std::get<1>(v_)));
        // The callback must return a value, since the variant cannot hold void. Whatever it
        // throws, even something not derived from std::exception, becomes the failure.
        try {
            return R::success(transform(std::get<0>(v_)));
        } catch (...) {
            return R::failure(std::current_exception());
        }
    }

    // The failure replaced by the callback's error (or its throw); successes pass on.
    template <typename F>
    Result<T, AnyError> tryMapError(F&& transform) const {
        using R = Result<T, AnyError>;
        if (isSuccess()) return R::success(std::get<0>(v_));
        try {
            // The callback may return an exception_ptr or a plain error object, as toAnyError
            // takes both. If it throws instead, the thrown exception takes the place of the
            // original error.
            return R::failure(toAnyError(transform(std::get<1>(v_))));
        } catch (...) {
            return R::failure(std::current_exception());
        }
    }

private:
    // The index tag picks the alternative outright; choosing by the argument's type would be
    // ambiguous when both alternatives have the same type.
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> i, V&& v) : v_(i, std::forward<V>(v)) {}
    std::variant<T, E> v_;
};

// Stores failures as exception_ptr whatever E is, so errors of unrelated types fit in the same
// QmResult type.
template <typename T, typename E = AnyError>
class QmResult {
public:
    static QmResult success(T value) { return QmResult(std::in_place_index<0>, std::move(value)); }
    static QmResult failure(AnyError error) { return QmResult(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return v_.index() == 0; }
    bool isFailure() const { return !isSuccess(); }
    std::optional<T> value() const { return isSuccess() ? std::optional<T>(std::get<0>(v_)) : std::nullopt; }
    // Null on a success, but also on a failure that was built from a null pointer; isFailure is
    // what tells the two apart.
    AnyError error() const { return isFailure() ? std::get<1>(v_) : nullptr; }
    std::string description() const { return isSuccess() ? "SUCCESS" : "FAILURE"; }
    std::string debugDescription() const {
        // A failure holding std::runtime_error("boom") gives FAILURE: "boom" with the quotes, a
        // null one FAILURE: <nil>.
        return isSuccess() ? "SUCCESS: " + describeValue(std::get<0>(v_)) : "FAILURE: " + errorCaseText(std::get<1>(v_));
    }

private:
    template <std::size_t I, typename V>
    QmResult(std::in_place_index_t<I> i, V&& v) : v_(i, std::forward<V>(v)) {}
    std::variant<T, AnyError> v_;
};

// The failure is nothing but a message text. T may be std::string too, because the state is told
// by the index.
template <typename T>
class SimpleResult {
public:
    static SimpleResult success(T value) { return SimpleResult(std::in_place_index<0>, std::move(value)); }
    static SimpleResult failure(std::string message) { return SimpleResult(std::in_place_index<1>, std::move(message)); }

    bool isSuccess() const { return v_.index() == 0; }
    bool isFailure() const { return !isSuccess(); }
    std::optional<T> value() const { return isSuccess() ? std::optional<T>(std::get<0>(v_)) : std::nullopt; }
    std::optional<std::string> errorMessage() const {
        return isFailure() ? std::optional<std::string>(std::get<1>(v_)) : std::nullopt;
    }
    // The SimpleError is built from the stored message anew on each call.
    std::optional<SimpleError> error() const {
        return isFailure() ? std::optional<SimpleError>(SimpleError::error(std::get<1>(v_))) : std::nullopt;
    }
    std::string description() const { return isSuccess() ? "SUCCESS" : "FAILURE"; }
    std::string debugDescription() const {
        // The message goes in without quotes, so failure("boom") reads FAILURE: boom, unlike a
        // QmResult holding a standard exception.
        return isSuccess() ? "SUCCESS: " + describeValue(std::get<0>(v_)) : "FAILURE: " + std::get<1>(v_);
    }

private:
    template <std::size_t I, typename V>
    SimpleResult(std::in_place_index_t<I> i, V&& v) : v_(i, std::forward<V>(v)) {}
    std::variant<T, std::string> v_;
};

// Keeps the error in its own type E and converts it to an exception_ptr only when asked. Unless E
// is AnyError itself, each conversion makes a new exception object, so pointers from two calls
// should not be compared for identity.
template <typename T, typename E>
class Pesult {
public:
    static Pesult success(T value) { return Pesult(std::in_place_index<0>, std::move(value)); }
    static Pesult failure(E error) { return Pesult(std::in_place_index<1>, std::move(error)); }

    bool isSuccess() const { return v_.index() == 0; }
    bool isFailure() const { return !isSuccess(); }
    std::optional<T> value() const { return isSuccess() ? std::optional<T>(std::get<0>(v_)) : std::nullopt; }
    AnyError error() const { return isFailure() ? toAnyError(std::get<1>(v_)) : nullptr; }
    std::pair<std::optional<T>, AnyError> tuple() const { return {value(), error()}; }
    std::string description() const { return isSuccess() ? "SUCCESS" : "FAILURE"; }
    std::string debugDescription() const {
        return isSuccess() ? "SUCCESS: " + describeValue(std::get<0>(v_)) : "FAILURE: " + caseTextOfFailure();
    }
    // Exactly one of the callbacks runs, before the call returns.
    void onSuccess(const std::function<void(const T&)>& onValue, const std::function<void(AnyError)>& onError) const {
        // Only the callback of the branch taken is touched; if that one is an empty std::function,
        // the call throws std::bad_function_call.
        if (isSuccess()) onValue(std::get<0>(v_));
        else onError(toAnyError(std::get<1>(v_)));
    }
    // Stops the process on a failure.
    const T& valueValue() const {
        // The reference returned below points into this object and must not outlive it, whereas
        // value() gives a copy.
        if (isFailure()) fatal("failure(" + caseTextOfFailure() + ")");
        return std::get<0>(v_);
    }
    // Stops the process on a success.
    AnyError errorValue() const {
        if (isSuccess()) fatal("success(" + describeValue(std::get<0>(v_)) + ")");
        return toAnyError(std::get<1>(v_));
    }

private:
    template <std::size_t I, typename V>
    Pesult(std::in_place_index_t<I> i, V&& v) : v_(i, std::forward<V>(v)) {}
    // The choice is made at compile time, so only the branch that fits E has to compile.
    // Exceptions and exception pointers show their case text; any other E, such as a plain enum or
    // a string, is rendered like a value.
    std::string caseTextOfFailure() const {
        if constexpr (std::is_base_of_v<std::exception, E> || std::is_same_v<E, AnyError>) return errorCaseText(std::get<1>(v_));
        else return describeValue(std::get<1>(v_));
    }
    std::variant<T, E> v_;
};

}  // namespace qm
