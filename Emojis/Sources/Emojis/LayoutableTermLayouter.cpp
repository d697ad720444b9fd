/*
 * Measures a marked-up term, fits a letter width to a canvas and breaks the term into lines. The
 * LayoutableTerm constructor strips the highlight marks and works out two longest-piece lengths;
 * canvasDescriptionFor() turns one of them into cell widths, and lineRanges() uses those widths to
 * pack chunks greedily. Tildes stay in the scalars throughout, because whether one takes up room
 * depends on where its line ends.
 */
#include "Emojis/LayoutableTermLayouter.h"

#include "QuillmarkAll/grids/GeometryExtensions.h"
#include "QuillmarkAll/os/FloatingPoint+Quillmark.h"
#include "foundation/Fatal.h"
#include "text/Characters.h"
#include "text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace emojis {

namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    // Empty pieces are kept: "a--b" split at "-" gives "a", "" and "b", and an empty text gives
    // one empty piece.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string replaced(std::string text, char from, std::string_view to) {
    std::string out;
    for (char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

qm::Int characters(std::string_view text) { return qm::Int(text::characterCount(text)); }

bool isSpace(char32_t c) { return c == U' '; }
bool isBreak(char32_t c) { return c == U'-' || c == U'~'; }

// Where the chunk that starts at i ends: a hyphen or tilde stays with its chunk, a
// space goes with the next one.
qm::Int chunkEnd(std::span<const char32_t> s, qm::Int i) {
    const qm::Int n = qm::Int(s.size());
    // A leading space is stepped over first, so the result is always beyond i and callers advance.
    // In "ab-cd ef" the chunks end at 3, 5 and 8: "ab-", "cd" and " ef". The index i must be below
    // the length.
    qm::Int j = isSpace(s[std::size_t(i)]) ? i + 1 : i;
    if (j < n && !isSpace(s[std::size_t(j)]) && !isBreak(s[std::size_t(j)]))
        while (j < n && !isSpace(s[std::size_t(j)]) && !isBreak(s[std::size_t(j)])) ++j;
    if (j >= n) return n;
    return isBreak(s[std::size_t(j)]) ? j + 1 : j;
}

}  // namespace

LayoutableTerm::LayoutableTerm(const std::string& given) {
    if (given.find('_') != std::string::npos) {
        // k counts the underscores already passed, which are missing from term_. In "a_b_c" they
        // stand at 1 and 3, giving the indexes 1 and 3 - 1 = 2 in "abc". The indexes count
        // characters, not bytes.
        qm::Int k = 0;
        for (std::size_t at = given.find('_'); at != std::string::npos; at = given.find('_', at + 1), ++k)
            highlightIndexes_.push_back(characters(std::string_view(given).substr(0, at)) - k);
        term_ = replaced(given, '_', "");
    } else {
        term_ = given;
    }
    scalars = text::scalars(term_);

    // The first length breaks at both marks, the second at "-" only, and each piece but a word's
    // last gets one more for its hyphen. "foo~bar-baz" gives 4 from "foo-" and 7 from "foobar-".
    for (const auto& word : split(given, ' ')) {
        const auto pieces = split(replaced(word, '~', "-"), '-');
        for (std::size_t p = 0; p < pieces.size(); ++p)
            longestUnbreakableWordLength_ =
                std::max(longestUnbreakableWordLength_, characters(pieces[p]) + (p + 1 < pieces.size() ? 1 : 0));
        const auto hard = split(replaced(word, '~', ""), '-');
        for (std::size_t p = 0; p < hard.size(); ++p)
            longestBreakableWordLength_ =
                std::max(longestBreakableWordLength_, characters(hard[p]) + (p + 1 < hard.size() ? 1 : 0));
    }
}

std::vector<std::uint32_t> LayoutableTerm::scalarValuesForDisplay() const {
    std::vector<std::uint32_t> out;
    out.reserve(scalars.size());
    // Each scalar gives exactly one value, so the offsets from lineRanges() also fit the display
    // values.
    for (char32_t c : scalars) {
        if (c == U'=' || c == U'~')
            out.push_back(0x2D);
        else if (c == U'\u2019')
            out.push_back(0x27);
        else
            out.push_back(std::uint32_t(c));
    }
    return out;
}

cg::Float LayoutableTermLayouter::CanvasDescription::widthFor(std::span<const char32_t> scalars) const {
    cg::Float total = 0;
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        // A tilde inside the line adds nothing, so "a~b" is as wide as "ab", while "a~" is as wide
        // as two letters.
        if (c == U'~') {
            if (i + 1 == scalars.size()) total += width_letter + width_letterSpacing;
        } else if (c == U' ') {
            total += width_space;
        } else {
            total += width_letter + width_letterSpacing;
        }
    }
    return total - width_letterSpacing;
}

LayoutableTermLayouter::CanvasDescription LayoutableTermLayouter::canvasDescriptionFor(
    cg::Float canvasWidth, const LayoutableTerm& layoutTerm) const {
    const cg::Float r = letterWidth_regular_;
    // Written as !(r > 0) so that NaN is caught as well.
    if (!(r > 0) || !std::isfinite(r))
        qm::fatal(fmt::format("A term layout needs a positive, finite regular letter width, not {}", r));
    if (!std::isfinite(canvasWidth)) qm::fatal(fmt::format("A term layout needs a finite canvas width, not {}", canvasWidth));
    const cg::Float shrunk = stilNeatShrinkFactor * r;
    const qm::Int n = qm::divide2(canvasWidth, shrunk, widthFactor_letterSpacing * shrunk);
    qm::Int c = layoutTerm.longestUnbreakableWordLength();
    // The longer piece, with its tildes unbroken, is preferred when it is within n, a count based
    // on letters shrunk to 0.7 of the regular width. Otherwise c stays at the shorter piece and
    // words may break at tildes.
    if (c < n && layoutTerm.longestBreakableWordLength() <= n) c = layoutTerm.longestBreakableWordLength();
    // Solves for c letters and c + 1 spacings filling the canvas. With width 95 and c = 4 the
    // divisor is 5 * 0.15 + 4 = 4.75, so l is 20, or the regular width if that is smaller.
    const cg::Float l = std::min(canvasWidth / (cg::Float(1 + c) * widthFactor_letterSpacing + cg::Float(c)), r);
    return {canvasWidth, l, widthFactor_space * l, widthFactor_letterSpacing * l};
}

std::vector<ScalarRange> LayoutableTermLayouter::lineRanges(std::span<const char32_t> s,
                                                            const CanvasDescription& cd) const {
    const qm::Int n = qm::Int(s.size());
    if (n == 0) return {};
    if (n == 1) return {{0, 1}};
    std::vector<ScalarRange> lines;
    qm::Int h = 0;
    // A first letter joins what follows it (so "A BC" stays together); a first space or
    // tilde is a chunk like any other.
    qm::Int g = (isSpace(s[0]) || s[0] == U'~') ? chunkEnd(s, 0) : chunkEnd(s, 1);
    // The open line runs from h to g, and l is the end of the next chunk. A line's first chunk is
    // never measured, so one wider than the canvas still gets a line.
    while (g != n) {
        const qm::Int l = chunkEnd(s, g);
        if (cd.widthFor(s.subspan(std::size_t(h), std::size_t(l - h))) <= cd.width) {
            g = l;
            continue;
        }
        lines.push_back({h, g});
        // With room for two letters, "ab cd" gives the ranges 0 to 2 and 3 to 5: the space at 2
        // belongs to neither line.
        h = isSpace(s[std::size_t(g)]) ? g + 1 : g;
        g = l;
    }
    lines.push_back({h, n});
    return lines;
}

float QuillmarkGeometry::height(float withFov, float inDistance) {
    // Half the angle spans half the height, hence the factor 2: 90 degrees at distance 3 shows a
    // height of about 6.
    return 2.0f * inDistance * std::tan(qm::asRadians(withFov * 0.5f));
}

}  // namespace emojis
