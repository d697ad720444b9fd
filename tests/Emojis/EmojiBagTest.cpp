/*
 * Checks how a bag goes from its JSON record to the emoji it offers. Text is read into an
 * EmojiBagDto, which fills in defaults, splits the emoji at commas and can be written back. An
 * EmojiBag is built from the same values and applies the skin tone handling, after which previews,
 * gathered sets and text forms are taken from it. The expected lists hold exact emoji texts, so
 * selectors and tones count in every comparison made through texts().
 */
#include "Emojis/EmojiBag.h"

#include "QuillmarkAll/foundation/QuilCodable.h"

#include <gtest/gtest.h>

#include <set>

using namespace emojis;

namespace {

// Broken input leaves this function as an ns::DecodingError, which the test of refused records
// relies on.
EmojiBagDto read(const std::string& json) { return qm::quilDecode<EmojiBagDto>(json, qm::QuilDecodableStyle::plain); }

std::vector<std::string> texts(const std::vector<Emoji>& emojis) { return strings(emojis); }

}  // namespace

TEST(EmojiBagTest, readsTheFileWithItsDefaults) {
    // Unknown keys are passed over, so files with additional entries can still be read. Order,
    // handling and preview are optional and fall back to false, nune and absent.
    const auto d = read(R"({"code":"animals","emojis":"🐶,🐱","unknown":3})");
    EXPECT_EQ(d.code().value(), "animals");
    EXPECT_EQ(texts(d.emojis()), (std::vector<std::string>{"🐶", "🐱"}));
    EXPECT_FALSE(d.ordered());
    EXPECT_EQ(d.skinToneHandling(), EmojiBagSkinToneHandling::nune);
    EXPECT_FALSE(d.previewEmojis());
    EXPECT_EQ(d.description(), "EmojiBagDto(code:animals, emojis:🐶,🐱)");

    const auto full = read(R"({"code":"c","emojis":"👋🏽","ordered":true,"skinToneHandling":"expand","previewEmojis":"👋"})");
    EXPECT_TRUE(full.ordered());
    EXPECT_EQ(full.skinToneHandling(), EmojiBagSkinToneHandling::expand);
    EXPECT_EQ(texts(*full.previewEmojis()), (std::vector<std::string>{"👋"}));

    // An explicit null counts the same as a missing key.
    const auto nulls = read(R"({"code":"c","emojis":"a","ordered":null,"skinToneHandling":null,"previewEmojis":null})");
    EXPECT_FALSE(nulls.ordered());
    EXPECT_FALSE(nulls.previewEmojis());
}

TEST(EmojiBagTest, splitsAtEveryCommaWithoutTrimming) {
    // Each comma separates, whatever stands around it: a space stays part of the next emoji, two
    // commas in a row give an empty emoji between them, and an empty text gives one empty emoji
    // instead of none.
    struct Case {
        const char* emojis;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"😀, 😃", {"😀", " 😃"}},
        {"😀,,😃", {"😀", "", "😃"}},
        {",😀", {"", "😀"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emojis);
        const auto d = read(nlohmann::json{{"code", "c"}, {"emojis", c.emojis}}.dump());
        EXPECT_EQ(texts(d.emojis()), c.expected);
    }
    // An empty preview text is a list of one emoji without scalars.
    const auto d = read(R"({"code":"c","emojis":"😀","previewEmojis":""})");
    // An empty text is not the same as a missing key: the list is present and has one entry. Code
    // that looks at the first preview emoji has to expect one without scalars.
    ASSERT_TRUE(d.previewEmojis());
    ASSERT_EQ(d.previewEmojis()->size(), 1u);
    EXPECT_TRUE(d.previewEmojis()->front().uint32s().empty());
}

TEST(EmojiBagTest, refusesBrokenRecords) {
    // The cases are, in order, a missing code, missing emoji, a code that is a number, emoji given
    // as an array, an order flag given as text, an unknown handling, a preview that is a number
    // and a record that is not an object. The handling "nune" is refused because files use the raw
    // value, which is "none".
    const char* broken[] = {
        R"({"emojis":"😀"})",
        R"({"code":"c"})",
        R"({"code":1,"emojis":"😀"})",
        R"({"code":"c","emojis":["😀"]})",
        R"({"code":"c","emojis":"😀","ordered":"yes"})",
        R"({"code":"c","emojis":"😀","skinToneHandling":"nune"})",
        R"({"code":"c","emojis":"😀","previewEmojis":5})",
        R"(["code"])",
    };
    for (const char* json : broken) {
        SCOPED_TRACE(json);
        EXPECT_THROW(read(json), ns::DecodingError);
    }
}

TEST(EmojiBagTest, writesOnlyWhatDiffersFromTheDefaults) {
    const EmojiBagDto plain(EmojiBagCode("c"), {Emoji("😀"), Emoji("😃")}, std::nullopt, EmojiBagSkinToneHandling::nune, false);
    // The defaults are left out when writing, and reading puts them back, so a plain bag needs
    // just two keys.
    EXPECT_EQ(plain.toJson(), (nlohmann::json{{"code", "c"}, {"emojis", "😀,😃"}}));

    const EmojiBagDto full(EmojiBagCode("c"), {Emoji("👋🏽")}, std::vector<Emoji>{Emoji("👋"), Emoji("⚽")},
                           EmojiBagSkinToneHandling::randomize, true);
    const auto json = full.toJson();
    EXPECT_EQ(json, (nlohmann::json{{"code", "c"}, {"emojis", "👋🏽"}, {"ordered", true}, {"skinToneHandling", "randomize"},
                                    {"previewEmojis", "👋,⚽"}}));
    // Every field is compared by itself, because two bags count as equal by their code alone and
    // such a check would miss a lost field.
    const auto back = read(json.dump());
    EXPECT_EQ(back.code(), full.code());
    EXPECT_EQ(back.emojis(), full.emojis());
    EXPECT_EQ(back.previewEmojis(), full.previewEmojis());
    EXPECT_EQ(back.skinToneHandling(), full.skinToneHandling());
    EXPECT_TRUE(back.ordered());

    // The one exception: no emojis read back as one emoji without scalars.
    const EmojiBagDto empty(EmojiBagCode("e"), {}, std::nullopt, EmojiBagSkinToneHandling::nune, false);
    // An empty list is written as an empty text, and splitting that gives one empty piece, so the
    // size goes from 0 to 1 on the way.
    EXPECT_EQ(read(empty.toJson().dump()).emojis().size(), 1u);
}

TEST(EmojiBagTest, appliesTheSkinToneHandlingOnce) {
    const std::vector<Emoji> listed = {Emoji("👋🏽"), Emoji("⚽")};

    const EmojiBag kept(EmojiBagCode("n"), listed, std::nullopt, EmojiBagSkinToneHandling::nune, false);
    EXPECT_EQ(kept.emojis(), listed);
    EXPECT_FALSE(kept.utilizer_doesSkintonize());

    const EmojiBag expanded(EmojiBagCode("e"), listed, std::nullopt, EmojiBagSkinToneHandling::expand, false);
    // Expanding gives six entries for each listed emoji: the untoned form and the five tones,
    // whichever tone was listed. The ball has no tones and is repeated six times, so 2 emoji
    // become 12 and each keeps the same share of the bag.
    EXPECT_EQ(texts(expanded.emojis()),
              (std::vector<std::string>{"👋", "👋🏻", "👋🏼", "👋🏽", "👋🏾", "👋🏿", "⚽", "⚽", "⚽", "⚽", "⚽", "⚽"}));

    const EmojiBag randomized(EmojiBagCode("r"), listed, std::nullopt, EmojiBagSkinToneHandling::randomize, false);
    ASSERT_EQ(randomized.emojis().size(), 2u);
    // The tone is drawn at random, so only the hand itself and the presence of some tone can be
    // checked. The ball passes through unchanged.
    EXPECT_EQ(randomized.emojis()[0].uint32s()[0], 0x1F44Bu);
    EXPECT_TRUE(randomized.emojis()[0].containsSkinToneScalar());
    EXPECT_EQ(randomized.emojis()[1], Emoji("⚽"));
    EXPECT_TRUE(randomized.utilizer_doesSkintonize());
    // Its raw set keeps the listed forms, and the general gathering widens the toned one.
    EXPECT_EQ(randomized.utilizer_gatherAll_rawUnskintonized(), (EmojiSet{Emoji("👋🏽"), Emoji("⚽")}));
    EXPECT_EQ(randomized.utilizer_gatherAll().size(), 6u);
}

TEST(EmojiBagTest, keepsRepeatsInItsListAndOneInItsSet) {
    const EmojiBag bag(EmojiBagCode("d"), {Emoji("😀"), Emoji("😀")}, std::vector<Emoji>{}, EmojiBagSkinToneHandling::nune, false);
    EXPECT_EQ(bag.emojis().size(), 2u);
    // The list keeps repeats, so a bag may name an emoji twice to give it more weight, but the set
    // built from it holds each emoji once.
    EXPECT_EQ(bag.rawUnskintonized().size(), 1u);
    EXPECT_FALSE(bag.previewEmojis()) << "an empty preview list is stored as absent";
}

TEST(EmojiBagTest, previewTakesAllowedEmojiInOrder) {
    std::vector<Emoji> eight;
    for (const char* e : {"😀", "😃", "😄", "😁", "😆", "😅", "🤣", "😂"}) eight.emplace_back(e);
    const EmojiBag bag(EmojiBagCode("p"), eight, std::nullopt, EmojiBagSkinToneHandling::nune, false);
    const auto all = [](const EmojiIdentifier&) { return true; };
    EXPECT_EQ(texts(bag.evaluatePreviewEmojis(5, all)), (std::vector<std::string>{"😀", "😃", "😄", "😁", "😆"}));
    // A count of zero or below gives an empty preview, not an error.
    EXPECT_TRUE(bag.evaluatePreviewEmojis(0, all).empty());
    EXPECT_TRUE(bag.evaluatePreviewEmojis(-3, all).empty());

    const std::unordered_set<EmojiIdentifier> three = {Emoji("😂").eid(), Emoji("😄").eid(), Emoji("😅").eid()};
    const auto some = [&](const EmojiIdentifier& eid) { return three.contains(eid); };
    // The filter works before the count does. Two of the three permitted emoji stand sixth and
    // eighth in the bag, yet a preview of five still finds them. They come in the order of the
    // bag, since the set has none of its own.
    EXPECT_EQ(texts(bag.evaluatePreviewEmojis(5, some)), (std::vector<std::string>{"😄", "😅", "😂"}));

    const EmojiBag withPreview(EmojiBagCode("p"), eight, std::vector<Emoji>{Emoji("🐶")}, EmojiBagSkinToneHandling::nune, false);
    // A preview list of its own replaces the bag's emoji; the preview is not filled up from them,
    // even though five were asked for.
    EXPECT_EQ(texts(withPreview.evaluatePreviewEmojis(5, all)), (std::vector<std::string>{"🐶"}));
}

TEST(EmojiBagTest, previewRetonesOnlyBagsThatHandleTones) {
    // Thirty equal entries make any change of tone visible, since a preview that leaves tones
    // alone must return the same hand each time.
    const std::vector<Emoji> hands(30, Emoji("👋🏽"));
    const auto all = [](const EmojiIdentifier&) { return true; };
    const EmojiBag kept(EmojiBagCode("n"), hands, std::nullopt, EmojiBagSkinToneHandling::nune, false);
    for (const auto& e : kept.evaluatePreviewEmojis(30, all)) EXPECT_EQ(e, Emoji("👋🏽"));

    // The hands are given as the preview list too, so this also covers retoning a preview of its
    // own, not just the bag's emoji.
    const EmojiBag randomized(EmojiBagCode("r"), hands, hands, EmojiBagSkinToneHandling::randomize, false);
    std::set<UInt32s> seen;
    for (const auto& e : randomized.evaluatePreviewEmojis(30, all)) seen.insert(e.uint32s());
    // The tones are random, so the test asks only for more than one. With even draws, thirty equal
    // results would have a chance of one in 5 to the power of 29.
    EXPECT_GT(seen.size(), 1u) << "thirty fresh draws of five tones";
}

TEST(EmojiBagTest, textFormsAndIdentityByCode) {
    const EmojiBag bag(EmojiBagCode("b"), {Emoji("⚽")}, std::nullopt, EmojiBagSkinToneHandling::nune, true);
    EXPECT_EQ(bag.info(), "Bag b");
    EXPECT_EQ(bag.description(), "EmojiBag(code:b, emojis:⚽)");
    EXPECT_EQ(bag.desc(), "EmojiBag(code:b, ordered:true, skinToneHandling: nune, emojis:⚽)");
    // The longest form adds the number of emoji and the scalars of each in hexadecimal, so forms
    // that look alike can be told apart in a log.
    EXPECT_EQ(bag.desc_verbose(), "EmojiBag(code:b, ordered:true, skinToneHandling: nune) with #1 emojis:\n   ⚽ [26BD]");

    const EmojiBag other(EmojiBagCode("b"), {Emoji("🐶")}, std::nullopt, EmojiBagSkinToneHandling::expand, false);
    // The bags share nothing but their code, yet they are equal and hash alike. A set or map of
    // bags therefore keeps one for each code, whatever the contents.
    EXPECT_EQ(bag, other);
    EXPECT_EQ(std::hash<EmojiBag>{}(bag), std::hash<EmojiBag>{}(other));
    // Ordering goes by code as well, and the underscore puts private bags before those that start
    // with a lower-case letter.
    EXPECT_LT(EmojiBag(EmojiBagCode("_x"), {}, std::nullopt, EmojiBagSkinToneHandling::nune, false), bag);

    // The two names must not be mixed up: caseName() is used for descriptions, as in desc() above,
    // while rawValue() is the one that files hold.
    EXPECT_EQ(caseName(EmojiBagSkinToneHandling::nune), "nune");
    EXPECT_EQ(rawValue(EmojiBagSkinToneHandling::nune), "none");
    EXPECT_EQ(emojiBagSkinToneHandlingFrom("randomize"), EmojiBagSkinToneHandling::randomize);
    // Raw values are matched exactly, with upper and lower case told apart, and an unknown text
    // gives no value.
    EXPECT_FALSE(emojiBagSkinToneHandlingFrom("Randomize"));
    EXPECT_TRUE(EmojiBagCode("_foreground").isPrivate());
    EXPECT_FALSE(EmojiBagCode("animals").isPrivate());
}
