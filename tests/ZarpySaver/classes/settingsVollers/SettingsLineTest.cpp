// Settings lines, their element records and text forms, and the emoji tile heights.
#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace saver {
namespace {

// The key is worked out when asked for, not stored at construction: "Speckle" and "size" join with
// an underscore, and once the builder sets code to "count" the same call gives "Speckle_count". A
// line with nothing filled in still describes itself, with empty parentheses.
TEST(SettingsLineTest, startsEmptyAndTheBuilderMayChangeAnything) {
    const SettingsLine bare("Speckle", "size", SettingsLineType::slider_Int);
    EXPECT_EQ(bare.key(), "Speckle_size");
    EXPECT_EQ(bare.description(), "SettingsLine()");
    EXPECT_FALSE(bare.hiddenTitle);
    EXPECT_FALSE(bare.glueSide.has_value());
    EXPECT_FALSE(bare.slider_Int_defaultValue.has_value());
    EXPECT_TRUE(bare.titles.empty());

    int calls = 0;
    const SettingsLine built("Speckle", "size", SettingsLineType::slider_Int, [&](SettingsLine& line) {
        // Counting the calls shows that the constructor itself runs the builder, exactly once. The
        // line is const afterwards, so the builder is the place to fill it in.
        ++calls;
        line.code = "count";
        line.slider_Int_defaultValue = 7;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(built.key(), "Speckle_count");
    EXPECT_EQ(built.description(), "SettingsLine(slider_Int_defaultValue=7)");
}

// The assignments below run in a different order from the expected text, so the order has to come
// from description() itself. The hidden title, height and glue side are set too, yet they do not
// appear in the text.
TEST(SettingsLineTest, describesOnlyWhatItHoldsInFieldOrder) {
    const SettingsLine line("Global", "mixed", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        l.hiddenTitle = true;
        l.height = 200;
        l.glueSide = GlueSide::left;
        l.textField_DefaultValue = "hello";
        // Floating-point fields keep a decimal part, so the integer 1 assigned here prints as 1.0.
        // The float 0.1f further down prints as 0.1, without the extra digits that widening it to
        // double would show.
        l.slider_Double_minValue = 1;
        l.slider_Double_defaultValue = 0.1;
        l.checkbox_defaultValues = {true, false};
        l.multiSelect_defaultValues = {"a", "b"};
        l.popUpButton_IntBacked_values = {{1, "60 FPS", false}, {2, "30 FPS", true}};
        l.popUpButton_IntBacked_defaultValue = 1;
        l.floatArrayBacked_values = {{0.1f, "slow"}};
        l.floatArrayBacked_defaultValue = 2.0f;
        l.intArrayBacked_values = {{30, "0.5s"}};
        l.titles = {"one", "two"};
        l.suffix = "px";
        l.multiSelect_entries.emplace_back("cats", true, ns::AttributedString("Cats"), false);
    });
    // The same comma and space separate fields and the items inside a list, as in "titles=one,
    // two, intArrayBacked_values=...". The text is therefore for reading and cannot be split back
    // into fields reliably.
    EXPECT_EQ(line.description(),
              "SettingsLine(suffix=px, titles=one, two, intArrayBacked_values=SliderElement(30, 0.5s), "
              "floatArrayBacked_values=SliderElement(0.1, slow), floatArrayBacked_defaultValue=2.0, "
              "popUpButton_IntBacked_values=PopUpButtonElement<Int>(1,60 FPS,false), "
              "PopUpButtonElement<Int>(2,30 FPS,true), popUpButton_IntBacked_defaultValue=1, "
              "multiSelect_entries=MultiSelectViewEntry(cats, true), multiSelect_defaultValues=a, b, "
              "checkbox_defaultValues=true, false, slider_Double_minValue=1.0, slider_Double_defaultValue=0.1, "
              "textField_DefaultValue=hello)");
}

TEST(SettingsLineTest, elementTexts) {
    // The extra parentheses around each element are needed because the preprocessor does not treat
    // braces as grouping, and the commas inside would split the macro's arguments.
    EXPECT_EQ((PopUpButtonElement<std::string>{"Apple", "Apple", false}).description(),
              "PopUpButtonElement<String>(Apple,Apple,false)");
    EXPECT_EQ((PopUpButtonElement<Int>{3600, "Every minute", true}).description(),
              "PopUpButtonElement<Int>(3600,Every minute,true)");
    EXPECT_EQ((SliderElement<Int>{-1000, "NULL"}).description(), "SliderElement(-1000, NULL)");
    EXPECT_EQ((SliderElement<float>{1.5f, "x"}).description(), "SliderElement(1.5, x)");
}

// Two levels are checked: the push_back shows that the vectors are separate, and setSelected shows
// that the entries inside them are. Entries held through shared pointers would pass the first
// check and fail the second.
TEST(SettingsLineTest, copiesAreIndependent) {
    SettingsLine a("Global", "bags", SettingsLineType::multiSelect, [](SettingsLine& l) {
        l.multiSelect_defaultValues = {"a"};
        l.multiSelect_entries.emplace_back("a", false, ns::AttributedString("A"), false);
    });
    SettingsLine b = a;
    b.multiSelect_defaultValues.push_back("b");
    b.multiSelect_entries[0].setSelected(true);
    EXPECT_EQ(a.multiSelect_defaultValues.size(), 1u);
    EXPECT_FALSE(a.multiSelect_entries[0].selected());
}

TEST(GlueSideTest, comparesAndHashesByCase) {
    // Five initialisers with left given twice leave four members, which needs equal cases to have
    // equal hashes and to compare equal.
    const std::unordered_set<GlueSide> sides{GlueSide::left, GlueSide::right, GlueSide::both, GlueSide::none,
                                             GlueSide::left};
    EXPECT_EQ(sides.size(), 4u);
    EXPECT_NE(GlueSide::left, GlueSide::right);
}

// Heights round up to the next case: 40 still fits tiny, 41 moves on to smaller, and 201 passes
// large at 200 and gives huge. Zero and negative heights end at tiny, and anything above 240 stays
// at huge, so a number always gives a result here.
TEST(EmojiHeidthTest, fromHeidthTakesTheFirstCaseAtLeastAsHigh) {
    struct Case { std::int64_t heidth; EmojiHeidth::Value expected; };
    const Case cases[] = {
        {-5, EmojiHeidth::tiny},    {0, EmojiHeidth::tiny},        {40, EmojiHeidth::tiny},
        {41, EmojiHeidth::smaller}, {160, EmojiHeidth::original},  {161, EmojiHeidth::large},
        {200, EmojiHeidth::large},  {201, EmojiHeidth::huge},      {240, EmojiHeidth::huge},
        {1000, EmojiHeidth::huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heidth);
        const auto h = EmojiHeidth::from(c.heidth);
        // This must be an ASSERT, because the next line dereferences the optional. A failure ends
        // the whole test, and the trace names the height that caused it.
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(*h, c.expected);
    }
    ASSERT_EQ(EmojiHeidth::allCases.size(), 7u);
    EXPECT_EQ(EmojiHeidth::allCases.front(), EmojiHeidth::tiny);
    EXPECT_EQ(EmojiHeidth(EmojiHeidth::huge).heidth(), 240);
}

// The whole text must be one integer with at most one sign; spaces, units and a lone sign give no
// result. A number beyond 64 bits is refused, not clamped to huge. Accepted text then rounds up
// like a plain height, so "100" gives medium and "-20" gives tiny.
TEST(EmojiHeidthTest, fromTextReadsDecimalIntegersOnly) {
    struct Case { std::optional<std::string> text; std::optional<EmojiHeidth::Value> expected; };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {" 160", std::nullopt},
        {"160px", std::nullopt},
        {"large", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"160", EmojiHeidth::original},
        {"+160", EmojiHeidth::original},
        {"-20", EmojiHeidth::tiny},
        {"100", EmojiHeidth::medium},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<none>"));
        const auto h = EmojiHeidth::from(c.text);
        // Wrapping the value gives both arms of the conditional a common type, so one comparison
        // covers both a missing result and a wrong case.
        EXPECT_EQ(h ? std::optional<EmojiHeidth::Value>(*h) : std::nullopt, c.expected);
    }
}

}  // namespace
}  // namespace saver
