#include "Emojis/Drawing/DrawingCommands.h"

#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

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

void FillDrawingCommand::reset() {
    didRender_ = false;
    hasIterator_ = false;
}

namespace {

qm::CoordinateIterator walkOver(const qm::MatrixSize& size, const qm::CoordinateIteratorType2& type) {
    using Kind = qm::CoordinateIteratorType2::Kind;
    switch (type.kind()) {
    case Kind::checkered: return size.coordinateIterator_checkered(type.stepSize());
    case Kind::spiral: return size.coordinateIterator_spiral(!type.clockwise());
    case Kind::ordered: return size.coordinateIterator();
    case Kind::randomOuterLine: return size.coordinateIterator_randomOuterLine();
    case Kind::random: return size.coordinateIterator_randomPrecalculated();
    }
    return size.coordinateIterator();
}

}  // namespace

bool FillDrawingCommand::paintNext(EmojiRenderer& er) {
    if (walkIndex_ >= walk_.size()) {
        didRender_ = true;
        return false;
    }
    if (emojis_.empty()) qm::fatal("A fill command needs emoji");
    const auto& at = walk_[walkIndex_++];
    const Emoji& emoji = emojis_[emojisIndex_ % emojis_.size()];
    er.drawPixelCb(emoji, at, imageRotation_ ? *imageRotation_ : randomImageRotation());
    emojisIndex_ = (emojisIndex_ + 1) % emojis_.size();
    return true;
}

void FillDrawingCommand::draw(EmojiRenderer& er) {
    if (didRender_) qm::fatal("already rendered");
    if (!hasIterator_) {
        // The board size is read only here.
        auto iterator = walkOver(er.emojiRendererContext().tileMatrixDescription.matrixSize(), coordinateIteratorType2_);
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
    if (!emojiProvider_) qm::fatal("A coordinates command needs an emoji provider");
}

void CoordinatesArrayDrawingCommand::draw(EmojiRenderer& er) {
    const qm::Int c = qm::Int(coordinatesArray_.size());
    const qm::Int all = total();
    if (currentPixelDrawnCount_ < 0 || currentPixelDrawnCount_ >= all) qm::fatal("currentBitmapIndex out of bounds");
    for (qm::Int k = 0; k < pixelsPerVuelta_ && currentPixelDrawnCount_ < all; ++k) {
        const auto& entry = coordinatesArray_[std::size_t(currentPixelDrawnCount_ % c)];
        const qm::MatrixCoordinate at(entry.x + offsetCoordinate_.x, entry.y + offsetCoordinate_.y);
        if (randomizeRotation_) {
            const auto rotation = randomImageRotation();
            er.drawPixelCb(emojiProvider_(), at, rotation);
        } else {
            er.drawPixelCb(emojiProvider_(), at);
        }
        ++currentPixelDrawnCount_;
    }
}

void SleepDrawingCommand::reset() {
    didRender_ = false;
    currentRelativeFrame_ = 0;
}

void SleepDrawingCommand::draw(EmojiRenderer&) {
    if (didRender_) qm::fatal("already rendered");
    if (++currentRelativeFrame_ == framesToDelay_) didRender_ = true;
}

void ScriptDrawingCommand::reset() {
    didRender_ = false;
    currentRelativeFrame_ = 0;
}

void ScriptDrawingCommand::draw(EmojiRenderer& er) {
    if (didRender_) qm::fatal("already rendered");
    if (command_) command_(er);
    if (++currentRelativeFrame_ == framesToDelay_) didRender_ = true;
}

CombinedDrawingCommand::CombinedDrawingCommand(std::vector<DrawingCommand> commands) : commands_(std::move(commands)) {}

void CombinedDrawingCommand::reset() {
    didRender_ = false;
    for (auto& c : commands_) c.reset();
}

void CombinedDrawingCommand::draw(EmojiRenderer& er) {
    if (didRender_) qm::fatal("already rendered");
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
