// Stand-in for the fonts of Core Text and AppKit (CTFont, NSFont): a face named by
// family and weight at a size in points, matched through fontconfig when text is laid
// out. The system font is the fontconfig "sans-serif" face (DejaVu Sans on Debian),
// the monospaced system font "monospace" (DejaVu Sans Mono); characters a face lacks,
// emoji among them, come from fontconfig's fallback list, where Noto Color Emoji
// serves the emoji. Not covered: font descriptors and tables (see the colour-emoji
// font reader), traits other than weight, italics, optical sizes.
#pragma once

#include "coregraphics/Geometry.h"

#include <pango/pango.h>

#include <memory>
#include <string>

namespace ct {

// NSFont.Weight, from ultraLight to black.
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

class Font {
public:
    // NSFont.systemFont(ofSize:weight:) and boldSystemFont(ofSize:).
    static Font systemFont(cg::Float size, FontWeight weight = FontWeight::regular);
    static Font boldSystemFont(cg::Float size);
    // NSFont.monospacedSystemFont(ofSize:weight:).
    static Font monospacedSystemFont(cg::Float size, FontWeight weight = FontWeight::regular);
    // NSFont.monospacedDigitSystemFont(ofSize:weight:): the system font with tabular digits.
    static Font monospacedDigitSystemFont(cg::Float size, FontWeight weight = FontWeight::regular);
    // A face by family name and weight, as fontconfig matches it ("Liberation Sans", bold).
    static Font withFamily(const std::string& family, cg::Float size, FontWeight weight = FontWeight::regular);
    // The colour-emoji face, Noto Color Emoji.
    static Font emojiFont(cg::Float size);

    cg::Float pointSize() const { return size_; }
    FontWeight weight() const { return weight_; }
    // The family asked for ("sans-serif", "monospace", …).
    const std::string& familyName() const { return family_; }
    // The family fontconfig gives for the face ("DejaVu Sans", …).
    std::string matchedFamilyName() const;
    // Distances from the baseline to the top and bottom of the face's line, in points
    // (descender is negative, as in AppKit), and their sum.
    cg::Float ascender() const;
    cg::Float descender() const;
    cg::Float lineHeight() const { return ascender() - descender(); }

    const PangoFontDescription* pangoDescription() const { return description_.get(); }
    // OpenType features the layout switches on ("tnum=1"), empty for none.
    const std::string& fontFeatures() const { return features_; }

private:
    Font(std::string family, cg::Float size, FontWeight weight);

    std::string family_;
    cg::Float size_;
    FontWeight weight_;
    std::shared_ptr<const PangoFontDescription> description_;
    std::string features_;
};

}  // namespace ct
