// Stand-in for NSAttributedString and NSMutableAttributedString with the attributes the
// system sets on list titles: a font (NSFontAttributeName), a paragraph style
// (NSParagraphStyleAttributeName: first-line head indent, tab stops and the line-break
// mode, as NSMutableParagraphStyle and NSTextTab give them), a foreground colour and a
// link (NSAttributedString.Key.link). A string is a list of runs, each a text with its
// own attributes; appending keeps the runs apart. Attributes are added over ranges in
// UTF-16 units, as NSRange counts, splitting runs where a range starts or ends.
// Not covered: enumeration options, attachments, reading from RTF or HTML, drawing (see
// TextDrawing).
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/Font.h"
#include "coregraphics/Geometry.h"
#include "foundation/URL.h"

#include <functional>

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
    // NSLineBreakMode's raw value; by word wrapping.
    int lineBreakMode = 0;
};

// The attributes of one run; absent ones are not set.
struct StringAttributes {
    std::optional<ct::Font> font;
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<cg::Color> foregroundColor;
    std::optional<URL> link;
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

    // The length in UTF-16 units.
    long length() const;
    // A run with where it lies, in UTF-16 units.
    struct Span {
        long location = 0;
        long length = 0;
        StringAttributes attributes;
    };
    std::vector<Span> spans() const;
    // Lets the block change the attributes of the text in the range (clamped to the
    // string); the runs are split at the range's ends. Ranges that cut a character in two
    // are moved to the character's start.
    void addAttributes(long location, long length, const std::function<void(StringAttributes&)>& change);

private:
    std::vector<Run> runs_;
};

// One class serves both: a const AttributedString is the immutable NSAttributedString.
using MutableAttributedString = AttributedString;

}  // namespace ns
