// Small resumable drawing jobs on a board: each knows how many elements it draws in all
// and draws any consecutive slice of them on request, so an animator can spread one
// picture over many steps. Generic over the cell type; the saver uses emoji identifiers.
#pragma once

#include "QuillmarkAll/grids/CoordinateIterator.h"
#include "QuillmarkAll/grids/IntRanges.h"
#include "QuillmarkAll/grids/Matrix.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixRect.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace saver {

using qm::Int;

// Base of the drawing jobs. The caller keeps the progress: it calls setup, then draw with
// consecutive ranges that together cover 0 up to totalCount. Most subclasses work out each cell
// from its index alone, so they need no memory between slices; Clear is the exception. The two
// ending flags are information for the caller, and no draw in these classes reads them.
template <typename T>
class MatrixDrawingCommand {
public:
    explicit MatrixDrawingCommand(Int totalCount) : totalCount_(totalCount) {}
    virtual ~MatrixDrawingCommand() = default;

    Int totalCount() const { return totalCount_; }

    virtual bool flag_endingWhenMatrixIsFull() const { return flag_endingWhenMatrixIsFull_; }
    virtual void setFlag_endingWhenMatrixIsFull(bool on) { flag_endingWhenMatrixIsFull_ = on; }
    virtual bool flag_endingWhenMatrixIsEmpty() const { return flag_endingWhenMatrixIsEmpty_; }
    virtual void setFlag_endingWhenMatrixIsEmpty(bool on) { flag_endingWhenMatrixIsEmpty_ = on; }

    // Once, before the first draw.
    virtual void setup(const qm::Matrix<T>& matrix) { (void)matrix; }
    // Draws the elements with the indexes of the range.
    virtual void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) {
        (void)on;
        (void)range;
        // Reached only when a subclass does not override draw.
        qm::fatal("Abstract method");
    }

protected:
    Int totalCount_;
    // Both flags start off; subclass constructors switch on the ones they want, and the setters
    // can still change them afterwards.
    bool flag_endingWhenMatrixIsFull_ = false;
    bool flag_endingWhenMatrixIsEmpty_ = false;
};

// Every index carries its own coordinate and content, so one job can mix different elements. If a
// coordinate occurs twice, the later pixel wins.
template <typename T>
class MatrixDrawingCommand_Pixels : public MatrixDrawingCommand<T> {
public:
    // The base is initialized before the member, so the size is read from the parameter before the
    // vector is moved out. The other constructors that count and move a vector rely on the same
    // order.
    explicit MatrixDrawingCommand_Pixels(std::vector<qm::MatrixPixel<T>> pixels)
        : MatrixDrawingCommand<T>(Int(pixels.size())), pixels(std::move(pixels)) {}

    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        for (Int i = range.lowerBound(); i < range.upperBound(); ++i) {
            // Checked per element, so a range that runs past the end has already drawn its valid
            // part when this stops.
            qm::precondition(i >= 0 && i < Int(pixels.size()), "Index out of range");
            on.set(pixels[std::size_t(i)].coordinate, pixels[std::size_t(i)].content);
        }
    }

    std::vector<qm::MatrixPixel<T>> pixels;
};

template <typename T>
class MatrixDrawingCommand_CoordinatesAndContent : public MatrixDrawingCommand<T> {
public:
    MatrixDrawingCommand_CoordinatesAndContent(std::vector<qm::MatrixCoordinate> coordinates, T content)
        : MatrixDrawingCommand<T>(Int(coordinates.size())), coordinates(std::move(coordinates)),
          content(std::move(content)) {}

    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        // Leaves before the bounds check, so an empty range is accepted wherever it lies.
        if (range.isEmpty()) return;
        // The whole slice is checked before the first write, so a bad range changes nothing on the
        // board.
        qm::precondition(range.lowerBound() >= 0 && range.upperBound() <= Int(coordinates.size()),
                         "Index out of range");
        for (Int i = range.lowerBound(); i < range.upperBound(); ++i) on.set(coordinates[std::size_t(i)], content);
    }

    std::vector<qm::MatrixCoordinate> coordinates;
    T content;
};

template <typename T>
class MatrixDrawingCommand_Line : public MatrixDrawingCommand<T> {
public:
    MatrixDrawingCommand_Line(qm::MatrixCoordinate origin, qm::MatrixCoordinate::Direction direction,
                              std::vector<T> with)
        : MatrixDrawingCommand<T>(Int(with.size())), origin(origin), elements(std::move(with)), direction(direction) {
        this->flag_endingWhenMatrixIsFull_ = true;
        this->flag_endingWhenMatrixIsEmpty_ = true;
    }

    // Cells off the board are skipped; their indexes still count as drawn.
    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        for (Int i = range.lowerBound(); i < range.upperBound(); ++i) {
            qm::precondition(i >= 0 && i < Int(elements.size()), "Index out of range");
            // Worked out from the origin and the index, not from a running position, so a slice
            // can start anywhere: the range 3 to 5, upper bound excluded, draws just elements 3
            // and 4.
            auto c = origin.coordinateTo(direction, i, on.size());
            if (c && on.containsCoordinate(*c)) on.set(*c, elements[std::size_t(i)]);
        }
    }

    qm::MatrixCoordinate origin;
    std::vector<T> elements;
    qm::MatrixCoordinate::Direction direction;
};

// A line that repeats one element. With no list to count, the length comes from the caller, and
// cells off the board still use up their indexes.
template <typename T>
class MatrixDrawingCommand_Line_SingleElement : public MatrixDrawingCommand<T> {
public:
    // An absent element erases the cells of the line.
    MatrixDrawingCommand_Line_SingleElement(qm::MatrixCoordinate origin, qm::MatrixCoordinate::Direction direction,
                                            std::optional<T> with, Int length)
        : MatrixDrawingCommand<T>(length), origin(origin), element(std::move(with)), length(length),
          direction(direction) {
        this->flag_endingWhenMatrixIsEmpty_ = true;
    }

    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        for (Int i = range.lowerBound(); i < range.upperBound(); ++i) {
            auto c = origin.coordinateTo(direction, i, on.size());
            if (c && on.containsCoordinate(*c)) on.set(*c, element);
        }
    }

    qm::MatrixCoordinate origin;
    std::optional<T> element;
    Int length;
    qm::MatrixCoordinate::Direction direction;
};

namespace detail {
// Index i of a rectangle walked row by row; a rectangle without columns stops.
inline qm::MatrixCoordinate filledRectCoordinate(const qm::MatrixRect& rect, Int i) {
    const Int w = rect.size().width;
    qm::precondition(w != 0, "Division by zero");
    // The remainder gives the column and the quotient the row. With start column 2, start row 1
    // and width 4, index 6 gives column 2 + 2 = 4 and row 1 + 1 = 2.
    return {rect.startColumn() + i % w, rect.startRow() + i / w};
}
}  // namespace detail

// The count covers the whole rectangle, including cells that hang off the board. Those are skipped
// in draw but use up their indexes, so a clipped rectangle takes as many steps as a full one.
template <typename T>
class MatrixDrawingCommand_FillRect : public MatrixDrawingCommand<T> {
public:
    MatrixDrawingCommand_FillRect(qm::MatrixRect rect, T with)
        : MatrixDrawingCommand<T>(rect.size().width * rect.size().height), rect(rect), element(std::move(with)) {}

    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        for (Int i = range.lowerBound(); i < range.upperBound(); ++i) {
            const auto c = detail::filledRectCoordinate(rect, i);
            if (on.containsCoordinate(c)) on.set(c, element);
        }
    }

    qm::MatrixRect rect;
    T element;
};

template <typename T>
class MatrixDrawingCommand_FillRectArray : public MatrixDrawingCommand<T> {
public:
    // The smaller number wins, so an index is valid for both the list and the rectangle. For a 4
    // by 3 rectangle, 10 elements give a count of 10 and leave the last two cells untouched, while
    // 20 elements give 12 and the last 8 are not drawn.
    MatrixDrawingCommand_FillRectArray(qm::MatrixRect rect, std::vector<T> with)
        : MatrixDrawingCommand<T>(std::min(Int(with.size()), rect.size().width * rect.size().height)), rect(rect),
          elements(std::move(with)) {
        this->flag_endingWhenMatrixIsFull_ = true;
        this->flag_endingWhenMatrixIsEmpty_ = true;
    }

    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        for (Int i = range.lowerBound(); i < range.upperBound(); ++i) {
            qm::precondition(i >= 0 && i < Int(elements.size()), "Index out of range");
            const auto c = detail::filledRectCoordinate(rect, i);
            if (on.containsCoordinate(c)) on.set(c, elements[std::size_t(i)]);
        }
    }

    qm::MatrixRect rect;
    std::vector<T> elements;
};

template <typename T>
class MatrixDrawingCommand_StrokeRect : public MatrixDrawingCommand<T> {
public:
    MatrixDrawingCommand_StrokeRect(qm::MatrixRect rect, T with)
        : MatrixDrawingCommand<T>(rect.size().countStrokedRect()), rect(rect), element(std::move(with)) {}

    // The rectangle must lie on the board: the board's own bounds check stops otherwise.
    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        for (Int i = range.lowerBound(); i < range.upperBound(); ++i) {
            const auto d = rect.size().coordinateForStrokedRectIndex(i);
            // The index yields an offset within the rectangle, so the start column and row are
            // added to reach the board cell.
            on.set({rect.startColumn() + d.x, rect.startRow() + d.y}, element);
        }
    }

    qm::MatrixRect rect;
    T element;
};

// A pause: it has a count like other jobs but changes nothing. A count of 60 drawn in slices of 5
// lasts 12 slices.
template <typename T>
class MatrixDrawingCommand_Wait : public MatrixDrawingCommand<T> {
public:
    explicit MatrixDrawingCommand_Wait(Int totalCount) : MatrixDrawingCommand<T>(totalCount) {
        this->flag_endingWhenMatrixIsFull_ = true;
        this->flag_endingWhenMatrixIsEmpty_ = true;
    }

    void draw(qm::Matrix<T>&, const qm::HalfOpenIntRange&) override {}
};

// The number of cells set depends on the number of draw calls, not on totalCount: 100 indexes
// drawn in slices of 10 set at most 10 cells, fewer if a cell is hit twice.
template <typename T>
class MatrixDrawingCommand_Random : public MatrixDrawingCommand<T> {
public:
    MatrixDrawingCommand_Random(Int totalCount, T with) : MatrixDrawingCommand<T>(totalCount), element(std::move(with)) {}

    // One random cell per call, whatever the range.
    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange&) override { on.set(on.randomCoordinate(), element); }

    T element;
};

template <typename T>
class MatrixDrawingCommand_Random_Array : public MatrixDrawingCommand<T> {
public:
    // The list is used multiplier times over. Three elements with multiplier 4 make 12 indexes,
    // and index 7 takes element 7 % 3 = 1.
    MatrixDrawingCommand_Random_Array(std::vector<T> with, Int multiplier, bool overdrawing)
        : MatrixDrawingCommand<T>(multiplier * Int(with.size())), elements(std::move(with)), overdrawing(overdrawing),
          multiplier(multiplier) {
        this->flag_endingWhenMatrixIsFull_ = true;
        this->flag_endingWhenMatrixIsEmpty_ = true;
    }

    // Each element lands on a cell that was empty; a full board ends the slice early.
    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        // The loop below draws before it tests for the end, so an empty range has to leave here.
        if (range.isEmpty()) return;
        Int i = range.lowerBound();
        if (!on.isFull()) {
            qm::precondition(!elements.empty(), "Division by zero in remainder operation");
            for (;;) {
                const auto c = on.randomEmptyCoordinate();
                if (c && on.containsCoordinate(*c)) on.set(*c, elements[std::size_t(i % Int(elements.size()))]);
                // Tested before the check for a full board, so a slice whose last element fills
                // the board returns without logging.
                if (i == range.upperBound() - 1) return;
                ++i;
                if (on.isFull()) break;
            }
        }
        // Reached only when the board is full before the slice is done. With one empty cell and
        // the range 4 to 6, upper bound excluded, index 4 fills it and the log shows i=5.
        logger().info("matrix is full: range=%{public}s, i=%ld", range.description(), i);
    }

    std::vector<T> elements;
    bool overdrawing;
    Int multiplier;

private:
    static const oslog::Logger& logger() {
        static const oslog::Logger instance("eu.blinkvista", "MatrixDrawingCommand_Random_Array");
        return instance;
    }
};

// Keeps its place in the spiral between draws, so it depends on the calls made so far. Only the
// length of a range matters, not its indexes.
template <typename T>
class MatrixDrawingCommand_Clear : public MatrixDrawingCommand<T> {
public:
    explicit MatrixDrawingCommand_Clear(Int totalCount) : MatrixDrawingCommand<T>(totalCount) {
        this->flag_endingWhenMatrixIsEmpty_ = true;
    }

    // Starts a new spiral over the given board's size. Calling it again begins the walk from the
    // start.
    void setup(const qm::Matrix<T>& matrix) override {
        index = -1;
        matrixCoordinateIterator = matrix.size().coordinateIterator_spiral(false);
    }

    // Empties the next filled cells of a clockwise spiral; empty cells are passed over.
    void draw(qm::Matrix<T>& on, const qm::HalfOpenIntRange& range) override {
        const Int n = range.upperBound() - range.lowerBound();
        // Comes before the setup check, so an empty range or an empty board is accepted without
        // setup.
        if (n == 0 || on.isEmpty()) return;
        qm::precondition(matrixCoordinateIterator.has_value(), "MatrixDrawingCommand_Clear drawn before setup");
        Int emptied = 0;
        // Counts emptied cells, not visited ones. If the spiral meets filled, empty, empty,
        // filled, filled, a slice of 3 walks all five cells.
        while (emptied < n && !on.isEmpty()) {
            const auto c = matrixCoordinateIterator->next();
            // The walk does not turn back: cells filled again behind the iterator stay filled
            // until setup starts a new one.
            if (!c) break;
            // The bounds test must come first, as it guards the cell access after it.
            if (!on.containsCoordinate(*c) || !on[*c]) continue;
            on.set(*c, std::nullopt);
            ++emptied;
        }
    }

    Int index = -1;
    std::optional<qm::CoordinateIterator> matrixCoordinateIterator;
};

}  // namespace saver
