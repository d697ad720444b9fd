// A renderer that writes down every call it receives, for the painting and command tests.
#pragma once

#include "Emojis/Drawing/EmojiRenderer.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace emojistest {

// A font with no letters is enough for a context, as tests that draw text hand their own font to
// the command.
inline emojis::BitmapFont emptyFont() { return emojis::BitmapFont("Test", 7, 1, 0, false, {}); }

// Builds a context whose canvas fits the tiles exactly, at scale 1 and with the matrix starting at
// {0, 0}. boardOf(4, 3) gives a 40 × 30 canvas with tiles of 10 × 10.
inline emojis::EmojiRendererContext boardOf(qm::Int columns, qm::Int rows, double tile = 10) {
    return emojis::EmojiRendererContext({double(columns) * tile, double(rows) * tile}, 1,
                                        qm::TileMatrixDescription(qm::MatrixSize(columns, rows), {0, 0}, {tile, tile}),
                                        emptyFont(), cg::Color::black(), emojis::EmojiRotation::left);
}

// Overrides just the primitive operations and paints nothing. Helpers such as drawPixelCb or the
// outline drawing come from the base class and end in these primitives, so calls shows what they
// break down into, in order.
class RecordingRenderer : public emojis::EmojiRenderer {
public:
    // One struct serves all kinds of call, so fields that a kind doesn't use keep neutral values:
    // a "fill" has at {0, 0}, and a draw without rotation has an empty rotation.
    struct Call {
        std::string what;  // "draw", "fillPixel" or "fill"
        std::string emoji;
        qm::MatrixCoordinate at{0, 0};
        std::optional<qm::ImageRotation> rotation;
        cg::Rect rect;
        cg::Color color;
    };

    explicit RecordingRenderer(emojis::EmojiRendererContext context) : context_(std::move(context)) {}

    const emojis::EmojiRendererContext& emojiRendererContext() const override { return context_; }
    void setEmojiRendererContext(emojis::EmojiRendererContext c) override { context_ = std::move(c); }
    void drawPixel(const emojis::Emoji& e, const qm::MatrixCoordinate& at) override {
        calls.push_back({"draw", e.string(), at, std::nullopt, {}, {}});
    }
    void drawPixel(const emojis::Emoji& e, const qm::MatrixCoordinate& at, qm::ImageRotation r) override {
        calls.push_back({"draw", e.string(), at, r, {}, {}});
    }
    void fill(const cg::Rect& rect, const cg::Color& color) override {
        calls.push_back({"fill", "", {0, 0}, std::nullopt, rect, color});
    }
    void fillPixel(const cg::Color& color, const qm::MatrixCoordinate& at) override {
        calls.push_back({"fillPixel", "", at, std::nullopt, {}, color});
    }
    using EmojiRenderer::fill;

    // Returns copies with the clears left out, so indices here count draws only and differ from
    // those in calls.
    std::vector<Call> draws() const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.what == "draw") out.push_back(c);
        return out;
    }
    // "(x, y)" of every draw, in order, joined by spaces.
    std::string drawnCoordinates() const {
        std::string out;
        for (const auto& c : draws()) out += fmt::format("{}({}, {})", out.empty() ? "" : " ", c.at.x, c.at.y);
        return out;
    }

    // Public so that tests can index it directly or clear it between two steps.
    std::vector<Call> calls;

private:
    emojis::EmojiRendererContext context_;
};

}  // namespace emojistest
