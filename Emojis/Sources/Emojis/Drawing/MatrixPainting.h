// Painting into any Matrix: letter bitmaps and text of a BitmapFont, rectangle
// outlines, scaling by whole factors, and the row format in which a matrix is stored
// ("line000": one character per column; " " for an unset cell).
#pragma once

#include "Emojis/BitmapFont.h"
#include "QuillmarkAll/grids/Matrix.h"
#include "foundation/Fatal.h"
#include "text/Characters.h"
#include "text/Utf8.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace emojis {

// How an element type is written in the row format: one character per element, and
// the character that stands for an unset cell.
template <typename T>
struct PersistableMatrixElementTraits;

template <>
struct PersistableMatrixElementTraits<bool> {
    static std::string persitRepresentation(bool value) { return value ? "X" : "_"; }
    // The element of a character, an unset cell for " ", and none for any other.
    static std::optional<std::optional<bool>> read(std::string_view ch) {
        using Read = std::optional<std::optional<bool>>;
        if (ch == "X") return Read(std::in_place, true);
        if (ch == "_") return Read(std::in_place, false);
        if (ch == " ") return Read(std::in_place, std::nullopt);
        return Read();
    }
    static std::optional<bool> elementFromPersistElement(std::string_view ch) {
        const auto element = read(ch);
        if (!element) qm::fatal("Invalide persist element " + std::string(ch));
        return *element;
    }
};

template <typename T>
concept PersistableMatrixElement = requires(const T& v, std::string_view ch) {
    { PersistableMatrixElementTraits<T>::persitRepresentation(v) } -> std::convertible_to<std::string>;
    { PersistableMatrixElementTraits<T>::read(ch) } -> std::same_as<std::optional<std::optional<T>>>;
};

// Limits of a stored matrix; documents beyond them are refused rather than allocated.
inline constexpr qm::Int maximumStoredRows = 4096;
inline constexpr qm::Int maximumStoredColumns = 4096;

// "line007"; four or more digits in full.
inline std::string rowKey(qm::Int y) { return fmt::format("line{:03d}", y); }

// The matrix of a document in the row format. Documents that break the format (no
// object, a key without a row number, no "line001", a row that is no text or longer
// than "line001", an unknown character, a size beyond the limits) give none, with the
// reason in `whyNot`. A row key missing between 0 and the last leaves its row unset.
template <PersistableMatrixElement T>
std::optional<qm::Matrix<T>> matrixFrom(std::span<const std::uint8_t> jsonData, std::string* whyNot = nullptr) {
    const auto refuse = [&](std::string reason) -> std::optional<qm::Matrix<T>> {
        if (whyNot) *whyNot = std::move(reason);
        return std::nullopt;
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(jsonData.begin(), jsonData.end());
    } catch (const nlohmann::json::exception&) {
        return refuse("no JSON");
    }
    if (!json.is_object()) return refuse("no JSON object");
    qm::Int lastRow = 0;
    for (const auto& [key, value] : json.items()) {
        const std::string number = key.size() > 4 ? key.substr(4) : std::string();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return refuse("the key \"" + key + "\" names no row");
        const auto significant = number.find_first_not_of('0');
        const std::string digits = significant == std::string::npos ? "0" : number.substr(significant);
        if (digits.size() > 9 || std::stoll(digits) >= maximumStoredRows)
            return refuse("the row index " + number + " is beyond the limit");
        const qm::Int row = std::stoll(digits);
        lastRow = std::max(lastRow, row);
    }
    const auto first = json.find("line001");
    if (first == json.end() || !first->is_string()) return refuse("there is no text line001");
    const auto width = qm::Int(text::characterCount(first->template get_ref<const std::string&>()));
    if (width > maximumStoredColumns) return refuse("line001 is beyond the limit");
    qm::Matrix<T> matrix(width, lastRow + 1);
    for (qm::Int y = 0; y <= lastRow; ++y) {
        const auto member = json.find(rowKey(y));
        if (member == json.end()) continue;
        if (!member->is_string()) return refuse(rowKey(y) + " is no text");
        const auto cells = text::characterViews(member->template get_ref<const std::string&>());
        if (qm::Int(cells.size()) > width) return refuse(rowKey(y) + " is longer than line001");
        for (std::size_t x = 0; x < cells.size(); ++x) {
            const auto element = PersistableMatrixElementTraits<T>::read(cells[x]);
            if (!element) return refuse("the character \"" + std::string(cells[x]) + "\" stands for nothing");
            matrix.set({qm::Int(x), y}, *element);
        }
    }
    return matrix;
}

template <PersistableMatrixElement T>
nlohmann::json jsonRepresentation(const qm::Matrix<T>& matrix) {
    nlohmann::json json = nlohmann::json::object();
    for (qm::Int y = 0; y < matrix.size().height; ++y) {
        std::string row;
        for (qm::Int x = 0; x < matrix.size().width; ++x) {
            const auto& cell = matrix[{x, y}];
            row += cell ? PersistableMatrixElementTraits<T>::persitRepresentation(*cell) : std::string(" ");
        }
        json[rowKey(y)] = row;
    }
    return json;
}

// Lit cells set the target to the element; unlit cells and targets outside are skipped.
template <typename T>
void draw(qm::Matrix<T>& matrix, const qm::Matrix<bool>& letterBitmap, const qm::MatrixCoordinate& at, const T& element) {
    for (qm::Int r = 0; r < letterBitmap.size().height; ++r) {
        for (qm::Int c = 0; c < letterBitmap.size().width; ++c) {
            const qm::MatrixCoordinate target(at.x + c, at.y + r);
            if (!matrix.containsCoordinate(target)) continue;
            if (letterBitmap[{c, r}].value_or(false)) matrix.set(target, element);
        }
    }
}

// The same, each lit cell inside taking the next element of a fresh walk of the
// sequence; when the sequence runs out the remaining lit cells stay as they are.
template <typename T, typename Elements>
void drawWithElementProvider(qm::Matrix<T>& matrix, const qm::Matrix<bool>& letterBitmap, const qm::MatrixCoordinate& at,
          const Elements& elementProvider) {
    auto it = std::begin(elementProvider);
    const auto end = std::end(elementProvider);
    for (qm::Int r = 0; r < letterBitmap.size().height; ++r) {
        for (qm::Int c = 0; c < letterBitmap.size().width; ++c) {
            const qm::MatrixCoordinate target(at.x + c, at.y + r);
            if (!matrix.containsCoordinate(target) || !letterBitmap[{c, r}].value_or(false)) continue;
            if (it == end) return;
            matrix.set(target, T(*it));
            ++it;
        }
    }
}

namespace detail {

// The outline walk: top row right to left, left column down, bottom row left to right,
// right column up.
template <typename Visit>
void walkOutline(const qm::MatrixRect& rect, Visit&& visit) {
    if (rect.endColumn() < rect.startColumn() || rect.endRow() < rect.startRow()) return;
    for (qm::Int x = rect.endColumn(); x >= rect.startColumn(); --x) visit(qm::MatrixCoordinate(x, rect.startRow()));
    for (qm::Int y = rect.startRow() + 1; y <= rect.endRow() - 1; ++y) visit(qm::MatrixCoordinate(rect.startColumn(), y));
    for (qm::Int x = rect.startColumn(); x <= rect.endColumn(); ++x) visit(qm::MatrixCoordinate(x, rect.endRow()));
    for (qm::Int y = rect.endRow() - 1; y >= rect.startRow() + 1; --y) visit(qm::MatrixCoordinate(rect.endColumn(), y));
}

}  // namespace detail

// The rectangle must lie inside the matrix (its cells stop the process otherwise).
template <typename T>
void drawRect(qm::Matrix<T>& matrix, const qm::MatrixRect& rect, const T& element) {
    detail::walkOutline(rect, [&](const qm::MatrixCoordinate& c) { matrix.set(c, element); });
}

// Each visited cell takes the next element; once the sequence runs out, cells become unset.
template <typename T, typename Elements>
void drawRectWithElementProvider(qm::Matrix<T>& matrix, const qm::MatrixRect& rect, const Elements& elementProvider) {
    auto it = std::begin(elementProvider);
    const auto end = std::end(elementProvider);
    detail::walkOutline(rect, [&](const qm::MatrixCoordinate& c) {
        if (it == end) {
            matrix.set(c, std::nullopt);
            return;
        }
        matrix.set(c, T(*it));
        ++it;
    });
}

// A letter the font lacks prints a line and draws nothing.
template <typename T, typename Elements>
void render(qm::Matrix<T>& matrix, std::uint32_t letter, const BitmapFont& inFont, const qm::MatrixCoordinate& at,
            const Elements& fg) {
    if (const auto* bitmap = inFont[letter]) {
        drawWithElementProvider(matrix, *bitmap, at, fg);
        return;
    }
    std::printf("1 Can't find letter with code 0x%x\n", letter);
    std::fflush(stdout);
}

// Letters left to right with the font's spacing; stops at the first letter the font lacks.
template <typename T, typename Elements>
void renderAsciiString(qm::Matrix<T>& matrix, std::string_view asciiString, const BitmapFont& inFont,
                       const qm::MatrixCoordinate& at, const Elements& fg) {
    qm::Int x = at.x;
    for (const char32_t scalar : text::scalars(asciiString)) {
        const auto* bitmap = inFont[std::uint32_t(scalar)];
        if (!bitmap) {
            std::printf("2 Can't find letter with code 0x%x\n", unsigned(scalar));
            std::fflush(stdout);
            return;
        }
        drawWithElementProvider(matrix, *bitmap, qm::MatrixCoordinate(x, at.y), fg);
        x += bitmap->size().width + inFont.letterSpacing();
    }
}

// Every cell, unset ones included, becomes a block of h × v cells.
template <typename T>
qm::Matrix<T> scaledBy(const qm::Matrix<T>& matrix, qm::Int h, qm::Int v) {
    if (h < 1 || v < 1) qm::fatal("Invalid scale factors " + std::to_string(h) + " or " + std::to_string(v));
    qm::Matrix<T> out(qm::checkedMul(matrix.size().width, h), qm::checkedMul(matrix.size().height, v));
    for (qm::Int y = 0; y < matrix.size().height; ++y)
        for (qm::Int x = 0; x < matrix.size().width; ++x)
            for (qm::Int j = 0; j < v; ++j)
                for (qm::Int i = 0; i < h; ++i) out.set({x * h + i, y * v + j}, matrix[{x, y}]);
    return out;
}

}  // namespace emojis
