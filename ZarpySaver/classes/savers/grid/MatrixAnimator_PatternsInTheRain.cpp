/*
 * Drives the board as a state machine whose phases start in setupNextPhase, which draws a
 * direction, a pattern and a mode. animateStep applies the drawn direction and hands the frame to
 * the step method of the current mode. Iterator phases count visited cells, rain phases track
 * running drops and free columns, and each step method calls setupNextPhase itself once its phase
 * is complete. Everything in a phase is therefore expressed in the coordinates of the turned view,
 * and the working state has to be reset whenever a new phase begins.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_PatternsInTheRain.h"

#include "Emojis/EmojiInfoManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <iterator>
#include <utility>

namespace saver {

using qm::CoordinateIteratorType1;
using qm::MatrixCoordinate;
using qm::MatrixSize;
using qm::TransformationMatrix;

namespace {

// These names become part of the pattern codes, and Pattern::fromCode hands them to
// qm::coordinateIteratorType1From. A changed spelling has to stay readable there, or codes already
// stored would no longer be recognised.
const char* caseName(CoordinateIteratorType1 type) {
    switch (type) {
        case CoordinateIteratorType1::ordered: return "ordered";
        case CoordinateIteratorType1::checkered: return "checkered";
        case CoordinateIteratorType1::spiral: return "spiral";
        case CoordinateIteratorType1::randomOuterLine: return "randomOuterLine";
        case CoordinateIteratorType1::random: return "random";
    }
    qm::fatal("unknown coordinate iterator type");
}

constexpr std::string_view iteratorPrefix = "iterator_";

}  // namespace

const std::vector<MatrixAnimator_PatternsInTheRain::Pattern>& MatrixAnimator_PatternsInTheRain::Pattern::allPatterns() {
    // Built once, on first use. The order is also the order of the entries in the settings list.
    static const std::vector<Pattern> all{rain(),
                                          iterator(CoordinateIteratorType1::checkered),
                                          iterator(CoordinateIteratorType1::ordered),
                                          iterator(CoordinateIteratorType1::spiral),
                                          iterator(CoordinateIteratorType1::randomOuterLine),
                                          iterator(CoordinateIteratorType1::random)};
    return all;
}

std::string MatrixAnimator_PatternsInTheRain::Pattern::code() const {
    if (kind == Kind::rain) return "rain";
    return std::string(iteratorPrefix) + caseName(iteratorType);
}

std::optional<MatrixAnimator_PatternsInTheRain::Pattern> MatrixAnimator_PatternsInTheRain::Pattern::fromCode(
    const std::string& code) {
    if (code == "rain") return rain();
    if (code.starts_with(iteratorPrefix)) {
        // The view skips the prefix without copying: "iterator_spiral" leaves "spiral". A name
        // that matches no case falls through to the empty result, so callers can skip unknown
        // codes.
        if (auto type = qm::coordinateIteratorType1From(std::string_view(code).substr(iteratorPrefix.size())))
            return iterator(*type);
    }
    return std::nullopt;
}

MatrixAnimator_PatternsInTheRain::MatrixAnimator_PatternsInTheRain(emojis::EmojiManagers emojiManagers,
                                                                   Settings settings, SaverTiming timing,
                                                                   std::shared_ptr<EmojiProvider> provider)
    : MatrixAnimator(std::move(emojiManagers), timing), settings_(std::move(settings)), provider_(std::move(provider)) {
    // The checks read the members because the parameter has already been moved from.
    qm::precondition(provider_ != nullptr, "MatrixAnimator_PatternsInTheRain needs an emoji provider");
    qm::precondition(settings_.epf >= 0, "negative emojis per frame");
    canAdvanceToNextBag_ = true;
}

void MatrixAnimator_PatternsInTheRain::setup(EmojiMatrix& matrix) {
    matrix.setTransform(TransformationMatrix::identity());
    setupNextPhase(matrix);
}

void MatrixAnimator_PatternsInTheRain::advanceToNextBag() { provider_->advanceToNextSack(); }

// Replaces an identifier by the one its catalogue row's emoji carries, so that what is written to
// the board is in the catalogue's form. The managers must hold a catalogue.
emojis::EmojiIdentifier MatrixAnimator_PatternsInTheRain::normalised(const emojis::EmojiIdentifier& eid) const {
    return emojiManagers_.eim()->forced(eid).emoji().eid();
}

const MatrixAnimator_PatternsInTheRain::Pattern& MatrixAnimator_PatternsInTheRain::randomPattern() const {
    qm::precondition(!settings_.patterns.empty(), "no patterns to choose from");
    return settings_.patterns[std::size_t(qm::randomBelow(settings_.patterns.size()))];
}

void MatrixAnimator_PatternsInTheRain::setupNewCurrentTransform(const MatrixSize& originalSize) {
    const auto& directions = TransformationMatrix::allDirections;
    const auto direction = directions[std::size_t(qm::randomBelow(directions.size()))];
    matrixCurrentTransform_ = TransformationMatrix::makeDirection(direction, originalSize);
}

// The progress count and the iterator have to restart together, because patternStep recognises the
// end of a phase by the count alone. The size must be that of the turned view, since the
// iterator's coordinates are used on the turned board.
void MatrixAnimator_PatternsInTheRain::setupNewCoordinateIterator(CoordinateIteratorType1 type,
                                                                  const MatrixSize& matrixSize) {
    currentCoordinateIterator_progressCount_ = 0;
    currentCoordinateIterator_type_ = type;
    switch (type) {
        case CoordinateIteratorType1::ordered: currentCoordinateIterator_ = matrixSize.coordinateIterator(); break;
        case CoordinateIteratorType1::checkered:
            currentCoordinateIterator_ = matrixSize.coordinateIterator_checkered(qm::randomClosed<Int>(2, 14));
            break;
        case CoordinateIteratorType1::spiral:
            currentCoordinateIterator_ = matrixSize.coordinateIterator_spiral(qm::coinToss());
            break;
        case CoordinateIteratorType1::randomOuterLine:
            currentCoordinateIterator_ = matrixSize.coordinateIterator_randomOuterLine();
            break;
        case CoordinateIteratorType1::random:
            currentCoordinateIterator_ = matrixSize.coordinateIterator_randomPrecalculated();
            break;
    }
}

// The fill matrix records where drops have settled, not what the board shows. That is why the same
// phase can run over an empty board and over a full one: old emoji do not stop a falling drop.
// Every column starts out free.
void MatrixAnimator_PatternsInTheRain::setupRainFilling(const MatrixSize& viewSize) {
    mode12_ = Mode::rain_Filling;
    rain_distribution_ = qm::coinToss() ? Rain_Distribution::random : Rain_Distribution::gauss;
    rain_fillMatrix_.emplace(viewSize, false);
    rain_runningDrops_.clear();
    rain_freeRunningDropColumns_.clear();
    for (Int x = 0; x < viewSize.width; ++x) rain_freeRunningDropColumns_.insert(x);
}

void MatrixAnimator_PatternsInTheRain::setupNextPhase(EmojiMatrix& b) {
    const MatrixSize original = b.originalSize();
    setupNewCurrentTransform(original);
    // A non-zero b means the axes trade places: a board 8 wide and 5 high is then seen as 5 wide
    // and 8 high. Columns, fill matrix and iterators are all laid out for that seen size.
    const bool quarterTurn = matrixCurrentTransform_->b * original.width != 0;
    const MatrixSize view = quarterTurn ? original.sizeFlipped() : original;

    // An empty board can only be filled, so no coin is tossed here. Filling by iterator uses the
    // transitioning mode, which writes an emoji to each visited cell whether or not it held one.
    if (b.isEmpty()) {
        const Pattern p = randomPattern();
        if (p.kind == Pattern::Kind::rain) {
            setupRainFilling(view);
        } else {
            mode12_ = Mode::transitioning;
            setupNewCoordinateIterator(p.iteratorType, view);
        }
    } else {
        // Coin and pattern are drawn separately and give four cases: heads with rain lifts the
        // emoji out, heads with an iterator clears cell by cell, tails with rain falls over the
        // old content, and tails with an iterator replaces it.
        const bool heads = qm::coinToss();
        const Pattern p = randomPattern();
        if (heads && p.kind == Pattern::Kind::rain) {
            mode12_ = Mode::rainEmptying;
            rain_distribution_ = qm::coinToss() ? Rain_Distribution::random : Rain_Distribution::gauss;
            rain_nextUpDropCoordinates_.clear();
            rain_runningDrops_.clear();
            rain_freeRunningDropColumns_.clear();
            for (Int x = 0; x < view.width; ++x) {
                // Emptying starts in the top row of each column; startDrops later moves this entry
                // one row down for each drop taken.
                rain_nextUpDropCoordinates_.emplace(x, MatrixCoordinate(x, 0));
                rain_freeRunningDropColumns_.insert(x);
            }
        } else if (heads) {
            mode12_ = Mode::emptying;
            setupNewCoordinateIterator(p.iteratorType, view);
        } else if (p.kind == Pattern::Kind::rain) {
            setupRainFilling(view);
            // Falling drops overwrite cells they merely pass, so the old content is saved to be
            // put back behind them. The copy needs this phase's transform because it is read at
            // the same coordinates as the board.
            rain_copyOfMatrixAtStartOfTransition_ = b;
            rain_copyOfMatrixAtStartOfTransition_->setTransform(*matrixCurrentTransform_);
        } else {
            mode12_ = Mode::transitioning;
            setupNewCoordinateIterator(p.iteratorType, view);
        }
    }
    // Happens for every new phase, emptying ones included, so the emoji change sack from phase to
    // phase.
    provider_->advanceToNextSack();
}

void MatrixAnimator_PatternsInTheRain::animateStep(EmojiMatrix& matrix, std::int64_t frameNumber) {
    // Without a transform no phase has been set up yet, so the first one is started here.
    if (!matrixCurrentTransform_) {
        matrix.setTransform(TransformationMatrix::identity());
        setupNextPhase(matrix);
    }
    // Applied on every frame, because a phase change draws a new transform without putting it on
    // the board.
    matrix.setTransform(*matrixCurrentTransform_);
    switch (mode12_) {
        case Mode::emptying:
        case Mode::transitioning: patternStep(matrix); break;
        case Mode::rain_Filling: rainFillingStep(matrix, frameNumber); break;
        case Mode::rainEmptying: rainEmptyingStep(matrix, frameNumber); break;
    }
}

void MatrixAnimator_PatternsInTheRain::patternStep(EmojiMatrix& b) {
    const Int n = b.size().width * b.size().height;
    // Reached when the previous step placed the last cell on its final pass. With 12 cells and 4
    // per frame, three frames fill the board and the fourth only starts the next phase.
    if (currentCoordinateIterator_progressCount_ == n) {
        b.setTransform(TransformationMatrix::identity());
        setupNextPhase(b);
        return;
    }
    for (Int k = 0; k < settings_.epf; ++k) {
        // Reached when the cells run out in mid-frame. With 12 cells and 5 per frame, the third
        // frame places two and switches phase on its third pass; the remaining passes are dropped.
        if (currentCoordinateIterator_progressCount_ == n) {
            currentCoordinateIterator_.reset();
            if (mode12_ == Mode::transitioning) b.setTransform(TransformationMatrix::identity());
            setupNextPhase(b);
            return;
        }
        const auto c = currentCoordinateIterator_ ? currentCoordinateIterator_->next() : std::nullopt;
        // A pass without a coordinate is not counted and takes no emoji from the provider.
        if (!c) continue;
        if (mode12_ == Mode::emptying) b.set(*c, std::nullopt);
        else b.set(*c, normalised(provider_->nextEmojiIdentifier()));
        ++currentCoordinateIterator_progressCount_;
    }
}

// A drop moves on every velocity-th frame, shifted by its offset: velocity 30 with offset 10 moves
// on frames 20, 50 and 80. A larger velocity is therefore slower, and zero would divide by zero.
bool MatrixAnimator_PatternsInTheRain::moveIsDue(const RunningDrop& drop, Int frameNumber) const {
    qm::precondition(drop.velocity != 0, "drop velocity of 0");
    return (frameNumber + drop.velocityOffset) % drop.velocity == 0;
}

// Needs at least one free column: an empty set has no first element, and the gauss loop would
// never end. startDrops checks this before each call.
qm::Int MatrixAnimator_PatternsInTheRain::chooseFreeColumn(Int width) {
    auto& free = rain_freeRunningDropColumns_;
    switch (rain_distribution_) {
        case Rain_Distribution::random:
            // Set iterators cannot jump, so this walks from the first column to the drawn one.
            return *std::next(free.begin(), std::ptrdiff_t(qm::randomBelow(free.size())));
        case Rain_Distribution::gauss:
            // Draws again until it hits a free column, so occupied ones are simply passed over.
            for (;;) {
                const Int x = qm::random_gauss(2.0, width - 1);
                if (free.contains(x)) return x;
            }
        case Rain_Distribution::firstFree: return *free.begin();
    }
    qm::fatal("unknown rain distribution");
}

template <typename StartDrop>
void MatrixAnimator_PatternsInTheRain::startDrops(Int width, StartDrop&& startDrop) {
    const auto& rain = settings_.rain;
    // One draw gates the whole frame; a probability of 0.4 is passed as 40 percent. The count that
    // follows may still be 0, so a successful draw does not guarantee a drop.
    if (!qm::probability_percent(rain.addProbability * 100)) return;
    const Int k = qm::randomClosed<Int>(0, rain.maxSimultaneousAdds);
    for (Int i = 0; i < k; ++i) {
        // Tested before each drop, since every start uses up one running slot and one column.
        if (Int(rain_runningDrops_.size()) >= rain.maxRunningDrops || rain_freeRunningDropColumns_.empty()) break;
        const Int x = chooseFreeColumn(width);
        qm::precondition(!rain.velocities.empty(), "no drop velocities to choose from");
        RunningDrop drop = startDrop(x);
        // The start functions leave the velocity at 0, which moveIsDue rejects, so it has to be
        // set before the drop joins the list.
        drop.velocity = rain.velocities[std::size_t(qm::randomBelow(rain.velocities.size()))];
        // Drawn even for synchronous rain, where it is discarded. With offset 0, drops of equal
        // velocity move on the same frames.
        const Int offset = qm::randomClosed<Int>(0, 59);
        drop.velocityOffset = rain.synchronous ? 0 : offset;
        rain_runningDrops_.push_back(std::move(drop));
        // The column stays taken until its drop stops or leaves, so a column never has two drops
        // running.
        rain_freeRunningDropColumns_.erase(x);
    }
}

void MatrixAnimator_PatternsInTheRain::rainFillingStep(EmojiMatrix& b, Int frameNumber) {
    qm::precondition(rain_fillMatrix_.has_value(), "rain filling without a fill matrix");
    auto& fill = *rain_fillMatrix_;
    const MatrixSize view = b.size();

    // Moves existing drops first, then starts new ones, then paints. Indices are collected here
    // and erased from the back afterwards, so that the remaining ones stay valid.
    std::vector<std::size_t> stopped;
    for (std::size_t i = 0; i < rain_runningDrops_.size(); ++i) {
        RunningDrop& d = rain_runningDrops_[i];
        if (!moveIsDue(d, frameNumber)) continue;
        const MatrixCoordinate c = d.coordinate;
        const MatrixCoordinate below(c.x, c.y + 1);
        if (!view.contains(below)) {
            fill.set(c, true);
            stopped.push_back(i);
            // In a view one row high the first drop already fills the column, so it is not
            // released.
            if (view.height != 1) rain_freeRunningDropColumns_.insert(c.x);
        } else if (fill[below].value_or(false)) {
            fill.set(c, true);
            stopped.push_back(i);
            // A drop stopped in row 0 has completed its column. At height 3 the drops settle in
            // rows 2, 1 and 0; the column is released after the first two and stays out after the
            // third.
            if (c.y != 0) rain_freeRunningDropColumns_.insert(c.x);
        } else {
            d.coordinate = below;
        }
    }
    for (auto it = stopped.rbegin(); it != stopped.rend(); ++it)
        rain_runningDrops_.erase(rain_runningDrops_.begin() + std::ptrdiff_t(*it));

    startDrops(view.width, [&](Int x) {
        return RunningDrop{provider_->nextEmojiIdentifier(), MatrixCoordinate(x, 0), 0, 0};
    });

    // Stopped drops need no painting, since they were drawn at their final cell in an earlier
    // frame. The cell above a running drop gets its old emoji back, or is cleared when the phase
    // began on an empty board.
    for (const auto& d : rain_runningDrops_) {
        b.set(d.coordinate, normalised(d.eid));
        if (d.coordinate.y > 0) {
            const MatrixCoordinate above(d.coordinate.x, d.coordinate.y - 1);
            b.set(above, rain_copyOfMatrixAtStartOfTransition_ ? (*rain_copyOfMatrixAtStartOfTransition_)[above]
                                                               : std::nullopt);
        }
    }

    // Only full columns are missing from the free set once no drop is running, so both being empty
    // means the board is filled. The copy is dropped before the next phase is set up, because that
    // phase may save a new one.
    if (rain_freeRunningDropColumns_.empty() && rain_runningDrops_.empty()) {
        rain_copyOfMatrixAtStartOfTransition_.reset();
        setupNextPhase(b);
    }
}

void MatrixAnimator_PatternsInTheRain::rainEmptyingStep(EmojiMatrix& b, Int frameNumber) {
    const MatrixSize view = b.size();

    std::vector<std::size_t> left;
    for (std::size_t i = 0; i < rain_runningDrops_.size(); ++i) {
        RunningDrop& d = rain_runningDrops_[i];
        if (!moveIsDue(d, frameNumber)) continue;
        // Clears the old cell before the drop is written one row higher; a drop already in row 0
        // simply disappears.
        b.set(d.coordinate, std::nullopt);
        if (d.coordinate.y > 0) {
            d.coordinate = MatrixCoordinate(d.coordinate.x, d.coordinate.y - 1);
            b.set(d.coordinate, normalised(d.eid));
        } else {
            left.push_back(i);
            // A column is released only while it still has a cell to lift. Once its entry is gone,
            // the last drop leaves and the column stays out.
            if (rain_nextUpDropCoordinates_.contains(d.coordinate.x))
                rain_freeRunningDropColumns_.insert(d.coordinate.x);
        }
    }
    for (auto it = left.rbegin(); it != left.rend(); ++it)
        rain_runningDrops_.erase(rain_runningDrops_.begin() + std::ptrdiff_t(*it));

    startDrops(view.width, [&](Int x) {
        auto entry = rain_nextUpDropCoordinates_.find(x);
        qm::precondition(entry != rain_nextUpDropCoordinates_.end(), "rain emptying column without a next cell");
        const MatrixCoordinate p = entry->second;
        // Hands out the rows from top to bottom: at height 3 a column gives rows 0, 1 and 2, and
        // its entry is erased with the last. Working downwards keeps the way up clear for each
        // drop.
        if (p.y + 1 < view.height) entry->second = MatrixCoordinate(p.x, p.y + 1);
        else rain_nextUpDropCoordinates_.erase(entry);
        const auto& content = b[p];
        // The drop carries the emoji found on the board, so every cell must still be filled when
        // its turn comes.
        qm::precondition(content.has_value(), "rain emptying lifts a cell without an emoji");
        auto eid = normalised(*content);
        b.set(p, eid);
        return RunningDrop{std::move(eid), p, 0, 0};
    });

    if (rain_freeRunningDropColumns_.empty() && rain_runningDrops_.empty()) setupNextPhase(b);
}

}  // namespace saver
