// The visiting orders of a grid. Every order but the list order yields each cell of a
// grid with cells exactly once; a grid without cells (a width or height of 0 or less)
// yields nothing in every order.
#include "QuillmarkAll/grids/MatrixSize.h"

#include "QuillmarkAll/grids/RandomDraws.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace qm {

namespace {

// Both sides are tested rather than their product, since two negative sides would multiply to a
// positive count. Each order asks this before it divides by a side or reads a corner.
bool hasCells(const MatrixSize& size) { return size.width > 0 && size.height > 0; }

// Its closure answers with an empty optional on the first call and on each later one, so a
// caller's loop ends without a special case for empty grids.
CoordinateIterator nothing() {
    return CoordinateIterator([] { return std::optional<MatrixCoordinate>(); });
}

enum class Heading { plusX, minusX, plusY, minusY };

// A walk along the border that closes in on the middle. The bounds enclose the row or column being
// walked plus all cells not yet visited; a side leaves them only when the walk reaches its end.
struct Spiral {
    bool counterClockwise;
    // The cell handed out last, or the start cell before the first call. Each later call steps
    // from here first and then returns it.
    MatrixCoordinate at;
    Int minX, maxX, minY, maxY;
    Heading heading;
    // The start cell is returned without a step and without a look at the bounds. The starting
    // heading must therefore have at least one cell ahead, or the second call would leave the
    // grid.
    bool first = true;
    bool finished = false;

    std::optional<MatrixCoordinate> next() {
        if (first) {
            first = false;
            return at;
        }
        if (finished) return std::nullopt;
        switch (heading) {
        case Heading::plusX: ++at.x; break;
        case Heading::minusX: --at.x; break;
        case Heading::plusY: ++at.y; break;
        case Heading::minusY: --at.y; break;
        }
        // Turning right after the step, before the cell is returned, means that the next call can
        // step blindly along the heading. It also sets the finished flag while the last cell is
        // still being handed out.
        turnAtBound();
        return at;
    }

    // Turns when the cell reached the bound ahead, taking the side just walked off the
    // remaining area; finished when the turn leaves nothing to walk.
    void turnAtBound() {
        // The headings run plusX, plusY, minusX, minusY here and plusY, plusX, minusY, minusX in
        // the other branch. In 3 by 2 cells this branch yields (0,0), (1,0), (2,0), (2,1), (1,1),
        // (0,1). At (2,0) minY becomes 1; at (2,1) maxX becomes 1; at (0,1) maxY becomes 0, and
        // the next y of 0 lies below minY, so the walk is finished.
        if (!counterClockwise) {
            switch (heading) {
            case Heading::plusX:
                if (at.x == maxX) { heading = Heading::plusY; ++minY; finished = maxY < at.y + 1; }
                break;
            case Heading::plusY:
                if (at.y == maxY) { heading = Heading::minusX; --maxX; finished = at.x - 1 < minX; }
                break;
            case Heading::minusX:
                if (at.x == minX) { heading = Heading::minusY; --maxY; finished = at.y - 1 < minY; }
                break;
            case Heading::minusY:
                if (at.y == minY) { heading = Heading::plusX; ++minX; finished = maxX < at.x + 1; }
                break;
            }
        } else {
            switch (heading) {
            case Heading::plusY:
                if (at.y == maxY) { heading = Heading::plusX; ++minX; finished = maxX < at.x + 1; }
                break;
            case Heading::plusX:
                if (at.x == maxX) { heading = Heading::minusY; --maxY; finished = at.y - 1 < minY; }
                break;
            case Heading::minusY:
                if (at.y == minY) { heading = Heading::minusX; --maxX; finished = at.x - 1 < minX; }
                break;
            case Heading::minusX:
                if (at.x == minX) { heading = Heading::plusY; ++minY; finished = maxY < at.y + 1; }
                break;
            }
        }
    }
};

// Top means the largest y, because the direction up raises y.
enum class Corner { topRight, topLeft, bottomLeft, bottomRight };
constexpr Corner allCorners[] = {Corner::topRight, Corner::topLeft, Corner::bottomLeft, Corner::bottomRight};

// Peels whole rows or columns off the edge of the remaining area, each from a random corner.
// Unlike the spiral, a line is taken out of the bounds when it starts, so during a line the bounds
// describe what is left after it.
struct OuterLines {
    MatrixSize size;
    Int minX, maxX, minY, maxY;
    // The cell that the next call will return, worked out one call ahead; empty once the area is
    // used up.
    std::optional<MatrixCoordinate> current;
    MatrixCoordinate::Direction direction = MatrixCoordinate::Direction::up;
    // Drawn once for the whole walk. When it is set, a line from a right-hand corner runs along
    // its row whatever the toss says, while left-hand corners still follow the toss.
    bool rowPreference;

    explicit OuterLines(const MatrixSize& s)
        : size(s), minX(0), maxX(s.width - 1), minY(0), maxY(s.height - 1), rowPreference(coinToss()) {
        // Comes after the member initialisers because it reads the bounds and rowPreference.
        startLine();
    }

    // Needs at least one remaining cell, which the constructor's caller and next() check first.
    // The corner is read before the bound moves: the line still runs on the old edge, and only the
    // side it lies on is shrunk. The bound it runs towards stays, so next() can use it to find the
    // line's end.
    void startLine() {
        using D = MatrixCoordinate::Direction;
        const Corner corner = allCorners[randomBelow(4)];
        const bool toss = coinToss();
        switch (corner) {
        case Corner::topRight:
            current = MatrixCoordinate(maxX, maxY);
            if (toss && !rowPreference) { direction = D::down; --maxX; } else { direction = D::left; --maxY; }
            break;
        case Corner::topLeft:
            current = MatrixCoordinate(minX, maxY);
            if (toss) { direction = D::down; ++minX; } else { direction = D::right; --maxY; }
            break;
        case Corner::bottomLeft:
            current = MatrixCoordinate(minX, minY);
            if (toss) { direction = D::up; ++minX; } else { direction = D::right; ++minY; }
            break;
        case Corner::bottomRight:
            current = MatrixCoordinate(maxX, minY);
            if (toss && !rowPreference) { direction = D::up; --maxX; } else { direction = D::left; ++minY; }
            break;
        }
    }

    std::optional<MatrixCoordinate> next() {
        using D = MatrixCoordinate::Direction;
        if (!current) return std::nullopt;
        // Saved first, because startLine() below overwrites the current cell.
        const MatrixCoordinate answer = *current;
        MatrixCoordinate n = answer;
        bool insideLine = false;
        switch (direction) {
        case D::left: --n.x; insideLine = n.x >= minX; break;
        case D::right: ++n.x; insideLine = n.x <= maxX; break;
        case D::down: --n.y; insideLine = n.y >= minY; break;
        case D::up: ++n.y; insideLine = n.y <= maxY; break;
        }
        // Only the coordinate that moves is compared with the bounds; the other one already lies
        // outside them, as its line was removed at the start.
        if (insideLine && size.contains(n)) {
            // In 2 by 1 cells, a row from the top right starts at (1,0) and lowers maxY to -1. The
            // first call returns (1,0) and moves on to (0,0); the second returns (0,0), finds x at
            // -1 and no rows left, and clears the current cell.
            current = n;
        } else if (maxY >= minY && maxX >= minX) {
            startLine();
        } else {
            current.reset();
        }
        return answer;
    }
};

}  // namespace

// Row by row, x fastest: with a width of 3, index 4 becomes (1,1). The closure copies the numbers
// it needs and so does not depend on this size staying alive.
CoordinateIterator MatrixSize::coordinateIterator() const {
    if (!hasCells(*this)) return nothing();
    const Int n = count();
    const Int w = width;
    return CoordinateIterator([n, w, i = Int(0)]() mutable -> std::optional<MatrixCoordinate> {
        if (i >= n) return std::nullopt;
        const Int k = i++;
        return MatrixCoordinate(k % w, k / w);
    });
}

CoordinateIterator MatrixSize::coordinateIterator_spiral(bool counterClockwise) const {
    if (!hasCells(*this)) return nothing();
    // A single cell has no neighbour in either starting direction, so the spiral's first step
    // would leave the grid.
    if (count() == 1) {
        return CoordinateIterator([done = false]() mutable -> std::optional<MatrixCoordinate> {
            if (done) return std::nullopt;
            done = true;
            return MatrixCoordinate(0, 0);
        });
    }
    // A grid one cell wide must start along y and one a single cell high along x, whichever turn
    // was asked for; otherwise the start cell would already sit on the bound ahead.
    const Heading start = (width == 1 || (height != 1 && counterClockwise)) ? Heading::plusY : Heading::plusX;
    auto spiral = std::make_shared<Spiral>(
        Spiral{counterClockwise, MatrixCoordinate(0, 0), 0, width - 1, 0, height - 1, start});
    // The walk is held by shared pointer, so copies of this closure advance one common walk. The
    // closures that keep their index inside themselves each count on their own.
    return CoordinateIterator([spiral] { return spiral->next(); });
}

CoordinateIterator MatrixSize::coordinateIterator_snake(bool vertical) const {
    if (!hasCells(*this)) return nothing();
    const Int n = count();
    const Int w = width;
    const Int h = height;
    return CoordinateIterator([n, w, h, vertical, i = Int(0)]() mutable -> std::optional<MatrixCoordinate> {
        if (i >= n) return std::nullopt;
        const Int k = i++;
        if (vertical) {
            const Int x = k / h;
            const Int y = k % h;
            // Odd columns run backwards so that neighbours follow each other: with a height of 3,
            // index 2 is (0,2) and index 3 is (1,2).
            return MatrixCoordinate(x, x % 2 == 0 ? y : h - 1 - y);
        }
        const Int y = k / w;
        const Int x = k % w;
        return MatrixCoordinate(y % 2 == 0 ? x : w - 1 - x, y);
    });
}

CoordinateIterator MatrixSize::coordinateIterator_randomOuterLine() const {
    if (!hasCells(*this)) return nothing();
    (void)count();  // an overflowing cell count stops here, as in every other order
    auto lines = std::make_shared<OuterLines>(*this);
    return CoordinateIterator([lines] { return lines->next(); });
}

CoordinateIterator MatrixSize::coordinateIterator_randomPrecalculated() const {
    if (!hasCells(*this)) return nothing();
    // Holds one number per cell, so memory grows with the grid. The whole order is fixed here,
    // before the first cell is asked for.
    auto order = std::make_shared<std::vector<Int>>(std::size_t(count()));
    std::iota(order->begin(), order->end(), Int(0));
    shuffle(*order);
    const Int w = width;
    return CoordinateIterator([order, w, i = std::size_t(0)]() mutable -> std::optional<MatrixCoordinate> {
        if (i >= order->size()) return std::nullopt;
        const Int v = (*order)[i++];
        return MatrixCoordinate(v % w, v / w);
    });
}

CoordinateIterator MatrixSize::coordinateIterator_checkered(Int stepSize) const {
    // Checked before the grid is, so a step below 1 stops even for a grid without cells.
    precondition(stepSize >= 1, "checkered step must be at least 1");
    if (!hasCells(*this)) return nothing();
    (void)count();
    // With the step held to the width, each row start is below the width, so every pass finds a
    // cell in every row and the loop below never runs through empty rows.
    const Int k = std::min(stepSize, width);
    if (k == 1) return coordinateIterator();
    const Int w = width;
    const Int h = height;
    // The cursor: pass p, row y, column x; x starts each row at (p + y) mod k.
    return CoordinateIterator([w, h, k, p = Int(0), y = Int(0), x = Int(0)]() mutable -> std::optional<MatrixCoordinate> {
        // In pass p a row yields the cells where x - y equals p modulo k, so the k passes share
        // out the grid without overlap. In 3 by 2 cells with k of 2, pass 0 gives (0,0), (2,0),
        // (1,1) and pass 1 gives (1,0), (0,1), (2,1).
        while (p < k) {
            if (x < w) {
                const MatrixCoordinate answer(x, y);
                x += k;
                return answer;
            }
            if (++y >= h) {
                y = 0;
                ++p;
            }
            x = (p + y) % k;
        }
        return std::nullopt;
    });
}

CoordinateIterator MatrixSize::coordinateIterator_array(std::vector<MatrixCoordinate> coordinates) const {
    if (!hasCells(*this)) return nothing();
    // The cell count, not the list length, decides how many entries are handed out; surplus
    // entries are ignored.
    const Int n = count();
    auto list = std::make_shared<std::vector<MatrixCoordinate>>(std::move(coordinates));
    return CoordinateIterator([list, n, i = Int(0)]() mutable -> std::optional<MatrixCoordinate> {
        if (i >= n) return std::nullopt;
        // A list that is too short is noticed only when the missing entry is asked for, after all
        // its entries were delivered.
        if (i >= Int(list->size())) fatal("Index out of range");
        return (*list)[std::size_t(i++)];
    });
}

}  // namespace qm
