#include "appkit/PangoAttributes.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

guint16 channel(double v) { return guint16(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); }

void insertColor(PangoAttrList* list, const cg::Color& c, guint start, guint end) {
    PangoAttribute* a = pango_attr_foreground_new(channel(c.red), channel(c.green), channel(c.blue));
    a->start_index = start;
    a->end_index = end;
    pango_attr_list_insert(list, a);
    if (c.alpha < 1) {
        PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(c.alpha));
        alpha->start_index = start;
        alpha->end_index = end;
        pango_attr_list_insert(list, alpha);
    }
}

PangoTabAlign tabAlign(TextTab::Alignment alignment) {
    switch (alignment) {
    case TextTab::Alignment::right: return PANGO_TAB_RIGHT;
    case TextTab::Alignment::center: return PANGO_TAB_CENTER;
    default: return PANGO_TAB_LEFT;
    }
}

}  // namespace

cg::PangoAttrListHandle pangoAttributes(const AttributedString& text, const ct::Font& font,
                                        const std::optional<cg::Color>& color) {
    cg::PangoAttrListHandle list(pango_attr_list_new());
    pango_attr_list_insert(list.get(), pango_attr_font_desc_new(font.pangoDescription()));
    if (color) insertColor(list.get(), *color, PANGO_ATTR_INDEX_FROM_TEXT_BEGINNING, PANGO_ATTR_INDEX_TO_TEXT_END);
    std::size_t offset = 0;
    for (const auto& run : text.runs()) {
        const auto start = guint(offset), end = guint(offset + run.text.size());
        if (run.attributes.font) {
            PangoAttribute* a = pango_attr_font_desc_new(run.attributes.font->pangoDescription());
            a->start_index = start;
            a->end_index = end;
            pango_attr_list_insert(list.get(), a);
        }
        if (run.attributes.foregroundColor) insertColor(list.get(), *run.attributes.foregroundColor, start, end);
        offset += run.text.size();
    }
    return list;
}

std::optional<ParagraphStyle> firstParagraphStyle(const AttributedString& text) {
    for (const auto& run : text.runs())
        if (run.attributes.paragraphStyle) return run.attributes.paragraphStyle;
    return std::nullopt;
}

PangoTabArrayHandle pangoTabs(const AttributedString& text) {
    const auto style = firstParagraphStyle(text);
    if (!style || style->tabStops.empty()) return nullptr;
    PangoTabArrayHandle tabs(pango_tab_array_new(int(style->tabStops.size()), TRUE));
    for (std::size_t i = 0; i < style->tabStops.size(); ++i) {
        const TextTab& tab = style->tabStops[i];
        pango_tab_array_set_tab(tabs.get(), int(i), tabAlign(tab.alignment), int(std::lround(tab.location)));
    }
    return tabs;
}

}  // namespace ns
