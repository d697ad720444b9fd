/*
 * Builds, combines and applies integer transforms of grid coordinates. Points are row vectors: x'
 * = a·x + c·y + tx and y' = b·x + d·y + ty, so in p.multipliedBy(q) the transform p acts first.
 * makeDirection relies on that order: it turns or flips about cell (0, 0), which can make indices
 * negative, and then shifts them back to start at 0. Sums and products of entries go through the
 * checked helpers.
 */
#include "QuillmarkAll/grids/TransformationMatrix.h"

#include <ostream>

namespace qm {

TransformationMatrix TransformationMatrix::makeRotation(Int degrees) {
    if (degrees % 90 != 0) fatal("rotation only in 90 degree steps possible");
    Int reduced = degrees % 360;
    // The remainder takes the sign of degrees, so -90 stays -90 and becomes 270 here.
    if (reduced < 0) reduced += 360;
    Int cosine = 1, sine = 0;
    switch (reduced) {
    case 0: cosine = 1; sine = 0; break;
    case 90: cosine = 0; sine = 1; break;
    case 180: cosine = -1; sine = 0; break;
    default: cosine = 0; sine = -1; break;  // 270
    }
    return {cosine, sine, -sine, cosine, 0, 0};
}

TransformationMatrix TransformationMatrix::makeScale(Int sx, Int sy) {
    // Other factors would spread cells apart or, with 0, collapse them onto one line.
    if ((sx != 1 && sx != -1) || (sy != 1 && sy != -1)) fatal("scaling is only allowed by an factor of 1 or -1");
    return {sx, 0, 0, sy, 0, 0};
}

TransformationMatrix TransformationMatrix::makeDirection(Direction direction, const MatrixSize& size) {
    // The shifts use the last column and row index, not the size: flipping 4 columns sends column
    // 0 to 3.
    const Int w1 = checkedSub(size.width, Int(1));
    const Int h1 = checkedSub(size.height, Int(1));
    switch (direction) {
    case Direction::none: return identity();
    // Gives x' = h1 - y and y' = x. In a 4 × 3 matrix (0, 0) goes to (2, 0) and (3, 2) to (0, 3),
    // so the result is 3 wide and 4 high.
    case Direction::left: return makeRotation(90).multipliedBy(makeTranslation(h1, 0));
    case Direction::leftLeft: return makeRotation(180).multipliedBy(makeTranslation(w1, h1));
    // Gives x' = y and y' = w1 - x, so the shift is now in y.
    case Direction::right: return makeRotation(270).multipliedBy(makeTranslation(0, w1));
    case Direction::flipHorizontal: return makeScale(-1, 1).multipliedBy(makeTranslation(w1, 0));
    case Direction::flipVertical: return makeScale(1, -1).multipliedBy(makeTranslation(0, h1));
    // Works out to x' = y and y' = x, a plain transpose.
    case Direction::left_FlippedHorizontal:
        // The view of `left` is H × W wide, so its horizontal flip moves by H - 1.
        return makeDirection(Direction::left, size).multipliedBy(makeScale(-1, 1)).multipliedBy(makeTranslation(h1, 0));
    // Works out to x' = h1 - y and y' = w1 - x, the transpose about the other diagonal.
    case Direction::right_FlippedHorizontal:
        return makeDirection(Direction::right, size).multipliedBy(makeScale(-1, 1)).multipliedBy(makeTranslation(h1, 0));
    }
    fatal("unknown direction");
}

TransformationMatrix TransformationMatrix::multipliedBy(const TransformationMatrix& o) const {
    auto dot = [](Int p, Int q, Int r, Int s) { return checkedAdd(checkedMul(p, q), checkedMul(r, s)); };
    return {dot(a, o.a, b, o.c),
            dot(a, o.b, b, o.d),
            dot(c, o.a, d, o.c),
            dot(c, o.b, d, o.d),
            checkedAdd(dot(tx, o.a, ty, o.c), o.tx),
            checkedAdd(dot(tx, o.b, ty, o.d), o.ty)};
}

std::optional<TransformationMatrix> TransformationMatrix::inversedTransformationMatrix() const {
    const Int det = checkedSub(checkedMul(a, d), checkedMul(b, c));
    if (det == 0) return std::nullopt;
    // The divisions are exact when det is 1 or -1, as it is for the turns, the flips and their
    // products. For the 4 × 3 left turn the inverse is x' = y, y' = 2 - x, which takes (2, 0) back
    // to (0, 0).
    return TransformationMatrix{checkedDiv(d, det),
                                checkedDiv(checkedNeg(b), det),
                                checkedDiv(checkedNeg(c), det),
                                checkedDiv(a, det),
                                checkedDiv(checkedSub(checkedMul(c, ty), checkedMul(d, tx)), det),
                                checkedDiv(checkedSub(checkedMul(b, tx), checkedMul(a, ty)), det)};
}

std::string TransformationMatrix::description() const {
    auto s = [](Int v) { return std::to_string(v); };
    return "TransformationMatrix(\n" + s(a) + "," + s(b) + ",0\n" + s(c) + "," + s(d) + ",0\n" + s(tx) + "," +
           s(ty) + ",1)";
}

std::ostream& operator<<(std::ostream& out, const TransformationMatrix& t) { return out << t.description(); }

MatrixCoordinate MatrixCoordinate::transformed(const TransformationMatrix& t) const {
    return {checkedAdd(checkedAdd(checkedMul(t.a, x), checkedMul(t.c, y)), t.tx),
            checkedAdd(checkedAdd(checkedMul(t.b, x), checkedMul(t.d, y)), t.ty)};
}

MatrixSize MatrixSize::transformed(const TransformationMatrix& t) const {
    // A nonzero b means that columns feed into rows, as after a quarter turn: 4 × 3 becomes 3 × 4.
    // Half turns, flips and shifts have b = 0 and keep the size.
    if (checkedMul(t.b, width) != 0) return {height, width};
    return *this;
}

}  // namespace qm
