// The further texts of errors (the bracketed long form, the type-and-case form, the
// forms of an absent error), the platform error object that wraps any error, and the
// names and sentences of URL-loading and POSIX error codes.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace qm {

// "[[" localized description " | " type name ": " case text "]]".
std::string goodDescription(const std::exception& error);
// "[" type name ": " case text "]".
std::string selfDescription(const std::exception& error);
// "<nil>" when there is no error.
std::string goodDescription(const std::exception_ptr& error);
std::string properDescription(const std::exception* error);
std::string goodDescription(const std::exception* error);

// The platform's error object: a domain, a code and a description for people, and the
// library error it was made from, when there was one.
class NSError : public Error {
public:
    NSError(std::string domain, long code, std::string localizedDescription, std::exception_ptr underlying = nullptr);
    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const std::string& localizedDescription() const { return localized_; }
    const std::exception_ptr& underlying() const { return underlying_; }

    std::string typeName() const override { return "NSError"; }
    std::string caseText() const override;
    bool isLocalizedError() const override { return true; }
    std::optional<std::string> errorDescription() const override { return localized_; }

private:
    std::string domain_;
    long code_;
    std::string localized_;
    std::exception_ptr underlying_;
};

// Error.ns: the error object itself when the error is one, otherwise a new one wrapping it.
std::shared_ptr<const NSError> ns(const std::exception_ptr& error);

// A URL-loading failure with its platform code.
class URLError : public Error {
public:
    explicit URLError(long code);
    long code() const { return code_; }
    std::string caseText() const override;
    std::string rawName() const;
    std::string rawDescription() const;

private:
    long code_;
};

// A POSIX failure with the host's errno value.
class POSIXError : public Error {
public:
    explicit POSIXError(int code);
    int code() const { return code_; }
    std::string caseText() const override;
    std::string qmCode() const;
    std::string qmCode_description() const;

private:
    int code_;
};

namespace urlerrorcode {
enum class TranslationEnum {
    NSURLErrorUnknown, NSURLErrorCancelled, NSURLErrorBadURL, NSURLErrorTimedOut, NSURLErrorUnsupportedURL,
    NSURLErrorCannotFindHost, NSURLErrorCannotConnectToHost, NSURLErrorNetworkConnectionLost,
    NSURLErrorDNSLookupFailed, NSURLErrorHTTPTooManyRedirects, NSURLErrorResourceUnavailable,
    NSURLErrorNotConnectedToInternet, NSURLErrorRedirectToNonExistentLocation, NSURLErrorBadServerResponse,
    NSURLErrorUserCancelledAuthentication, NSURLErrorUserAuthenticationRequired, NSURLErrorZeroByteResource,
    NSURLErrorCannotDecodeRawData, NSURLErrorCannotDecodeContentData, NSURLErrorCannotParseResponse,
    NSURLErrorAppTransportSecurityRequiresSecureConnection, NSURLErrorFileDoesNotExist, NSURLErrorFileIsDirectory,
    NSURLErrorNoPermissionsToReadFile, NSURLErrorDataLengthExceedsMaximum, NSURLErrorFileOutsideSafeArea,
    NSURLErrorSecureConnectionFailed, NSURLErrorServerCertificateHasBadDate, NSURLErrorServerCertificateUntrusted,
    NSURLErrorServerCertificateHasUnknownRoot, NSURLErrorServerCertificateNotYetValid,
    NSURLErrorClientCertificateRejected, NSURLErrorClientCertificateRequired, NSURLErrorCannotLoadFromNetwork,
    NSURLErrorCannotCreateFile, NSURLErrorCannotOpenFile, NSURLErrorCannotCloseFile, NSURLErrorCannotWriteToFile,
    NSURLErrorCannotRemoveFile, NSURLErrorCannotMoveFile, NSURLErrorDownloadDecodingFailedMidStream,
    NSURLErrorDownloadDecodingFailedToComplete, NSURLErrorNetworkUnavailableReasonCellular,
    NSURLErrorNetworkUnavailableReasonExpensive, NSURLErrorNetworkUnavailableReasonConstrained,
    NSURLErrorInternationalRoamingOff, NSURLErrorCallIsActive, NSURLErrorDataNotAllowed,
    NSURLErrorRequestBodyStreamExhausted, NSURLErrorBackgroundSessionRequiresSharedContainer,
    NSURLErrorBackgroundSessionInUseByAnotherProcess, NSURLErrorBackgroundSessionWasDisconnected,
};
long rawValue(TranslationEnum c);
std::optional<TranslationEnum> translation(long code);
// The case name, or "URLError.Code<NoNameFound(" code ")>".
std::string rawName(long code);
// The sentence, or "URLError.Code<NoDescFound(" code ")>".
std::string rawDescription(long code);
}  // namespace urlerrorcode

namespace posixerrorcode {
// Codes are the host's errno values; rows are kept by symbolic name, so a code of the
// host without a row falls back with its own number.
std::string rawName(int code);
std::string rawDescription(int code);
// rawName "('" rawDescription "')".
std::string desc(int code);
}  // namespace posixerrorcode

}  // namespace qm
