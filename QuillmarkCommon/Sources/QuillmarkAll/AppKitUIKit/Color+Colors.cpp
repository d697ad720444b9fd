/*
 * Defines a palette of opaque colours as small functions and offers most of them as a list sorted
 * by name. Components are written either in 255ths or as fractions, and two helpers bring both to
 * the same 0 to 1 scale with an alpha of 1. QuillmarkNiceColors calls the palette functions on
 * first use, sorts the pairs and keeps the result for later calls. A palette function does not
 * join that list by itself: a new colour needs its own entry there.
 */
#include "QuillmarkAll/AppKitUIKit/Color+Colors.h"

#include <algorithm>

namespace qm {

namespace palette {

namespace {

// Divides each component by 255, so 0 gives 0, 51 gives 0.2 and 255 gives 1. The parameters are
// doubles to keep the fraction; as integers, 47 / 255 would be 0. Nothing is clamped here, so
// components belong within 0 to 255.
ns::ColorPtr rgb255(double r, double g, double b) { return ns::Color::colorWithRed(r / 255, g / 255, b / 255, 1); }
// Takes components already on the 0 to 1 scale. Mixing up the two helpers still compiles, as both
// take three doubles, but 0.5 passed to rgb255 would come out as about 0.002, nearly black.
ns::ColorPtr fractions(double r, double g, double b) { return ns::Color::colorWithRed(r, g, b, 1); }

}  // namespace

// The components become about 0.184, 0.439 and 0.882.
ns::ColorPtr infoBlue() { return rgb255(47, 112, 225); }
ns::ColorPtr success() { return rgb255(83, 215, 106); }
ns::ColorPtr warning() { return rgb255(221, 170, 59); }
ns::ColorPtr danger() { return rgb255(229, 0, 15); }
ns::ColorPtr antiqueWhite() { return rgb255(250, 235, 215); }
ns::ColorPtr oldLace() { return rgb255(253, 245, 230); }
// Red and green are exactly 1; only blue, 240 / 255 or about 0.941, falls short, which gives the
// faint yellow.
ns::ColorPtr ivory() { return rgb255(255, 255, 240); }
ns::ColorPtr seashell() { return rgb255(255, 245, 238); }
// The mirror case of ivory: blue is full while red and green stop at about 0.973, so the white
// leans to blue.
ns::ColorPtr ghostWhite() { return rgb255(248, 248, 255); }
ns::ColorPtr snow() { return rgb255(255, 250, 250); }
ns::ColorPtr linen() { return rgb255(250, 240, 230); }
// The percentage is the brightness of the grey, not its share of black: 0.25 is the darkest of the
// three and 0.75 the lightest. A quarter of 255 is 63.75, so no whole number of 255ths would hit
// it exactly.
ns::ColorPtr black25Percent() { return fractions(0.25, 0.25, 0.25); }
ns::ColorPtr black50Percent() { return fractions(0.5, 0.5, 0.5); }
ns::ColorPtr black75Percent() { return fractions(0.75, 0.75, 0.75); }
ns::ColorPtr warmGray() { return rgb255(133, 117, 112); }
ns::ColorPtr coolGray() { return rgb255(118, 122, 133); }
// Three equal components make a neutral grey; 34 / 255 is about 0.133, darker than black25Percent.
ns::ColorPtr charcoal() { return rgb255(34, 34, 34); }
ns::ColorPtr teal() { return rgb255(28, 160, 170); }
ns::ColorPtr steelBlue() { return rgb255(103, 153, 170); }
ns::ColorPtr robinEgg() { return rgb255(141, 218, 247); }
ns::ColorPtr pastelBlue() { return rgb255(99, 161, 247); }
// Green and blue are equal, so the hue is exactly cyan; the red of 112 only makes it paler.
ns::ColorPtr turquoise() { return rgb255(112, 219, 219); }
// With no red at all the colour is fully saturated, at about 0.698 green and 0.933 blue.
ns::ColorPtr skyBlue() { return rgb255(0, 178, 238); }
ns::ColorPtr indigo() { return rgb255(13, 79, 139); }
ns::ColorPtr denim() { return rgb255(67, 114, 170); }
ns::ColorPtr blueberry() { return rgb255(89, 113, 173); }
ns::ColorPtr cornflower() { return rgb255(100, 149, 237); }
ns::ColorPtr babyBlue() { return rgb255(190, 220, 230); }
// The largest component is 35, about 0.137, so this is close to black.
ns::ColorPtr midnightBlue() { return rgb255(13, 26, 35); }
ns::ColorPtr fadedBlue() { return rgb255(23, 137, 155); }
ns::ColorPtr iceberg() { return rgb255(200, 213, 219); }
ns::ColorPtr wave() { return rgb255(102, 169, 251); }
ns::ColorPtr emerald() { return rgb255(1, 152, 117); }
ns::ColorPtr grass() { return rgb255(99, 214, 74); }
ns::ColorPtr pastelGreen() { return rgb255(126, 242, 124); }
ns::ColorPtr seafoam() { return rgb255(77, 226, 140); }
ns::ColorPtr paleGreen() { return rgb255(176, 226, 172); }
ns::ColorPtr cactusGreen() { return rgb255(99, 111, 87); }
// No blue, and about 0.545 green against 0.271 red, which makes a dark green.
ns::ColorPtr chartreuse() { return rgb255(69, 139, 0); }
ns::ColorPtr hollyGreen() { return rgb255(32, 87, 14); }
ns::ColorPtr olive() { return rgb255(91, 114, 34); }
ns::ColorPtr oliveDrab() { return rgb255(107, 142, 35); }
ns::ColorPtr moneyGreen() { return rgb255(134, 198, 124); }
ns::ColorPtr honeydew() { return rgb255(216, 255, 231); }
// Red and blue are both 56, so the hue is pure green, at about 0.929.
ns::ColorPtr lime() { return rgb255(56, 237, 56); }
ns::ColorPtr cardTable() { return rgb255(87, 121, 107); }
ns::ColorPtr salmon() { return rgb255(233, 87, 95); }
ns::ColorPtr brickRed() { return rgb255(151, 27, 16); }
ns::ColorPtr easterPink() { return rgb255(241, 167, 162); }
ns::ColorPtr grapefruit() { return rgb255(228, 31, 54); }
ns::ColorPtr pink() { return rgb255(255, 95, 154); }
ns::ColorPtr indianRed() { return rgb255(205, 92, 92); }
ns::ColorPtr strawberry() { return rgb255(190, 38, 37); }
// Equal green and blue keep the hue at pure red; 128 / 255 is about 0.502, just over half.
ns::ColorPtr coral() { return rgb255(240, 128, 128); }
ns::ColorPtr maroon() { return rgb255(80, 4, 28); }
ns::ColorPtr watermelon() { return rgb255(242, 71, 63); }
ns::ColorPtr tomato() { return rgb255(255, 99, 71); }
ns::ColorPtr pinkLipstick() { return rgb255(255, 105, 180); }
ns::ColorPtr paleRose() { return rgb255(255, 228, 225); }
ns::ColorPtr crimson() { return rgb255(187, 18, 36); }
ns::ColorPtr eggplant() { return rgb255(105, 5, 98); }
ns::ColorPtr pastelPurple() { return rgb255(207, 100, 235); }
ns::ColorPtr palePurple() { return rgb255(229, 180, 235); }
ns::ColorPtr coolPurple() { return rgb255(140, 93, 228); }
ns::ColorPtr violet() { return rgb255(191, 95, 255); }
ns::ColorPtr plum() { return rgb255(139, 102, 139); }
// These divide evenly: 204 / 255 is 0.8 and 153 / 255 is 0.6.
ns::ColorPtr lavender() { return rgb255(204, 153, 204); }
ns::ColorPtr raspberry() { return rgb255(135, 38, 87); }
// The list spells its name the same way, "fuschiaColor", so a search by name has to use that
// spelling.
ns::ColorPtr fuschia() { return rgb255(255, 20, 147); }
ns::ColorPtr grape() { return rgb255(54, 11, 88); }
ns::ColorPtr periwinkle() { return rgb255(135, 159, 237); }
ns::ColorPtr orchid() { return rgb255(218, 112, 214); }
// Listed as plain "amber", while the other names in the list end in "Color"; a search for
// "amberColor" finds nothing.
ns::ColorPtr amber() { return rgb255(255, 191, 0); }
ns::ColorPtr goldenrod() { return rgb255(215, 170, 51); }
ns::ColorPtr yellowGreen() { return rgb255(192, 242, 39); }
ns::ColorPtr banana() { return rgb255(229, 227, 58); }
ns::ColorPtr mustard() { return rgb255(205, 171, 45); }
ns::ColorPtr buttermilk() { return rgb255(254, 241, 181); }
ns::ColorPtr gold() { return rgb255(139, 117, 18); }
ns::ColorPtr cream() { return rgb255(240, 226, 187); }
// wheat has the same three components, so the list holds this shade under two names and a change
// to one does not reach the other.
ns::ColorPtr lightCream() { return rgb255(240, 238, 215); }
ns::ColorPtr wheat() { return rgb255(240, 238, 215); }
ns::ColorPtr beige() { return rgb255(245, 245, 220); }
ns::ColorPtr peach() { return rgb255(242, 187, 97); }
ns::ColorPtr burntOrange() { return rgb255(184, 102, 37); }
ns::ColorPtr pastelOrange() { return rgb255(248, 197, 143); }
ns::ColorPtr cantaloupe() { return rgb255(250, 154, 79); }
ns::ColorPtr carrot() { return rgb255(237, 145, 33); }
ns::ColorPtr mandarin() { return rgb255(247, 145, 55); }
ns::ColorPtr chiliPowder() { return rgb255(199, 63, 23); }
ns::ColorPtr burntSienna() { return rgb255(138, 54, 15); }
// The components come to about 0.369, 0.149 and 0.020: a dark orange, which the eye takes for
// brown.
ns::ColorPtr chocolate() { return rgb255(94, 38, 5); }
ns::ColorPtr coffee() { return rgb255(141, 60, 15); }
ns::ColorPtr cinnamon() { return rgb255(123, 63, 9); }
ns::ColorPtr almond() { return rgb255(196, 142, 72); }
ns::ColorPtr eggshell() { return rgb255(252, 230, 201); }
ns::ColorPtr sand() { return rgb255(222, 182, 151); }
ns::ColorPtr mud() { return rgb255(70, 45, 29); }
ns::ColorPtr sienna() { return rgb255(160, 82, 45); }
ns::ColorPtr dust() { return rgb255(236, 214, 197); }

// The iOS7 colours are given as fractions and pass through unscaled; 0.22 corresponds to 56.1 in
// 255ths. None of them is in QuillmarkNiceColors, so they are reached only through their
// functions.
ns::ColorPtr iOS7red() { return fractions(1, 0.22, 0.22); }
ns::ColorPtr iOS7orange() { return fractions(1, 0.58, 0.21); }
ns::ColorPtr iOS7yellow() { return fractions(1, 0.79, 0.28); }
ns::ColorPtr iOS7green() { return fractions(0.27, 0.85, 0.46); }
ns::ColorPtr iOS7lightBlue() { return fractions(0.18, 0.67, 0.84); }
ns::ColorPtr iOS7darkBlue() { return fractions(0, 0.49, 0.96); }
ns::ColorPtr iOS7purple() { return fractions(0.35, 0.35, 0.81); }
ns::ColorPtr iOS7pink() { return fractions(1, 0.17, 0.34); }
// Blue is 0.02 above the other two, so this grey is slightly cool; iOS7lightGray has the same
// offset.
ns::ColorPtr iOS7darkGray() { return fractions(0.56, 0.56, 0.58); }
ns::ColorPtr iOS7lightGray() { return fractions(0.78, 0.78, 0.8); }
// Gradient colours come in pairs, Start and End. Each function returns just one end, and the
// blending is left to the caller.
ns::ColorPtr iOS7redGradientStart() { return fractions(1, 0.37, 0.23); }
ns::ColorPtr iOS7redGradientEnd() { return fractions(1, 0.16, 0.41); }
ns::ColorPtr iOS7orangeGradientStart() { return fractions(1, 0.58, 0); }
// Has the components of iOS7redGradientStart, so the orange gradient ends where the red one
// begins.
ns::ColorPtr iOS7orangeGradientEnd() { return fractions(1, 0.37, 0.23); }
ns::ColorPtr iOS7yellowGradientStart() { return fractions(1, 0.86, 0.3); }
ns::ColorPtr iOS7yellowGradientEnd() { return fractions(1, 0.8, 0.01); }
ns::ColorPtr iOS7greenGradientStart() { return fractions(0.53, 0.99, 0.44); }
ns::ColorPtr iOS7greenGradientEnd() { return fractions(0.04, 0.83, 0.09); }
ns::ColorPtr iOS7tealGradientStart() { return fractions(0.32, 0.93, 0.78); }
ns::ColorPtr iOS7tealGradientEnd() { return fractions(0.35, 0.78, 0.98); }
ns::ColorPtr iOS7blueGradientStart() { return fractions(0.1, 0.84, 0.99); }
ns::ColorPtr iOS7blueGradientEnd() { return fractions(0.11, 0.38, 0.94); }
ns::ColorPtr iOS7violetGradientStart() { return fractions(0.78, 0.27, 0.99); }
ns::ColorPtr iOS7violetGradientEnd() { return fractions(0.35, 0.34, 0.84); }
ns::ColorPtr iOS7magentaGradientStart() { return fractions(0.94, 0.3, 0.71); }
// Differs from iOS7violetGradientStart only in green, 0.26 against 0.27.
ns::ColorPtr iOS7magentaGradientEnd() { return fractions(0.78, 0.26, 0.99); }
// Both ends of the black gradient are neutral greys rather than black: 0.29 is about 74 in 255ths
// and 0.17 about 43.
ns::ColorPtr iOS7blackGradientStart() { return fractions(0.29, 0.29, 0.29); }
ns::ColorPtr iOS7blackGradientEnd() { return fractions(0.17, 0.17, 0.17); }
ns::ColorPtr iOS7silverGradientStart() { return fractions(0.86, 0.87, 0.87); }
ns::ColorPtr iOS7silverGradientEnd() { return fractions(0.54, 0.55, 0.56); }

}  // namespace palette

// Returns a reference to one shared list that lasts until the program's statics are destroyed.
// Callers can keep the reference but cannot add to the list through it.
const std::vector<NamedColor>& QuillmarkNiceColors() {
    // The lambda runs during the first call only, and the language makes other threads that arrive
    // meanwhile wait for it. As a local static, the list also creates no colours before somebody
    // asks for it.
    static const std::vector<NamedColor> colors = [] {
        std::vector<NamedColor> list = {
            {"infoBlueColor", palette::infoBlue()},
            {"successColor", palette::success()},
            {"warningColor", palette::warning()},
            {"dangerColor", palette::danger()},
            {"antiqueWhiteColor", palette::antiqueWhite()},
            {"oldLaceColor", palette::oldLace()},
            {"ivoryColor", palette::ivory()},
            {"seashellColor", palette::seashell()},
            {"ghostWhiteColor", palette::ghostWhite()},
            {"snowColor", palette::snow()},
            {"linenColor", palette::linen()},
            {"black25PercentColor", palette::black25Percent()},
            {"black50PercentColor", palette::black50Percent()},
            {"black75PercentColor", palette::black75Percent()},
            {"warmGrayColor", palette::warmGray()},
            {"coolGrayColor", palette::coolGray()},
            {"charcoalColor", palette::charcoal()},
            {"tealColor", palette::teal()},
            {"steelBlueColor", palette::steelBlue()},
            {"robinEggColor", palette::robinEgg()},
            {"pastelBlueColor", palette::pastelBlue()},
            {"turquoiseColor", palette::turquoise()},
            {"skyBlueColor", palette::skyBlue()},
            {"indigoColor", palette::indigo()},
            {"denimColor", palette::denim()},
            {"blueberryColor", palette::blueberry()},
            {"cornflowerColor", palette::cornflower()},
            {"babyBlueColor", palette::babyBlue()},
            {"midnightBlueColor", palette::midnightBlue()},
            {"fadedBlueColor", palette::fadedBlue()},
            {"icebergColor", palette::iceberg()},
            {"waveColor", palette::wave()},
            {"emeraldColor", palette::emerald()},
            {"grassColor", palette::grass()},
            {"pastelGreenColor", palette::pastelGreen()},
            {"seafoamColor", palette::seafoam()},
            {"paleGreenColor", palette::paleGreen()},
            {"cactusGreenColor", palette::cactusGreen()},
            {"chartreuseColor", palette::chartreuse()},
            {"hollyGreenColor", palette::hollyGreen()},
            {"oliveColor", palette::olive()},
            {"oliveDrabColor", palette::oliveDrab()},
            {"moneyGreenColor", palette::moneyGreen()},
            {"honeydewColor", palette::honeydew()},
            {"limeColor", palette::lime()},
            {"cardTableColor", palette::cardTable()},
            {"salmonColor", palette::salmon()},
            {"brickRedColor", palette::brickRed()},
            {"easterPinkColor", palette::easterPink()},
            {"grapefruitColor", palette::grapefruit()},
            {"pinkColor", palette::pink()},
            {"indianRedColor", palette::indianRed()},
            {"strawberryColor", palette::strawberry()},
            {"coralColor", palette::coral()},
            {"maroonColor", palette::maroon()},
            {"watermelonColor", palette::watermelon()},
            {"tomatoColor", palette::tomato()},
            {"pinkLipstickColor", palette::pinkLipstick()},
            {"paleRoseColor", palette::paleRose()},
            {"crimsonColor", palette::crimson()},
            {"eggplantColor", palette::eggplant()},
            {"pastelPurpleColor", palette::pastelPurple()},
            {"palePurpleColor", palette::palePurple()},
            {"coolPurpleColor", palette::coolPurple()},
            {"violetColor", palette::violet()},
            {"plumColor", palette::plum()},
            {"lavenderColor", palette::lavender()},
            {"raspberryColor", palette::raspberry()},
            {"fuschiaColor", palette::fuschia()},
            {"grapeColor", palette::grape()},
            {"periwinkleColor", palette::periwinkle()},
            {"orchidColor", palette::orchid()},
            {"amber", palette::amber()},
            {"goldenrodColor", palette::goldenrod()},
            {"yellowGreenColor", palette::yellowGreen()},
            {"bananaColor", palette::banana()},
            {"mustardColor", palette::mustard()},
            {"buttermilkColor", palette::buttermilk()},
            {"goldColor", palette::gold()},
            {"creamColor", palette::cream()},
            {"lightCreamColor", palette::lightCream()},
            {"wheatColor", palette::wheat()},
            {"beigeColor", palette::beige()},
            {"peachColor", palette::peach()},
            {"burntOrangeColor", palette::burntOrange()},
            {"pastelOrangeColor", palette::pastelOrange()},
            {"cantaloupeColor", palette::cantaloupe()},
            {"carrotColor", palette::carrot()},
            {"mandarinColor", palette::mandarin()},
            {"chiliPowderColor", palette::chiliPowder()},
            {"burntSiennaColor", palette::burntSienna()},
            {"chocolateColor", palette::chocolate()},
            {"coffeeColor", palette::coffee()},
            {"cinnamonColor", palette::cinnamon()},
            {"almondColor", palette::almond()},
            {"eggshellColor", palette::eggshell()},
            {"sandColor", palette::sand()},
            {"mudColor", palette::mud()},
            {"siennaColor", palette::sienna()},
            {"dustColor", palette::dust()},
        };
        // The entries above follow the order of the palette functions, so they are sorted here and
        // a new one may go anywhere. The order is by character code, with digits before capitals
        // and capitals before small letters: "goldColor" precedes "goldenrodColor" because C comes
        // before e, and "almondColor" ends up first. No two names are equal, so the result does
        // not depend on std::sort being stable.
        std::sort(list.begin(), list.end(), [](const NamedColor& a, const NamedColor& b) { return a.name < b.name; });
        return list;
    }();
    return colors;
}

}  // namespace qm
