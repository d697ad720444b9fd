/*
 * Checks how an emoji type's code is parsed, printed, ordered and hashed, and how a collection
 * widens skin tones. A code joins a brand and a height as text such as "Apple_160"; the EmojiType
 * test pairs one code with two different fake asset sources to show that the source takes no part
 * in equality. For the widening, a small subclass feeds fixed raw emojis and a switch into
 * utilizer_gatherAll, whose result is compared with hand-built sets.
 */
#include "Emojis/EmojiType.h"

#include "Emojis/EmojiUtilizer.h"
#include "assetSources/FakeAssetSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>

using namespace emojis;
using Code = EmojiType::Code;

TEST(EmojiTypeCodeTest, parsesTextForms) {
    struct Case { const char* text; std::string brand; std::int64_t heidth; };
    // Spaces around both parts are trimmed, a leading plus is accepted, the number may be negative
    // and the brand may be empty: "_160" gives "" and 160.
    const Case cases[] = {
        {"Apple_160", "Apple", 160}, {" Apple _ 160 ", "Apple", 160}, {"Apple_+72", "Apple", 72},
        {"Apple_-5", "Apple", -5},   {"_160", "", 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Code code = Code::fromString(c.text);
        EXPECT_EQ(code.brand().name(), c.brand);
        EXPECT_EQ(code.heidth(), c.heidth);
    }
    EXPECT_EQ(Code(Brand("Apple"), -5).value(), "Apple_-5");
    EXPECT_EQ(Code(Brand("Apple"), 160).description(), "Apple_160");
}

TEST(EmojiTypeCodeTest, refusesWithTheInputAsGiven) {
    // A second underscore is refused wherever it stands, so a brand name that contains one cannot
    // be read back from its text. The twenty nines exceed the range of a 64-bit integer.
    for (const char* text : {"Apple", "Apple_", "Apple_1x", "Apple__160", "Apple_160_2", "Apple_+-5", "Apple_ ",
                             "Apple_99999999999999999999", "Joy_Pixels_72"}) {
        SCOPED_TRACE(text);
        try {
            (void)Code::fromString(text);
            FAIL() << "must refuse";
        } catch (const Code::Lrror& e) {
            // The error keeps the untrimmed input, so "Apple_ " must come back with its trailing
            // space.
            EXPECT_EQ(e.text(), text);
        }
    }
}

TEST(EmojiTypeCodeTest, ordersByBrandNameThenHeight) {
    // The brand decides before the height, so OpenMoji at 36 follows JoyPixels at 72. Case counts,
    // with capitals first: "Zed" sorts before "apple".
    const std::vector<Code> sorted = {Code(Brand("Apple"), 72), Code(Brand("Apple"), 160),
                                      Code(Brand("JoyPixels"), 72), Code(Brand("OpenMoji"), 36),
                                      Code(Brand("Zed"), 500), Code(Brand("apple"), 1)};
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
        EXPECT_LT(sorted[i], sorted[i + 1]) << sorted[i].value();
        EXPECT_GT(sorted[i + 1], sorted[i]);
    }
    // Canonically equal names are one brand.
    EXPECT_EQ(Code(Brand("Caf\u00e9"), 1), Code(Brand("Cafe\u0301"), 1));
    // Equal codes must hash alike, or an unordered container could hold both spellings of the same
    // brand.
    EXPECT_EQ(std::hash<Code>{}(Code(Brand("Caf\u00e9"), 1)), std::hash<Code>{}(Code(Brand("Cafe\u0301"), 1)));
}

TEST(EmojiTypeTest, identityIsTheCodeAlone) {
    const EmojiType a(Code(Brand("Apple"), 160), bvtest::FakeAssetSource("a", {EmojiIdentifier({0x1F600})}));
    const EmojiType b(Code(Brand("Apple"), 160), bvtest::FakeAssetSource("b", {}));
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<EmojiType>{}(a), std::hash<EmojiType>{}(b));
    // The height serves as both sides of a square, here 160 by 160.
    EXPECT_EQ(a.size(), cg::Size(160, 160));
    EXPECT_EQ(a.description(), "EmojiType(Apple_160)");
    EXPECT_EQ(a.desc(), "Apple_160-#1");
    EXPECT_EQ(a.source().info(), "Fake a");
    EXPECT_TRUE(EmojiType::Sort::byBrandAndSize(EmojiType(Code(Brand("Apple"), 72), bvtest::FakeAssetSource("c", {})), a));
}

namespace {

class Collection : public EmojiUtilizer {
public:
    Collection(bool skintonize, EmojiSet emojis) : skintonize_(skintonize), emojis_(std::move(emojis)) {}
    bool utilizer_doesSkintonize() const override { return skintonize_; }
    EmojiSet utilizer_gatherAll_rawUnskintonized() const override { return emojis_; }

private:
    bool skintonize_;
    EmojiSet emojis_;
};

// Builds the five variants of a base, one for each modifier from U+1F3FB to U+1F3FF. The base
// without a modifier is not in the set, which matches what widening returns.
EmojiSet toned(std::uint32_t base) {
    EmojiSet out;
    for (std::uint32_t t = 0x1F3FB; t <= 0x1F3FF; ++t) out.insert(Emoji(UInt32s{base, t}));
    return out;
}

}  // namespace

TEST(EmojiUtilizerTest, widensSkinTonesOnlyWhenAsked) {
    const Emoji plain(UInt32s{0x1F44D});
    const Emoji medium(UInt32s{0x1F44D, 0x1F3FD});
    EXPECT_EQ(Collection(true, {plain}).utilizer_gatherAll(), EmojiSet{plain});
    // One toned emoji stands for the whole family of five, while the plain thumb above has no
    // modifier to replace and stays alone.
    EXPECT_EQ(Collection(true, {medium}).utilizer_gatherAll(), toned(0x1F44D));
    EXPECT_EQ(Collection(false, {medium}).utilizer_gatherAll(), EmojiSet{medium});

    // Two different modifiers: five variants, each one tone throughout.
    const Emoji mixed(UInt32s{0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF});
    const auto widened = Collection(true, {mixed}).utilizer_gatherAll();
    EXPECT_EQ(widened.size(), 5u);
    EXPECT_FALSE(widened.contains(mixed));
    // In this seven-scalar sequence the modifiers sit at indexes 1 and 6, after the two person
    // scalars; the joiners and the handshake lie between.
    for (const auto& e : widened) EXPECT_EQ(e.uint32s()[1], e.uint32s()[6]);
}
