/*
 * Checks a drama from its text to its use: actor text is split at commas into emoji, groups of
 * alternatives and commands, a JSON file is decoded into a drama and written back, and the drama
 * then resolves its groups or gathers its emoji. Parsing accepts several spellings of a command
 * but writing uses one, so many checks compare the text read with the text written. Equality rests
 * on the code alone, so content has to be compared through the actors or the JSON.
 */
#include "Emojis/EmojiDrama.h"

#include "QuillmarkAll/foundation/QuilCodable.h"

#include <gtest/gtest.h>

#include <set>

using namespace emojis;
using Actor = EmojiDrama::Actor;
using Kind = EmojiDrama::Actor::Kind;
using Command = EmojiDrama::Command;
using Speed = EmojiDrama::Speed;

namespace {

// Goes through JSON text rather than handing over the object, so each test takes the whole path
// from text to drama.
EmojiDrama read(const nlohmann::json& json) {
    return qm::quilDecode<EmojiDrama>(json.dump(), qm::QuilDecodableStyle::plain);
}

// Joins with bare commas, the separator the parser splits at, so a parsed list can be compared
// with its written form.
std::string actorText(const std::vector<Actor>& actors) {
    std::string text;
    for (std::size_t i = 0; i < actors.size(); ++i) text += (i ? "," : "") + actors[i].string();
    return text;
}

}  // namespace

TEST(EmojiDramaTest, parsesTheActorText) {
    struct Case {
        const char* text;
        std::vector<Kind> kinds;
        // Differs from the input where a command has several spellings: _ comes back as w, and l
        // as ←.
        const char* written;
    };
    // A command must match its part exactly: " u" with its space, a capital W and an arrow
    // followed by U+FE0F are kept as emoji. A bracket that is never closed is no group either, so
    // "[😀" becomes one plain emojiActor.
    const Case cases[] = {
        {"😀,_,→", {Kind::emojiActor, Kind::commandActor, Kind::commandActor}, "😀,w,→"},
        {"[😃|😄],l", {Kind::emojiActors, Kind::commandActor}, "[😃|😄],←"},
        {"😀, u", {Kind::emojiActor, Kind::emojiActor}, "😀, u"},
        {"W,\u2190\uFE0F", {Kind::emojiActor, Kind::emojiActor}, "W,\u2190\uFE0F"},
        {"[],[😀", {Kind::emojiActors, Kind::emojiActor}, "[],[😀"},
        {"r,u,d,x,↻,↺", {Kind::commandActor, Kind::commandActor, Kind::commandActor, Kind::commandActor, Kind::commandActor, Kind::commandActor},
         "→,↑,↓,x,↻,↺"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto actors = Actor::parseActors(c.text);
        std::vector<Kind> kinds;
        for (const auto& a : actors) kinds.push_back(a.kind());
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(actorText(actors), c.written);
    }
    const auto empty = Actor::parseActors("[],x");
    // Empty brackets still yield one alternative, an emoji without scalars, so the group's list is
    // not empty.
    ASSERT_EQ(empty[0].emojis().size(), 1u);
    EXPECT_TRUE(empty[0].emojis()[0].uint32s().empty());
    EXPECT_EQ(Actor::parseActors("_,w")[0], Actor::commandActor(Command::wait));
    EXPECT_NE(Actor::parseActors("😀")[0], Actor::parseActors("😃")[0]);
}

TEST(EmojiDramaTest, countsActorsAndEmojiActors) {
    const EmojiDrama drama(EmojiDramaCode("d"), "[😃|😄],l", Speed::every2);
    EXPECT_EQ(drama.count(), 2);
    // The group counts as one emoji actor despite its two alternatives, and the command l is left
    // out, so 2 actors give 1 emoji actor.
    EXPECT_EQ(drama.countEmojiActors(), 1);
    EXPECT_EQ(drama.durationPerEmojiInTicks(), 120);
    EXPECT_EQ(drama.info(), "Drama d");
}

TEST(EmojiDramaTest, speedsAndCommandsByNameAndValue) {
    // Speed names match in any mix of upper and lower case, while the command letters below do
    // not: d is a command and D is none.
    EXPECT_EQ(EmojiDrama::speedFrom("EveryHalf"), Speed::everyHalf);
    EXPECT_EQ(EmojiDrama::speedFrom("EVERY10"), Speed::every10);
    EXPECT_FALSE(EmojiDrama::speedFrom("every3"));
    EXPECT_EQ(EmojiDrama::speedFromRawValue(5), Speed::every5Ticks);
    EXPECT_FALSE(EmojiDrama::speedFromRawValue(3));
    EXPECT_EQ(EmojiDrama::caseName(Speed::everyQuarter), "everyQuarter");
    EXPECT_EQ(EmojiDrama::commandFromRawValue("moveToRandomDirection_Keeping"), Command::moveToRandomDirection_Keeping);
    // x is a command in actor text but not a raw value. Raw values are the long names such as
    // moveLeft, so the two lookups are not interchangeable.
    EXPECT_FALSE(EmojiDrama::commandFromRawValue("x"));
    EXPECT_EQ(EmojiDrama::commandFrom("d"), Command::moveDown);
    EXPECT_FALSE(EmojiDrama::commandFrom("D"));
    EXPECT_EQ(EmojiDrama::writtenCharacter(Command::moveCounterClockwise), "↺");
    EXPECT_EQ(EmojiDrama::rawValue(Command::moveLeft), "moveLeft");
}

TEST(EmojiDramaTest, readsAndWritesTheFile) {
    const auto drama = read({{"code", "c"}, {"actors", "😀,_,→"}, {"speed", "EveryHalf"}, {"extra", 1}});
    EXPECT_EQ(drama.speed(), Speed::everyHalf);
    // A missing spanFactor reads as 1.0, and that default is not written back; the unknown key
    // extra is ignored on reading and lost on writing.
    EXPECT_EQ(drama.spanFactor(), 1.0);
    EXPECT_FALSE(drama.averageNumberOfRepetitions());
    EXPECT_EQ(drama.toJson(), (nlohmann::json{{"code", "c"}, {"actors", "😀,w,→"}, {"speed", "everyHalf"}}));

    const auto full = read({{"code", "c"},
                            {"actors", "😀,x"},
                            {"speed", "every1"},
                            {"averageNumberOfRepetitions", 0},
                            {"spanFactor", 2.5},
                            {"finishWhenMovedOffOfScreen", true},
                            {"randomizeActors", false},
                            {"randomizeSkinTones", nullptr}});
    // Decoding keeps a 0 as it is, and writing keeps it too, so 0 stays distinct from a missing
    // value. A flag that is false or null leaves no key in the output.
    EXPECT_EQ(full.averageNumberOfRepetitions(), 0);
    const auto written = full.toJson();
    EXPECT_EQ(written["averageNumberOfRepetitions"], 0);
    EXPECT_EQ(written["spanFactor"], 2.5);
    EXPECT_EQ(written["finishWhenMovedOffOfScreen"], true);
    EXPECT_FALSE(written.contains("randomizeActors"));
    EXPECT_FALSE(written.contains("randomizeSkinTones"));
    EXPECT_EQ(actorText(read(written).actors()), "😀,x");
}

TEST(EmojiDramaTest, refusesBrokenFiles) {
    // Each entry breaks one thing in an otherwise acceptable file: no comma in the actors, an
    // unknown speed, a missing required key, or a value of the wrong type. So 1.5 is refused
    // rather than rounded, and 1 does not pass for true.
    const nlohmann::json broken[] = {
        {{"code", "c"}, {"actors", "😀"}, {"speed", "every1"}},
        {{"code", "c"}, {"actors", "😀,_"}, {"speed", "every3"}},
        {{"code", "c"}, {"actors", "😀,_"}},
        {{"actors", "😀,_"}, {"speed", "every1"}},
        {{"code", "c"}, {"speed", "every1"}},
        {{"code", 5}, {"actors", "😀,_"}, {"speed", "every1"}},
        {{"code", "c"}, {"actors", "😀,_"}, {"speed", "every1"}, {"spanFactor", "2"}},
        {{"code", "c"}, {"actors", "😀,_"}, {"speed", "every1"}, {"averageNumberOfRepetitions", 1.5}},
        {{"code", "c"}, {"actors", "😀,_"}, {"speed", "every1"}, {"randomizeActors", 1}},
    };
    for (const auto& json : broken) {
        SCOPED_TRACE(json.dump());
        EXPECT_THROW(read(json), ns::DecodingError);
    }
}

TEST(EmojiDramaTest, singularizedChoosesAnAlternativeEachTime) {
    const EmojiDrama drama(EmojiDramaCode("s"), "🙂,[😃|😄],→", Speed::every1, 3);
    std::set<std::string> seen;
    // If both alternatives are equally likely and the draws independent, 64 draws miss one of them
    // with a chance of 2 in 2^64, so a failure here is not bad luck.
    for (int i = 0; i < 64; ++i) {
        const auto one = drama.singularized();
        ASSERT_EQ(one.count(), 3);
        EXPECT_EQ(one.actors()[0], drama.actors()[0]);
        EXPECT_EQ(one.actors()[2], drama.actors()[2]);
        ASSERT_EQ(one.actors()[1].kind(), Kind::emojiActor);
        seen.insert(one.actors()[1].string());
        EXPECT_EQ(one.averageNumberOfRepetitions(), 3);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"😃", "😄"}));
}

TEST(EmojiDramaTest, gathersItsEmojiWithOrWithoutTones) {
    EmojiDrama drama(EmojiDramaCode("t"), "👋🏽,[⚽|🏀],_", Speed::every1);
    EXPECT_EQ(drama.utilizer_gatherAll(), (EmojiSet{Emoji("👋🏽"), Emoji("⚽"), Emoji("🏀")}));
    drama.setRandomizeSkinTones(true);
    const auto all = drama.utilizer_gatherAll();
    // The hand is replaced by its five toned forms and the two balls stay single, 5 + 2 = 7; the
    // command _ adds nothing.
    EXPECT_EQ(all.size(), 7u);
    for (const char* tone : {"👋🏻", "👋🏼", "👋🏽", "👋🏾", "👋🏿"}) EXPECT_TRUE(all.contains(Emoji(tone))) << tone;
    EXPECT_EQ(EmojiDrama(EmojiDramaCode("one"), "⚽,_", Speed::every1).description(), "EmojiDrama(code=one, emojis=⚽)");
}

TEST(EmojiDramaTest, identityIsTheCode) {
    const EmojiDrama a(EmojiDramaCode("x"), "😀,_", Speed::every1);
    const EmojiDrama b(EmojiDramaCode("x"), "🐶,→", Speed::everyTick);
    // Actors and speed differ on purpose. The hash has to follow the same rule as equality, or a
    // hash container could hold both dramas.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<EmojiDrama>{}(a), std::hash<EmojiDrama>{}(b));
    EXPECT_LT(EmojiDramaCode("a"), EmojiDramaCode("b"));
}
