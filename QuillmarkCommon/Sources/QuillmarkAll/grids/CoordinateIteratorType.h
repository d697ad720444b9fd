// The names of the visiting orders as settings and drawing commands use them.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

enum class CoordinateIteratorType1 { ordered, checkered, spiral, randomOuterLine, random };

inline constexpr std::array<CoordinateIteratorType1, 5> allCoordinateIteratorType1s = {
    CoordinateIteratorType1::ordered, CoordinateIteratorType1::checkered, CoordinateIteratorType1::spiral,
    CoordinateIteratorType1::randomOuterLine, CoordinateIteratorType1::random};

// The case named by the text in any letter case ("randomouterline" for randomOuterLine),
// or nothing.
std::optional<CoordinateIteratorType1> coordinateIteratorType1From(std::string_view text);

// An order with its parameter: the checkered step or the spiral's orientation.
class CoordinateIteratorType2 {
public:
    enum class Kind { checkered, spiral, ordered, randomOuterLine, random };

    static CoordinateIteratorType2 checkered(Int stepSize) { return {Kind::checkered, stepSize, false}; }
    static CoordinateIteratorType2 spiral(bool clockwise) { return {Kind::spiral, 0, clockwise}; }
    static CoordinateIteratorType2 ordered() { return {Kind::ordered, 0, false}; }
    static CoordinateIteratorType2 randomOuterLine() { return {Kind::randomOuterLine, 0, false}; }
    static CoordinateIteratorType2 random() { return {Kind::random, 0, false}; }

    // ordered, checkered 1 to 7, spiral clockwise and not, randomOuterLine, random.
    static std::vector<CoordinateIteratorType2> some();

    // "ordered", "spiral", "spiralCounterClockwise", "randomouterline", "random" in any
    // letter case, or "checkered-" and a step (letter case significant). A step below 1
    // gives nothing, as does any other text.
    static std::optional<CoordinateIteratorType2> from(std::string_view text);

    Kind kind() const { return kind_; }
    // The step of a checkered order (0 for the others).
    Int stepSize() const { return stepSize_; }
    // The orientation of a spiral (false for the others).
    bool clockwise() const { return clockwise_; }

    friend bool operator==(const CoordinateIteratorType2&, const CoordinateIteratorType2&) = default;

private:
    CoordinateIteratorType2(Kind kind, Int stepSize, bool clockwise)
        : kind_(kind), stepSize_(stepSize), clockwise_(clockwise) {}

    Kind kind_;
    Int stepSize_;
    bool clockwise_;
};

}  // namespace qm
