/*
 * Does the arithmetic of grid layouts: how many cells fit a length, how rectangles are inset,
 * rounded and centred, and how a rectangle is written as text and read back. The fitting functions
 * all rest on divide2, whose counterpart width2 gives the length that a number of cells takes up.
 * Rectangles come in by reference and a new one is returned, so the arguments stay as they were.
 */
#include "QuillmarkAll/grids/GeometryExtensions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qm {

// The last object needs no padding after it, so n objects take n widths and n - 1 paddings. With a
// total of 32, width 10 and padding 1, the pitch is 11 and the floor gives 2; since 2 * 11 + 10 is
// 32, a third object still fits. A total of 31 stays at 2.
Int divide2(cg::Float total, cg::Float objectWidth, cg::Float paddingWidth, std::source_location where) {
    const cg::Float pitch = objectWidth + paddingWidth;
    const Int n = checkedIntFromDouble(std::floor(total / pitch), where);
    if (total >= double(n) * pitch + objectWidth) return checkedAdd(n, Int(1), where);
    return n;
}

// The final spacing is taken off again: 3 objects of 10 with spacing 1 take 3 * 11 - 1 = 32.
cg::Float width2(Int n, cg::Float objectWidth, cg::Float spacingWidth) {
    return static_cast<cg::Float>(n) * (objectWidth + spacingWidth) - spacingWidth;
}

// Cuts towards zero, so -2.7 becomes -2, where the floor in divide2 would give -3.
Int cgInt(cg::Float value, std::source_location where) { return checkedIntFromDouble(std::trunc(value), where); }

cg::EdgeInsets edgeInsetsScaledBy(const cg::EdgeInsets& i, cg::Float f) {
    return {i.top * f, i.left * f, i.bottom * f, i.right * f};
}

cg::EdgeInsets edgeInsetsByAdding(const cg::EdgeInsets& i, const cg::EdgeInsets& o) {
    return {i.top + o.top, i.left + o.left, i.bottom + o.bottom, i.right + o.right};
}

// The reference leads to one static object, built on first use; a write through it is seen by
// later callers.
cg::EdgeInsets& edgeInsetsZero() {
    static cg::EdgeInsets zero;
    return zero;
}

Int fittingNumberOfColumnsOfCellWidth(const cg::Size& s, cg::Float cellWidth, cg::Float cellSpacing) {
    // Written as a negation so that a NaN width also gives 0 and does not reach the division.
    if (!(s.width > 0)) return 0;
    return divide2(s.width, cellWidth, cellSpacing);
}

std::pair<Int, Int> fittingNumberOfRowsAndColumnsOfSize(const cg::Size& s, const cg::Size& cell, const cg::Size& spacing) {
    if (!(s.width > 0 && s.height > 0)) return {0, 0};
    // The count along the width comes first in the pair, then the one along the height.
    return {divide2(s.width, cell.width, spacing.width), divide2(s.height, cell.height, spacing.height)};
}

// The corners may come in either order: (5, 1) and (2, 4) give origin (2, 1) and size 3 by 3.
cg::Rect rectFromCorners(cg::Float x1, cg::Float y1, cg::Float x2, cg::Float y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x1 - x2), std::abs(y1 - y2)};
}

// The far side moves in by d as well, hence twice d off the size; a negative d enlarges the
// rectangle.
cg::Rect insetting(const cg::Rect& r, cg::Float d) {
    return {r.origin.x + d, r.origin.y + d, r.size.width - 2 * d, r.size.height - 2 * d};
}

cg::Rect insetting(const cg::Rect& r, const cg::EdgeInsets& i) {
    return {r.origin.x + i.left, r.origin.y + i.top, r.size.width - width(i), r.size.height - height(i)};
}

cg::Rect rectMutatedTo(const cg::Rect& r, std::optional<cg::Float> x, std::optional<cg::Float> y,
                       std::optional<cg::Float> w, std::optional<cg::Float> h) {
    return {x.value_or(r.origin.x), y.value_or(r.origin.y), w.value_or(r.size.width), h.value_or(r.size.height)};
}

// Origin and size are rounded independently: x 1.5 with width 2.2 becomes x 1 with width 3. The
// far edge itself is not rounded.
cg::Rect flooredCeiledRect(const cg::Rect& r) {
    return {std::floor(r.origin.x), std::floor(r.origin.y), std::ceil(r.size.width), std::ceil(r.size.height)};
}

cg::Rect centeredRectForSize(const cg::Rect& r, const cg::Size& size) {
    return {r.origin.x + (r.size.width - size.width) / 2, r.origin.y + (r.size.height - size.height) / 2, size.width,
            size.height};
}

// Leaves out the origin of r, so the result is relative to its corner. For r at (10, 10) sized 100
// by 50 and a size of 20 by 10 this gives (40, 20), while centeredRectForSize gives (50, 30).
cg::Rect centeredRectForPictureWithSize(const cg::Rect& r, const cg::Size& size) {
    return {(r.size.width - size.width) / 2, (r.size.height - size.height) / 2, size.width, size.height};
}

cg::Rect centeredMaximumSquareRect(const cg::Rect& r) {
    // The absolute values keep the side from going negative when the rectangle has a negative
    // width or height.
    const cg::Float side = std::min(std::abs(r.size.width), std::abs(r.size.height));
    return {r.origin.x + (r.size.width - side) / 2, r.origin.y + (r.size.height - side) / 2, side, side};
}

cg::Rect qmRectWithCenter(const cg::Point& center, const cg::Size& size) {
    return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
}

// The parentheses and commas are what qmFromString looks for; the blanks after the commas are
// trimmed there.
std::string qmToString(const cg::Rect& r) {
    return "(" + cg::floatDescription(r.origin.x) + ", " + cg::floatDescription(r.origin.y) + ", " +
           cg::floatDescription(r.size.width) + ", " + cg::floatDescription(r.size.height) + ")";
}

namespace {

// strtof in the C locale, whatever the process locale says about decimal separators.
std::optional<float> readFloat(std::string_view piece) {
    const auto first = piece.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    piece = piece.substr(first, piece.find_last_not_of(" \t") - first + 1);
    // Only blanks and tabs were trimmed, but strtof_l skips any leading white space, so a line
    // break here would otherwise be accepted.
    if (std::isspace(static_cast<unsigned char>(piece.front()))) return std::nullopt;
    // Created on the first call and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // A string_view need not end in a null character, which strtof_l relies on.
    const std::string copy(piece);
    char* end = nullptr;
    const float value = strtof_l(copy.c_str(), &end, cLocale);
    // The whole piece must be consumed, so "1.5x" is refused.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<cg::Rect> qmFromString(std::string_view text) {
    // The length test keeps a lone character from being matched at both ends and makes the
    // subtraction below valid.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
    const std::string_view inner = text.substr(1, text.size() - 2);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto comma = inner.find(',', start);
        // Empty pieces are kept, so "(1,,2,3)" has four pieces and fails in readFloat, while a
        // trailing comma after four numbers makes a fifth piece.
        pieces.push_back(inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (pieces.size() != 4) return std::nullopt;
    cg::Float values[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const auto v = readFloat(pieces[i]);
        if (!v) return std::nullopt;
        // The value has passed through a float, so digits beyond single precision are lost when a
        // rectangle is read back.
        values[i] = static_cast<cg::Float>(*v);
    }
    return cg::Rect(values[0], values[1], values[2], values[3]);
}

}  // namespace qm
