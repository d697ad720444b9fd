// Terms (a word or a short phrase) set in lines of letter-sized cells across a canvas.
// The term's markup: "_" before a letter highlights it, "-" is a break that stays
// visible, "~" a break that shows as a hyphen, "=" a hyphen that never breaks. The
// layouter picks a letter width for the canvas and splits the scalars into lines.
// Also the visible-height formula of the 3-D emoji view.
#pragma once

#include "QuillmarkAll/grids/IntGeometry.h"
#include "coregraphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace emojis {

class LayoutableTerm {
public:
    explicit LayoutableTerm(const std::string& term);

    std::u32string scalars;

    const std::string& term() const { return term_; }
    const std::vector<qm::Int>& highlightIndexes() const { return highlightIndexes_; }
    // The longest piece no break can split, each piece counted with its hyphen.
    qm::Int longestUnbreakableWordLength() const { return longestUnbreakableWordLength_; }
    // The longest piece between hard breaks ("-"), tildes left out.
    qm::Int longestBreakableWordLength() const { return longestBreakableWordLength_; }
    // "=" and "~" show as "-", the right single quotation mark as "'".
    std::vector<std::uint32_t> scalarValuesForDisplay() const;

    friend bool operator==(const LayoutableTerm& a, const LayoutableTerm& b) { return a.term_ == b.term_; }

private:
    std::string term_;
    std::vector<qm::Int> highlightIndexes_;
    qm::Int longestUnbreakableWordLength_ = 0;
    qm::Int longestBreakableWordLength_ = 0;
};

// A half-open range of offsets into a scalar array.
struct ScalarRange {
    qm::Int lowerBound;
    qm::Int upperBound;
    friend bool operator==(const ScalarRange&, const ScalarRange&) = default;
};

class LayoutableTermLayouter {
public:
    struct CanvasDescription {
        cg::Float width;
        cg::Float width_letter;
        cg::Float width_space;
        cg::Float width_letterSpacing;

        // The width of the scalars set in one line: a tilde counts only at the line's end
        // (where it shows as a hyphen), a space counts as a space, and there is no spacing
        // after the last letter.
        cg::Float widthFor(std::span<const char32_t> scalars) const;
    };

    explicit LayoutableTermLayouter(cg::Float letterWidth_regular) : letterWidth_regular_(letterWidth_regular) {}
    virtual ~LayoutableTermLayouter() = default;

    const cg::Float widthFactor_letterSpacing = 0.15;
    const cg::Float widthFactor_space = 0.5;
    const cg::Float stilNeatShrinkFactor = 0.7;
    cg::Float letterWidth_regular() const { return letterWidth_regular_; }

    // A letter width that sets the term's longest unsplittable piece across the canvas,
    // never wider than the regular width. A regular width that is not positive and
    // finite, or a canvas width that is not finite, stops the process.
    virtual CanvasDescription canvasDescriptionFor(cg::Float canvasWidth, const LayoutableTerm& layoutTerm) const;
    // Greedy lines of whole chunks; a breaking space is dropped. No scalars: no lines.
    virtual std::vector<ScalarRange> lineRanges(std::span<const char32_t> scalarSentence,
                                                const CanvasDescription& cd) const;

private:
    cg::Float letterWidth_regular_;
};

namespace QuillmarkGeometry {
// The height a view of the field of view (degrees) shows at the distance, in floats.
float height(float withFov, float inDistance);
}  // namespace QuillmarkGeometry

}  // namespace emojis
