// The embedded catalogue's protocol-buffer messages (generated from JovuEmojiInfos3.proto)
// and their conversions to and from catalogue entries.
#pragma once

#include "Emojis/EmojiInfo3.h"
#include "Emojis/SkinTone.h"
#include "Emojis/Jovus/JovuEmojiInfos3.pb.h"
#include "QuillmarkAll/os/errors/QmError.h"

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

// Bytes or text that do not form a catalogue.
class CatalogueDecodingError : public qm::Error {
public:
    explicit CatalogueDecodingError(const std::string& message) : qm::Error(message) {}
};

// Any number is a skin-tone value: 0 to 6 are the named ones, the rest stay unrecognised.
JovuSkinTone makeJovuSkinTone(int number);
std::span<const JovuSkinTone> allJovuSkinTones();
// Stops the process on nuul (".nuul for skin tone") and on an unrecognised value.
SkinTone toSkinTone(JovuSkinTone value);
JovuSkinTone jovuSkinToneFrom(SkinTone tone);

// The catalogue entry of a row. Stops on a status other than 0 or 1 and on an invalid tone.
EmojiInfo3 emojiInfo(const JovuEmojiInfo3& row);
// The row of an entry; stops when the sort index does not fit 32 bits.
JovuEmojiInfo3 makeJovuEmojiInfo3(const EmojiInfo3& entry);
JovuEmojiInfos3Array makeJovuEmojiInfos3Array(const std::vector<JovuEmojiInfo3>& rows);

enum class UnknownFields { keep, drop };

// Decodes the bytes of one root message; throws CatalogueDecodingError, with no partial result.
JovuEmojiInfos3Array decodeJovuEmojiInfos3Array(std::string_view bytes, UnknownFields unknownFields = UnknownFields::keep,
                                                int nestingLimit = 100);
JovuEmojiInfo3 decodeJovuEmojiInfo3(std::string_view bytes, UnknownFields unknownFields = UnknownFields::keep,
                                    int nestingLimit = 100);
// Fields in ascending number, then the unknown fields as read.
std::string encode(const google::protobuf::MessageLite& message);

// Equal when every field is equal, unknown fields included.
bool messagesEqual(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b);
std::size_t messageHash(const google::protobuf::MessageLite& message);
// The protocol-buffer text format of the message.
std::string debugText(const google::protobuf::Message& message);

// Standard base64; decoding skips every character outside the alphabet (line feeds).
std::string base64Encode(std::string_view bytes);
std::string base64Decode(std::string_view text);  // throws CatalogueDecodingError

// The start-up path: base64 text to the catalogue entries, in row order. Rows that the
// conversion would stop on are refused with an error naming the row.
std::vector<EmojiInfo3> decodeCatalogue(std::string_view base64Text);

}  // namespace emojis
