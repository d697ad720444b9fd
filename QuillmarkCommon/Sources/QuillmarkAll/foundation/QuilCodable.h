// Named ways of writing and reading JSON, each with one shared coder, and encode and
// decode operations on values, bytes, texts and files in a throwing and a forced form.
// Callers name a style (`nice`, `plain`, ...) instead of configuring coders at every
// call; the shared coders are made once and never change afterwards.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/JSONCoding.h"

#include <filesystem>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

namespace qm {

enum class QuilEncodableStyle { plain, nice, nice_iso8601 };
enum class QuilDecodableStyle { plain, iso8601 };

// The process-wide styles (`QuilEncodableStyle.default`, `.old`, `QuilDecodableStyle.default`).
// Nothing in the library changes them; callers read them at every call.
struct QuilStyleDefaults {
    static inline QuilEncodableStyle encodable = QuilEncodableStyle::nice;
    static inline QuilEncodableStyle encodableOld = QuilEncodableStyle::plain;
    static inline QuilDecodableStyle decodable = QuilDecodableStyle::plain;
};

// The shared coder of a style.
const ns::JSONEncoder& quilEncoder(QuilEncodableStyle style);
const ns::JSONDecoder& quilDecoder(QuilDecodableStyle style);

// QuilDecodableLrror.couldNotCreateDataFromString: a text that is no UTF-8.
class QuilDecodableLrror : public Error {
public:
    static QuilDecodableLrror couldNotCreateDataFromString(std::string text);
    const std::string& text() const { return text_; }
    std::string typeName() const override { return "QuilDecodableLrror"; }
    std::string caseText() const override;

private:
    QuilDecodableLrror(std::string text, const std::string& what);
    std::string text_;
};

// The convenience initialisers of the platform's coders.
ns::JSONEncoder makeJSONEncoder(ns::JSONEncoder::DateEncodingStrategy dateEncodingStrategy);
ns::JSONEncoder makeJSONEncoder(ns::JSONEncoder::DateEncodingStrategy dateEncodingStrategy, unsigned outputFormatting);
ns::JSONDecoder makeJSONDecoder(ns::JSONDecoder::DateDecodingStrategy dateDecodingStrategy);
// JSONEncoder.from(dates:data:keys:format:floats:): each setting given is applied.
ns::JSONEncoder jsonEncoderFrom(std::optional<ns::JSONEncoder::DateEncodingStrategy> dates = std::nullopt,
                                std::optional<ns::JSONEncoder::DataEncodingStrategy> data = std::nullopt,
                                std::optional<ns::JSONEncoder::KeyEncodingStrategy> keys = std::nullopt,
                                std::optional<unsigned> format = std::nullopt,
                                std::optional<ns::JSONEncoder::NonConformingFloatEncodingStrategy> floats = std::nullopt);
ns::JSONDecoder jsonDecoderFrom(std::optional<ns::JSONDecoder::DateDecodingStrategy> dates = std::nullopt,
                                std::optional<ns::JSONDecoder::DataDecodingStrategy> data = std::nullopt,
                                std::optional<ns::JSONDecoder::KeyDecodingStrategy> keys = std::nullopt,
                                std::optional<ns::JSONDecoder::NonConformingFloatDecodingStrategy> floats = std::nullopt);

// The whole file, read with no options, or the platform's read error (ns::FileError).
ns::Data quilReadFile(const std::filesystem::path& file);

namespace detail {
// Writes the bytes to a temporary file beside the target and renames it into place.
void writeAtomically(std::span<const std::uint8_t> bytes, const std::filesystem::path& file);
// "'try!' expression unexpectedly raised an error: ..." with the forced call's place.
[[noreturn]] void stopOnError(const std::exception& error, std::source_location where);
}  // namespace detail

// Encoding.

template <typename T>
ns::Data quilEncoded(const T& value, QuilEncodableStyle style) {
    return quilEncoder(style).encode(value);
}

// JSON output is always UTF-8, so the text form never fails on its own.
template <typename T>
std::string quilEncoded_string(const T& value, QuilEncodableStyle style) {
    const ns::Data data = quilEncoded(value, style);
    return std::string(data.begin(), data.end());
}

// Nothing is written when encoding fails.
template <typename T>
void quilEncode(const T& value, QuilEncodableStyle style, const std::filesystem::path& to) {
    detail::writeAtomically(quilEncoded(value, style), to);
}

// Decoding: bytes, texts (their UTF-8 bytes) and files.

template <typename T>
T quilDecode(std::span<const std::uint8_t> data, QuilDecodableStyle style) {
    return quilDecoder(style).decode<T>(data);
}

void requireUtf8ForDecoding(std::string_view text);

template <typename T>
T quilDecode(std::string_view text, QuilDecodableStyle style) {
    requireUtf8ForDecoding(text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return quilDecode<T>(std::span<const std::uint8_t>(bytes, text.size()), style);
}

template <typename T>
T quilDecode(const std::string& text, QuilDecodableStyle style) {
    return quilDecode<T>(std::string_view(text), style);
}

template <typename T>
T quilDecode(const char* text, QuilDecodableStyle style) {
    return quilDecode<T>(std::string_view(text), style);
}

template <typename T>
T quilDecode(const ns::Data& data, QuilDecodableStyle style) {
    return quilDecode<T>(std::span<const std::uint8_t>(data), style);
}

template <typename T>
T quilDecode(const std::filesystem::path& file, QuilDecodableStyle style) {
    const ns::Data data = quilReadFile(file);
    return quilDecode<T>(std::span<const std::uint8_t>(data), style);
}

// Forced forms: any error stops the process, naming the error and the caller's line.

template <typename T>
ns::Data quilEncodedForced(const T& value, QuilEncodableStyle style, std::source_location where = std::source_location::current()) {
    try {
        return quilEncoded(value, style);
    } catch (const std::exception& error) {
        detail::stopOnError(error, where);
    }
}

template <typename T>
std::string quilEncoded_stringForced(const T& value, QuilEncodableStyle style,
                                     std::source_location where = std::source_location::current()) {
    try {
        return quilEncoded_string(value, style);
    } catch (const std::exception& error) {
        detail::stopOnError(error, where);
    }
}

template <typename T>
void quilEncodeForced(const T& value, QuilEncodableStyle style, const std::filesystem::path& to,
                      std::source_location where = std::source_location::current()) {
    try {
        quilEncode(value, style, to);
    } catch (const std::exception& error) {
        detail::stopOnError(error, where);
    }
}

template <typename T, typename Source>
T quilDecodeForced(const Source& source, QuilDecodableStyle style, std::source_location where = std::source_location::current()) {
    try {
        return quilDecode<T>(source, style);
    } catch (const std::exception& error) {
        detail::stopOnError(error, where);
    }
}

}  // namespace qm
