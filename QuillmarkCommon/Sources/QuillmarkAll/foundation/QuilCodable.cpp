/*
 * Keeps one shared JSON coder per style and offers functions that build coders with chosen
 * settings. The header's templates look up a coder here by style, send texts through
 * requireUtf8ForDecoding first, read files with quilReadFile and save through writeAtomically.
 * Failures travel as exceptions; the forced forms catch them and pass them to stopOnError, which
 * ends the process.
 */
#include "QuillmarkAll/foundation/QuilCodable.h"

#include "foundation/DataFiles.h"

#include "foundation/Fatal.h"
#include "foundation/FileManager.h"
#include "text/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <map>
#include <system_error>
#include <unistd.h>

namespace qm {

namespace {

// Sorted keys keep the key order the same from run to run, so saved files can be compared.
constexpr unsigned niceFormatting = ns::JSONEncoder::prettyPrinted | ns::JSONEncoder::sortedKeys;

// Made on first use, under the language's once-only initialisation of statics.
const std::map<QuilEncodableStyle, ns::JSONEncoder>& quilEncoders() {
    static const std::map<QuilEncodableStyle, ns::JSONEncoder> table = {
        {QuilEncodableStyle::plain, ns::JSONEncoder()},
        {QuilEncodableStyle::nice, jsonEncoderFrom(std::nullopt, std::nullopt, std::nullopt, niceFormatting)},
        {QuilEncodableStyle::nice_iso8601,
         jsonEncoderFrom(ns::JSONEncoder::DateEncodingStrategy::iso8601, std::nullopt, std::nullopt, niceFormatting)},
    };
    return table;
}

const std::map<QuilDecodableStyle, ns::JSONDecoder>& quilDecoders() {
    static const std::map<QuilDecodableStyle, ns::JSONDecoder> table = {
        {QuilDecodableStyle::plain, ns::JSONDecoder()},
        {QuilDecodableStyle::iso8601, jsonDecoderFrom(ns::JSONDecoder::DateDecodingStrategy::iso8601)},
    };
    return table;
}

}  // namespace

// A style without a row in its table makes at() throw std::out_of_range, so a new enum value needs
// a row as well.
const ns::JSONEncoder& quilEncoder(QuilEncodableStyle style) { return quilEncoders().at(style); }
const ns::JSONDecoder& quilDecoder(QuilDecodableStyle style) { return quilDecoders().at(style); }

QuilDecodableLrror::QuilDecodableLrror(std::string text, const std::string& what) : Error(what), text_(std::move(text)) {}

QuilDecodableLrror QuilDecodableLrror::couldNotCreateDataFromString(std::string text) {
    // Built before the move below, which leaves text with no value to rely on. Only the message
    // gets the repaired form; the error object keeps the bytes as they came.
    const std::string caseText = "couldNotCreateDataFromString(" + debugQuoted(text::repairUtf8(text)) + ")";
    return QuilDecodableLrror(std::move(text), composeProper("QuilDecodableLrror", caseText, std::nullopt));
}

std::string QuilDecodableLrror::caseText() const {
    // Must stay the same as the wording in couldNotCreateDataFromString, which puts its message
    // together before there is an object to ask.
    return "couldNotCreateDataFromString(" + debugQuoted(text::repairUtf8(text_)) + ")";
}

ns::JSONEncoder makeJSONEncoder(ns::JSONEncoder::DateEncodingStrategy dateEncodingStrategy) {
    ns::JSONEncoder encoder;
    encoder.dateEncodingStrategy = dateEncodingStrategy;
    return encoder;
}

ns::JSONEncoder makeJSONEncoder(ns::JSONEncoder::DateEncodingStrategy dateEncodingStrategy, unsigned outputFormatting) {
    ns::JSONEncoder encoder = makeJSONEncoder(dateEncodingStrategy);
    encoder.outputFormatting = outputFormatting;
    return encoder;
}

ns::JSONDecoder makeJSONDecoder(ns::JSONDecoder::DateDecodingStrategy dateDecodingStrategy) {
    ns::JSONDecoder decoder;
    decoder.dateDecodingStrategy = dateDecodingStrategy;
    return decoder;
}

// A setting left out keeps the encoder's own default: the nice style gives only a format, so its
// dates follow that default, while nice_iso8601 sets both. A format of 0 still counts as given and
// is assigned.
ns::JSONEncoder jsonEncoderFrom(std::optional<ns::JSONEncoder::DateEncodingStrategy> dates,
                                std::optional<ns::JSONEncoder::DataEncodingStrategy> data,
                                std::optional<ns::JSONEncoder::KeyEncodingStrategy> keys, std::optional<unsigned> format,
                                std::optional<ns::JSONEncoder::NonConformingFloatEncodingStrategy> floats) {
    ns::JSONEncoder encoder;
    if (dates) encoder.dateEncodingStrategy = *dates;
    if (data) encoder.dataEncodingStrategy = *data;
    if (keys) encoder.keyEncodingStrategy = *keys;
    if (format) encoder.outputFormatting = *format;
    if (floats) encoder.nonConformingFloatEncodingStrategy = *floats;
    return encoder;
}

ns::JSONDecoder jsonDecoderFrom(std::optional<ns::JSONDecoder::DateDecodingStrategy> dates,
                                std::optional<ns::JSONDecoder::DataDecodingStrategy> data,
                                std::optional<ns::JSONDecoder::KeyDecodingStrategy> keys,
                                std::optional<ns::JSONDecoder::NonConformingFloatDecodingStrategy> floats) {
    ns::JSONDecoder decoder;
    if (dates) decoder.dateDecodingStrategy = *dates;
    if (data) decoder.dataDecodingStrategy = *data;
    if (keys) decoder.keyDecodingStrategy = *keys;
    if (floats) decoder.nonConformingFloatDecodingStrategy = *floats;
    return decoder;
}

void requireUtf8ForDecoding(std::string_view text) {
    // Runs before the decoder sees the text, so a bad text is reported with its content as a
    // QuilDecodableLrror. Byte and file input goes to the decoder without this check.
    if (!text::isValidUtf8(text)) throw QuilDecodableLrror::couldNotCreateDataFromString(std::string(text));
}

// The coded resources (bags, dramas, fonts, artworks) are JSON of a few megabytes at most.
ns::Data quilReadFile(const std::filesystem::path& file) { return ns::readData(file, 64u << 20); }

namespace detail {

// Because the new file is renamed into place, a reader finds either the whole old content or the
// whole new one, not a half-written file.
void writeAtomically(std::span<const std::uint8_t> bytes, const std::filesystem::path& file) {
    ns::writeData(bytes, file, ns::WritingOptions::atomic);
}

void stopOnError(const std::exception& error, std::source_location where) {
    std::string description;
    // File errors carry their own description, so they are told apart first; other errors go
    // through properDescription.
    if (const auto* fileError = dynamic_cast<const ns::FileError*>(&error)) description = fileError->description();
    else description = properDescription(error);
    // The place is handed down from the forced function's default argument, which is evaluated at
    // its caller, so the report names the caller's line. This call must not return: the forced
    // templates have no return statement after their catch block.
    fatal("'try!' expression unexpectedly raised an error: " + description, where);
}

}  // namespace detail

}  // namespace qm
