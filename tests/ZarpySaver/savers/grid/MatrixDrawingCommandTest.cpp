/*
 * Checks that drawing commands put the right elements into the right cells of a small character
 * board. A command knows its total count and draws whatever half-open range of indexes it is
 * handed, so one drawing can be spread over several calls. Most tests draw a range and compare the
 * board, printed as text, with the expected rows. Commands that pick cells at random run under a
 * seeded source, and the clearing command must be set up with the board before its first draw.
 * Misuse ends the process, which the death test at the end covers.
 */
#include "ZarpySaver/classes/savers/grid/MatrixDrawingCommand.h"

#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using qm::HalfOpenIntRange;
using qm::Matrix;
using qm::MatrixCoordinate;
using qm::MatrixRect;
using Direction = qm::MatrixCoordinate::Direction;
using namespace saver;

// The board's rows as text, '.' for an empty cell.
std::string rows(const Matrix<char>& m) {
    std::string text;
    for (qm::Int y = 0; y < m.size().height; ++y) {
        // Row 0 is printed first, so the top line of an expected text is y = 0, and each row ends
        // in a newline, the last one included.
        for (qm::Int x = 0; x < m.size().width; ++x) text += m[{x, y}].value_or('.');
        text += '\n';
    }
    return text;
}

// Starting at x = 3 on a board five wide, a and b land on 3 and 4, while c and d would be at 5 and
// 6 and are skipped. The total stays 4, so callers that step through the indexes need not know the
// board's width.
TEST(MatrixDrawingCommandTest, lineOffTheBoardSkipsButCountsItsIndexes) {
    Matrix<char> board(5, 2);
    MatrixDrawingCommand_Line<char> line({3, 0}, Direction::right, {'a', 'b', 'c', 'd'});
    EXPECT_EQ(line.totalCount(), 4);
    EXPECT_TRUE(line.flag_endingWhenMatrixIsFull());
    EXPECT_TRUE(line.flag_endingWhenMatrixIsEmpty());
    line.draw(board, HalfOpenIntRange(0, 4));
    EXPECT_EQ(rows(board), "...ab\n.....\n");
    EXPECT_EQ(board.fillCount(), 2);
}

TEST(MatrixDrawingCommandTest, linesFollowTheBoardDirections) {
    struct Case {
        Direction direction;
        const char* expected;
    };
    // up adds to the row, down subtracts from it.
    const Case cases[] = {{Direction::up, ".a.\n.b.\n.c.\n"},
                          {Direction::down, ".c.\n.b.\n.a.\n"}};
    for (const auto& c : cases) {
        Matrix<char> board(3, 3);
        // Down runs towards row 0, so it starts at the last row; from row 0 only its first element
        // would be on the board.
        const MatrixCoordinate origin = c.direction == Direction::down ? MatrixCoordinate(1, 2) : MatrixCoordinate(1, 0);
        MatrixDrawingCommand_Line<char> line(origin, c.direction, {'a', 'b', 'c'});
        line.draw(board, HalfOpenIntRange(0, 3));
        EXPECT_EQ(rows(board), c.expected);
    }
    Matrix<char> board(3, 1);
    // From x = 1 leftwards, a lands on 1, b on 0, and c at -1 is skipped.
    MatrixDrawingCommand_Line<char> left({1, 0}, Direction::left, {'a', 'b', 'c'});
    left.draw(board, HalfOpenIntRange(0, 3));
    EXPECT_EQ(rows(board), "ba.\n");
}

// An index fixes both the element and its cell, whatever the slice starts with: 1..<3 puts b on 1
// and c on 2. The upper bound is left out, and an empty range such as 3..<3 is valid and draws
// nothing.
TEST(MatrixDrawingCommandTest, slicesDrawOnlyTheirIndexes) {
    Matrix<char> board(5, 1);
    MatrixDrawingCommand_Line<char> line({0, 0}, Direction::right, {'a', 'b', 'c', 'd', 'e'});
    line.draw(board, HalfOpenIntRange(1, 3));
    EXPECT_EQ(rows(board), ".bc..\n");
    line.draw(board, HalfOpenIntRange(3, 3));
    EXPECT_EQ(rows(board), ".bc..\n");
}

// Without an element the line empties cells. Five cells from x = 1 reach x = 5, so 1 to 3 are
// erased and the last two indexes fall off the board. Unlike a line with elements, a full board
// does not count as its end.
TEST(MatrixDrawingCommandTest, singleElementLineWithoutElementErases) {
    Matrix<char> board(4, 1, 'x');
    MatrixDrawingCommand_Line_SingleElement<char> erase({1, 0}, Direction::right, std::nullopt, 5);
    EXPECT_EQ(erase.totalCount(), 5);
    EXPECT_FALSE(erase.flag_endingWhenMatrixIsFull());
    EXPECT_TRUE(erase.flag_endingWhenMatrixIsEmpty());
    erase.draw(board, HalfOpenIntRange(0, 5));
    EXPECT_EQ(rows(board), "x...\n");
    EXPECT_EQ(board.fillCount(), 1);
}

// Index i goes to column i % 3 and row i / 3 of the rectangle: g, index 6, starts the third row.
// With fewer elements than cells the total is the element count, and the remaining cells stay
// untouched.
TEST(MatrixDrawingCommandTest, filledRectanglesGoRowByRow) {
    Matrix<char> board(5, 4);
    MatrixDrawingCommand_FillRectArray<char> fill(MatrixRect::fromXYWH(1, 0, 3, 3),
                                                  {'a', 'b', 'c', 'd', 'e', 'f', 'g'});
    EXPECT_EQ(fill.totalCount(), 7);
    fill.draw(board, HalfOpenIntRange(0, 7));
    EXPECT_EQ(rows(board), ".abc.\n.def.\n.g...\n.....\n");

    // More elements than cells: the total is the cell count, and cells off the board are skipped.
    MatrixDrawingCommand_FillRectArray<char> over(MatrixRect::fromXYWH(4, 3, 2, 1), {'x', 'y', 'z'});
    EXPECT_EQ(over.totalCount(), 2);
    over.draw(board, HalfOpenIntRange(0, 2));
    EXPECT_EQ(board[MatrixCoordinate(4, 3)], 'x');
}

TEST(MatrixDrawingCommandTest, randomArrayStopsAtAFullBoardAndLogs) {
    qm::ScopedRandomSource seeded(3);
    Matrix<char> board(3, 1);
    board.set({1, 0}, 'x');
    // Two elements repeated 4 times make the total of 8. The element is picked by index modulo 2,
    // so index 3 gives b and 4 gives a; index 5 finds no empty cell, which ends the draw and is
    // logged.
    MatrixDrawingCommand_Random_Array<char> random({'a', 'b'}, 4, false);
    EXPECT_EQ(random.totalCount(), 8);
    oslog::Capture capture;
    random.draw(board, HalfOpenIntRange(3, 7));
    EXPECT_TRUE(board.isFull());
    EXPECT_EQ(board[MatrixCoordinate(1, 0)], 'x');
    // Indexes 3 and 4 took the two empty cells: elements b and a.
    std::string others{*board[MatrixCoordinate(0, 0)], *board[MatrixCoordinate(2, 0)]};
    // Which of the two cells gets which element is random, so only the sorted pair can be
    // compared.
    std::sort(others.begin(), others.end());
    EXPECT_EQ(others, "ab");
    EXPECT_TRUE(capture.contains("matrix is full: range=3..<7, i=5"));
}

// Ten indexes must fill ten cells; a single overwritten cell would leave the count at 9.
TEST(MatrixDrawingCommandTest, randomArrayNeverOverwrites) {
    qm::ScopedRandomSource seeded(11);
    Matrix<char> board(4, 4);
    MatrixDrawingCommand_Random_Array<char> random({'a'}, 10, true);
    random.draw(board, HalfOpenIntRange(0, 10));
    EXPECT_EQ(board.fillCount(), 10);
}

// Indexes count filled cells, not board cells: the first two remove exactly two of the four. The
// next range has ten indexes for the two cells left, and the surplus does nothing.
TEST(MatrixDrawingCommandTest, clearEmptiesOnlyFilledCellsAndStops) {
    Matrix<char> board(4, 3);
    for (auto c : {MatrixCoordinate(0, 0), MatrixCoordinate(3, 1), MatrixCoordinate(2, 2), MatrixCoordinate(1, 1)})
        board.set(c, 'x');
    MatrixDrawingCommand_Clear<char> clear(12);
    EXPECT_FALSE(clear.flag_endingWhenMatrixIsFull());
    clear.setup(board);
    clear.draw(board, HalfOpenIntRange(0, 2));
    EXPECT_EQ(board.fillCount(), 2);
    clear.draw(board, HalfOpenIntRange(2, 12));
    EXPECT_TRUE(board.isEmpty());
}

// The statements run in a child process, so the shared board stays as it is for the ones that
// follow.
TEST(MatrixDrawingCommandDeathTest, stopsOnMisuse) {
    Matrix<char> board(2, 2, 'x');
    EXPECT_DEATH(
        {
            MatrixDrawingCommand<char> base(1);
            base.draw(board, HalfOpenIntRange(0, 1));
        },
        "Abstract method");
    EXPECT_DEATH(
        {
            MatrixDrawingCommand_Clear<char> clear(4);
            clear.draw(board, HalfOpenIntRange(0, 1));
        },
        "before setup");
    // Uses an empty board of its own, since the shared one is full and offers no free cell. With
    // no elements, the index modulo the element count divides by zero.
    EXPECT_DEATH(
        {
            Matrix<char> empty(2, 2);
            MatrixDrawingCommand_Random_Array<char> random({}, 1, false);
            random.draw(empty, HalfOpenIntRange(0, 1));
        },
        "Division by zero");
    // A list of coordinates does not skip cells off the board as lines and rectangles do; it
    // stops.
    EXPECT_DEATH(
        {
            MatrixDrawingCommand_CoordinatesAndContent<char> list({{5, 5}}, 'a');
            list.draw(board, HalfOpenIntRange(0, 1));
        },
        "Coordinate out of bounds");
    EXPECT_DEATH(HalfOpenIntRange(3, 2), "lowerBound <= upperBound");
}

}  // namespace
