/*
 * Carries out the painting jobs of a script step by step. The owner calls draw until isFinished
 * answers true, and reset makes a command ready to run again; drawing past the end stops the
 * process. DrawingCommand passes these calls on to the command held in its variant, while
 * CombinedDrawingCommand drives a nested list. Progress lives in each command's own counters, and
 * the board size is read from the renderer while drawing, not at construction.
 */
#include "Emojis/Drawing/DrawingCommands.h"

#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "Emojis/EmojiHelper.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"
#include "text/Characters.h"

#include <algorithm>

namespace emojis {

qm::ImageRotation randomImageRotation() {
    const auto& all = qm::all<qm::ImageRotation>();
    if (all.empty()) return qm::ImageRotation::nune;
    return all[std::size_t(qm::randomBelow(all.size()))];
}

FillDrawingCommand::FillDrawingCommand(std::vector<Emoji> emojis, std::optional<qm::ImageRotation> rotation,
                                       std::optional<qm::Int> emojisPerVuelta,
                                       qm::CoordinateIteratorType2 coordinateIteratorType2)
    : emojis_(std::move(emojis)),
      emojisPerVuelta_(emojisPerVuelta),
      imageRotation_(rotation),
      coordinateIteratorType2_(coordinateIteratorType2) {}

// Clearing hasIterator_ is enough, because the next draw rebuilds walk_ and sets walkIndex_ back
// to 0. emojisIndex_ stays: after 4 tiles with 3 emoji the next run starts with emoji 1.
void FillDrawingCommand::reset() {
    didRender_ = false;
    hasIterator_ = false;
}

namespace {

qm::CoordinateIterator walkOver(const qm::MatrixSize& size, const qm::CoordinateIteratorType2& type) {
    using Kind = qm::CoordinateIteratorType2::Kind;
    switch (type.kind()) {
    case Kind::checkered: return size.coordinateIterator_checkered(type.stepSize());
    // The iterator's flag has the opposite sense of clockwise(), hence the negation;
    // TextInEmojisDrawingCommand passes false for its clockwise walk.
    case Kind::spiral: return size.coordinateIterator_spiral(!type.clockwise());
    case Kind::ordered: return size.coordinateIterator();
    case Kind::randomOuterLine: return size.coordinateIterator_randomOuterLine();
    case Kind::random: return size.coordinateIterator_randomPrecalculated();
    }
    // A kind outside the listed cases walks the board in plain order.
    return size.coordinateIterator();
}

// One step of the coordinates and bitmap commands: up to pixelsPerVuelta of the `all`
// paintings, the coordinates taken round and round from `drawn` on.
void drawCoordinatesStep(EmojiRenderer& er, const std::vector<qm::MatrixCoordinate>& coordinates,
                         qm::MatrixCoordinate offset, qm::Int pixelsPerVuelta, qm::Int all, bool randomizeRotation,
                         const DrawingEmojiProvider& emojiProvider, qm::Int& drawn) {
    const qm::Int c = qm::Int(coordinates.size());
    // This also catches a total of 0, so the modulo below is not reached with an empty list.
    if (drawn < 0 || drawn >= all) qm::fatal("currentBitmapIndex out of bounds");
    // The second condition cuts the last step short: a total of 6 at 4 per step paints 4, then 2.
    // The count therefore lands exactly on the total, which the == in isFinished relies on.
    for (qm::Int k = 0; k < pixelsPerVuelta && drawn < all; ++k) {
        // The modulo starts the list over for each further vuelta: with 3 coordinates, count 4
        // paints entry 1 in the second round.
        const auto& entry = coordinates[std::size_t(drawn % c)];
        const qm::MatrixCoordinate at(entry.x + offset.x, entry.y + offset.y);
        if (randomizeRotation) {
            // Drawn in its own statement because C++ leaves the evaluation order of arguments
            // open. This way the rotation is picked before the provider runs, even if the provider
            // draws random numbers too.
            const auto rotation = randomImageRotation();
            er.drawPixelCb(emojiProvider(), at, rotation);
        } else {
            er.drawPixelCb(emojiProvider(), at);
        }
        ++drawn;
    }
}

}  // namespace

bool FillDrawingCommand::paintNext(EmojiRenderer& er) {
    // The end is noticed only when a tile beyond the last is asked for. With 4 tiles and 2 per
    // step, two steps paint and a third paints nothing but marks the command finished; with 5
    // tiles the third step paints one and finishes.
    if (walkIndex_ >= walk_.size()) {
        didRender_ = true;
        return false;
    }
    // Checked after the end of the walk, so a board without tiles finishes even without emoji. It
    // also keeps the modulo below from dividing by zero.
    if (emojis_.empty()) qm::fatal("A fill command needs emoji");
    const auto& at = walk_[walkIndex_++];
    const Emoji& emoji = emojis_[emojisIndex_ % emojis_.size()];
    // An absent rotation means a new random one for every tile, not an unrotated image.
    er.drawPixelCb(emoji, at, imageRotation_ ? *imageRotation_ : randomImageRotation());
    emojisIndex_ = (emojisIndex_ + 1) % emojis_.size();
    return true;
}

void FillDrawingCommand::draw(EmojiRenderer& er) {
    if (didRender_) qm::fatal("already rendered");
    if (!hasIterator_) {
        // The board size is read only here.
        auto iterator = walkOver(er.emojiRendererContext().tileMatrixDescription.matrixSize(), coordinateIteratorType2_);
        // After a reset the old walk is still stored, so it has to go before the new one is
        // appended.
        walk_.clear();
        while (auto c = iterator.next()) walk_.push_back(*c);
        walkIndex_ = 0;
        hasIterator_ = true;
    }
    if (!emojisPerVuelta_) {
        while (paintNext(er)) {
        }
        return;
    }
    for (qm::Int k = 0; k < *emojisPerVuelta_; ++k)
        if (!paintNext(er)) return;
    // A step that used up the walk without finding its end leaves the report to the next.
}

CoordinatesArrayDrawingCommand::CoordinatesArrayDrawingCommand(std::vector<qm::MatrixCoordinate> coordinatesArray,
                                                               DrawingEmojiProvider emojiProvider,
                                                               qm::Int pixelsPerVuelta,
                                                               qm::MatrixCoordinate offsetCoordinate, qm::Int vueltas,
                                                               bool randomizeRotation)
    : emojiProvider_(std::move(emojiProvider)),
      offsetCoordinate_(offsetCoordinate),
      coordinatesArray_(std::move(coordinatesArray)),
      pixelsPerVuelta_(pixelsPerVuelta),
      randomizeRotation_(randomizeRotation),
      vueltas_(vueltas) {
    if (coordinatesArray_.empty()) qm::fatal("A coordinates command needs coordinates");
    // Caught at construction, since calling an empty std::function would otherwise throw in the
    // middle of a drawing step.
    if (!emojiProvider_) qm::fatal("A coordinates command needs an emoji provider");
}

void CoordinatesArrayDrawingCommand::draw(EmojiRenderer& er) {
    drawCoordinatesStep(er, coordinatesArray_, offsetCoordinate_, pixelsPerVuelta_, total(), randomizeRotation_,
                        emojiProvider_, currentPixelDrawnCount_);
}

void SleepDrawingCommand::reset() {
    didRender_ = false;
    currentRelativeFrame_ = 0;
}

void SleepDrawingCommand::draw(EmojiRenderer&) {
    if (didRender_) qm::fatal("already rendered");
    // The count goes up first, so a delay of 3 finishes during the third draw.
    if (++currentRelativeFrame_ == framesToDelay_) didRender_ = true;
}

void ScriptDrawingCommand::reset() {
    didRender_ = false;
    currentRelativeFrame_ = 0;
}

void ScriptDrawingCommand::draw(EmojiRenderer& er) {
    if (didRender_) qm::fatal("already rendered");
    // The function runs before the frame is counted, so a frame count of 3 gives three calls, the
    // last in the step that finishes the command. An empty function just lets the frames pass.
    if (command_) command_(er);
    if (++currentRelativeFrame_ == framesToDelay_) didRender_ = true;
}

CombinedDrawingCommand::CombinedDrawingCommand(std::vector<DrawingCommand> commands) : commands_(std::move(commands)) {}

void CombinedDrawingCommand::reset() {
    didRender_ = false;
    // The contained commands have to be reset as well: drawCompletely does nothing for a finished
    // command, so a second run would paint nothing.
    for (auto& c : commands_) c.reset();
}

void CombinedDrawingCommand::draw(EmojiRenderer& er) {
    if (didRender_) qm::fatal("already rendered");
    // List order matters, as later commands paint over the tiles of earlier ones.
    for (auto& c : commands_) c.drawCompletely(er);
    didRender_ = true;
}

void DrawingCommand::reset() {
    std::visit([](auto& c) { c.reset(); }, command_);
}

bool DrawingCommand::isFinished() const {
    return std::visit([](const auto& c) { return c.isFinished(); }, command_);
}

void DrawingCommand::draw(EmojiRenderer& er) {
    std::visit([&](auto& c) { c.draw(er); }, command_);
}

void DrawingCommand::drawCompletely(EmojiRenderer& er) {
    while (!isFinished()) draw(er);
}

}  // namespace emojis

namespace emojis {

namespace {

qm::MatrixSize boardSize(const EmojiRenderer& er) { return er.emojiRendererContext().tileMatrixDescription.matrixSize(); }

// A uniform place for a span of `extent` on a side of `side` tiles; 0 when it does not fit.
qm::Int randomPlace(qm::Int side, qm::Int extent) { return side > extent ? qm::randomClosed<qm::Int>(0, side - extent) : 0; }

}  // namespace

void RandomPixelDrawingCommand::draw(EmojiRenderer& er) {
    if (currentVuelta_ >= numberOfVueltas_) qm::fatal("current vuelta ");
    const auto size = boardSize(er);
    // Both random picks below need something to choose from. The step is counted either way, so
    // the command still reaches its end.
    if (!emojis_.empty() && size.width > 0 && size.height > 0) {
        for (qm::Int k = 0; k < emojisPerVuelta_; ++k) {
            const Emoji& emoji = emojis_[std::size_t(qm::randomBelow(emojis_.size()))];
            er.drawPixelCb(emoji, size.randomCoordinate());
        }
    }
    ++currentVuelta_;
}

TextInEmojisDrawingCommand::TextInEmojisDrawingCommand(std::string_view text)
    : emojis_(EmojiHelper::translateToRegionalIndicatorEmojisString(text)) {}

void TextInEmojisDrawingCommand::draw(EmojiRenderer& er) {
    if (didRender_) qm::fatal("already rendered");
    if (!emojis_.empty()) {
        // The walk is local and made anew for each draw, which is why reset only has to clear the
        // flag.
        auto walk = boardSize(er).coordinateIterator_spiral(false);
        std::size_t i = 0;
        while (auto at = walk.next()) {
            er.drawPixelCb(emojis_[i], *at);
            // The emoji repeat until the walk ends: 3 emoji over 5 tiles give 0, 1, 2, 0, 1.
            i = (i + 1) % emojis_.size();
        }
    }
    didRender_ = true;
}

BitmapDrawingCommand::BitmapDrawingCommand(const qm::Matrix<bool>& bitmap, DrawingEmojiProvider emojiProvider,
                                           qm::Int pixelsPerVuelta, qm::MatrixCoordinate offsetCoordinate,
                                           qm::Int vueltas, bool randomizeRotation)
    : emojiProvider_(std::move(emojiProvider)),
      offsetCoordinate_(offsetCoordinate),
      pixelsPerVuelta_(pixelsPerVuelta),
      randomizeRotation_(randomizeRotation),
      vueltas_(vueltas) {
    if (!emojiProvider_) qm::fatal("A bitmap command needs an emoji provider");
    auto cells = bitmap.makeSetCoordinateIterator();
    while (auto c = cells.next()) coordinateArray_.push_back(*c);
    // Shuffled once, here, so each vuelta and each run after a reset repeats the same order.
    qm::shuffle(coordinateArray_);
}

void BitmapDrawingCommand::draw(EmojiRenderer& er) {
    drawCoordinatesStep(er, coordinateArray_, offsetCoordinate_, pixelsPerVuelta_, total(), randomizeRotation_,
                        emojiProvider_, currentPixelDrawnCount_);
}

// Members are initialised in the order they are declared, and renderTask_ is declared before
// font_. The layout thus reads the font parameter before it is moved away; swapping the two
// declarations would break that. The length is counted on the text as given, before uppercasing.
TextDrawingCommand::TextDrawingCommand(std::string_view text, std::vector<Emoji> emojis, BitmapFont font,
                                       std::optional<qm::MatrixCoordinate> fixedOffsetCoordinate)
    : textLength_(qm::Int(text::characterCount(text))),
      emojis_(std::move(emojis)),
      renderTask_(TextRenderTask::from(text::uppercased(text), font)),
      font_(std::move(font)),
      fixedOffsetCoordinate_(fixedOffsetCoordinate) {}

// Dropping the offset makes the next draw choose a new random place, or take the fixed one again.
void TextDrawingCommand::reset() {
    currentLetterIndex_ = 0;
    offsetCoordinate_.reset();
}

void TextDrawingCommand::draw(EmojiRenderer& er) {
    if (currentLetterIndex_ < 0 || currentLetterIndex_ >= textLength_) qm::fatal("currentLetterIndex out of bounds");
    // The place is settled with the first letter and kept, so that all letters of a run line up.
    if (!offsetCoordinate_) {
        if (fixedOffsetCoordinate_) {
            offsetCoordinate_ = fixedOffsetCoordinate_;
        } else {
            // A text larger than the board starts at its edge; the renderer receives the
            // tiles beyond it and leaves them.
            const auto size = boardSize(er);
            // A text 8 tiles wide on a board of 20 starts at a column from 0 to 12.
            const qm::Int x = randomPlace(size.width, renderTask_.size().width);
            const qm::Int y = randomPlace(size.height, renderTask_.size().height);
            offsetCoordinate_ = qm::MatrixCoordinate(x, y);
        }
    }
    // The index moves on before the early returns, so a step that paints no letter still counts.
    // With 5 characters and 4 laid-out letters, the fifth step paints nothing and finishes the
    // command.
    const auto index = std::size_t(currentLetterIndex_++);
    // The layout leaves out letters the font cannot show at all.
    if (emojis_.empty() || index >= renderTask_.renderInfos().size()) return;
    const auto& info = renderTask_.renderInfos()[index];
    const auto* bitmap = font_[info.letter];
    if (!bitmap) return;
    const qm::MatrixCoordinate at(offsetCoordinate_->x + info.coordinate.x, offsetCoordinate_->y + info.coordinate.y);
    er.draw(*bitmap, at, emojis_[0], emojis_.size() > 1 ? &emojis_[1] : nullptr);
}

RandomRectDrawingCommand::RandomRectDrawingCommand(qm::Int count, std::vector<Emoji> emojis, qm::MatrixSize minSize,
                                                   qm::MatrixSize maxSize, bool filled)
    : counter_(count),
      currentCounter_(count),
      emojis_(std::move(emojis)),
      maxSize_(maxSize),
      minSize_(minSize),
      filled_(filled) {
    if (maxSize.width < minSize.width || maxSize.height < minSize.height)
        qm::fatal("A random rectangle command needs maxSize " + maxSize.description() + " at least minSize " +
                  minSize.description());
}

void RandomRectDrawingCommand::draw(EmojiRenderer& er) {
    // At 0 the command is finished, like every other command drawn past its end.
    if (currentCounter_ <= 0) qm::fatal("restCounter negative");
    const auto board = boardSize(er);
    if (!emojis_.empty() && board.width > 0 && board.height > 0) {
        // The counter runs down, so the emoji are taken backwards: a count of 5 with 3 emoji uses
        // 2, 1, 0, 2, 1.
        const Emoji& emoji = emojis_[std::size_t(currentCounter_ % qm::Int(emojis_.size()))];
        const qm::Int w0 = qm::randomClosed(minSize_.width, maxSize_.width);
        const qm::Int h0 = qm::randomClosed(minSize_.height, maxSize_.height);
        // The size is clamped before the place is chosen, which keeps the ranges for x and y from
        // going below 0. On a board 10 wide, a width of 4 leaves columns 0 to 6 to start from.
        const qm::Int w = std::clamp<qm::Int>(w0, 1, board.width);
        const qm::Int h = std::clamp<qm::Int>(h0, 1, board.height);
        const qm::Int x = qm::randomClosed<qm::Int>(0, board.width - w);
        const qm::Int y = qm::randomClosed<qm::Int>(0, board.height - h);
        // The rectangle includes its end tiles, hence the -1: x 2 with width 3 covers columns 2 to
        // 4.
        const qm::MatrixRect rect(x, x + w - 1, y, y + h - 1);
        if (filled_)
            er.fill(rect, emoji, true);
        else
            er.draw(rect, emoji, true);
    }
    --currentCounter_;
}

}  // namespace emojis
