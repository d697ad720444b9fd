// Attributed strings as GTK labels show them: every run's font and colour become pango
// attributes over the run's bytes, and the paragraph style's tab stops a tab array (in
// pixels, with their alignment). Used by the labels of text fields and buttons, so that a
// title keeps all it was given.
#pragma once

#include "coregraphics/Handles.h"
#include "coregraphics/appkit/AttributedString.h"

#include <optional>

namespace ns {

using PangoTabArrayHandle = cg::CHandle<PangoTabArray, pango_tab_array_free>;

// The base font (and colour, when given) over the whole text, then each run's own.
cg::PangoAttrListHandle pangoAttributes(const AttributedString& text, const ct::Font& font,
                                        const std::optional<cg::Color>& color = std::nullopt);
// The first paragraph style's tab stops; none when no run has a paragraph style with tabs.
PangoTabArrayHandle pangoTabs(const AttributedString& text);
// The first paragraph style of the string, if any run has one.
std::optional<ParagraphStyle> firstParagraphStyle(const AttributedString& text);

}  // namespace ns
