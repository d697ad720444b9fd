// Drawing commands of the render scripts: small painting jobs on the tile board that do
// one step ("vuelta") each time they are drawn. A script keeps a list of them and steps
// the current one once per frame. Commands are values: copying a list copies every
// command's counters and walk.
#pragma once

#include "Emojis/Drawing/EmojiRenderer.h"
#include "Emojis/Drawing/TextRenderTask.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/grids/CoordinateIteratorType.h"

#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace emojis {

class EmojiRenderer;

// Called once for every tile a coordinates command paints. It answers a reference that
// stays valid while the command lives, so painting a tile copies no emoji.
using DrawingEmojiProvider = std::function<const Emoji&()>;

// One of the eight rotations of ImageRotation's list at random (nune should the list be
// emptied).
qm::ImageRotation randomImageRotation();

// Paints the whole board in a walk, the emoji in turn, emojisPerVuelta tiles per step
// (all of them in one step without a count).
class FillDrawingCommand {
public:
    FillDrawingCommand(std::vector<Emoji> emojis, std::optional<qm::ImageRotation> rotation,
                       std::optional<qm::Int> emojisPerVuelta, qm::CoordinateIteratorType2 coordinateIteratorType2);

    // The walk is made again at the next draw; the emoji run on where they were.
    void reset();
    bool isFinished() const { return didRender_; }
    void draw(EmojiRenderer& er);

    const std::vector<Emoji>& emojis() const { return emojis_; }
    std::optional<qm::Int> emojisPerVuelta() const { return emojisPerVuelta_; }
    std::optional<qm::ImageRotation> imageRotation() const { return imageRotation_; }
    const qm::CoordinateIteratorType2& coordinateIteratorType2() const { return coordinateIteratorType2_; }

private:
    // Paints the next tile of the walk; false when the walk is exhausted.
    bool paintNext(EmojiRenderer& er);

    bool didRender_ = false;
    std::vector<Emoji> emojis_;
    std::size_t emojisIndex_ = 0;
    // The walk, taken whole from the board's iterator when it is made, so that a copy
    // walks on by itself.
    bool hasIterator_ = false;
    std::vector<qm::MatrixCoordinate> walk_;
    std::size_t walkIndex_ = 0;
    std::optional<qm::Int> emojisPerVuelta_;
    std::optional<qm::ImageRotation> imageRotation_;
    qm::CoordinateIteratorType2 coordinateIteratorType2_;
};

// Paints a list of tiles, moved by an offset, pixelsPerVuelta a step, the whole list
// `vueltas` times over; each tile is cleared first.
class CoordinatesArrayDrawingCommand {
public:
    // An empty coordinate list stops the process.
    CoordinatesArrayDrawingCommand(std::vector<qm::MatrixCoordinate> coordinatesArray, DrawingEmojiProvider emojiProvider,
                                   qm::Int pixelsPerVuelta, qm::MatrixCoordinate offsetCoordinate, qm::Int vueltas,
                                   bool randomizeRotation);

    void reset() { currentPixelDrawnCount_ = 0; }
    bool isFinished() const { return currentPixelDrawnCount_ == total(); }
    void draw(EmojiRenderer& er);

    qm::Int currentPixelDrawnCount() const { return currentPixelDrawnCount_; }
    const std::vector<qm::MatrixCoordinate>& coordinatesArray() const { return coordinatesArray_; }
    qm::Int pixelsPerVuelta() const { return pixelsPerVuelta_; }
    const qm::MatrixCoordinate& offsetCoordinate() const { return offsetCoordinate_; }
    qm::Int vueltas() const { return vueltas_; }
    bool randomizeRotation() const { return randomizeRotation_; }

private:
    qm::Int total() const { return vueltas_ * qm::Int(coordinatesArray_.size()); }

    qm::Int currentPixelDrawnCount_ = 0;
    DrawingEmojiProvider emojiProvider_;
    qm::MatrixCoordinate offsetCoordinate_;
    std::vector<qm::MatrixCoordinate> coordinatesArray_;
    qm::Int pixelsPerVuelta_;
    bool randomizeRotation_;
    qm::Int vueltas_;
};

// Paints nothing for frameCount frames.
class SleepDrawingCommand {
public:
    explicit SleepDrawingCommand(qm::Int frameCount) : framesToDelay_(frameCount) {}
    void reset();
    bool isFinished() const { return didRender_; }
    void draw(EmojiRenderer& er);
    qm::Int framesToDelay() const { return framesToDelay_; }

private:
    bool didRender_ = false;
    qm::Int framesToDelay_;
    qm::Int currentRelativeFrame_ = 0;
};

// Runs its function once a frame for frameCount frames.
class ScriptDrawingCommand {
public:
    ScriptDrawingCommand(qm::Int frameCount, std::function<void(EmojiRenderer&)> command)
        : framesToDelay_(frameCount), command_(std::move(command)) {}
    void reset();
    bool isFinished() const { return didRender_; }
    void draw(EmojiRenderer& er);
    qm::Int framesToDelay() const { return framesToDelay_; }

private:
    bool didRender_ = false;
    qm::Int framesToDelay_;
    qm::Int currentRelativeFrame_ = 0;
    std::function<void(EmojiRenderer&)> command_;
};

// Sprinkles emojisPerVuelta emoji on random tiles (repeats allowed) each step, for
// numberOfVueltas steps. Without emoji or tiles it paints nothing and still finishes.
class RandomPixelDrawingCommand {
public:
    RandomPixelDrawingCommand(std::vector<Emoji> emojis, qm::Int numberOfVueltas, qm::Int emojisPerVuelta)
        : emojisPerVuelta_(emojisPerVuelta), numberOfVueltas_(numberOfVueltas), emojis_(std::move(emojis)) {}
    void reset() { currentVuelta_ = 0; }
    bool isFinished() const { return currentVuelta_ >= numberOfVueltas_; }
    void draw(EmojiRenderer& er);
    qm::Int currentVuelta() const { return currentVuelta_; }

private:
    qm::Int emojisPerVuelta_;
    qm::Int numberOfVueltas_;
    qm::Int currentVuelta_ = 0;
    std::vector<Emoji> emojis_;
};

// The text as regional indicators, repeated along the clockwise spiral over the whole
// board in one step.
class TextInEmojisDrawingCommand {
public:
    explicit TextInEmojisDrawingCommand(std::string_view text);
    void reset() { didRender_ = false; }
    bool isFinished() const { return didRender_; }
    void draw(EmojiRenderer& er);
    const std::vector<Emoji>& emojis() const { return emojis_; }

private:
    bool didRender_ = false;
    std::vector<Emoji> emojis_;
};

// The cells of a bitmap that hold a value (true or false alike), shuffled, painted as a
// coordinates command does. A bitmap without such cells is finished from the start.
class BitmapDrawingCommand {
public:
    BitmapDrawingCommand(const qm::Matrix<bool>& bitmap, DrawingEmojiProvider emojiProvider, qm::Int pixelsPerVuelta,
                         qm::MatrixCoordinate offsetCoordinate, qm::Int vueltas, bool randomizeRotation);
    void reset() { currentPixelDrawnCount_ = 0; }
    bool isFinished() const { return currentPixelDrawnCount_ == total(); }
    void draw(EmojiRenderer& er);
    const std::vector<qm::MatrixCoordinate>& coordinateArray() const { return coordinateArray_; }

private:
    qm::Int total() const { return vueltas_ * qm::Int(coordinateArray_.size()); }

    qm::Int currentPixelDrawnCount_ = 0;
    DrawingEmojiProvider emojiProvider_;
    qm::MatrixCoordinate offsetCoordinate_;
    std::vector<qm::MatrixCoordinate> coordinateArray_;
    qm::Int pixelsPerVuelta_;
    bool randomizeRotation_;
    qm::Int vueltas_;
};

// Letters a text in a bitmap font, one letter per step, at a fixed or a random place.
// Emoji 0 paints the lit cells, emoji 1 (when given) the unlit ones; without emoji the
// letters are counted but nothing is painted.
class TextDrawingCommand {
public:
    TextDrawingCommand(std::string_view text, std::vector<Emoji> emojis, BitmapFont font,
                       std::optional<qm::MatrixCoordinate> fixedOffsetCoordinate);
    void reset();
    bool isFinished() const { return currentLetterIndex_ == textLength_; }
    void draw(EmojiRenderer& er);
    const TextRenderTask& renderTask() const { return renderTask_; }
    const std::optional<qm::MatrixCoordinate>& offsetCoordinate() const { return offsetCoordinate_; }

private:
    qm::Int textLength_;
    qm::Int currentLetterIndex_ = 0;
    std::vector<Emoji> emojis_;
    TextRenderTask renderTask_;
    BitmapFont font_;
    std::optional<qm::MatrixCoordinate> offsetCoordinate_;
    std::optional<qm::MatrixCoordinate> fixedOffsetCoordinate_;
};

// `count` rectangles of random size and place, one per step, wholly on the board (sizes
// are kept within 1 … the board's size). A maxSize below minSize stops the process.
class RandomRectDrawingCommand {
public:
    RandomRectDrawingCommand(qm::Int count, std::vector<Emoji> emojis, qm::MatrixSize minSize, qm::MatrixSize maxSize,
                             bool filled);
    void reset() { currentCounter_ = counter_; }
    bool isFinished() const { return currentCounter_ <= 0; }
    void draw(EmojiRenderer& er);
    qm::Int currentCounter() const { return currentCounter_; }

private:
    qm::Int counter_;
    qm::Int currentCounter_;
    std::vector<Emoji> emojis_;
    qm::MatrixSize maxSize_;
    qm::MatrixSize minSize_;
    bool filled_;
};

class DrawingCommand;

// Runs every contained command to its end in one step.
class CombinedDrawingCommand {
public:
    explicit CombinedDrawingCommand(std::vector<DrawingCommand> commands);
    void reset();
    bool isFinished() const { return didRender_; }
    void draw(EmojiRenderer& er);
    const std::vector<DrawingCommand>& commands() const { return commands_; }

private:
    bool didRender_ = false;
    std::vector<DrawingCommand> commands_;
};

// Any of the commands, as a value.
class DrawingCommand {
public:
    using Variant = std::variant<FillDrawingCommand, CoordinatesArrayDrawingCommand, SleepDrawingCommand,
                                 ScriptDrawingCommand, CombinedDrawingCommand, RandomPixelDrawingCommand,
                                 TextInEmojisDrawingCommand, BitmapDrawingCommand, TextDrawingCommand,
                                 RandomRectDrawingCommand>;

    template <typename Command>
        requires std::is_constructible_v<Variant, Command&&>
    DrawingCommand(Command&& command) : command_(std::forward<Command>(command)) {}

    void reset();
    bool isFinished() const;
    // One step. Drawing a finished command stops the process ("already rendered", or
    // "currentBitmapIndex out of bounds" for a coordinates command).
    void draw(EmojiRenderer& er);
    // Steps until the command reports finished; nothing for a finished command.
    void drawCompletely(EmojiRenderer& er);

    template <typename Command>
    Command* as() {
        return std::get_if<Command>(&command_);
    }
    template <typename Command>
    const Command* as() const {
        return std::get_if<Command>(&command_);
    }

private:
    Variant command_;
};

}  // namespace emojis
