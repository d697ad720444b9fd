// Stand-in for NSAttributedString and NSMutableAttributedString with the attributes the
// system sets on list titles: a font (NSFontAttributeName), a paragraph style
// (NSParagraphStyleAttributeName: first-line head indent and tab stops, as
// NSMutableParagraphStyle and NSTextTab give them) and a foreground colour. A string is
// a list of runs, each a text with its own attributes; appending keeps the runs apart.
// Not covered: attribute ranges other than whole runs, enumeration of attributes,
// links, attachments, reading from RTF or HTML, drawing (see TextDrawing).
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/Font.h"
#include "coregraphics/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {

// NSTextTab with its NSTextAlignment.
struct TextTab {
    enum class Alignment { left = 0, right = 1, center = 2, justified = 3, natural = 4 };
    Alignment alignment = Alignment::left;
    cg::Float location = 0;
};

// NSMutableParagraphStyle: the fields the system sets.
struct ParagraphStyle {
    cg::Float firstLineHeadIndent = 0;
    std::vector<TextTab> tabStops;
};

// The attributes of one run; absent ones are not set.
struct StringAttributes {
    std::optional<ct::Font> font;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<cg::Color> foregroundColor;
};

class AttributedString {
public:
    struct Run {
        std::string text;
        StringAttributes attributes;
    };

    AttributedString() = default;
    // init(string:) without attributes, and init(string:attributes:).
    explicit AttributedString(std::string text, StringAttributes attributes = {});

    // The plain text of all runs.
    std::string string() const;
    const std::vector<Run>& runs() const { return runs_; }
    bool empty() const;

    // NSMutableAttributedString.append(_:).
    void append(const AttributedString& other);

private:
    std::vector<Run> runs_;
};

// One class serves both: a const AttributedString is the immutable NSAttributedString.
using MutableAttributedString = AttributedString;

}  // namespace ns
