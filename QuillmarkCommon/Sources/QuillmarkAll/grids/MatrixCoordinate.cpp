/*
 * Moves grid coordinates and turns them into row-major indices and text. A bounded move has two
 * steps: checked arithmetic makes a new coordinate, which may lie anywhere, and keptInside then
 * replaces it with nothing when it is out of bounds. The coordinateMovedByTo family stops after
 * the first step, so its callers have to test the result themselves, while coordinateMovedBy and
 * coordinateTo run both. up, down, left and right only pass their direction on to coordinateTo,
 * which takes its arithmetic from moved.
 */
#include "QuillmarkAll/grids/MatrixCoordinate.h"

#include "QuillmarkAll/grids/MatrixSize.h"

#include <ostream>

namespace qm {

namespace {

// A null size tests only the lower bounds. With a size of 4 x 3, (3, 2) is kept and (4, 2) is
// dropped, because width and height are themselves the first positions outside.
std::optional<MatrixCoordinate> keptInside(MatrixCoordinate n, const MatrixSize* size) {
    if (n.x < 0 || n.y < 0) return std::nullopt;
    if (size && (n.x >= size->width || n.y >= size->height)) return std::nullopt;
    return n;
}

// A negative delta moves the opposite way: from (2, 5), up by -1 gives (2, 4), the same as down by
// 1.
MatrixCoordinate moved(const MatrixCoordinate& c, MatrixCoordinate::Direction direction, Int delta) {
    switch (direction) {
    case MatrixCoordinate::Direction::up: return {c.x, checkedAdd(c.y, delta)};
    case MatrixCoordinate::Direction::down: return {c.x, checkedSub(c.y, delta)};
    case MatrixCoordinate::Direction::left: return {checkedSub(c.x, delta), c.y};
    case MatrixCoordinate::Direction::right: return {checkedAdd(c.x, delta), c.y};
    }
    // Reached only by a value that is none of the enumerators, since each of the four returns
    // above.
    fatal("unknown direction");
}

}  // namespace

MatrixCoordinate MatrixCoordinate::operator+(const MatrixCoordinate& o) const {
    return {checkedAdd(x, o.x), checkedAdd(y, o.y)};
}

// x is not tested against the width: with a width of 4, (5, 0) and (1, 1) both give 5. The index
// identifies a cell only after a bounds test.
Int MatrixCoordinate::position(const MatrixSize& size) const { return checkedAdd(x, checkedMul(y, size.width)); }

MatrixCoordinate MatrixCoordinate::coordinateMovedByTo(Int dx, Int dy) const {
    return {checkedAdd(x, dx), checkedAdd(y, dy)};
}
// newX replaces the column while dy is added to the row: from (3, 4), the arguments 7 and 2 give
// (7, 6).
MatrixCoordinate MatrixCoordinate::coordinateMovedByTo_x_dy(Int newX, Int dy) const { return {newX, checkedAdd(y, dy)}; }
MatrixCoordinate MatrixCoordinate::coordinateMovedByTo_dx_y(Int dx, Int newY) const { return {checkedAdd(x, dx), newY}; }
void MatrixCoordinate::moveByTo(Int dx, Int dy) { *this = coordinateMovedByTo(dx, dy); }
void MatrixCoordinate::moveByTo_x_dy(Int newX, Int dy) { *this = coordinateMovedByTo_x_dy(newX, dy); }
void MatrixCoordinate::moveByTo_dx_y(Int dx, Int newY) { *this = coordinateMovedByTo_dx_y(dx, newY); }

std::optional<MatrixCoordinate> MatrixCoordinate::coordinateMovedBy(Int dx, Int dy) const {
    return keptInside(coordinateMovedByTo(dx, dy), nullptr);
}

std::optional<MatrixCoordinate> MatrixCoordinate::coordinateMovedBy(Int dx, Int dy, const MatrixSize& size) const {
    return keptInside(coordinateMovedByTo(dx, dy), &size);
}

std::optional<MatrixCoordinate> MatrixCoordinate::coordinateMovedBy(Int dx, Int dy, const MatrixSize& size,
                                                                    Int totalCount) const {
    auto n = keptInside(coordinateMovedByTo(dx, dy), &size);
    // Cuts off the unused end of a partly filled last row: in a 4 x 3 size with totalCount 10, (1,
    // 2) has index 9 and stays, (2, 2) has index 10 and is dropped. n is tested first because an
    // empty optional must not be dereferenced.
    if (n && n->position(size) >= totalCount) return std::nullopt;
    return n;
}

std::optional<MatrixCoordinate> MatrixCoordinate::up(Int delta) const { return coordinateTo(Direction::up, delta); }
std::optional<MatrixCoordinate> MatrixCoordinate::up(Int delta, const MatrixSize& size) const {
    return coordinateTo(Direction::up, delta, size);
}
std::optional<MatrixCoordinate> MatrixCoordinate::down(Int delta) const { return coordinateTo(Direction::down, delta); }
std::optional<MatrixCoordinate> MatrixCoordinate::down(Int delta, const MatrixSize& size) const {
    return coordinateTo(Direction::down, delta, size);
}
std::optional<MatrixCoordinate> MatrixCoordinate::left(Int delta) const { return coordinateTo(Direction::left, delta); }
std::optional<MatrixCoordinate> MatrixCoordinate::left(Int delta, const MatrixSize& size) const {
    return coordinateTo(Direction::left, delta, size);
}
std::optional<MatrixCoordinate> MatrixCoordinate::right(Int delta) const {
    return coordinateTo(Direction::right, delta);
}
std::optional<MatrixCoordinate> MatrixCoordinate::right(Int delta, const MatrixSize& size) const {
    return coordinateTo(Direction::right, delta, size);
}

std::optional<MatrixCoordinate> MatrixCoordinate::coordinateTo(Direction direction, Int delta) const {
    return keptInside(moved(*this, direction, delta), nullptr);
}

std::optional<MatrixCoordinate> MatrixCoordinate::coordinateTo(Direction direction, Int delta,
                                                               const MatrixSize& size) const {
    return keptInside(moved(*this, direction, delta), &size);
}

std::string MatrixCoordinate::description() const {
    return "MatrixCoordinate(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string MatrixCoordinate::desc() const { return std::to_string(x) + "_" + std::to_string(y); }

std::ostream& operator<<(std::ostream& out, const MatrixCoordinate& c) { return out << c.description(); }

}  // namespace qm
