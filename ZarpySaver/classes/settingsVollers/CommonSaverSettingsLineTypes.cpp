/*
 * Builds the settings lines that several modes can share, such as brand, font, emoji bags and time
 * intervals. The public factory maps a kind to one builder function, and its vector overload does
 * so for a whole list. Builders that need brands, fonts, bags or dramas read them from the
 * managers, and leave their line without entries when that manager is absent. The two multi-select
 * lists pass through sortedEntries, which aligns the names behind the emoji previews and sorts
 * them. Intervals are stored as ticks, 60 to the second.
 */
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"

#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include "coregraphics/TextDrawing.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "text/Normalization.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace saver {

namespace {

// Stands where a mode's own line passes the mode's code, so a common line has the same owner
// whichever mode asks for it.
constexpr const char* owner = "Global";

// The logger is built on the first call and shared from then on; C++ makes that first construction
// thread-safe.
const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "CommonSaverSettingsLineTypes");
    return instance;
}

// AppKit's menu font is the system font.
ct::Font menuFont() { return ct::Font::systemFont(14); }

// Room between the widest preview and the names, about one letter's width.
constexpr cg::Float previewGap = 12;

struct IntEntry {
    Int value;
    const char* text;
};

// Keeps the order of the entries. The text is a localisation key, looked up together with the
// prefix, so rewording it also changes the key.
std::vector<PopUpButtonElement<Int>> localizedEntries(std::initializer_list<IntEntry> entries, const char* prefix) {
    std::vector<PopUpButtonElement<Int>> out;
    for (const auto& entry : entries) out.push_back({entry.value, qm::localize(entry.text, prefix), false});
    return out;
}

// Both bounds are inclusive, and an absent one leaves its side open. The lambda borrows min and
// max by reference, so it must run before this function returns.
SettingsLine timerIntervalLine(std::optional<Int> min, std::optional<Int> max) {
    return SettingsLine(owner, "timerIntervalInTicks", SettingsLineType::popUpButton_IntBacked, [&](SettingsLine& l) {
        auto entries = localizedEntries(
            {
                {1, "60 FPS"},
                {2, "30 FPS"},
                {3, "20 FPS"},
                {4, "15 FPS"},
                {6, "10 FPS"},
                {10, "6 FPS"},
                {12, "5 FPS"},
                {15, "4 FPS"},
                {20, "3 FPS"},
                {30, "2 FPS"},
                {60, "1 FPS - Every second"},
                {120, "Every two seconds"},
                {180, "Every three seconds"},
                {300, "Every five seconds"},
                {600, "Every ten seconds"},
                {3600, "Every minute"},
            },
            "TimerIntervalEnum");
        // With min 4 and max 60, for example, the entries from 15 FPS to 1 FPS remain. A min above
        // max removes them all.
        std::erase_if(entries, [&](const auto& e) { return (min && e.value < *min) || (max && e.value > *max); });
        l.popUpButton_IntBacked_values = std::move(entries);
        // 1 whatever the bounds: the default need not be among the narrowed entries.
        l.popUpButton_IntBacked_defaultValue = 1;
    });
}

// The brand's name is both stored value and title and is not localised, since a mode finds the
// brand again by that name.
SettingsLine brandLine(const emojis::EmojiManagers& managers) {
    return SettingsLine(owner, "brandName", SettingsLineType::popUpButton_StringBacked, [&](SettingsLine& l) {
        const auto& tm = managers.tm();
        if (!tm) {
            logger().error("☢️ No type manager: the brand line offers no brands");
            return;
        }
        for (const auto& brand : tm->brands_all()) l.popUpButton_StringBacked_values.push_back({brand.name(), brand.name(), false});
        l.popUpButton_StringBacked_defaultValue = tm->brand_goodDefault().name();
    });
}

// The pixel count, written as a string, is the stored value, and the default is formed the same
// way so that it matches an entry.
SettingsLine emojiHeidthLine() {
    return SettingsLine(owner, "emojiHeidth", SettingsLineType::popUpButton_StringBacked, [](SettingsLine& l) {
        for (auto heidth : EmojiHeidth::allCases) {
            const std::string pixels = std::to_string(EmojiHeidth(heidth).heidth());
            l.popUpButton_StringBacked_values.push_back({pixels, pixels + " Pixels", false});
        }
        l.popUpButton_StringBacked_defaultValue = std::to_string(EmojiHeidth(EmojiHeidth::original).heidth());
    });
}

// The font's code is what gets stored; name and height appear only in the title, so they can
// change without touching a stored choice.
SettingsLine fontLine(const emojis::EmojiManagers& managers) {
    return SettingsLine(owner, "font", SettingsLineType::popUpButton_StringBacked, [&](SettingsLine& l) {
        const auto& fm = managers.fm();
        if (!fm) {
            // The coordinator's bundle always has one; a bundle without can offer no font.
            logger().error("☢️ No font manager: the font line offers no fonts");
            return;
        }
        for (const auto& font : fm->all())
            l.popUpButton_StringBacked_values.push_back(
                {font.code(), font.name() + " (" + std::to_string(font.height()) + " Pixel)", false});
        l.popUpButton_StringBacked_defaultValue = fm->defaultFont().code();
    });
}

// Entries sorted by their localized names as plain text; stable, so equal names keep
// the manager's order.
struct NamedEntry {
    // The stored value, which also appears in the line's defaults.
    std::string code;
    std::string preview;
    // The localised name, used both as the sort key and as the text behind the tab.
    std::string name;
};

// The names' tab stop: the list's own, or past the widest preview when a preview reaches
// it. A preview running past the stop would push its name on to the next default stop,
// beyond the list's edge; so all names move on together and still line up.
cg::Float tabStopClearOfPreviews(const std::vector<NamedEntry>& entries, cg::Float tabAt) {
    ct::TextAttributes attributes;
    // Must be the font that attributedStringWith falls back to, or the measured widths would not
    // fit the drawn text.
    attributes.font = menuFont();
    cg::Float widest = 0;
    for (const auto& entry : entries) widest = std::max(widest, ct::size(entry.preview, attributes).width);
    // With a stop at 104, a widest preview of 130.4 gives 142.4, rounded up to 143, while one of
    // 60 gives 72 and leaves 104. An empty list also keeps the stop it was given.
    return std::max(tabAt, std::ceil(widest + previewGap));
}

std::vector<qmmac::MultiSelectViewEntry> sortedEntries(std::vector<NamedEntry> entries, cg::Float tabAt) {
    // Needs the whole list before the first string is built, because one wide preview moves the
    // stop for all names.
    tabAt = tabStopClearOfPreviews(entries, tabAt);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const NamedEntry& x, const NamedEntry& y) { return text::canonicalCompare(x.name, y.name) < 0; });
    std::vector<qmmac::MultiSelectViewEntry> out;
    out.reserve(entries.size());
    for (auto& entry : entries)
        out.emplace_back(entry.code, false, attributedStringWith(entry.preview, tabAt, entry.name), false);
    return out;
}

// Each user-facing bag goes into both the entries and the defaults, so all bags start out
// selected. The defaults keep the manager's order while the entries are sorted by name, so the two
// lists must not be matched by index.
SettingsLine bagsLine(const emojis::EmojiManagers& managers) {
    return SettingsLine(owner, "emojiBags", SettingsLineType::multiSelect, [&](SettingsLine& l) {
        l.height = 200;
        const auto& bm = managers.bm();
        if (!bm) return;
        // Only emoji the colour-emoji font can show, when the saver reads that font.
        const emojis::AppleColorEmojiFontBridge* bridge = nullptr;
        // The pointer is borrowed from the type manager for the length of this lambda. Left null,
        // it makes isAllowed accept any emoji.
        if (managers.tm() && managers.tm()->appleColorEmojiFontBridge())
            bridge = &*managers.tm()->appleColorEmojiFontBridge();
        const auto isAllowed = [bridge](const emojis::EmojiIdentifier& eid) {
            return bridge == nullptr || bridge->hasImageFor(eid);
        };
        std::vector<NamedEntry> entries;
        for (const auto& bag : bm->all_userFacing()) {
            std::string preview;
            for (const auto& emoji : bag.evaluatePreviewEmojis(5, isAllowed)) preview += emoji.string();
            // A bag with no emoji to show gets dashes, so its preview column is not blank.
            if (preview.empty()) preview = "-----";
            entries.push_back({bag.code().value(), preview, qm::localize(bag.code().value(), "Bag")});
            l.multiSelect_defaultValues.push_back(bag.code().value());
        }
        l.multiSelect_entries = sortedEntries(std::move(entries), 104);
    });
}

// Works like bagsLine, with a drama's first ten actors as the preview. A drama without actors has
// an empty preview, and its name still starts at the tab stop.
SettingsLine dramasLine(const emojis::EmojiManagers& managers) {
    return SettingsLine(owner, "emojiActors", SettingsLineType::multiSelect, [&](SettingsLine& l) {
        l.height = 200;
        const auto& dm = managers.dm();
        if (!dm) return;
        std::vector<NamedEntry> entries;
        for (const auto& drama : dm->all()) {
            std::string preview;
            const std::size_t shown = std::min<std::size_t>(drama.actors().size(), 10);
            for (std::size_t i = 0; i < shown; ++i) {
                // A zero-width space keeps neighbours from merging into one glyph, as two
                // regional-indicator letters would merge into a flag. Ten actors get nine of them.
                if (i > 0) preview += "\u200B";
                preview += drama.actors()[i].string();
            }
            entries.push_back({drama.code().value(), preview, qm::localize(drama.code().value(), "Drama")});
            l.multiSelect_defaultValues.push_back(drama.code().value());
        }
        l.multiSelect_entries = sortedEntries(std::move(entries), 202);
    });
}

SettingsLine thicknessLine() {
    return SettingsLine(owner, "emojiBagsThickness", SettingsLineType::slider_Int, [](SettingsLine& l) {
        l.slider_Int_minValue = 1;
        l.slider_Int_maxValue = 100;
        l.slider_Int_defaultValue = 1;
    });
}

// In ticks, 3600 is a minute and 216000 / 60 = 3600 seconds is the hour. The prefix is the one
// timerIntervalLine uses, so texts found in both lists, such as "Every two seconds", share a
// translation.
SettingsLine setProgressLine() {
    return SettingsLine(owner, "setProgressInterval", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        l.popUpButton_IntBacked_values = localizedEntries(
            {
                {60, "Every second"},
                {120, "Every two seconds"},
                {180, "Every three seconds"},
                {300, "Every five seconds"},
                {600, "Every ten seconds"},
                {1200, "Every twenty seconds"},
                {1800, "Every thirty seconds"},
                {3600, "Every minute"},
                {18000, "Every five minutes"},
                {36000, "Every ten minutes"},
                {72000, "Every twenty minutes"},
                {216000, "Every hour"},
            },
            "TimerIntervalEnum");
        l.popUpButton_IntBacked_defaultValue = 3600;
    });
}

SettingsLine emojiProgressLine() {
    return SettingsLine(owner, "emojiProgressInterval", SettingsLineType::slider_ArrayIntBacked, [](SettingsLine& l) {
        const char* prefix = "EmojiProgressInterval";
        // The positive numbers up to 36000 are ticks, so 30 is half a second. The two negative
        // ones and the largest Int are markers for NULL, MIN and OFF, and code that reads the
        // value must test for them before counting with it.
        l.intArrayBacked_values = {
            {-1000, qm::localize("NULL", prefix)},
            {-2000, qm::localize("MIN", prefix)},
            {30, "0.5s"},
            {60, "1s"},
            {300, "5s"},
            {600, "10s"},
            {3600, "60s"},
            {36000, "600s"},
            {std::numeric_limits<Int>::max(), qm::localize("OFF", prefix)},
        };
        l.intArrayBacked_defaultValue = 60;
    });
}

SettingsLine haltLine() {
    // Code that reads the value must use this key exactly as it is spelt here.
    return SettingsLine(owner, "presentationHaltTuration", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        l.popUpButton_IntBacked_values = localizedEntries(
            {
                {30, "Half a second"},
                {60, "One second"},
                {120, "Two seconds"},
                {300, "Five seconds"},
                {600, "Ten seconds"},
                {1800, "Thirty seconds"},
                {3600, "One minute"},
            },
            "HaltInterval");
        l.popUpButton_IntBacked_defaultValue = 120;
    });
}

// The value is the number of ticks per move, so a smaller one is faster: 10 ticks give 60 / 10 = 6
// moves a second.
SettingsLine movingSpeedLine() {
    return SettingsLine(owner, "movingSpeed", SettingsLineType::popUpButton_IntBacked, [](SettingsLine& l) {
        l.popUpButton_IntBacked_values = localizedEntries(
            {
                {1, "60 FPS"},
                {2, "30 FPS"},
                {10, "6 FPS"},
                {30, "2 FPS - Half a second"},
                {60, "One second"},
                {120, "Two seconds"},
                {300, "Five seconds"},
                {600, "Ten seconds"},
                {1800, "Thirty seconds"},
                {3600, "One minute"},
            },
            "MovingSpeed");
        l.popUpButton_IntBacked_defaultValue = 60;
    });
}

}  // namespace

// Bounds matter to the timer interval alone, and the managers to brand, font, bags and dramas. A
// new kind needs its own case here, or it ends in the fatal call below.
SettingsLine CommonSaverSettingsLineTypes::factory(const CommonSaverSettingsLineTypes& kind,
                                                   const emojis::EmojiManagers& emojiManagers) {
    switch (kind.kind()) {
        case Kind::timerIntervalInTicks: return timerIntervalLine(kind.min(), kind.max());
        case Kind::brand: return brandLine(emojiManagers);
        case Kind::emojiHeidth: return emojiHeidthLine();
        case Kind::font: return fontLine(emojiManagers);
        case Kind::emojiBags: return bagsLine(emojiManagers);
        case Kind::emojiBagsThickness: return thicknessLine();
        case Kind::emojiDramas: return dramasLine(emojiManagers);
        case Kind::setProgressInterval: return setProgressLine();
        case Kind::emojiProgressInterval: return emojiProgressLine();
        case Kind::presentationHaltTuration: return haltLine();
        case Kind::movingSpeed: return movingSpeedLine();
    }
    // Reached when the kind matches no case; it stops the process, as there is no line to return.
    qm::fatal("unknown common settings line");
}

// Returns the lines in the order of kinds. A kind listed twice yields two lines, and an empty list
// yields none.
std::vector<SettingsLine> CommonSaverSettingsLineTypes::factory(const std::vector<CommonSaverSettingsLineTypes>& kinds,
                                                                const emojis::EmojiManagers& emojiManagers) {
    std::vector<SettingsLine> lines;
    lines.reserve(kinds.size());
    for (const auto& kind : kinds) lines.push_back(factory(kind, emojiManagers));
    return lines;
}

// Joins a and b with a tab, so b starts at tabAt as long as a ends before it. sortedEntries
// ensures that by widening the stop first, measured in the default font; a caller that passes
// another font must measure for itself.
ns::AttributedString attributedStringWith(const std::string& a, cg::Float tabAt, const std::string& b,
                                          const std::optional<ct::Font>& font) {
    ns::ParagraphStyle style;
    style.firstLineHeadIndent = 0.1;
    // Replaces the default stops, so the tab in front of b has this one stop to go to.
    style.tabStops = {ns::TextTab{ns::TextTab::Alignment::left, tabAt}};
    ns::StringAttributes attributes;
    attributes.font = font.value_or(menuFont());
    attributes.paragraphStyle = style;
    ns::AttributedString result(a, attributes);
    // Both parts carry the same attributes, so the paragraph has one style and the tab stop holds
    // for the whole line.
    result.append(ns::AttributedString("\t" + b, attributes));
    return result;
}

}  // namespace saver
