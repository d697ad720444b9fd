/*
 * Lays a text out scalar by scalar as rectangles on a grid of cells and turns the result into a
 * monochrome bitmap. The layout happens in from(), where the union of the letter rectangles gives
 * the size; bitmapped() allocates a matrix of that size and has render() paint the stored letters
 * into it. The rectangle outline offers the same size and bitmap without a layout step.
 */
#include "Emojis/Drawing/TextRenderTask.h"

#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <fmt/format.h>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "RenderTask");
    return instance;
}

}  // namespace

std::string renderTaskDescription(const qm::MatrixSize& size) { return "RenderTask(size=" + size.description() + ")"; }

TextRenderTask TextRenderTask::from(std::string_view text, const BitmapFont& withFont,
                                    std::optional<qm::Int> limitWidthTo) {
    const qm::Int s = withFont.letterSpacing(), t = withFont.lineSpacing();
    qm::MatrixRect u(0, 0, 0, 0);
    std::vector<LetterRenderInfo> infos;
    qm::Int x = 0, y = 0;
    for (const char32_t scalar : text::scalars(text)) {
        std::uint32_t letter = std::uint32_t(scalar);
        const auto* bitmap = withFont[letter];
        if (!bitmap) {
            logger().error("Can't find letter with code 0x%s", fmt::format("{:x}", letter));
            // The replacement is stored instead of the missing scalar, so render() later looks up
            // the same bitmap that is measured here.
            letter = replacementLetter;
            bitmap = withFont[letter];
            // Without a replacement there is nothing to lay out for this scalar.
            if (!bitmap) continue;
        }
        const qm::Int w = bitmap->size().width, h = bitmap->size().height;
        // x + w - 1 is the letter's last column and must stay below the limit. With limit 10,
        // width 5 and spacing 1, the second letter would span columns 6 to 10, so it moves to
        // column 0 of a new line.
        if (limitWidthTo && x + w - 1 >= *limitWidthTo) {
            y = y + h + t;
            x = 0;
        }
        LetterRenderInfo info{letter, qm::MatrixCoordinate(x, y), qm::MatrixRect(x, x + w - 1, y, y + h - 1)};
        u.formUnion(info.rect);
        infos.push_back(info);
        x = x + w + s;
    }
    logger().info("🛐 %s needs %s", "\"" + std::string(text) + "\"", u.size().description());
    return TextRenderTask(u.size(), withFont, std::move(infos));
}

qm::MatrixSize TextRenderTask::matrixSize(std::string_view text, const BitmapFont& withFont,
                                          std::optional<qm::Int> maxWidth) {
    return from(text, withFont, maxWidth).size();
}

qm::Matrix<bool> TextRenderTask::bitmapped() const {
    qm::Matrix<bool> m(size_.width, size_.height);
    render(true, m, qm::MatrixCoordinate(0, 0));
    return m;
}

qm::Matrix<bool> RectRenderTask::bitmapped() const {
    const auto s = size();
    qm::Matrix<bool> m(s.width, s.height);
    // Only the cells of the outline that fall inside the task's own extent.
    const qm::Int x0 = rect.startColumn(), x1 = rect.endColumn(), y0 = rect.startRow(), y1 = rect.endRow();
    // drawRect() would stop the process on a cell outside the matrix, so these loops test each
    // cell first. Both loops set the corners, to the same value.
    for (qm::Int x = x0; x <= x1; ++x)
        for (qm::Int y : {y0, y1})
            if (m.containsCoordinate({x, y})) m.set({x, y}, true);
    for (qm::Int y = y0; y <= y1; ++y)
        for (qm::Int x : {x0, x1})
            if (m.containsCoordinate({x, y})) m.set({x, y}, true);
    return m;
}

}  // namespace emojis
