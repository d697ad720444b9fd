/*
 * Checks the colour helpers from construction to storage: reading hex text, numbers and component
 * texts, deriving lighter, mixed and contrasting colours, the named palette, and saving to user
 * defaults. Most numeric checks go through expectRgba, which reads a colour with qm::rgba and so
 * depends on the fixed answers that function gives to colours that are not RGB. The storage tests
 * each open a suite of their own through freshStore, which empties it first. Those that expect an
 * error line, or none, capture standard output around the single read they check.
 */
#include "QuillmarkAll/AppKitUIKit/Color+Colors.h"
#include "QuillmarkAll/AppKitUIKit/Color+Quillmark.h"
#include "QuillmarkAll/AppKitUIKit/Color+UserDefaults.h"

#include "foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ns::Color;

// Components are read back through qm::rgba, so a grey or catalogue colour shows that function's
// fixed answer here and not its own components. The tolerance of 1e-12 admits floating-point
// rounding only.
void expectRgba(const Color& c, double r, double g, double b, double a) {
    const auto v = qm::rgba(c);
    EXPECT_NEAR(v.r, r, 1e-12);
    EXPECT_NEAR(v.g, g, 1e-12);
    EXPECT_NEAR(v.b, b, 1e-12);
    EXPECT_NEAR(v.a, a, 1e-12);
}

TEST(ColorQuillmarkTest, hexTextReadsItsLow24Bits) {
    struct Case {
        const char* text;
        double r, g, b;
    };
    // The digits are read as one number and its low 24 bits are used. "#F80" is therefore
    // 0x000F80, giving 0, 15 and 128, and not the CSS shorthand for FF8800. "AAFF8000" loses its
    // top byte, a '#' is skipped wherever it stands, and text without hex digits gives black.
    const Case cases[] = {{"#FF8000", 1, 128.0 / 255, 0}, {"ff8000", 1, 128.0 / 255, 0}, {"#F80", 0, 15.0 / 255, 128.0 / 255},
                          {"##12#3456", 18.0 / 255, 52.0 / 255, 86.0 / 255}, {"xyz", 0, 0, 0},
                          {"AAFF8000", 1, 128.0 / 255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        expectRgba(*qm::colorWithHex(c.text), c.r, c.g, c.b, 1);
    }
}

TEST(ColorQuillmarkTest, constructorsFromNumbers) {
    // The top byte FF is dropped and does not become the alpha, which comes from the second
    // argument alone.
    expectRgba(*qm::colorWithRgb(0xFF123456, 0.5), 18.0 / 255, 52.0 / 255, 86.0 / 255, 0.5);
    expectRgba(*qm::colorWithRGBA255(255, 51, 0, 0.25), 1, 0.2, 0, 0.25);
    expectRgba(*qm::colorWithCmyk(0, 1, 1, 0), 1, 0, 0, 1);
    // Black ink alone scales all three components: (1 - 0) * (1 - 0.5) = 0.5.
    expectRgba(*qm::colorWithCmyk(0, 0, 0, 0.5), 0.5, 0.5, 0.5, 1);
    // The colour components count to 255 while alpha runs from 0 to 1, so 51 becomes 0.2 but 0.5
    // stays as it is.
    expectRgba(*qm::fromComponents({255, 0, 51, 0.5}), 1, 0, 0.2, 0.5);
    // Lab white is compared to within 1e-3 only, where the other constructors have to match to
    // 1e-12.
    const auto white = qm::rgba(*qm::colorWithCieLab(100, 0, 0, 1));
    EXPECT_NEAR(white.r, 1, 1e-3);
    EXPECT_NEAR(white.g, 1, 1e-3);
    EXPECT_NEAR(white.b, 1, 1e-3);
    expectRgba(*qm::colorWithHsba({0, 1, 1, 1}), 1, 0, 0, 1);
    // Hue is a fraction of a full turn, so 1/3 is 120 degrees, pure green, here at half
    // brightness.
    expectRgba(*qm::colorWithHsba({1.0 / 3, 1, 0.5, 1}), 0, 0.5, 0, 1);
}

TEST(ColorQuillmarkTest, rgbaHasFixedAnswers) {
    expectRgba(*Color::black(), 0, 0, 0, 0);  // the system black has alpha 0, as the library always answered
    expectRgba(*Color::white(), 1, 1, 1, 1);
    // A catalogue colour answers opaque red whatever its appearance holds, here a black with alpha
    // 0.85. A grey made with colorWithWhite gets the same answer.
    expectRgba(*Color::catalogColor("System", "labelColor", cg::Color(0, 0, 0, 0.85)), 1, 0, 0, 1);
    expectRgba(*Color::colorWithWhite(0.5, 1), 1, 0, 0, 1);  // grey is not RGB
    expectRgba(*Color::colorWithRed(0, 0, 0, 1), 0, 0, 0, 1);  // an RGB black is no system black
}

TEST(ColorQuillmarkTest, hexStringsHaveTwoDigitsPerComponent) {
    struct Case {
        double r, g, b;
        const char* expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Components are clamped to 0...1 and then cut down, not rounded: 0.5 * 255 = 127.5 gives 7f
    // and 0.999 * 255 = 254.745 gives fe. Infinities clamp like other values out of range, so inf
    // gives ff and -inf gives 00, while NaN gives 00.
    const Case cases[] = {{0.5, 0, 1, "#7f00ff"}, {1, 128.0 / 255, 0, "#ff8000"}, {nan, inf, -inf, "#00ff00"},
                          {2, -1, 0.999, "#ff00fe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(qm::makeHexString(*Color::colorWithRed(c.r, c.g, c.b, 1)), c.expected);
    }
    // A catalogue colour has no RGB components to print, so the text shows the same red that
    // qm::rgba answers.
    EXPECT_EQ(qm::makeHexString(*Color::catalogColor("System", "x", cg::Color())), "#ff0000");
}

TEST(ColorQuillmarkTest, lighterAndDarkerColoursScaleTheBrightness) {
    const auto red = Color::colorWithRed(1, 0, 0, 1);
    // The pointers are compared, so an amount of 0 has to hand back the very same object and not
    // an equal copy.
    EXPECT_EQ(qm::darkenedColor(red, 0), red);
    EXPECT_EQ(qm::lightenedColor(red, 0), red);
    // Darkening multiplies the brightness by 1 minus the amount: 1 * (1 - 0.5) = 0.5. Lightening
    // below multiplies by 1 plus the amount, 0.4 * 1.5 = 0.6, and leaves alpha at 0.3.
    EXPECT_NEAR(qm::hsba(*qm::darkenedColor(red, 0.5)).brightness, 0.5, 1e-12);
    const auto grey = Color::colorWithRed(0.4, 0.4, 0.4, 0.3);
    const auto lighter = qm::hsba(*qm::lightenedColor(grey, 0.5));
    EXPECT_NEAR(lighter.brightness, 0.6, 1e-12);
    EXPECT_NEAR(lighter.alpha, 0.3, 1e-12);
}

TEST(ColorQuillmarkTest, schemesTurnTheHueAndMirrorNegativeAngles) {
    const auto red = Color::colorWithRed(1, 0, 0, 1);
    const auto scheme = qm::colorScheme(red, qm::ColorScheme::analagous);
    // Red has hue 0, so turning it backwards gives a negative angle. That angle loses its sign and
    // does not wrap round the circle, which is why 15 and 30 appear twice where 345 and 330 might
    // be expected.
    const double hues[] = {30, 15, 15, 30};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(qm::hsba(*scheme[std::size_t(i)]).hue * 360, hues[i], 1e-9) << i;
    EXPECT_NEAR(qm::hsba(*scheme[0]).brightness, 0.9, 1e-9);
    const auto triad = qm::colorScheme(red, qm::ColorScheme::triad);
    EXPECT_NEAR(qm::hsba(*triad[1]).hue * 360, 120, 1e-9);
    EXPECT_NEAR(qm::hsba(*triad[2]).hue * 360, 240, 1e-9);
    EXPECT_NEAR(qm::hsba(*qm::complementaryColor(red)).hue * 360, 180, 1e-9);
    // System black has its own answer, the shared white object. Comparing pointers works because
    // Color::white() returns the same object on every call.
    EXPECT_EQ(qm::complementaryColor(Color::black()), Color::white());
}

TEST(ColorQuillmarkTest, contrastAndMixing) {
    EXPECT_EQ(qm::blackOrWhiteContrastingColor(Color::black()), Color::white());
    EXPECT_EQ(qm::blackOrWhiteContrastingColor(Color::white()), Color::black());
    // The choice follows how light the colour looks: yellow takes black although its blue is 0,
    // and a half-bright blue takes white.
    EXPECT_EQ(qm::blackOrWhiteContrastingColor(Color::colorWithRed(1, 1, 0, 1)), Color::black());
    EXPECT_EQ(qm::blackOrWhiteContrastingColor(Color::colorWithRed(0, 0, 0.5, 1)), Color::white());
    const auto a = Color::colorWithRed(0, 0, 0, 1), b = Color::colorWithRed(1, 0.5, 0, 0);
    // The last argument is the weight of the second colour, and alpha is mixed like the rest. At
    // 0.5 green is (0 + 0.5) / 2 = 0.25 and alpha is (1 + 0) / 2 = 0.5.
    expectRgba(*qm::mixedRGB(*a, *b, 0), 0, 0, 0, 1);
    expectRgba(*qm::mixedRGB(*a, *b, 1), 1, 0.5, 0, 0);
    expectRgba(*qm::mixedRGB(*a, *b, 0.5), 0.5, 0.25, 0, 0.5);
}

TEST(ColorQuillmarkTest, componentTextsReadAndRefuse) {
    struct Case {
        const char* text;
        std::optional<qm::Components> expected;
    };
    // Three numbers get alpha 1 and four are taken as they stand. Any other count is refused, and
    // so is a part that is not wholly a number: a leading space, an empty last part or an exponent
    // without digits.
    const Case cases[] = {{"1:0:0:0.5", qm::Components{1, 0, 0, 0.5}},
                          {"0.5:0.25:1", qm::Components{0.5, 0.25, 1, 1}},
                          {"1:0", std::nullopt},
                          {"1:0:0:0:1", std::nullopt},
                          {"1:x:0", std::nullopt},
                          {"1: 0:0", std::nullopt},
                          {"1:0:0:", std::nullopt},
                          {"1:0.5e:0", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::Components::fromRawValue(c.text), c.expected);
    }
    EXPECT_EQ((qm::Components{1, 0.5, 0, 1}).rawValue(), "1.0:0.5:0.0:1.0");
    // These values need many digits or an exponent, and the comparison below is exact, so
    // rawValue() must print enough digits to restore each double. The 255 shows that large values
    // are not clamped on the way.
    const qm::Components odd{0.1, 1e-05, 1.0 / 3, 255};
    EXPECT_EQ(qm::Components::fromRawValue(odd.rawValue()), odd);
}

TEST(ColorQuillmarkTest, enumerationsFromRawValues) {
    EXPECT_EQ(qm::colorSchemeFromRaw(1), qm::ColorScheme::monochromatic);
    // A number without an enumerator gives nullopt, so callers have to handle the empty case.
    EXPECT_EQ(qm::colorSchemeFromRaw(4), std::nullopt);
    EXPECT_EQ(qm::colorComparisonFromRaw(6), qm::ColorComparison::blue);
    EXPECT_EQ(qm::colorDistanceFromRaw(-1), std::nullopt);
    EXPECT_EQ(qm::colorFormulationFromRaw(3), qm::ColorFormulation::cmyk);
}

TEST(ColorPaletteTest, niceColoursAreTheHundredSortedByName) {
    const auto& colors = qm::QuillmarkNiceColors();
    ASSERT_EQ(colors.size(), 100u);
    EXPECT_EQ(colors.front().name, "almondColor");
    EXPECT_EQ(colors.back().name, "yellowGreenColor");
    // The strict comparison proves the order and also that no name occurs twice.
    for (std::size_t i = 1; i < colors.size(); ++i) EXPECT_LT(colors[i - 1].name, colors[i].name);
    // Gives a null pointer for an unknown name, so assert the result before dereferencing it.
    auto find = [&](const std::string& name) {
        for (const auto& c : colors)
            if (c.name == name) return c.color;
        return ns::ColorPtr();
    };
    ASSERT_TRUE(find("amber"));
    EXPECT_EQ(*find("amber"), *qm::palette::amber());
    EXPECT_EQ(*find("midnightBlueColor"), *qm::palette::midnightBlue());
    // Names are matched whole: this colour is listed as "amber", without the ending that its
    // neighbours in the list carry.
    EXPECT_FALSE(find("amberColor"));
}

TEST(ColorPaletteTest, paletteValues) {
    expectRgba(*qm::palette::danger(), 229.0 / 255, 0, 15.0 / 255, 1);
    expectRgba(*qm::palette::black25Percent(), 0.25, 0.25, 0.25, 1);
    expectRgba(*qm::palette::iOS7orange(), 1, 0.58, 0.21, 1);
    EXPECT_EQ(*qm::palette::wheat(), *qm::palette::lightCream());
    // Compare palette colours by value, through the dereferenced pointers, since two calls never
    // give the same pointer.
    EXPECT_EQ(*qm::palette::teal(), *qm::palette::teal());
    EXPECT_NE(qm::palette::teal(), qm::palette::teal());  // a new object each time
}

// Defaults persist between runs, so the suite is emptied before use. Otherwise a value left by an
// earlier run could make a test pass or fail.
std::shared_ptr<ns::UserDefaults> freshStore(const std::string& name) {
    auto store = ns::UserDefaults::suite(name);
    store->removePersistentDomain(name);
    return store;
}

TEST(ColorUserDefaultsTest, coloursRoundTripAndNilRemoves) {
    auto d = freshStore("eu.blinkvista.test.colors");
    // RGB colours and greys are mixed on purpose, and system black is among them, because qm::rgba
    // would flatten these differences. The colours themselves are compared below.
    const ns::ColorPtr colours[] = {Color::colorWithRed(0.1, 0.2, 0.3, 0.4), Color::black(), Color::white(),
                                    Color::colorWithWhite(0.5, 0.25)};
    for (const auto& c : colours) {
        SCOPED_TRACE(c->description());
        qm::qmSetColor(*d, c, "c");
        auto back = qm::qmColorForKey(*d, "c");
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, *c);
    }
    // Storing null removes the key, so nothing is left behind that a later read would have to
    // refuse.
    qm::qmSetColor(*d, nullptr, "c");
    EXPECT_FALSE(d->object("c"));
    EXPECT_FALSE(qm::qmColorForKey(*d, "c"));
    // A value that is not data counts as no colour and is passed over silently. Only data that
    // fails to decode prints an error line, as the next test shows.
    d->set("red", "text");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(qm::qmColorForKey(*d, "text"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// What is accepted is a dictionary holding just a known model and the right number of finite
// numeric components. Most cases here break one of these points and keep the rest valid; "an extra
// key", for example, would otherwise be opaque red.
TEST(ColorUserDefaultsTest, anyOtherShapeIsRefusedWithAnErrorLine) {
    using ns::PropertyValue;
    auto archive = [](const PropertyValue& v) { return ns::PropertyListSerialization::binaryData(v); };
    struct Case {
        const char* name;
        ns::Data data;
    };
    // A keyed archive of the platform's own kind: what the library no longer unarchives.
    const Case cases[] = {
        {"not a property list", ns::Data{1, 2, 3}},
        {"keyed archive", archive(PropertyValue::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                            {"$objects", PropertyValue::Array{"$null"}},
                                                            {"$top", PropertyValue::Dictionary{}},
                                                            {"$version", 100000}})},
        {"an extra key", archive(PropertyValue::Dictionary{{"model", "rgb"},
                                                           {"components", PropertyValue::Array{1.0, 0.0, 0.0, 1.0}},
                                                           {"class", "NSColor"}})},
        {"unknown model", archive(PropertyValue::Dictionary{{"model", "pantone"},
                                                            {"components", PropertyValue::Array{1.0, 0.0, 0.0, 1.0}}})},
        {"three components", archive(PropertyValue::Dictionary{{"model", "rgb"},
                                                               {"components", PropertyValue::Array{1.0, 0.0, 0.0}}})},
        {"a text component", archive(PropertyValue::Dictionary{{"model", "rgb"},
                                                               {"components", PropertyValue::Array{1.0, "0", 0.0, 1.0}}})},
        {"not finite", archive(PropertyValue::Dictionary{{"model", "gray"},
                                                         {"components", PropertyValue::Array{std::nan(""), 1.0}}})},
        {"an array", archive(PropertyValue::Array{"rgb", 1.0})},
    };
    auto d = freshStore("eu.blinkvista.test.colors.bad");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d->set(c.data, "c");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(qm::qmColorForKey(*d, "c"));
        const std::string out = testing::internal::GetCapturedStdout();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The count below then makes sure that a refusal prints exactly one line.
        EXPECT_EQ(out.rfind("📮📮📮 Error: ", 0), 0u) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    }
}

TEST(ColorUserDefaultsTest, catalogueColoursAreStoredAsTheirAppearance) {
    auto d = freshStore("eu.blinkvista.test.colors.catalog");
    qm::qmSetColor(*d, Color::catalogColor("System", "link", cg::Color(0, 0.4, 1, 1)), "c");
    // The catalogue name is not kept: what comes back is a plain RGB colour with the components of
    // the appearance. This differs from qm::rgba, which answers red for such a colour.
    EXPECT_EQ(*qm::qmColorForKey(*d, "c"), *Color::colorWithRed(0, 0.4, 1, 1));
}

}  // namespace
