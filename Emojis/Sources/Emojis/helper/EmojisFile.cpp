/*
 * Turns lists of emoji or identifiers into scalar lists, writes those as lines of text and reads
 * such lines back. Everything passes through elements_, so a loaded file can be handed out as
 * either type. On reading, the text before " [" supplies the scalars; the bracketed list only
 * serves to check it.
 */
#include "Emojis/helper/EmojisFile.h"

#include "QuillmarkAll/text/String+ArraySequence+Quillmark.h"
#include "QuillmarkAll/text/String+Search.h"
#include "foundation/DataFiles.h"
#include "text/Characters.h"
#include "text/Normalization.h"
#include "text/Utf8.h"

#include <fmt/format.h>

#include <charconv>

namespace emojis {
namespace {

// UInt32(token, radix: 16): hexadecimal digits of either case, an optional leading "+".
std::optional<std::uint32_t> hex32(std::string_view token) {
    // from_chars accepts no plus sign, so it is removed first; a lone "+" then counts as empty.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value, 16);
    // Leftover characters and values beyond 32 bits both fail, as with "1F4G" and "100000000".
    if (ec != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

// Whether the bracketed list of a line gives the line's text.
bool listMatches(const std::string& textPiece, const std::string& listPiece) {
    const auto boundaries = text::characterBoundaries(listPiece);
    // Everything but the last character, whatever that is.
    const std::string_view inner =
        boundaries.size() < 2 ? std::string_view() : std::string_view(listPiece).substr(0, boundaries[boundaries.size() - 2]);
    UInt32s values;
    for (const auto& token : qm::componentsSeparatedBy(inner, " ")) {
        if (token.empty()) continue;
        const auto value = hex32(token);
        // A bad token is skipped rather than refused, so it is noticed only if the remaining
        // values no longer spell the text.
        if (!value || !text::isScalar(*value)) continue;
        values.push_back(*value);
    }
    // Canonical equality accepts a composed spelling against a decomposed one: E9 in the list
    // matches a text of 65 301.
    return text::canonicallyEqual(scalarsString(values), textPiece);
}

}  // namespace

// The base class is initialised before line_, so the message is composed before the move takes the
// line away.
EmojisFile::Lrror::Lrror(std::string line)
    : qm::Error(composeProper("Lrror", "nonMatchingCodePoints(" + qm::debugQuoted(line) + ")", std::nullopt)),
      line_(std::move(line)) {}

EmojisFile::Lrror EmojisFile::Lrror::nonMatchingCodePoints(std::string line) { return Lrror(std::move(line)); }

std::string EmojisFile::Lrror::caseText() const { return "nonMatchingCodePoints(" + qm::debugQuoted(line_) + ")"; }

EmojisFile EmojisFile::fromEmojis(const std::vector<Emoji>& emojis) {
    std::vector<Element> elements;
    for (const auto& emoji : emojis) elements.emplace_back(emoji.uint32s());
    return EmojisFile(std::move(elements));
}

EmojisFile EmojisFile::fromEids(const std::vector<EmojiIdentifier>& eids) {
    std::vector<Element> elements;
    for (const auto& eid : eids) elements.emplace_back(eid.uint32s());
    return EmojisFile(std::move(elements));
}

std::vector<Emoji> EmojisFile::emojis() const {
    std::vector<Emoji> out;
    for (const auto& element : elements_) out.emplace_back(element.uint32s());
    return out;
}

std::vector<EmojiIdentifier> EmojisFile::eids() const {
    std::vector<EmojiIdentifier> out;
    for (const auto& element : elements_) out.emplace_back(element.uint32s());
    return out;
}

// An empty list gives an empty text; the hexadecimal is not padded, so A9 stays "A9".
std::string EmojisFile::text() const {
    std::string out;
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i > 0) out += '\n';
        out += elements_[i].string() + " [";
        for (std::size_t k = 0; k < elements_[i].uint32s().size(); ++k) {
            if (k > 0) out += ' ';
            out += fmt::format("{:X}", elements_[i].uint32s()[k]);
        }
        out += ']';
    }
    return out;
}

void EmojisFile::persistTo(const std::filesystem::path& url) const { ns::writeString(text(), url, ns::WritingOptions::atomic); }

EmojisFile EmojisFile::from(const std::filesystem::path& url) {
    const std::string content = text::repairUtf8(ns::readString(url));
    std::vector<Element> elements;
    for (const auto line : qm::splitByNL(content)) {
        const auto pieces = qm::componentsSeparatedBy(line, " [");
        // Only a line with exactly one " [" is checked; a bare emoji gives one piece and is
        // accepted as it stands. The throw ends the read, so no partial list comes back.
        if (pieces.size() == 2 && !listMatches(pieces[0], pieces[1])) throw Lrror::nonMatchingCodePoints(std::string(line));
        const std::u32string scalars = text::scalars(pieces[0]);
        elements.emplace_back(UInt32s(scalars.begin(), scalars.end()));
    }
    return EmojisFile(std::move(elements));
}

}  // namespace emojis
