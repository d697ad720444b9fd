/*
 * Pins down the behaviour of Base3, an emoji with its kind, status, versions and names, as a value
 * that is built, written as text or JSON, read back, compared and sorted. The kind decides how
 * many emojis a base stands for and is itself written as text, which Kind::fromText reads again.
 * Equality and hashing look at the emoji text alone, so the tests compare the other fields
 * separately wherever they matter. Malformed values end in BaseListError, while absent keys and
 * wrong JSON types surface as nlohmann exceptions.
 */
#include "Emojis/Base3.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// The defaults describe a plain, fully qualified emoji of version 13.0, so a test names just the
// fields it is about.
Base3 base(const char* text, const char* name = "name", Base3::Kind kind = Base3::Kind::unfancy(),
           std::vector<std::int64_t> versions = {130}) {
    return Base3(std::move(kind), text, name, Base3::Status::fullyQualified, std::move(versions), "Group", "subgroup");
}

// Two hands, each followed by a skin tone and linked by a zero-width joiner. The sixPlusTwenty
// kind carries such a sequence as its pattern for pairs with two different tones.
const UInt32s handshakeTemplate{0x1FAF1, 0x1F3FB, 0x200D, 0x1FAF2, 0x1F3FC};

}  // namespace

TEST(Base3Test, keepsDistinctVersionsAscending) {
    // The constructor sorts the versions and removes duplicates, so 130, 60, 130 is kept as 60,
    // 130. An empty list breaks its precondition and stops the process.
    const auto b = base("👋", "Waving Hand", Base3::Kind::sixer(), {130, 60, 130});
    EXPECT_EQ(b.versions(), (std::vector<std::int64_t>{60, 130}));
    EXPECT_EQ(b.emojiCount(), 6);
    EXPECT_DEATH(base("👋", "x", Base3::Kind::unfancy(), {}), "at least one version");
}

TEST(Base3Test, writesItsTextForms) {
    const auto grinning = base("😀");
    EXPECT_EQ(grinning.hex(), "1f600");
    EXPECT_EQ(grinning.hex_bracketed(), "[1F600]");
    EXPECT_EQ(grinning.description(), "Base(😀, 1f600)");
    EXPECT_EQ(grinning.desc(), "😀 [1F600]");
    const auto keycap = base("#️⃣");
    EXPECT_EQ(keycap.hex(), "23-fe0f-20e3");
    EXPECT_EQ(keycap.uint32s(), (UInt32s{0x23, 0xFE0F, 0x20E3}));
    // The identifier leaves out the variation selector U+FE0F, while the scalars of the base keep
    // it.
    EXPECT_EQ(keycap.uint32s_emoji().eid().uint32s(), (UInt32s{0x23, 0x20E3}));
}

TEST(Base3Test, describesKinds) {
    struct Case {
        Base3::Kind kind;
        int count, sortIndex;
        const char *code, *text;
    };
    // The counts are one neutral form plus the variants: five tones give 1 + 5 = 6, and the
    // two-person kinds 1 + 5 * 5 = 26. sixPlusTwenty splits the same 26 into six forms with one
    // tone or none and twenty with differing tones.
    const Case cases[] = {
        {Base3::Kind::unfancy(), 1, 1, " ", "unfancy"},
        {Base3::Kind::sixer(), 6, 2, "6", "sixer"},
        {Base3::Kind::sixPlusTwenty(handshakeTemplate), 26, 3, "6+20", "sixPlusTwenty_1faf1-1f3fb-200d-1faf2-1f3fc"},
        {Base3::Kind::twentySix(), 26, 4, "26", "twentySix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.kind.count(), c.count);
        EXPECT_EQ(c.kind.sortIndex(), c.sortIndex);
        EXPECT_EQ(c.kind.code(), c.code);
        EXPECT_EQ(c.kind.description(), c.text);
        EXPECT_EQ(Base3::Kind::fromText(c.text), c.kind);
        EXPECT_EQ(c.kind.isSixPlusTwenty(), c.sortIndex == 3);
    }
    // Hex digits are read in either case, although description() writes them in lower case.
    EXPECT_EQ(Base3::Kind::fromText("sixPlusTwenty_1FAF1-1F3FB-200D-1FAF2-1F3FC"), Base3::Kind::sixPlusTwenty(handshakeTemplate));
    EXPECT_EQ(Base3::Kind::fromText("singleSkinTone"), Base3::Kind::sixer());
    // The pattern is part of the kind's identity, so two sixPlusTwenty kinds with different
    // patterns are not equal.
    EXPECT_NE(Base3::Kind::sixPlusTwenty({1, 2}), Base3::Kind::sixPlusTwenty({1, 3}));
    // The kind names are case-sensitive, and the pattern must have at least one number and no
    // empty part after a hyphen.
    for (const char* bad : {"Sixer", "sixPlusTwenty_", "sixPlusTwenty_1f3fb-", "sixPlusTwenty_zz", "twentysix", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Base3::Kind::fromText(bad), BaseListError);
    }
}

TEST(Base3Test, mapsStatuses) {
    EXPECT_EQ(Base3::statusFromRawValue("component"), Base3::Status::component);
    // Raw values must match exactly. An unknown one gives an empty optional here, while fromJson
    // turns an unknown status into an exception.
    EXPECT_FALSE(Base3::statusFromRawValue("Component"));
    EXPECT_EQ(Base3::code(Base3::Status::fullyQualified), "fq");
    EXPECT_EQ(Base3::code(Base3::Status::component), "c");
    EXPECT_EQ(Base3::status_emojiInfo(Base3::Status::component), EmojiInfo3::Status::component);
}

TEST(Base3Test, writesJsonOnlyWithTheKeysThatDiffer) {
    const auto plain = base("😀", "Grinning Face", Base3::Kind::unfancy(), {10});
    const auto json = plain.toJson();
    // The defaults, unfancy and fullyQualified, are left out when writing. fromJson has to fill in
    // the same two for absent keys, or a round trip would change the base.
    EXPECT_FALSE(json.contains("kind"));
    EXPECT_FALSE(json.contains("status"));
    EXPECT_EQ(json.at("scalars"), "1f600");
    EXPECT_EQ(json.at("versions"), "10");
    const Base3 component(Base3::Kind::unfancy(), "🏻", "Light Skin Tone", Base3::Status::component, {10}, "Component", "skin-tone");
    EXPECT_EQ(component.toJson().at("status"), "component");
    EXPECT_EQ(base("🧑‍🤝‍🧑", "People Holding Hands", Base3::Kind::twentySix(), {130, 60}).toJson().at("kind"), "twentySix");
    // Versions are written as one comma-separated text in ascending order, because the constructor
    // has already sorted the 130 and 60.
    EXPECT_EQ(base("🧑‍🤝‍🧑", "x", Base3::Kind::twentySix(), {130, 60}).toJson().at("versions"), "60,130");
}

TEST(Base3Test, readsJson) {
    auto read = [](const char* text) { return Base3::fromJson(nlohmann::json::parse(text)); };
    const char* common = R"("string":"👋","scalars":"ignored","name":"Waving Hand","group":"G","subgroup":"s")";
    auto with = [&](const std::string& extra) { return "{" + std::string(common) + "," + extra + "}"; };

    EXPECT_EQ(read(with(R"("kind":"singleSkinTone","versions":"6")").c_str()).kind(), Base3::Kind::sixer());
    // A skinToneSupport flag overrides kind: true gives sixer and false gives unfancy, even next
    // to a twentySix. The kind is used only when the flag is absent.
    EXPECT_EQ(read(with(R"("skinToneSupport":true,"kind":"twentySix","versions":"6")").c_str()).kind(), Base3::Kind::sixer());
    EXPECT_EQ(read(with(R"("skinToneSupport":false,"kind":"twentySix","versions":"6")").c_str()).kind(), Base3::Kind::unfancy());
    EXPECT_EQ(read(with(R"("versions":"6")").c_str()).kind(), Base3::Kind::unfancy());
    // In the same way a single "version" text wins over the "versions" list.
    EXPECT_EQ(read(with(R"("version":"E13.0","versions":"60")").c_str()).versions(), (std::vector<std::int64_t>{130}));
    // Versions read from JSON keep the order of the text, unlike those given to the constructor in
    // keepsDistinctVersionsAscending.
    EXPECT_EQ(read(with(R"("versions":"130,60")").c_str()).versions(), (std::vector<std::int64_t>{130, 60}));
    EXPECT_EQ(read(with(R"("versions":"6")").c_str()).status(), Base3::Status::fullyQualified);
    EXPECT_EQ(read(with(R"("versions":"6","status":"component")").c_str()).status(), Base3::Status::component);
    // The scalars come from "string", whatever "scalars" says.
    EXPECT_EQ(read(with(R"("versions":"6")").c_str()).uint32s(), (UInt32s{0x1F44B}));

    const auto original = base("🤝", "Handshake", Base3::Kind::sixPlusTwenty(handshakeTemplate), {30, 140});
    const auto back = Base3::fromJson(original.toJson());
    // Equality covers the text alone, so this check would pass even if the kind, versions or name
    // had been lost. The three checks after it cover those.
    EXPECT_EQ(back, original);
    EXPECT_EQ(back.kind(), original.kind());
    EXPECT_EQ(back.versions(), original.versions());
    EXPECT_EQ(back.name(), "Handshake");

    for (const char* extra : {R"("versions":"6","kind":"nope")", R"("versions":"6,")", R"("versions":"x")",
                              R"("versions":"")", R"("version":"E1.x")", R"("versions":"6","status":"other")"}) {
        SCOPED_TRACE(extra);
        EXPECT_THROW(read(with(extra).c_str()), BaseListError);
    }
    // Here "scalars" is absent. The key is required even though its content is not used.
    EXPECT_THROW(read(R"({"string":"👋","name":"x","versions":"6","group":"G","subgroup":"s"})"), nlohmann::json::exception);
    EXPECT_THROW(read(with(R"("versions":6)").c_str()), nlohmann::json::exception);
    EXPECT_THROW(read(with(R"("versions":"6","skinToneSupport":"yes")").c_str()), nlohmann::json::exception);
}

TEST(Base3Test, convertsVersionTexts) {
    using namespace UnicodeVersionHelper;
    EXPECT_EQ(stringFrom(130), "E13.0");
    EXPECT_EQ(stringFrom(121), "E12.1");
    EXPECT_EQ(stringFrom(6), "E0.6");
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // The number is a version times ten, so 12.1 is 121 and a bare 13 is 130. A leading E or P is
    // dropped. Leading spaces and "inf", which common number parsers accept, are refused.
    const Case cases[] = {{"E13.0", 130}, {"12.1", 121}, {"E0.6", 6}, {"E0.7", 7}, {"P1.0", 10}, {"13", 130},
                          {"P0.6", 6},    {"E15.0", 150}, {"", std::nullopt}, {"E", std::nullopt},
                          {"E1.x", std::nullopt}, {" 13", std::nullopt}, {"Einf", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(intFrom(c.text), c.value);
    }
}

TEST(Base3Test, comparesByTextAlone) {
    EXPECT_EQ(base("👋", "one"), base("👋", "two"));
    // Values that compare equal must hash equally, otherwise unordered containers would keep both.
    EXPECT_EQ(std::hash<Base3>{}(base("👋", "one")), std::hash<Base3>{}(base("👋", "two")));
    EXPECT_LT(base("#️⃣"), base("😀"));
    // The order follows the scalars: U+0023 comes before U+1F44B, which comes before U+1F600.
    EXPECT_LT(base("👋"), base("😀"));
}

TEST(Base3Test, sortsByVersionsKindAndName) {
    const auto mixed = base("🤝", "Zebra", Base3::Kind::sixPlusTwenty(handshakeTemplate));
    const auto pair = base("🧑‍🤝‍🧑", "Apple", Base3::Kind::twentySix());
    // The kind's sort index, 3 against 4, outranks the names, which would put Apple before Zebra.
    EXPECT_TRUE(Base3::Sort::kind(mixed, pair));
    EXPECT_FALSE(Base3::Sort::kind(pair, mixed));
    const auto apple = base("🍎", "apple", Base3::Kind::sixer()), banana = base("🍌", "Banana", Base3::Kind::sixer());
    // With equal kinds the name decides, ignoring case. Compared byte by byte, "Banana" would come
    // first, as B is 0x42 and a is 0x61.
    EXPECT_TRUE(Base3::Sort::kind(apple, banana));
    EXPECT_TRUE(Base3::Sort::name(apple, banana));
    // An element must not sort before itself, since std::sort requires a strict order.
    EXPECT_FALSE(Base3::Sort::name(apple, apple));

    const auto both = base("😀", "b", Base3::Kind::unfancy(), {60, 130}), late = base("😃", "a", Base3::Kind::unfancy(), {130});
    // The lists 60, 130 and 130 differ in their first version, so the older one leads although its
    // name "b" is the later one.
    EXPECT_TRUE(Base3::Sort::versions(both, late));
    EXPECT_FALSE(Base3::Sort::versions(late, both));
    EXPECT_TRUE(Base3::Sort::versions(base("😀", "x", Base3::Kind::unfancy(), {60}), late));
    EXPECT_TRUE(Base3::Sort::versions(base("😀", "a", Base3::Kind::unfancy(), {130}), base("😃", "b", Base3::Kind::unfancy(), {130})));
}
