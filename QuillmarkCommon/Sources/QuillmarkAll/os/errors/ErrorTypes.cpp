/*
 * Composes an error's whole message at construction and hands it to the base class, then rebuilds
 * the parts on request from the stored fields. Constructor and accessors must therefore produce
 * the same wording and be changed together. EasyError shares two free helpers between both sides,
 * because its base is built before its fields exist. StatusCodeError fills its fields first and
 * replaces the base message afterwards. Underlying errors become text through caseTextOf,
 * properDescription and localizedDescription, which accept a null pointer.
 */
#include "QuillmarkAll/os/errors/ErrorTypes.h"

#include "text/Utf8.h"

namespace qm {

// The base is initialized before message_, so the text is read before it is moved away.
// SimpleError("a") stores SimpleError.error("a") as its message.
SimpleError::SimpleError(std::string message)
    : Error(composeProper("SimpleError", "error(" + debugQuoted(message) + ")", std::nullopt)), message_(std::move(message)) {}

std::string SimpleError::caseText() const { return "error(" + debugQuoted(message_) + ")"; }

namespace {

// Free function rather than a member, so the constructor can call it while the fields are still
// unset. A null underlying error shows as <nil>: error(nullptr, "x") gives error(<nil>, "x").
std::string easyCaseText(EasyError::Case c, const std::string& text, const std::exception_ptr& underlying) {
    switch (c) {
        case EasyError::Case::message: return "message(" + debugQuoted(text) + ")";
        case EasyError::Case::error: return "error(" + caseTextOf(underlying) + ", " + debugQuoted(text) + ")";
        case EasyError::Case::wrapped: return "wrapped(" + caseTextOf(underlying) + ", " + debugQuoted(text) + ")";
        case EasyError::Case::eins: return "eins";
        case EasyError::Case::zwei: return "zwei";
    }
    // Reached only if c holds a value outside the enumerators.
    return {};
}

// The wrapped cases embed the full proper description of the inner error, so nested errors keep
// their own type and case: a SimpleError("a") under context "x" reads Error 'x:
// SimpleError.error("a")'.
std::optional<std::string> easyDescription(EasyError::Case c, const std::string& text, const std::exception_ptr& underlying) {
    switch (c) {
        case EasyError::Case::message: return "Error '" + text + "'.";
        case EasyError::Case::error:
        case EasyError::Case::wrapped: return "Error '" + text + ": " + properDescription(underlying) + "'";
        default: return std::nullopt;
    }
}

}  // namespace

// Both helpers read text and underlying while the base is built; the moves into the fields come
// after that, whatever order the list is written in.
EasyError::EasyError(Case c, std::string text, std::exception_ptr underlying)
    : Error(composeProper("EasyError", easyCaseText(c, text, underlying), easyDescription(c, text, underlying))),
      case_(c), text_(std::move(text)), underlying_(std::move(underlying)) {}

EasyError EasyError::message(std::string text) { return EasyError(Case::message, std::move(text), nullptr); }
EasyError EasyError::error(std::exception_ptr underlying, std::string context) {
    return EasyError(Case::error, std::move(context), std::move(underlying));
}
EasyError EasyError::wrapped(std::exception_ptr underlying, std::string context) {
    return EasyError(Case::wrapped, std::move(context), std::move(underlying));
}
EasyError EasyError::eins() { return EasyError(Case::eins, {}, nullptr); }
EasyError EasyError::zwei() { return EasyError(Case::zwei, {}, nullptr); }

std::string EasyError::caseText() const { return easyCaseText(case_, text_, underlying_); }
std::optional<std::string> EasyError::errorDescription() const { return easyDescription(case_, text_, underlying_); }

StringError::StringError(std::string string)
    : Error(composeProper("StringError", "StringError(string: " + debugQuoted(string) + ")", "StringError('" + string + "')")),
      string_(std::move(string)) {}

// Replaces the whole object, because assigning string_ alone would leave the base message with the
// old text.
void StringError::setString(std::string string) {
    *this = StringError(std::move(string));
}

std::string StringError::caseText() const { return "StringError(string: " + debugQuoted(string_) + ")"; }

// Passes the finished text in the type-and-case shape that composeProper gives when there is no
// description.
AnyQmError::AnyQmError() : Error("AnyQmError.AnyQmError()") {}

// The base starts with a placeholder, since caseText and describe read fields that do not exist
// until the initializer list is done.
StatusCodeError::StatusCodeError(Case c, std::int64_t code, std::exception_ptr error, ResultDto result, Bytes raw, std::string message)
    : Error("StatusCodeError"), case_(c), code_(code), error_(std::move(error)), result_(std::move(result)),
      raw_(std::move(raw)), message_(std::move(message)) {
    // Assigns only the std::runtime_error part, leaving the fields set above untouched. The
    // virtual caseText call resolves to this class's version here.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(composeProper("StatusCodeError", caseText(), describe(false)));
}

StatusCodeError StatusCodeError::wrappedError(std::int64_t code, std::exception_ptr error) {
    return StatusCodeError(Case::wrappedError, code, std::move(error), {}, {}, {});
}
StatusCodeError StatusCodeError::noData(std::int64_t code) { return StatusCodeError(Case::noData, code, nullptr, {}, {}, {}); }
StatusCodeError StatusCodeError::restResult(std::int64_t code, ResultDto result) {
    return StatusCodeError(Case::restResult, code, nullptr, std::move(result), {}, {});
}
StatusCodeError StatusCodeError::rawDataError(std::int64_t code, Bytes raw) {
    return StatusCodeError(Case::rawDataError, code, nullptr, {}, std::move(raw), {});
}
StatusCodeError StatusCodeError::messageError(std::int64_t code, std::string message) {
    return StatusCodeError(Case::messageError, code, nullptr, {}, {}, std::move(message));
}
// The one case that keeps both an error and the raw bytes, so its texts can show what failed to
// decode.
StatusCodeError StatusCodeError::decodingError(std::int64_t code, std::exception_ptr error, Bytes raw) {
    return StatusCodeError(Case::decodingError, code, std::move(error), {}, std::move(raw), {});
}

// Bytes that are not valid UTF-8 as a whole are replaced by the word nil, with no partial text.
std::string StatusCodeError::dataText() const {
    std::string_view bytes(reinterpret_cast<const char*>(raw_.data()), raw_.size());
    return text::isValidUtf8(bytes) ? std::string(bytes) : std::string("nil");
}

// The full form puts the status code in front and may change the wording after it: noData(404)
// gives "No data." in short and "StatusCode 404, no data." in full. The short form goes into the
// base message.
std::string StatusCodeError::describe(bool full) const {
    const std::string lead = full ? "StatusCode " + std::to_string(code_) : std::string();
    switch (case_) {
        case Case::wrappedError: return full ? lead + ", wrapped: " + localizedDescription(error_) : "Wrapped: " + localizedDescription(error_);
        case Case::noData: return full ? lead + ", no data." : "No data.";
        case Case::restResult: return full ? lead + ", " + result_.description() : result_.description();
        case Case::rawDataError: return full ? lead + ", rawData=\"" + dataText() + "\"" : "RawData: \"" + dataText() + "\"";
        case Case::messageError: return full ? lead + ", " + message_ : message_;
        case Case::decodingError:
            return (full ? lead + ", JsonDecodingError: " : std::string("JsonDecodingError: ")) + caseTextOf(error_) + ", rawData=" + dataText();
    }
    return lead;
}

// Gives the size of raw data instead of its content: three bytes with code 500 read
// rawDataError(500, 3 bytes).
std::string StatusCodeError::caseText() const {
    const std::string code = std::to_string(code_);
    switch (case_) {
        case Case::wrappedError: return "wrappedError(" + code + ", " + caseTextOf(error_) + ")";
        case Case::noData: return "noData(" + code + ")";
        case Case::restResult: return "restResult(" + code + ", " + result_.description() + ")";
        case Case::rawDataError: return "rawDataError(" + code + ", " + std::to_string(raw_.size()) + " bytes)";
        case Case::messageError: return "messageError(" + code + ", " + debugQuoted(message_) + ")";
        case Case::decodingError: return "decodingError(" + code + ", " + caseTextOf(error_) + ", " + std::to_string(raw_.size()) + " bytes)";
    }
    return code;
}

}  // namespace qm
