/*
 * Builds log texts for exceptions and looks up names and sentences for URL-loading and POSIX error
 * codes. The describing functions ask an Error for its own type name, case text and description,
 * and fall back on run-time type information and what() for other exceptions. ns() brings whatever
 * an exception_ptr holds into the form of an NSError. The code lookups read two constant tables,
 * each built on first use: the URL table is indexed by enumerator and scanned by number, the POSIX
 * table is hashed by the platform's errno value. URLError and POSIXError store just the number and
 * consult these tables when asked.
 */
#include "QuillmarkAll/os/errors/ErrorDescriptions.h"

#include <array>
#include <cerrno>
#include <string_view>
#include <unordered_map>

namespace qm {

namespace {

// The pointer form of dynamic_cast gives null for a foreign exception instead of throwing. typeid
// on the reference then names the dynamic type, because std::exception is polymorphic, so a
// std::runtime_error passed as std::exception is still named after its own class.
std::string typeNameOf(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error)) return own->typeName();
    return shortTypeName(typeid(error));
}

// Makes the same split as typeNameOf, so the type and the case text in one message come from the
// same source. A foreign exception has no case, and its quoted what() stands in for one.
std::string caseTextOfError(const std::exception& error) {
    if (auto* own = dynamic_cast<const Error*>(&error)) return own->caseText();
    return debugQuoted(error.what());
}

}  // namespace

// The result has the shape [[text for people | type: case]]. For a foreign exception what()
// appears twice, bare on the left and quoted on the right.
std::string goodDescription(const std::exception& error) {
    std::string localized;
    if (auto* own = dynamic_cast<const Error*>(&error)) {
        // Only an absent description leads to the generic sentence; one that is present but empty
        // is used as it is.
        const auto d = own->errorDescription();
        // The conditional binds more loosely than +, so the whole concatenation is the fallback
        // and nothing is appended to a description that exists. With the type name Foo the
        // fallback ends in "(Foo error.)".
        localized = d ? *d : "The operation couldn’t be completed. (" + own->typeName() + " error.)";
    } else {
        localized = error.what();
    }
    return "[[" + localized + " | " + typeNameOf(error) + ": " + caseTextOfError(error) + "]]";
}

// The short form, in single brackets and without the text for people; its inside equals the part
// of goodDescription after the bar.
std::string selfDescription(const std::exception& error) {
    return "[" + typeNameOf(error) + ": " + caseTextOfError(error) + "]";
}

// An exception_ptr can't be inspected directly, so the error is thrown again and caught here;
// nothing thrown by the rethrow itself reaches the caller. The null test has to come first, since
// std::rethrow_exception requires a non-null pointer.
std::string goodDescription(const std::exception_ptr& error) {
    if (!error) return "<nil>";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        // Catching by reference keeps the dynamic type, so the casts to Error in the called
        // overload still succeed. Catching by value would slice the object down to std::exception.
        return goodDescription(e);
    } catch (...) {
        // Reached for thrown values that don't derive from std::exception, such as an int, which
        // offer neither a type name nor a message here.
        return "[[The operation couldn’t be completed. | unknown: unknown]]";
    }
}

// The pointer forms let a caller pass an optional error without testing it; null gives the same
// "<nil>" as an empty exception_ptr.
std::string properDescription(const std::exception* error) { return error ? properDescription(*error) : "<nil>"; }
std::string goodDescription(const std::exception* error) { return error ? goodDescription(*error) : "<nil>"; }

// The base is initialised before the members, so the parameters are still whole when the text is
// composed from them, and they are moved from only afterwards. For the same reason the base text
// is put together from the parameters and can't use caseText(), whose members don't exist yet. The
// two expressions spell the same format, so a change to one belongs in the other as well.
NSError::NSError(std::string domain, long code, std::string localizedDescription, std::exception_ptr underlying)
    : Error(composeProper("NSError",
                          "Error Domain=" + domain + " Code=" + std::to_string(code) + " " +
                              debugQuoted(localizedDescription),
                          localizedDescription)),
      domain_(std::move(domain)), code_(code), localized_(std::move(localizedDescription)),
      underlying_(std::move(underlying)) {}

// For domain Disk and code 5 this starts "Error Domain=Disk Code=5 ", followed by the quoted
// description. The underlying error isn't part of the text.
std::string NSError::caseText() const {
    return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " " + debugQuoted(localized_);
}

// Gives null for null and otherwise an NSError, whatever was thrown. The handlers must run from
// the most derived type to the least: NSError is itself an Error, so with the Error handler first
// it would be wrapped a second time and lose its own domain and code to the type name and 1.
std::shared_ptr<const NSError> ns(const std::exception_ptr& error) {
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const NSError& e) {
        // An NSError is copied as it stands, with its domain and code, so converting twice adds no
        // further layer. The copy is needed because the caller receives shared ownership of an
        // object of its own.
        return std::make_shared<NSError>(e);
    } catch (const Error& e) {
        // A wrapped error gets its type name as domain and the fixed code 1. The original goes
        // along as the underlying error, which keeps the exception object alive and lets a caller
        // get back to it.
        return std::make_shared<NSError>(e.typeName(), 1, localizedDescription(error), error);
    } catch (const std::exception& e) {
        // Foreign exceptions are wrapped in the same way, with the name from typeid as domain and
        // what() as the description.
        return std::make_shared<NSError>(shortTypeName(typeid(e)), 1, e.what(), error);
    } catch (...) {
        // Nothing can be read from such a value, so the domain and the text are fixed, but the
        // original is still kept as the underlying error.
        return std::make_shared<NSError>("unknown", 1, "The operation couldn’t be completed.", error);
    }
}

// ---- URL-loading codes ----

namespace urlerrorcode {
namespace {
using T = TranslationEnum;
// One URL-loading code. The views point at string literals, which last as long as the program, so
// rows can be copied freely.
struct UrlRow {
    T c;
    long raw;
    std::string_view name;
    std::string_view sentence;  // empty: no sentence
};
// The name is used twice, as the enumerator and, through #, as its text, so the two can't drift
// apart when a row is added or renamed.
#define URLROW(name, raw, sentence) UrlRow{T::name, raw, #name, sentence}
// The lookups by enumerator index this array with the enumerator's value, so the rows have to
// stand in the declaration order of TranslationEnum, not in the order of the numbers. A new code
// needs an enumerator, a row at the matching place and a larger array size. Too many rows fail to
// compile, while too few would silently leave zero-filled rows at the end.
const std::array<UrlRow, 52>& urlRows() {
    // A function-local static is built on the first call, and the language makes that safe across
    // threads. The reference handed out stays valid until static objects are destroyed at exit.
    static const std::array<UrlRow, 52> rows = {
        URLROW(NSURLErrorUnknown, -1, "The URL Loading System encountered an error that it can’t interpret."),
        URLROW(NSURLErrorCancelled, -999, "An asynchronous load has been canceled."),
        URLROW(NSURLErrorBadURL, -1000, "A malformed URL prevented a URL request from being initiated."),
        URLROW(NSURLErrorTimedOut, -1001, "An asynchronous operation timed out."),
        URLROW(NSURLErrorUnsupportedURL, -1002, "A properly formed URL couldn’t be handled by the framework."),
        URLROW(NSURLErrorCannotFindHost, -1003, "The host name for a URL couldn’t be resolved."),
        URLROW(NSURLErrorCannotConnectToHost, -1004, "An attempt to connect to a host failed."),
        URLROW(NSURLErrorNetworkConnectionLost, -1005, "A client or server connection was severed in the middle of an in-progress load."),
        URLROW(NSURLErrorDNSLookupFailed, -1006, "The host address couldn’t be found via DNS lookup."),
        URLROW(NSURLErrorHTTPTooManyRedirects, -1007,
               "A redirect loop was detected or the threshold for number of allowable redirects was exceeded (currently 16)."),
        URLROW(NSURLErrorResourceUnavailable, -1008, "A requested resource couldn’t be retrieved."),
        URLROW(NSURLErrorNotConnectedToInternet, -1009, "A network resource was requested, but an internet connection has not been established and can’t be established automatically."),
        URLROW(NSURLErrorRedirectToNonExistentLocation, -1010, "A redirect was specified by way of server response code, but the server didn’t accompany this code with a redirect URL."),
        URLROW(NSURLErrorBadServerResponse, -1011, "The URL Loading System received bad data from the server."),
        URLROW(NSURLErrorUserCancelledAuthentication, -1012, "An asynchronous request for authentication has been canceled by the user."),
        URLROW(NSURLErrorUserAuthenticationRequired, -1013, "Authentication is required to access a resource."),
        URLROW(NSURLErrorZeroByteResource, -1014, "A server reported that a URL has a non-zero content length, but terminated the network connection gracefully without sending any data."),
        URLROW(NSURLErrorCannotDecodeRawData, -1015,
               "Content data received during a connection request couldn’t be decoded for a known content encoding."),
        URLROW(NSURLErrorCannotDecodeContentData, -1016,
               "Content data received during a connection request had an unknown content encoding."),
        URLROW(NSURLErrorCannotParseResponse, -1017, "A response to a connection request couldn’t be parsed."),
        URLROW(NSURLErrorAppTransportSecurityRequiresSecureConnection, -1022, "App Transport Security disallowed a connection because there is no secure network connection."),
        URLROW(NSURLErrorFileDoesNotExist, -1100, "The specified file doesn’t exist."),
        URLROW(NSURLErrorFileIsDirectory, -1101, "A request for an FTP file resulted in the server responding that the file is not a plain file, but a directory."),
        URLROW(NSURLErrorNoPermissionsToReadFile, -1102, "A resource couldn’t be read because of insufficient permissions."),
        URLROW(NSURLErrorDataLengthExceedsMaximum, -1103, "The length of the resource data exceeded the maximum allowed."),
        URLROW(NSURLErrorFileOutsideSafeArea, -1104, "An internal file operation failed."),
        URLROW(NSURLErrorSecureConnectionFailed, -1200, "An attempt to establish a secure connection failed for reasons that can’t be expressed more specifically."),
        URLROW(NSURLErrorServerCertificateHasBadDate, -1201, "A server certificate is expired, or is not yet valid."),
        URLROW(NSURLErrorServerCertificateUntrusted, -1202, "A server certificate was signed by a root server that isn’t trusted."),
        URLROW(NSURLErrorServerCertificateHasUnknownRoot, -1203, "A server certificate wasn’t signed by any root server."),
        URLROW(NSURLErrorServerCertificateNotYetValid, -1204, "A server certificate isn’t valid yet."),
        URLROW(NSURLErrorClientCertificateRejected, -1205, "A server certificate was rejected."),
        URLROW(NSURLErrorClientCertificateRequired, -1206, "A client certificate was required to authenticate an SSL connection during a connection request."),
        URLROW(NSURLErrorCannotLoadFromNetwork, -2000, "A specific request to load an item only from the cache couldn't be satisfied."),
        URLROW(NSURLErrorCannotCreateFile, -3000, "A download task couldn’t create the downloaded file on disk because of an I/O failure."),
        URLROW(NSURLErrorCannotOpenFile, -3001, "A downloaded file on disk couldn’t be opened."),
        URLROW(NSURLErrorCannotCloseFile, -3002, "A download task couldn’t close the downloaded file on disk."),
        URLROW(NSURLErrorCannotWriteToFile, -3003, "A download task couldn’t write the file to disk."),
        URLROW(NSURLErrorCannotRemoveFile, -3004, "A downloaded file couldn’t be removed from disk."),
        URLROW(NSURLErrorCannotMoveFile, -3005, "A downloaded file on disk couldn’t be moved."),
        URLROW(NSURLErrorDownloadDecodingFailedMidStream, -3006, "A download task failed to decode an encoded file during the download."),
        URLROW(NSURLErrorDownloadDecodingFailedToComplete, -3007, "A download task failed to decode an encoded file after downloading."),
        URLROW(NSURLErrorNetworkUnavailableReasonCellular, 0, ""),
        URLROW(NSURLErrorNetworkUnavailableReasonExpensive, 1, ""),
        URLROW(NSURLErrorNetworkUnavailableReasonConstrained, 2, ""),
        URLROW(NSURLErrorInternationalRoamingOff, -1018, "The attempted connection required activating a data context while roaming, but international roaming is disabled."),
        URLROW(NSURLErrorCallIsActive, -1019,
               "A connection was attempted while a phone call was active on a network that doesn’t support simultaneous phone and data communication, such as EDGE or GPRS."),
        URLROW(NSURLErrorDataNotAllowed, -1020, "The cellular network disallowed a connection."),
        URLROW(NSURLErrorRequestBodyStreamExhausted, -1021, "A body stream is needed but the client did not provide one."),
        URLROW(NSURLErrorBackgroundSessionRequiresSharedContainer, -995, "The shared container identifier of the URL session configuration is needed but hasn’t been set."),
        URLROW(NSURLErrorBackgroundSessionInUseByAnotherProcess, -996, "An app or app extension attempted to connect to a background session that is already connected to a process."),
        URLROW(NSURLErrorBackgroundSessionWasDisconnected, -997, "The app is suspended or exits while a background data task is processing."),
    };
    return rows;
}
#undef URLROW
}  // namespace

// A direct index without a search, which relies on the row order described at urlRows().
long rawValue(TranslationEnum c) { return urlRows()[std::size_t(c)].raw; }

// The reverse direction has to scan, since the numbers are sparse and unordered. The raw numbers
// in the table are all different, so stopping at the first match loses nothing. The small numbers
// 0, 1 and 2 are entries too: 0 gives NSURLErrorNetworkUnavailableReasonCellular, so zero must not
// be read as "no error" here.
std::optional<TranslationEnum> translation(long code) {
    for (const auto& r : urlRows())
        if (r.raw == code) return r.c;
    // An unlisted number is an ordinary outcome, which the two text lookups below turn into a
    // placeholder.
    return std::nullopt;
}

// -1001 gives "NSURLErrorTimedOut"; an unlisted -5 gives "URLError.Code<NoNameFound(-5)>", so the
// number is still there to read in a log.
std::string rawName(long code) {
    if (auto c = translation(code)) return std::string(urlRows()[std::size_t(*c)].name);
    return "URLError.Code<NoNameFound(" + std::to_string(code) + ")>";
}

// The placeholder covers two cases, an unlisted number and a listed one whose row has an empty
// sentence. A code can therefore have a name from rawName and still get NoDescFound here.
std::string rawDescription(long code) {
    if (auto c = translation(code); c && !urlRows()[std::size_t(*c)].sentence.empty())
        return std::string(urlRows()[std::size_t(*c)].sentence);
    return "URLError.Code<NoDescFound(" + std::to_string(code) + ")>";
}
}  // namespace urlerrorcode

// The base text is composed from the parameter because code_ is set only after the base. It
// repeats the wording of caseText(), so both should change together. Any number is accepted;
// whether it is listed matters only when a name or sentence is asked for.
URLError::URLError(long code)
    : Error(composeProper("URLError", "URLError(_nsError: Code=" + std::to_string(code) + ")", std::nullopt)),
      code_(code) {}
std::string URLError::caseText() const { return "URLError(_nsError: Code=" + std::to_string(code_) + ")"; }
// The qualification is needed: inside the class, plain rawName would find this member, which takes
// no argument, and not the lookup function.
std::string URLError::rawName() const { return urlerrorcode::rawName(code_); }
std::string URLError::rawDescription() const { return urlerrorcode::rawDescription(code_); }

// ---- POSIX codes ----

namespace posixerrorcode {
namespace {
// The text half of an entry; the number is the map's key, because it differs between platforms. As
// in the URL table, the views refer to literals.
struct PosixRow {
    std::string_view name;
    std::string_view sentence;
};
// Inserts into whatever is called rows at the place of use. The name is passed separately from the
// constant so that a row may show a different text, as EAGAIN does. emplace leaves an existing key
// alone, so if two constants share a number on some platform, the earlier row wins.
#define PROW(code, name, sentence) rows.emplace(code, PosixRow{name, sentence})

// Keyed by the errno macros and not by literal numbers, so each platform gets the right text for
// its own numbering: EAGAIN is 35 on macOS and 11 on Linux, while EDEADLK is the other way round.
// A lookup therefore makes sense only for codes raised on the platform this was built for.
const std::unordered_map<int, PosixRow>& posixRows() {
    // The lambda is called on the spot, once, so the map can be filled step by step and still be
    // const afterwards. Later lookups only read it and need no lock.
    static const std::unordered_map<int, PosixRow> table = [] {
        std::unordered_map<int, PosixRow> rows;
        PROW(EPERM, "EPERM", "Operation not permitted.");
        PROW(ENOENT, "ENOENT", "No such file or directory.");
        PROW(ESRCH, "ESRCH", "No such process.");
        PROW(EINTR, "EINTR", "Interrupted system call.");
        PROW(EIO, "EIO", "Input/output error.");
        PROW(ENXIO, "ENXIO", "Device not configured.");
        PROW(E2BIG, "E2BIG", "Argument list too long.");
        PROW(ENOEXEC, "ENOEXEC", "Exec format error.");
        PROW(EBADF, "EBADF", "Bad file descriptor.");
        PROW(ECHILD, "ECHILD", "No child processes.");
        // The remark in parentheses is part of the text that rawDescription returns.
        PROW(EDEADLK, "EDEADLK", "Resource deadlock avoided. (11 was EAGAIN.)");
        PROW(ENOMEM, "ENOMEM", "Cannot allocate memory.");
        PROW(EACCES, "EACCES", "Permission denied.");
        PROW(EFAULT, "EFAULT", "Bad address.");
        PROW(ENOTBLK, "ENOTBLK", "Block device required.");
        PROW(EBUSY, "EBUSY", "Device / Resource busy.");
        PROW(EEXIST, "EEXIST", "File exists.");
        PROW(EXDEV, "EXDEV", "Cross-device link.");
        PROW(ENODEV, "ENODEV", "Operation not supported by device.");
        PROW(ENOTDIR, "ENOTDIR", "Not a directory.");
        PROW(EISDIR, "EISDIR", "Is a directory.");
        PROW(EINVAL, "EINVAL", "Invalid argument.");
        PROW(ENFILE, "ENFILE", "Too many open files in system.");
        PROW(EMFILE, "EMFILE", "Too many open files.");
        PROW(ENOTTY, "ENOTTY", "Inappropriate ioctl for device.");
        PROW(ETXTBSY, "ETXTBSY", "Text file busy.");
        PROW(EFBIG, "EFBIG", "File too large.");
        PROW(ENOSPC, "ENOSPC", "No space left on device.");
        PROW(ESPIPE, "ESPIPE", "Illegal seek.");
        PROW(EROFS, "EROFS", "Read-only file system.");
        PROW(EMLINK, "EMLINK", "Too many links.");
        PROW(EPIPE, "EPIPE", "Broken pipe.");
        PROW(EDOM, "EDOM", "Numerical argument out of domain.");
        PROW(ERANGE, "ERANGE", "Result too large.");
        // Linux and macOS give EWOULDBLOCK the same number as EAGAIN, so one row answers for both
        // and its name says so. The slashes stand inside the literal, so they are returned with
        // the sentence and don't start a comment.
        PROW(EAGAIN, "EAGAINakaEWOULDBLOCK", "Resource temporarily unavailable. // == EWOULDBLOCK");
        PROW(EINPROGRESS, "EINPROGRESS", "Operation now in progress.");
        PROW(EALREADY, "EALREADY", "Operation already in progress.");
        PROW(ENOTSOCK, "ENOTSOCK", "Socket operation on non-socket.");
        PROW(EDESTADDRREQ, "EDESTADDRREQ", "Destination address required.");
        PROW(EMSGSIZE, "EMSGSIZE", "Message too long.");
        PROW(EPROTOTYPE, "EPROTOTYPE", "Protocol wrong type for socket.");
        PROW(ENOPROTOOPT, "ENOPROTOOPT", "Protocol not available.");
        PROW(EPROTONOSUPPORT, "EPROTONOSUPPORT", "Protocol not supported.");
        PROW(ESOCKTNOSUPPORT, "ESOCKTNOSUPPORT", "Socket type not supported.");
        // On Linux EOPNOTSUPP has the same number, so that error is reported under this name
        // there.
        PROW(ENOTSUP, "ENOTSUP", "Operation not supported.");
        PROW(EPFNOSUPPORT, "EPFNOSUPPORT", "Protocol family not supported.");
        PROW(EAFNOSUPPORT, "EAFNOSUPPORT", "Address family not supported by protocol family.");
        PROW(EADDRINUSE, "EADDRINUSE", "Address already in use.");
        PROW(EADDRNOTAVAIL, "EADDRNOTAVAIL", "Can't assign requested address.");
        PROW(ENETDOWN, "ENETDOWN", "Network is down.");
        PROW(ENETUNREACH, "ENETUNREACH", "Network is unreachable.");
        PROW(ENETRESET, "ENETRESET", "Network dropped connection on reset.");
        PROW(ECONNABORTED, "ECONNABORTED", "Software caused connection abort.");
        PROW(ECONNRESET, "ECONNRESET", "Connection reset by peer.");
        PROW(ENOBUFS, "ENOBUFS", "No buffer space available.");
        PROW(EISCONN, "EISCONN", "Socket is already connected.");
        PROW(ENOTCONN, "ENOTCONN", "Socket is not connected.");
        PROW(ESHUTDOWN, "ESHUTDOWN", "Can't send after socket shutdown.");
        PROW(ETOOMANYREFS, "ETOOMANYREFS", "Too many references: can't splice.");
        PROW(ETIMEDOUT, "ETIMEDOUT", "Operation timed out.");
        PROW(ECONNREFUSED, "ECONNREFUSED", "Connection refused.");
        PROW(ELOOP, "ELOOP", "Too many levels of symbolic links.");
        PROW(ENAMETOOLONG, "ENAMETOOLONG", "File name too long.");
        PROW(EHOSTDOWN, "EHOSTDOWN", "Host is down.");
        PROW(EHOSTUNREACH, "EHOSTUNREACH", "No route to host.");
        PROW(ENOTEMPTY, "ENOTEMPTY", "Directory not empty.");
#ifdef EPROCLIM
        // Linux has no such constant, so without the guard the table wouldn't compile there. The
        // other guarded rows follow the same pattern, and on a platform without the constant its
        // number, if it occurs, gets a placeholder.
        PROW(EPROCLIM, "EPROCLIM", "Too many processes.");
#endif
        PROW(EUSERS, "EUSERS", "Too many users.");
        PROW(EDQUOT, "EDQUOT", "Disc quota exceeded.");
        PROW(ESTALE, "ESTALE", "Stale NFS file handle.");
        PROW(EREMOTE, "EREMOTE", "Too many levels of remote in path.");
#ifdef EBADRPC
        // This one macro decides for the whole group of five RPC codes; a platform that defines it
        // has to define the other four as well.
        PROW(EBADRPC, "EBADRPC", "RPC struct is bad.");
        PROW(ERPCMISMATCH, "ERPCMISMATCH", "RPC version wrong.");
        PROW(EPROGUNAVAIL, "EPROGUNAVAIL", "RPC prog. not avail.");
        PROW(EPROGMISMATCH, "EPROGMISMATCH", "Program version wrong.");
        PROW(EPROCUNAVAIL, "EPROCUNAVAIL", "Bad procedure for program.");
#endif
        PROW(ENOLCK, "ENOLCK", "No locks available.");
        PROW(ENOSYS, "ENOSYS", "Function not implemented.");
#ifdef EFTYPE
        PROW(EFTYPE, "EFTYPE", "Inappropriate file type or format.");
#endif
#ifdef EAUTH
        // ENEEDAUTH has no test of its own and depends on EAUTH being defined.
        PROW(EAUTH, "EAUTH", "Authentication error.");
        PROW(ENEEDAUTH, "ENEEDAUTH", "Need authenticator.");
#endif
#ifdef EPWROFF
        PROW(EPWROFF, "EPWROFF", "Device power is off.");
        PROW(EDEVERR, "EDEVERR", "Device error, e.g. paper out.");
#endif
        PROW(EOVERFLOW, "EOVERFLOW", "Value too large to be stored in data type.");
#ifdef EBADEXEC
        // The four codes about executables and libraries are likewise included or left out
        // together.
        PROW(EBADEXEC, "EBADEXEC", "Bad executable.");
        PROW(EBADARCH, "EBADARCH", "Bad CPU type in executable.");
        PROW(ESHLIBVERS, "ESHLIBVERS", "Shared library version mismatch.");
        PROW(EBADMACHO, "EBADMACHO", "Malformed Macho file.");
#endif
        PROW(ECANCELED, "ECANCELED", "Operation canceled.");
        PROW(EIDRM, "EIDRM", "Identifier removed.");
        PROW(ENOMSG, "ENOMSG", "No message of desired type.");
        PROW(EILSEQ, "EILSEQ", "Illegal byte sequence.");
#ifdef ENOATTR
        PROW(ENOATTR, "ENOATTR", "Attribute not found.");
#endif
        PROW(EBADMSG, "EBADMSG", "Bad message.");
        PROW(EMULTIHOP, "EMULTIHOP", "Reserved.");
        PROW(ENODATA, "ENODATA", "No message available on STREAM.");
        PROW(ENOLINK, "ENOLINK", "Reserved.");
        PROW(ENOSR, "ENOSR", "No STREAM resources.");
        PROW(ENOSTR, "ENOSTR", "Not a STREAM.");
        PROW(EPROTO, "EPROTO", "Protocol error.");
        PROW(ETIME, "ETIME", "STREAM ioctl timeout.");
#ifdef ENOPOLICY
        PROW(ENOPOLICY, "ENOPOLICY", "No such policy registered.");
#endif
        PROW(ENOTRECOVERABLE, "ENOTRECOVERABLE", "State not recoverable.");
        PROW(EOWNERDEAD, "EOWNERDEAD", "Previous owner died.");
#ifdef EQFULL
        PROW(EQFULL, "EQFULL", "Interface output queue is full.");
#endif
        return rows;
    }();
    return table;
}
#undef PROW
}  // namespace

// Uses find and not operator[], which would insert a row for an unknown code and isn't available
// on a const map. An unlisted 9999 gives "POSIXErrorCode<NoNameFound(9999)>".
std::string rawName(int code) {
    const auto& rows = posixRows();
    if (auto it = rows.find(code); it != rows.end()) return std::string(it->second.name);
    return "POSIXErrorCode<NoNameFound(" + std::to_string(code) + ")>";
}

std::string rawDescription(int code) {
    const auto& rows = posixRows();
    if (auto it = rows.find(code); it != rows.end()) return std::string(it->second.sentence);
    return "POSIXErrorCode<NoDescFound(" + std::to_string(code) + ")>";
}

// ENOENT gives "ENOENT('No such file or directory.')". Both halves look up the same key, so an
// unlisted code shows two placeholders, never a name with a missing sentence.
std::string desc(int code) { return rawName(code) + "('" + rawDescription(code) + "')"; }
}  // namespace posixerrorcode

// Built like URLError: the text comes from the parameter before code_ is set, and it matches
// caseText().
POSIXError::POSIXError(int code)
    : Error(composeProper("POSIXError", "POSIXError(_nsError: Code=" + std::to_string(code) + ")", std::nullopt)),
      code_(code) {}
std::string POSIXError::caseText() const { return "POSIXError(_nsError: Code=" + std::to_string(code_) + ")"; }
// The table is consulted at each call and the error itself carries only the number, so creating or
// copying one involves no lookup.
std::string POSIXError::qmCode() const { return posixerrorcode::rawName(code_); }
std::string POSIXError::qmCode_description() const { return posixerrorcode::rawDescription(code_); }

}  // namespace qm
