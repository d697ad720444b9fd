/*
 * Builds the points a goose parade walks through. The public factories choose a walking order and
 * hand it to one shared helper, which gets the grid's size from BucketMatrixDescription and turns
 * each visited cell into its centre point. The order of the returned vector is the order of the
 * path.
 */
#include "ZarpySaver/classes/savers/goose/TellersFactory.h"

#include "foundation/Fatal.h"

#include <cmath>
#include <limits>

namespace saver {

namespace {

qm::Int truncated(double value, const char* what) {
    // Converting a double that does not fit the integer is undefined behaviour, so the check must
    // come before the cast. The limits lie just inside ±2^63, about 9.22e18.
    if (!std::isfinite(value) || value >= 9.2e18 || value <= -9.2e18)
        qm::fatal(std::string("The teller grid's ") + what + " is not a finite integer");
    return qm::Int(value);
}

std::vector<Teller> tellers(qm::FloatSize screen, EmojiHeidth heidth, qm::CoordinateIterator (*order)(const qm::MatrixSize&, bool),
                            bool flag) {
    const auto size = BucketMatrixDescription::matrixSize(screen, TellersFactory::spacingFactor, heidth.heidth());
    std::vector<Teller> out;
    // Besides saving work, this keeps the divisions by columns and rows below away from zero.
    if (size.width <= 0 || size.height <= 0) return out;
    out.reserve(std::size_t(size.count()));
    const float w = screen.width, h = screen.height;
    const float columns = float(size.width), rows = float(size.height);
    // The order is a plain function pointer, so the lambdas passed in cannot capture anything; the
    // direction travels separately as the flag.
    auto iterator = order(size, flag);
    while (const auto c = iterator.next()) {
        Teller t;
        // Cell centres, moved so that the screen centre is 0. For w = 1000 and 5 columns, x = 0
        // gives 0.5 · 200 − 500 = −400. Grid rows count downwards while y points up, hence the
        // flip: for h = 600 and 3 rows, y = 0 gives 2.5 · 200 − 300 = 200, the top row.
        t.coordinate = {(float(c->x) + 0.5f) * w / columns - w / 2,
                        (rows - 1 - float(c->y) + 0.5f) * h / rows - h / 2};
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

qm::Int BucketMatrixDescription::spacing(double spacingFactor, qm::Int emojiHeidth) {
    // h · f − h, in this order: 40 · 1.2 rounds to 48 exactly, so the spacing is 8, where
    // 40 · (1.2 − 1) = 7.99999… would truncate to 7.
    const double h = double(emojiHeidth);
    return truncated(h * spacingFactor - h, "spacing");
}

qm::MatrixSize BucketMatrixDescription::matrixSize(qm::FloatSize screenSize, double spacingFactor, qm::Int emojiHeidth) {
    const qm::Int s = spacing(spacingFactor, emojiHeidth);
    const qm::Int cell = emojiHeidth + s;
    if (cell <= 0) qm::fatal("The teller grid's cell is not positive");
    // n emoji need only n − 1 gaps, so one spacing is added to the width before dividing. With
    // emoji of 40 and a spacing of 8, a width of 1000 gives 1008 / 48 = 21 columns; without the
    // addition it would be 20.
    const qm::Int columns = truncated((double(screenSize.width) + double(s)) / double(cell), "column count");
    const qm::Int rows = truncated((double(screenSize.height) + double(s)) / double(cell), "row count");
    return {std::max<qm::Int>(columns, 0), std::max<qm::Int>(rows, 0)};
}

std::vector<Teller> TellersFactory::matrix_snake(qm::FloatSize screenSize, EmojiHeidth emojiHeidth, bool vertical) {
    return tellers(screenSize, emojiHeidth,
                   [](const qm::MatrixSize& m, bool v) { return m.coordinateIterator_snake(v); }, vertical);
}

std::vector<Teller> TellersFactory::matrix_spiral(qm::FloatSize screenSize, EmojiHeidth emojiHeidth,
                                                  bool counterClockwise) {
    return tellers(screenSize, emojiHeidth,
                   [](const qm::MatrixSize& m, bool ccw) { return m.coordinateIterator_spiral(ccw); },
                   counterClockwise);
}

std::vector<Teller> TellersFactory::make(Kind kind, qm::FloatSize screenSize, EmojiHeidth emojiHeidth) {
    switch (kind) {
        case Kind::snake: return matrix_snake(screenSize, emojiHeidth, false);
        case Kind::snakeVertical: return matrix_snake(screenSize, emojiHeidth, true);
        case Kind::spiral: return matrix_spiral(screenSize, emojiHeidth, false);
        case Kind::spiralCounterClockwise: return matrix_spiral(screenSize, emojiHeidth, true);
    }
    // Reached only by a value outside the enumerators, since every Kind returns above.
    return {};
}

}  // namespace saver
