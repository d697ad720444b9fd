// The library's small error vocabulary: SimpleError and EasyError, which library
// operations throw with a message, and StringError, AnyQmError and StatusCodeError,
// which belong to the public vocabulary. Underlying errors are held as any error value.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "QuillmarkAll/os/errors/ResultDto.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace qm {

// SimpleError.error(message); no description for people.
class SimpleError : public Error {
public:
    explicit SimpleError(std::string message);
    static SimpleError error(std::string message) { return SimpleError(std::move(message)); }
    const std::string& message() const { return message_; }
    std::string typeName() const override { return "SimpleError"; }
    std::string caseText() const override;

private:
    std::string message_;
};

class EasyError : public Error {
public:
    enum class Case { message, error, wrapped, eins, zwei };

    static EasyError message(std::string text);
    static EasyError error(std::exception_ptr underlying, std::string context);
    static EasyError wrapped(std::exception_ptr underlying, std::string context);
    static EasyError eins();
    static EasyError zwei();

    Case kind() const { return case_; }
    // The message of `message`, the context text of `error` and `wrapped`.
    const std::string& text() const { return text_; }
    const std::exception_ptr& underlying() const { return underlying_; }

    std::string typeName() const override { return "EasyError"; }
    std::string caseText() const override;
    bool isLocalizedError() const override { return true; }
    // "Error '" + m + "'." for message; "Error '" + t + ": " + inner + "'" for error and
    // wrapped; none for eins and zwei.
    std::optional<std::string> errorDescription() const override;

private:
    EasyError(Case c, std::string text, std::exception_ptr underlying);
    Case case_;
    std::string text_;
    std::exception_ptr underlying_;
};

// StringError(string); its description is "StringError('" + string + "')".
class StringError : public Error {
public:
    explicit StringError(std::string string);
    const std::string& string() const { return string_; }
    void setString(std::string string);

    std::string typeName() const override { return "StringError"; }
    std::string caseText() const override;
    bool isLocalizedError() const override { return true; }
    std::optional<std::string> errorDescription() const override { return "StringError('" + string_ + "')"; }

private:
    std::string string_;
};

class AnyQmError : public Error {
public:
    AnyQmError();
    std::string typeName() const override { return "AnyQmError"; }
    std::string caseText() const override { return "AnyQmError()"; }
};

// How a request that answers with a status code went wrong.
class StatusCodeError : public Error {
public:
    enum class Case { wrappedError, noData, restResult, rawDataError, messageError, decodingError };
    using Bytes = std::vector<std::uint8_t>;

    static StatusCodeError wrappedError(std::int64_t code, std::exception_ptr error);
    static StatusCodeError noData(std::int64_t code);
    static StatusCodeError restResult(std::int64_t code, ResultDto result);
    static StatusCodeError rawDataError(std::int64_t code, Bytes raw);
    static StatusCodeError messageError(std::int64_t code, std::string message);
    static StatusCodeError decodingError(std::int64_t code, std::exception_ptr error, Bytes raw);

    Case kind() const { return case_; }
    std::int64_t statusCode() const { return code_; }

    std::string typeName() const override { return "StatusCodeError"; }
    std::string caseText() const override;
    bool isLocalizedError() const override { return true; }
    // Without the status code.
    std::optional<std::string> errorDescription() const override { return describe(false); }
    // "StatusCode " + code, then the case's text.
    std::string fullDescription() const { return describe(true); }

private:
    StatusCodeError(Case c, std::int64_t code, std::exception_ptr error, ResultDto result, Bytes raw, std::string message);
    std::string describe(bool full) const;
    std::string dataText() const;

    Case case_;
    std::int64_t code_;
    std::exception_ptr error_;
    ResultDto result_;
    Bytes raw_;
    std::string message_;
};

}  // namespace qm
