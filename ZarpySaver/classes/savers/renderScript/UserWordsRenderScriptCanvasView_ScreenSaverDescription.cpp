/*
 * Turns the stored settings, or a random preset, into a canvas that letters words in emoji.
 * viewFactory drives the work: choice settles brand, emoji height, minimum width, render objects
 * and font, the render objects become bitmaps in that font, boardFor sizes the tiles, and script
 * and renderer context go into the canvas together. settingsLines declares the lines whose keys
 * choice reads back, so a key renamed in one must be renamed in the other.
 */
#include "ZarpySaver/classes/savers/renderScript/UserWordsRenderScriptCanvasView_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/renderScript/RenderScriptCanvasView.h"
#include "ZarpySaver/classes/savers/renderScript/RenderScript_BitmapFlickering.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"
#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"

#include "Emojis/EmojiFontManager.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

namespace saver {

std::string UserWordsRenderScriptCanvasView_ScreenSaverDescription::defaultWordsText() {
    return std::string("DOWNLOAD AT\nSCREEN SAVER\n$HeartSmall$\n") + saverWebAddressInCapitals;
}

std::vector<SettingsLine> UserWordsRenderScriptCanvasView_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    auto lines = CommonSaverSettingsLineTypes::factory(
        {CommonSaverSettingsLineTypes::brand(), CommonSaverSettingsLineTypes::emojiHeidth(),
         CommonSaverSettingsLineTypes::font()},
        emojiManagers);
    lines.emplace_back(code, "words", SettingsLineType::textView, [](SettingsLine& l) {
        l.textView_DefaultValue = defaultWordsText();
        l.height = 80;
    });
    lines.emplace_back(code, "randomize", SettingsLineType::checkboxBool,
                       [](SettingsLine& l) { l.checkbox_defaultValues = {true}; });
    // A lower value leaves room for larger tiles, because boardFor shrinks them only when the
    // board has fewer columns than this.
    lines.emplace_back(code, "minimumWidth", SettingsLineType::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 1;
        l.slider_Int_maxValue = 100;
        l.slider_Int_defaultValue = 100;
    });
    return lines;
}

UserWordsRenderScriptCanvasView_ScreenSaverDescription::Choice
UserWordsRenderScriptCanvasView_ScreenSaverDescription::choice(const emojis::EmojiManagers& emojiManagers,
                                                               const SaverSettingsLinesData& ssld,
                                                               bool provideRandomSettings) const {
    // Both managers are dereferenced below without another test, and viewFactory also relies on
    // the font manager check made here.
    if (!emojiManagers.tm()) qm::fatal("Words needs the type manager");
    if (!emojiManagers.fm()) qm::fatal("Words needs the font manager");
    auto& fm = *emojiManagers.fm();
    if (provideRandomSettings) {
        // The draw is 0 to 20, so about 20 presets in 21 show the heart and one shows the two text
        // lines. Stored words and the randomize switch play no part.
        const auto r = qm::randomBelow(21);
        Choice c{randomSaver_brand(emojiManagers, ssld), EmojiHeidth::original, 83, {}, fm.forcedSetup("basefontbold")};
        c.renderObjects = r != 0 ? UserWordsRenderScriptRenderObject::from("$HEART$")
                                 : std::vector<UserWordsRenderScriptRenderObject>{
                                       {"DOWNLOAD AT", UserWordsRenderScriptRenderObject::Tybe::word},
                                       {saverWebAddressInCapitals, UserWordsRenderScriptRenderObject::Tybe::word}};
        return c;
    }
    const auto& tm = *emojiManagers.tm();
    std::optional<emojis::Brand> brand;
    if (auto name = ssld.brandName()) brand = tm.brand(*name);
    const auto heidth = EmojiHeidth::from(ssld.emojiHeidth()).value_or(EmojiHeidth::original);
    std::optional<emojis::BitmapFont> font;
    if (auto fontCode = ssld.fontCode()) font = fm.setup(*fontCode);
    Choice c{brand.value_or(tm.brand_goodDefault()), heidth.heidth(), ssld.fint("minimumWidth"), {},
             font ? std::move(*font) : fm.forcedSetup("basefontbold")};
    // A store without the words line letters the lines data's "no value".
    const std::string wordsKey = ssld.prefix.value_or("") + "words";
    // Presence is tested, not content, so a words line that was emptied does not turn into the
    // replacement text.
    const std::string text = ssld.string_values.count(wordsKey) ? ssld.fstring("words") : std::string("no value");
    c.renderObjects = UserWordsRenderScriptRenderObject::from(text);
    // Order matters because the script takes bitmaps in sequence as far as they fit, so on a low
    // board the shuffle also decides which words appear.
    if (ssld.fbool("randomize")) qm::shuffle(c.renderObjects);
    return c;
}

qm::TileMatrixDescription UserWordsRenderScriptCanvasView_ScreenSaverDescription::boardFor(cg::Size size,
                                                                                          cg::Float scale,
                                                                                          std::int64_t emojiHeidth,
                                                                                          std::int64_t minimumWidth) {
    using Placement = qm::TileMatrixDescription::TilePlacement;
    // Pixels become the units of size: a height of 160 at scale 2 gives an edge of 80, and a width
    // of 1920 then holds 24 columns. A scale of zero or less counts as 1.
    const double t = double(emojiHeidth) / (scale > 0 ? scale : 1);
    auto board = qm::TileMatrixDescription::from(size, {t, t}, Placement::centered);
    // At least one column, so that the division below never meets zero or a negative width.
    const qm::Int least = std::max<qm::Int>(1, minimumWidth);
    if (board.matrixSize().width >= least && board.matrixSize().height >= 1) return board;
    // For 1920 × 1080 and 100 columns the edge becomes min(1080, 19.2) = 19.2. The height caps it
    // so that a wide, low board still gets a row: 2000 × 10 gives 10, not 20.
    return renderscript::boardWithAtLeast(size, std::min(size.height, size.width / double(least)), least, 1);
}

std::shared_ptr<CanvasView> UserWordsRenderScriptCanvasView_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& description, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& ssld, bool provideRandomSettings) const {
    auto c = choice(emojiManagers, ssld, provideRandomSettings);
    if (!emojiManagers.am()) qm::fatal("Words needs the artwork manager");
    // The chosen font shapes only these bitmaps; the renderer context below gets basefontbold
    // whatever the choice.
    const auto bitmaps = BlackAndWhiteBitmapFactory{emojiManagers.am(), c.font}.from(c.renderObjects);
    auto script = std::make_shared<RenderScript_BitmapFlickering>(emojiManagers, true, bitmaps);
    emojis::EmojiRendererContext context(description.size, description.scale,
                                         boardFor(description.size, description.scale, c.emojiHeidth, c.minimumWidth),
                                         emojiManagers.fm()->forcedSetup("basefontbold"), cg::Color::black(),
                                         emojis::EmojiRotation::left);
    return makeCanvas<RenderScriptCanvasView>(cg::Rect{0, 0, description.size.width, description.size.height},
                                              description.canvasViewType, code, emojiManagers, ssld, std::move(script),
                                              std::move(context), c.brand, description.scale);
}

}  // namespace saver
