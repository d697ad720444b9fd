/*
 * Translates between catalogue entries, protocol-buffer rows and base64 text. decodeCatalogue()
 * runs the whole inbound path: base64 to bytes, bytes to a row array, then each row checked and
 * turned into an EmojiInfo3. The make functions go the other way, and encode() gives the byte form
 * on which equality and hashing rest. Bad bytes or text raise CatalogueDecodingError, whereas the
 * single-value conversions stop the process, so input must be checked before it reaches them.
 */
#include "Emojis/Jovus/JovuEmojiInfos3.h"

#include "foundation/Fatal.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <array>
#include <limits>

namespace emojis {

namespace {

constexpr std::array<JovuSkinTone, 7> jovuTones{JovuSkinTone::nuul,  JovuSkinTone::neutral, JovuSkinTone::type12,
                                                JovuSkinTone::type3, JovuSkinTone::type4,   JovuSkinTone::type5,
                                                JovuSkinTone::type6};

template <typename Message>
void parseInto(Message& message, std::string_view bytes, UnknownFields unknownFields, int nestingLimit, const char* what) {
    // The stream below takes its size as an int, so a larger input must be refused before the
    // cast.
    if (bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        throw CatalogueDecodingError(std::string(what) + ": too many bytes");
    google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(bytes.data()), int(bytes.size()));
    // The limit has to be set before parsing starts, since it bounds the nesting depth the parser
    // accepts.
    input.SetRecursionLimit(nestingLimit);
    // A parse may succeed and still end early, at an end-group tag. ConsumedEntireMessage() turns
    // that case into an error too, so no trailing bytes go unnoticed.
    if (!message.ParseFromCodedStream(&input) || !input.ConsumedEntireMessage())
        throw CatalogueDecodingError(std::string(what) + ": the bytes are no valid message (" +
                                     std::to_string(bytes.size()) + " bytes)");
    if (unknownFields == UnknownFields::drop) message.DiscardUnknownFields();
}

template <typename Message>
Message decodeMessage(std::string_view bytes, UnknownFields unknownFields, int nestingLimit, const char* what) {
    Message message;
    // If this throws, the half-filled local message is destroyed with the stack frame and the
    // caller gets nothing.
    parseInto(message, bytes, unknownFields, nestingLimit, what);
    return message;
}

// 0 to 63 for the alphabet, 64 for the fill character, 255 for everything else.
constexpr std::array<std::uint8_t, 256> base64Values = [] {
    std::array<std::uint8_t, 256> table{};
    // Filling with 255 first makes each byte that is not set below a skipped one. The table has
    // 256 entries so that any unsigned byte can index it without a check.
    table.fill(255);
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[std::uint8_t(alphabet[i])] = std::uint8_t(i);
    table[std::uint8_t('=')] = 64;
    return table;
}();

}  // namespace

JovuSkinTone makeJovuSkinTone(int number) { return static_cast<JovuSkinTone>(number); }

std::span<const JovuSkinTone> allJovuSkinTones() { return jovuTones; }

SkinTone toSkinTone(JovuSkinTone value) {
    const int n = int(value);
    // nuul is a legal number in a message but has no SkinTone, so it gets its own text before the
    // general range check.
    if (n == 0) qm::fatal(".nuul for skin tone");
    if (n < 0 || n > 6) qm::fatal("");
    // Message numbers start at 1 and allCases() at 0: neutral, number 1, takes index 0, and type6,
    // number 6, takes index 5. jovuSkinToneFrom() adds the 1 back.
    return SkinTone::allCases()[std::size_t(n - 1)];
}

JovuSkinTone jovuSkinToneFrom(SkinTone tone) { return makeJovuSkinTone(tone.index() + 1); }

EmojiInfo3 emojiInfo(const JovuEmojiInfo3& row) {
    Emoji emoji(UInt32s(row.uint32s().begin(), row.uint32s().end()));
    const auto status = EmojiInfo3::statusFromRawValue(row.status());
    // This ends the process and cannot be caught. decodeCatalogue() therefore tests the status and
    // the tones itself before it calls here.
    if (!status) qm::fatal("JovuEmojiInfo3 holds the unknown status " + std::to_string(row.status()));
    std::vector<SkinTone> tones;
    tones.reserve(std::size_t(row.skintones_size()));
    for (int raw : row.skintones()) tones.push_back(toSkinTone(makeJovuSkinTone(raw)));
    return EmojiInfo3(std::move(emoji), *status, row.unicodename(), std::int64_t(row.sortindex()), std::move(tones),
                      row.group(), row.subgroup());
}

JovuEmojiInfo3 makeJovuEmojiInfo3(const EmojiInfo3& entry) {
    JovuEmojiInfo3 row;
    for (auto v : entry.emoji().uint32s()) row.add_uint32s(v);
    row.set_status(int(entry.status()));
    row.set_unicodename(entry.unicodeName());
    // The entry holds a 64-bit index and the row a 32-bit one. Without this test the cast below
    // could silently change the sort order.
    if (entry.sortIndex() < std::numeric_limits<std::int32_t>::min() ||
        entry.sortIndex() > std::numeric_limits<std::int32_t>::max())
        qm::fatal("Sort index " + std::to_string(entry.sortIndex()) + " does not fit in 32 bits");
    row.set_sortindex(std::int32_t(entry.sortIndex()));
    row.set_group(entry.group());
    row.set_subgroup(entry.subgroup());
    for (auto tone : entry.skinTones()) row.add_skintones(jovuSkinToneFrom(tone));
    return row;
}

JovuEmojiInfos3Array makeJovuEmojiInfos3Array(const std::vector<JovuEmojiInfo3>& rows) {
    JovuEmojiInfos3Array array;
    array.mutable_emojiinfos3()->Reserve(int(rows.size()));
    for (const auto& row : rows) *array.add_emojiinfos3() = row;
    return array;
}

JovuEmojiInfos3Array decodeJovuEmojiInfos3Array(std::string_view bytes, UnknownFields unknownFields, int nestingLimit) {
    return decodeMessage<JovuEmojiInfos3Array>(bytes, unknownFields, nestingLimit, "JovuEmojiInfos3Array");
}

JovuEmojiInfo3 decodeJovuEmojiInfo3(std::string_view bytes, UnknownFields unknownFields, int nestingLimit) {
    return decodeMessage<JovuEmojiInfo3>(bytes, unknownFields, nestingLimit, "JovuEmojiInfo3");
}

std::string encode(const google::protobuf::MessageLite& message) {
    std::string out;
    {
        google::protobuf::io::StringOutputStream stream(&out);
        google::protobuf::io::CodedOutputStream coded(&stream);
        // Without this flag the order of map entries may vary between runs over equal messages,
        // and messagesEqual() and messageHash() need the same bytes for the same content.
        coded.SetSerializationDeterministic(true);
        message.SerializeToCodedStream(&coded);
    }
    // The return stands outside the block because the coded stream hands back its unused buffer
    // only when it is destroyed; before that, out may have the wrong length.
    return out;
}

bool messagesEqual(const google::protobuf::MessageLite& a, const google::protobuf::MessageLite& b) {
    // The type name is compared as well, since messages of different types can encode to the same
    // bytes; two empty ones both give none.
    return a.GetTypeName() == b.GetTypeName() && encode(a) == encode(b);
}

// Hashes the same bytes that messagesEqual() compares, so equal messages have equal hashes. The
// type name is left out, which only allows more collisions.
std::size_t messageHash(const google::protobuf::MessageLite& message) { return std::hash<std::string>{}(encode(message)); }

std::string debugText(const google::protobuf::Message& message) { return message.DebugString(); }

std::string base64Encode(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size, because size - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char keep bytes above 127 from being sign-extended into the upper
        // bits.
        const std::uint32_t v = (std::uint32_t((unsigned char)bytes[i]) << 16) |
                                (std::uint32_t((unsigned char)bytes[i + 1]) << 8) | (unsigned char)bytes[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes remain. The single byte "M" (77) gives the values 19 and 16, hence "TQ==";
    // two bytes fill three characters and need one "=".
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = std::uint32_t((unsigned char)bytes[i]) << 16;
        if (rest == 2) v |= std::uint32_t((unsigned char)bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    // An upper bound, cut to the true length at the end: full groups give three bytes each and the
    // last partial group at most two.
    out.resize(text.size() / 4 * 3 + 3);
    std::size_t written = 0;
    std::uint32_t quad = 0;
    int inQuad = 0;
    std::size_t symbols = 0, padding = 0;
    for (unsigned char c : text) {
        const std::uint8_t v = base64Values[c];
        if (v == 255) continue;
        if (v == 64) {
            ++padding;
            continue;
        }
        if (padding > 0) throw CatalogueDecodingError("base64 text continues after its fill characters");
        ++symbols;
        quad = (quad << 6) | v;
        if (++inQuad == 4) {
            // quad holds 24 bits here, and each cast to char keeps the low eight of the shifted
            // value.
            out[written++] = char(quad >> 16);
            out[written++] = char(quad >> 8);
            out[written++] = char(quad);
            quad = 0;
            inQuad = 0;
        }
    }
    // Fill characters are required: "TQ" alone has two symbols and is refused. A lone symbol in
    // the last group carries six bits, too few for a byte.
    if ((symbols + padding) % 4 != 0 || padding > 2 || inQuad == 1)
        throw CatalogueDecodingError("base64 text of " + std::to_string(symbols) + " symbols and " +
                                     std::to_string(padding) + " fill characters is cut short");
    // Two symbols hold 12 bits and three hold 18, so the lowest 4 or 2 bits are dropped. "TQ=="
    // gives 19 * 64 + 16 = 1232, and 1232 >> 4 is 77, the "M" again.
    if (inQuad == 2) {
        out[written++] = char(quad >> 4);
    } else if (inQuad == 3) {
        out[written++] = char(quad >> 10);
        out[written++] = char(quad >> 2);
    }
    out.resize(written);
    return out;
}

std::vector<EmojiInfo3> decodeCatalogue(std::string_view base64Text) {
    const std::string bytes = base64Decode(base64Text);
    if (bytes.empty()) throw CatalogueDecodingError("the catalogue text holds no bytes");
    // The rows live only until they are converted, so they all go into one arena.
    google::protobuf::Arena arena;
    // The arena owns this array and its rows and frees them when the function ends, so the message
    // is never deleted by hand.
    auto& array = *google::protobuf::Arena::CreateMessage<JovuEmojiInfos3Array>(&arena);
    parseInto(array, bytes, UnknownFields::keep, 100, "JovuEmojiInfos3Array");
    std::vector<EmojiInfo3> entries;
    entries.reserve(std::size_t(array.emojiinfos3_size()));
    for (int i = 0; i < array.emojiinfos3_size(); ++i) {
        const auto& row = array.emojiinfos3(i);
        // These checks mirror the conditions on which emojiInfo() would stop the process, and add
        // that a row needs at least one scalar. Tone 0 is refused here although it is a named
        // value.
        if (row.status() != 0 && row.status() != 1)
            throw CatalogueDecodingError("catalogue row " + std::to_string(i) + " has the unknown status " +
                                         std::to_string(row.status()));
        if (row.uint32s().empty())
            throw CatalogueDecodingError("catalogue row " + std::to_string(i) + " has no scalars");
        for (int tone : row.skintones())
            if (tone < 1 || tone > 6)
                throw CatalogueDecodingError("catalogue row " + std::to_string(i) + " has the invalid skin tone " +
                                             std::to_string(tone));
        entries.push_back(emojiInfo(row));
    }
    return entries;
}

}  // namespace emojis
