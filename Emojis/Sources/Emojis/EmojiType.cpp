/*
 * Implements the identity of an emoji type: parsing, printing, comparing and hashing its code of
 * brand and height. Equality, ordering and hash all take the brand name in canonical form and must
 * change together, or hashed sets and sorted lists would disagree about which codes are the same.
 */
#include "Emojis/EmojiType.h"

#include "Emojis/helper/DecimalInt.h"
#include "QuillmarkAll/text/String+Search.h"
#include "text/Normalization.h"

namespace emojis {

// The base is initialised before text_, so the message is built from text before it is moved away.
EmojiType::Code::Lrror::Lrror(std::string text)
    : qm::Error(composeProper("Lrror", "invalid(" + qm::debugQuoted(text) + ")", std::nullopt)), text_(std::move(text)) {}

EmojiType::Code::Lrror EmojiType::Code::Lrror::invalid(std::string text) { return Lrror(std::move(text)); }

std::string EmojiType::Code::Lrror::caseText() const { return "invalid(" + qm::debugQuoted(text_) + ")"; }

EmojiType::Code EmojiType::Code::fromString(std::string_view text) {
    const auto pieces = qm::componentsSeparatedByStringTrimmed(text, "_", text::CharacterSet::whitespaces());
    // "Apple_160" gives two pieces; "Apple" gives one and "A_B_160" three, and both are refused.
    if (pieces.size() != 2) throw Lrror::invalid(std::string(text));
    const auto heidth = decimalInt(pieces[1]);
    if (!heidth) throw Lrror::invalid(std::string(text));
    return Code(Brand(pieces[0]), *heidth);
}

std::string EmojiType::Code::value() const { return brand_.name() + "_" + std::to_string(heidth_); }

bool operator==(const EmojiType::Code& a, const EmojiType::Code& b) {
    return a.heidth_ == b.heidth_ && text::canonicallyEqual(a.brand_.name(), b.brand_.name());
}

std::strong_ordering operator<=>(const EmojiType::Code& a, const EmojiType::Code& b) {
    const int names = text::canonicalCompare(a.brand_.name(), b.brand_.name());
    if (names != 0) return names < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    // Heights compare as numbers, so Apple_64 comes before Apple_160.
    return a.heidth_ <=> b.heidth_;
}

// size_ is declared after code_ and so can read the height from it; the parameter code is already
// moved from by then.
EmojiType::EmojiType(Code code, AnyAssetSource source)
    : source_(std::move(source)), code_(std::move(code)), size_{cg::Float(code_.heidth()), cg::Float(code_.heidth())} {}

std::string EmojiType::description() const { return "EmojiType(" + code_.value() + ")"; }

std::string EmojiType::desc() const { return code_.value() + "-#" + std::to_string(source_.count()); }

}  // namespace emojis

std::size_t std::hash<emojis::EmojiType::Code>::operator()(const emojis::EmojiType::Code& c) const noexcept {
    const std::size_t h = text::canonicalHash(c.brand().name());
    return h ^ (std::hash<std::int64_t>{}(c.heidth()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}
