// Text laid out in a bitmap font: every Unicode scalar becomes one letter bitmap at a
// column and row of a small grid, with the font's letter spacing, optionally wrapped at
// a width. A task knows its size and where each letter lies, paints itself into any
// Matrix, and turns into a monochrome bitmap for lettering on the board.
#pragma once

#include "Emojis/BitmapFont.h"
#include "Emojis/Drawing/MatrixPainting.h"
#include "QuillmarkAll/grids/Matrix.h"
#include "QuillmarkAll/grids/MatrixRect.h"
#include "QuillmarkAll/grids/MatrixSize.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

struct LetterRenderInfo {
    // The scalar whose bitmap is drawn: 0x1A for a scalar the font lacks.
    std::uint32_t letter;
    // The letter's top-left cell, rows counted down from the top of the first line.
    qm::MatrixCoordinate coordinate;
    qm::MatrixRect rect;
};

// "RenderTask(size=" the size's description ")".
std::string renderTaskDescription(const qm::MatrixSize& size);

class TextRenderTask {
public:
    static constexpr std::uint32_t replacementLetter = 0x1A;

    TextRenderTask(qm::MatrixSize size, BitmapFont font, std::vector<LetterRenderInfo> renderInfos)
        : size_(size), font_(std::move(font)), renderInfos_(std::move(renderInfos)) {}

    // A scalar the font lacks is logged and laid out as 0x1A; when the font lacks that too
    // (or has no pixels loaded) the letter is left out, so the layout always ends.
    static TextRenderTask from(std::string_view text, const BitmapFont& withFont,
                               std::optional<qm::Int> limitWidthTo = std::nullopt);
    static qm::MatrixSize matrixSize(std::string_view text, const BitmapFont& withFont,
                                     std::optional<qm::Int> maxWidth = std::nullopt);

    const qm::MatrixSize& size() const { return size_; }
    const BitmapFont& font() const { return font_; }
    const std::vector<LetterRenderInfo>& renderInfos() const { return renderInfos_; }

    // Lit cells of each letter set the element, lines mirrored so that a single line
    // lands on rows 0 to the font height − 1; `at` moves the painting to the right.
    template <typename T>
    void render(const T& element, qm::Matrix<T>& into, const qm::MatrixCoordinate& at) const {
        for (const auto& info : renderInfos_) {
            const auto* bitmap = font_[info.letter];
            if (!bitmap) continue;
            const qm::Int row = size_.height - info.coordinate.y - font_.height();
            draw(into, *bitmap, qm::MatrixCoordinate(info.coordinate.x + at.x, row), element);
        }
    }

    // A Matrix of the task's size: lit cells true, every other cell empty.
    qm::Matrix<bool> bitmapped() const;
    std::string description() const { return renderTaskDescription(size_); }

private:
    qm::MatrixSize size_;
    BitmapFont font_;
    std::vector<LetterRenderInfo> renderInfos_;
};

// A rectangle outline as a render task.
class RectRenderTask {
public:
    static RectRenderTask from(const qm::MatrixRect& rect) { return RectRenderTask(rect); }
    explicit RectRenderTask(const qm::MatrixRect& rect) : rect(rect) {}

    qm::MatrixSize size() const { return rect.size(); }
    // The outline at the rectangle's own place; `at` is not used.
    template <typename T>
    void render(const T& element, qm::Matrix<T>& into, const qm::MatrixCoordinate&) const {
        drawRect(into, rect, element);
    }
    // The outline's cells that lie inside a matrix of the task's size.
    qm::Matrix<bool> bitmapped() const;
    std::string description() const { return renderTaskDescription(size()); }

    qm::MatrixRect rect;
};

}  // namespace emojis
