/*
 * Checks the protobuf wire format of the emoji catalogue against bytes written out by hand, and
 * the conversions around it. An entry passes through makeJovuEmojiInfo3 into a message, through
 * encode into bytes, and back through the decoder and emojiInfo. Damaged bytes raise
 * CatalogueDecodingError, whereas converting a value that the target type cannot hold stops the
 * process, hence the mix of throw and death tests. The final tests add the base64 layer, where
 * decodeCatalogue names the row at fault.
 */
#include "Emojis/Jovus/JovuEmojiInfos3.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// Taking ints lets callers list values above 0x7F without a cast; the conversion to char keeps
// their bit pattern.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

// Writes a field of wire type 2: key, length as a varint, then content. The key takes a single
// byte, so field must not exceed 15. A content of 200 bytes gets the length 0xC8 0x01: the low
// seven bits with the continuation bit set, then the rest.
std::string lengthDelimited(int field, const std::string& content) {
    std::string out = bytes({(field << 3) | 2});
    std::size_t n = content.size();
    while (n >= 0x80) {
        out.push_back(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.push_back(char(n));
    return out + content;
}

EmojiInfo3 wavingHandLight() {
    return EmojiInfo3(Emoji(UInt32s{0x1F44B, 0x1F3FB}), EmojiInfo3::Status::fullyQualified, "Waving Hand - Light", 16601,
                      {SkinTone::type12}, "People & Body", "hand-fingers-open");
}

}  // namespace

TEST(JovuEmojiInfos3Test, writesTheWorkedRowsByteForByte) {
    const EmojiInfo3 grinning(Emoji(UInt32s{0x1F600}), EmojiInfo3::Status::fullyQualified, "Grinning Face", 0, {},
                              "Smileys & Emotion", "face-smiling");
    // The scalar 0x1F600 is packed into the varint 80 EC 07. Status and sort index have their
    // default values here and are left out, so the name (0x1A, field 3) follows directly and the
    // group (0x2A, field 5) comes next.
    const std::string grinningRow = bytes({0x0A, 0x03, 0x80, 0xEC, 0x07, 0x1A, 0x0D}) + "Grinning Face" + bytes({0x2A, 0x11}) +
                                    "Smileys & Emotion" + bytes({0x32, 0x0C}) + "face-smiling";
    EXPECT_EQ(encode(makeJovuEmojiInfo3(grinning)), grinningRow);
    // The root wraps the row as field 1 with its length: 7 + 13 + 2 + 17 + 2 + 12 = 53, or 0x35.
    EXPECT_EQ(encode(makeJovuEmojiInfos3Array({makeJovuEmojiInfo3(grinning)})), bytes({0x0A, 0x35}) + grinningRow);

    // Sort index 16601 becomes D9 81 01, that is 89 + 1 * 128 + 1 * 16384. The skin tones form the
    // packed field 8 with the one value 2.
    const std::string wavingRow = bytes({0x0A, 0x06, 0xCB, 0xE8, 0x07, 0xFB, 0xE7, 0x07, 0x1A, 0x13}) + "Waving Hand - Light" +
                                  bytes({0x20, 0xD9, 0x81, 0x01, 0x2A, 0x0D}) + "People & Body" + bytes({0x32, 0x11}) +
                                  "hand-fingers-open" + bytes({0x42, 0x01, 0x02});
    EXPECT_EQ(encode(makeJovuEmojiInfos3Array({makeJovuEmojiInfo3(wavingHandLight())})), bytes({0x0A, 0x46}) + wavingRow);
}

TEST(JovuEmojiInfos3Test, convertsRowsAndEntriesBothWays) {
    const auto row = makeJovuEmojiInfo3(wavingHandLight());
    const auto back = emojiInfo(row);
    EXPECT_TRUE(back.qmIsEqualTo(wavingHandLight()));
    EXPECT_EQ(back.group(), "People & Body");
    EXPECT_EQ(back.subgroup(), "hand-fingers-open");
    EXPECT_EQ(back.unicodeName_cachedInLowercase(), "waving hand - light");
    // Converting back to a message shows that the round trip through the entry loses no field of
    // this row.
    EXPECT_TRUE(messagesEqual(makeJovuEmojiInfo3(back), row));

    // Absent fields take their defaults.
    const auto bare = emojiInfo(JovuEmojiInfo3());
    EXPECT_EQ(bare.sortIndex(), 0);
    EXPECT_TRUE(bare.skinTones().empty());
    EXPECT_EQ(bare.status(), EmojiInfo3::Status::fullyQualified);
    EXPECT_TRUE(bare.emoji().uint32s().empty());
}

TEST(JovuEmojiInfos3Test, mapsSkinToneValues) {
    // The tones start at 1 because 0 belongs to nuul, the default of the message type, which has
    // no SkinTone counterpart.
    EXPECT_EQ(int(jovuSkinToneFrom(SkinTone::neutral)), 1);
    EXPECT_EQ(int(jovuSkinToneFrom(SkinTone::type6)), 6);
    for (auto tone : SkinTone::allCases()) EXPECT_EQ(toSkinTone(jovuSkinToneFrom(tone)), tone);
    // A number without a declared name is kept as it is, not mapped to nuul.
    EXPECT_EQ(int(makeJovuSkinTone(9)), 9);
    ASSERT_EQ(allJovuSkinTones().size(), 7u);
    EXPECT_EQ(allJovuSkinTones().front(), JovuSkinTone::nuul);
    EXPECT_EQ(JovuSkinTone(), JovuSkinTone::nuul);
    // A number without a name survives decoding and encoding unchanged.
    const auto row = decodeJovuEmojiInfo3(bytes({0x42, 0x01, 0x09}));
    ASSERT_EQ(row.skintones_size(), 1);
    EXPECT_EQ(int(row.skintones(0)), 9);
    EXPECT_EQ(encode(row), bytes({0x42, 0x01, 0x09}));
}

TEST(JovuEmojiInfos3Test, stopsOnValuesNoEntryCanHold) {
    EXPECT_DEATH(toSkinTone(JovuSkinTone::nuul), ".nuul for skin tone");
    JovuEmojiInfo3 unrecognised;
    unrecognised.add_skintones(makeJovuSkinTone(9));
    // The empty pattern matches whatever is printed, so this checks that the process dies but not
    // with which words.
    EXPECT_DEATH(emojiInfo(unrecognised), "");
    JovuEmojiInfo3 status;
    status.set_status(2);
    EXPECT_DEATH(emojiInfo(status), "unknown status");
    auto tooFar = wavingHandLight();
    // 2^31 is one more than the largest signed 32-bit value, 2147483647.
    tooFar.setSortIndex(std::int64_t(1) << 31);
    EXPECT_DEATH(makeJovuEmojiInfo3(tooFar), "does not fit in 32 bits");
}

TEST(JovuEmojiInfos3Test, keepsUnknownFieldsAndWritesThemLast) {
    // A row with field 7 (varint 5) before field 3.
    const std::string row = bytes({0x38, 0x05}) + lengthDelimited(3, "X") + lengthDelimited(8, bytes({0x01}));
    const auto decoded = decodeJovuEmojiInfo3(row);
    EXPECT_EQ(decoded.unicodename(), "X");
    EXPECT_EQ(encode(decoded), lengthDelimited(3, "X") + lengthDelimited(8, bytes({0x01})) + bytes({0x38, 0x05}));
    // Unknown fields count in the comparison, so the same row decoded with and without them is
    // unequal.
    EXPECT_FALSE(messagesEqual(decoded, decodeJovuEmojiInfo3(row, UnknownFields::drop)));
    EXPECT_EQ(encode(decodeJovuEmojiInfo3(row, UnknownFields::drop)), lengthDelimited(3, "X") + lengthDelimited(8, bytes({0x01})));

    // The root message keeps its own foreign fields too.
    const std::string root = lengthDelimited(1, row) + lengthDelimited(9, "zz");
    const auto array = decodeJovuEmojiInfos3Array(root);
    ASSERT_EQ(array.emojiinfos3_size(), 1);
    // Only the end is compared, because the nested row is re-encoded with its own unknown field
    // moved last and so differs from the input.
    EXPECT_TRUE(encode(array).ends_with(lengthDelimited(9, "zz")));
}

TEST(JovuEmojiInfos3Test, acceptsUnpackedRepeatedFields) {
    // The packed form has one key and one length for both scalars; the other form repeats the key
    // 0x08 before each scalar.
    const std::string packed = lengthDelimited(1, bytes({0xCB, 0xE8, 0x07, 0xFB, 0xE7, 0x07}));
    const std::string single = bytes({0x08, 0xCB, 0xE8, 0x07, 0x08, 0xFB, 0xE7, 0x07});
    EXPECT_TRUE(messagesEqual(decodeJovuEmojiInfo3(packed), decodeJovuEmojiInfo3(single)));
    EXPECT_EQ(emojiInfo(decodeJovuEmojiInfo3(single)).emoji().uint32s(), (UInt32s{0x1F44B, 0x1F3FB}));
    // The last occurrence of a singular field wins.
    EXPECT_EQ(decodeJovuEmojiInfo3(bytes({0x20, 0x01, 0x20, 0x02})).sortindex(), 2);
}

TEST(JovuEmojiInfos3Test, writesNegativeSortIndexesAsTenByteVarints) {
    auto e = wavingHandLight();
    e.setSortIndex(-1);
    const auto encoded = encode(makeJovuEmojiInfo3(e));
    // A negative value is sign-extended to 64 bits before encoding. Split into groups of seven
    // bits, -1 gives nine bytes of 0xFF and a last 0x01 for the remaining bit.
    EXPECT_NE(encoded.find(bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})), std::string::npos);
    EXPECT_EQ(emojiInfo(decodeJovuEmojiInfo3(encoded)).sortIndex(), -1);
}

TEST(JovuEmojiInfos3Test, refusesMalformedBytesAsAWhole) {
    const std::string good = encode(makeJovuEmojiInfos3Array({makeJovuEmojiInfo3(wavingHandLight())}));
    struct Case {
        const char* what;
        std::string data;
    };
    // Truncation leaves the outer length pointing past the end, and 0x7F claims 127 bytes where
    // three follow. The varint has eleven bytes, one more than a 64-bit value can need. In the
    // last case 0xC3 opens a two-byte character, but 0x28 is no continuation byte; the fault lies
    // inside a nested row and still fails the whole array.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() - 3)},
        {"length beyond the end", bytes({0x0A, 0x7F, 0x1A, 0x01, 0x41})},
        {"malformed varint", bytes({0x20, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
        {"field 0", bytes({0x00, 0x01})},
        {"wire type 7", bytes({0x0F})},
        {"invalid UTF-8 in a name", lengthDelimited(1, lengthDelimited(3, bytes({0xC3, 0x28})))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(decodeJovuEmojiInfos3Array(c.data), CatalogueDecodingError);
    }
    // The root with its one nested row passes under a limit of 1, and the same bytes are refused
    // under 0.
    EXPECT_NO_THROW(decodeJovuEmojiInfos3Array(good, UnknownFields::keep, 1));
    EXPECT_THROW(decodeJovuEmojiInfos3Array(good, UnknownFields::keep, 0), CatalogueDecodingError);
}

TEST(JovuEmojiInfos3Test, comparesHashesAndPrintsMessages) {
    const auto a = makeJovuEmojiInfo3(wavingHandLight());
    // A copy is independent of its source, so changing the group of b below leaves a as it was.
    auto b = a;
    EXPECT_TRUE(messagesEqual(a, b));
    EXPECT_EQ(messageHash(a), messageHash(b));
    b.set_group("Other");
    EXPECT_FALSE(messagesEqual(a, b));
    const auto text = debugText(a);
    EXPECT_NE(text.find("unicodeName: \"Waving Hand - Light\""), std::string::npos) << text;
    EXPECT_NE(text.find("skinTones: type12"), std::string::npos) << text;
    EXPECT_NE(text.find("sortIndex: 16601"), std::string::npos) << text;
}

TEST(JovuEmojiInfos3Test, codesBase64) {
    EXPECT_EQ(base64Encode(""), "");
    EXPECT_EQ(base64Encode("f"), "Zg==");
    EXPECT_EQ(base64Encode("fo"), "Zm8=");
    EXPECT_EQ(base64Encode("foo"), "Zm9v");
    // Line breaks within the text are skipped. Below, a length that is no multiple of four is
    // refused, and so is padding followed by more text.
    EXPECT_EQ(base64Decode("Zm9v\nYmFy"), "foobar");
    EXPECT_EQ(base64Decode("Zg=="), "f");
    EXPECT_EQ(base64Decode("Zm8="), "fo");
    EXPECT_THROW(base64Decode("Zm9"), CatalogueDecodingError);
    EXPECT_THROW(base64Decode("Zg==Zm9v"), CatalogueDecodingError);
    EXPECT_THROW(base64Decode("Z"), CatalogueDecodingError);
}

TEST(JovuEmojiInfos3Test, refusesCorruptCatalogueTextWithAClearError) {
    const std::string good = base64Encode(encode(makeJovuEmojiInfos3Array({makeJovuEmojiInfo3(wavingHandLight())})));
    // Proves first that the undamaged text decodes, so the failures below come from the damage
    // done to it.
    ASSERT_EQ(decodeCatalogue(good).size(), 1u);

    // Requires a CatalogueDecodingError whose message contains the given words; an empty string of
    // words accepts any message. Exceptions of other types are not caught here and fail the test.
    auto expectError = [](const std::string& text, const std::string& words) {
        try {
            decodeCatalogue(text);
            ADD_FAILURE() << "no error for " << words;
        } catch (const CatalogueDecodingError& e) {
            EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
        }
    };
    expectError("", "holds no bytes");
    // Encoded text has a length divisible by four, so cutting off five characters leaves an
    // incomplete group.
    expectError(good.substr(0, good.size() - 5), "");
    expectError(base64Encode("\x0A\x7F garbage"), "no valid message");

    JovuEmojiInfo3 badStatus;
    badStatus.set_status(3);
    // Rows are counted from 0, and the valid row in front makes the bad one row 1. That row has no
    // scalars either, yet the status is what gets reported, so the status is checked before the
    // scalars.
    expectError(base64Encode(encode(makeJovuEmojiInfos3Array({makeJovuEmojiInfo3(wavingHandLight()), badStatus}))),
                "row 1 has the unknown status 3");
    expectError(base64Encode(encode(makeJovuEmojiInfos3Array({JovuEmojiInfo3()}))), "row 0 has no scalars");
    JovuEmojiInfo3 badTone;
    // The scalar is there so that the skin tone is the only thing wrong with this row.
    badTone.add_uint32s(0x1F44B);
    badTone.add_skintones(JovuSkinTone::nuul);
    expectError(base64Encode(encode(makeJovuEmojiInfos3Array({badTone}))), "row 0 has the invalid skin tone 0");
}
