/*
 * Plays scripted emoji scenes frame by frame. On a scene's beat animateStep lets it walk its actor
 * list, then writes its emoji to its cell, or clears the cell when the scene ends. Finished scenes
 * are marked, then compacted away, and after that at most one new scene starts, so a cell or slot
 * freed in a frame can be reused in the same frame. The constructor's cumulated weights decide
 * which drama starts.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <utility>

namespace saver {

using qm::Int;
using qm::MatrixCoordinate;
using Actor = emojis::EmojiDrama::Actor;
using Command = emojis::EmojiDrama::Command;
using Direction = MatrixCoordinate::Direction;

namespace {

std::string actorsText(const std::vector<Actor>& actors) {
    std::string text;
    for (std::size_t i = 0; i < actors.size(); ++i) text += (i ? "," : "") + actors[i].string();
    return text;
}

Direction randomDirection() {
    return MatrixCoordinate::allDirections[std::size_t(qm::randomBelow(MatrixCoordinate::allDirections.size()))];
}

// Board directions: up is row + 1, down row − 1.
std::optional<MatrixCoordinate> step(const MatrixCoordinate& c, Direction d, const qm::MatrixSize& size) {
    MatrixCoordinate t = c;
    switch (d) {
        case Direction::up: ++t.y; break;
        case Direction::down: --t.y; break;
        case Direction::left: --t.x; break;
        case Direction::right: ++t.x; break;
    }
    if (t.x < 0 || t.y < 0 || t.x >= size.width || t.y >= size.height) return std::nullopt;
    return t;
}

Direction turned(Direction d, bool clockwise) {
    switch (d) {
        case Direction::up: return clockwise ? Direction::right : Direction::left;
        case Direction::right: return clockwise ? Direction::down : Direction::up;
        case Direction::down: return clockwise ? Direction::left : Direction::right;
        case Direction::left: return clockwise ? Direction::up : Direction::down;
    }
    qm::fatal("unknown direction");
}

}  // namespace

RunningDrama::RunningDrama(const emojis::EmojiDrama& source, MatrixCoordinate coordinate)
    : drama(source.singularized()), coordinate(coordinate) {
    dramaActors = drama.actors();
    if (drama.randomizeActors()) qm::shuffle(dramaActors);
    // Tested after the shuffle because the front of the final order is what counts: animateDrama
    // needs an emoji at index 0 to end its loop, and the cell needs one before the first beat.
    if (dramaActors.empty() || dramaActors.front().kind() != Actor::Kind::emojiActor)
        qm::fatal("First actor needs to be an Emoji: " + actorsText(dramaActors));
    currentEmoji_ = &dramaActors.front().emoji();
    averageNumberOfRepetitions = drama.averageNumberOfRepetitions();
}

void RunningDrama::advance() {
    // The first beat lands on actor 0 without counting as a wrap. With three actors the index runs
    // none, 0, 1, 2, 0, and the flag is set on that second 0.
    if (!index) {
        index = 0;
        return;
    }
    if (++*index >= Int(dramaActors.size())) {
        index = 0;
        animatedAtLeastOnce = true;
    }
}

bool RunningDrama::moveTo(EmojiMatrix& matrix, const std::optional<MatrixCoordinate>& target) {
    if (!target || matrix[*target]) return false;
    // The old cell must be cleared before coordinate is overwritten. The new cell stays unwritten
    // until animateStep draws it after the beat, so cells merely passed through within a beat do
    // not show the emoji.
    matrix.set(coordinate, std::nullopt);
    coordinate = *target;
    return true;
}

void RunningDrama::move(EmojiMatrix& matrix, Command command) {
    const auto size = matrix.size();
    const auto straight = [&](int dx, int dy) {
        const MatrixCoordinate t(coordinate.x + dx, coordinate.y + dy);
        if (t.x < 0 || t.y < 0 || t.x >= size.width || t.y >= size.height) {
            // Off the board the scene stays; a drama that ends there ends on its next pass.
            if (drama.finishWhenMovedOffOfScreen()) averageNumberOfRepetitions.reset();
            return;
        }
        moveTo(matrix, t);
    };
    switch (command) {
        case Command::wait: return;
        case Command::moveLeft: return straight(-1, 0);
        case Command::moveRight: return straight(1, 0);
        case Command::moveUp: return straight(0, -1);
        case Command::moveDown: return straight(0, 1);
        case Command::moveToRandomDirection_Keeping:
            // A blocked step keeps the heading, so the scene waits there until the way clears or
            // the one-in-300 draw picks a direction, possibly the same one.
            if (!currentDirection || qm::probabilityOneTo(300)) currentDirection = randomDirection();
            moveTo(matrix, step(coordinate, *currentDirection, size));
            return;
        case Command::moveClockwise:
        case Command::moveCounterClockwise: {
            if (!currentDirection) currentDirection = randomDirection();
            Direction heading = *currentDirection;
            // Tries the current heading first, then turns, so each neighbour is tested at most
            // once. Heading up with that cell taken, moveClockwise tries right, down, then left.
            // The heading is stored only after a successful step; a scene blocked on all four
            // sides keeps the old one.
            for (int i = 0; i < 4; ++i) {
                if (moveTo(matrix, step(coordinate, heading, size))) {
                    currentDirection = heading;
                    return;
                }
                heading = turned(heading, command == Command::moveClockwise);
            }
            return;
        }
    }
}

void RunningDrama::animateDrama(EmojiMatrix& matrix) {
    advance();
    // Movement commands go on to the next actor, so several can run in one beat. The loop ends at
    // the latest when it wraps to actor 0, which the constructor has checked to be an emoji.
    for (;;) {
        const Actor& actor = dramaActors[std::size_t(*index)];
        switch (actor.kind()) {
            case Actor::Kind::emojiActor:
                currentEmoji_ = &actor.emoji();
                // Assigned anew on each emoji beat, because currentEmoji() prefers the toned copy
                // and one left from an earlier actor would hide this emoji.
                if (drama.randomizeSkinTones()) tonedEmoji_ = actor.emoji().ifContainsSkinTone_randomizedSkinTone();
                return;
            case Actor::Kind::emojiActors:
                // Singularizing leaves none of these; an empty set has nothing to show.
                return;
            case Actor::Kind::commandActor:
                if (actor.command() == Command::wait) return;
                move(matrix, actor.command());
                advance();
                break;
        }
    }
}

MatrixAnimator_Drama::MatrixAnimator_Drama(emojis::EmojiManagers emojiManagers, std::vector<emojis::EmojiDrama> dramas,
                                           Settings settings)
    : MatrixAnimator(std::move(emojiManagers), SaverTiming::sixtyFps), settings_(settings), dramas_(std::move(dramas)) {
    qm::precondition(!dramas_.empty(), "MatrixAnimator_Drama needs at least one drama");
    canAdvanceToNextBag_ = false;
    std::vector<Int> durations;
    Int total = 0;
    for (const auto& d : dramas_) {
        // Expected frames on the board, with one pass assumed when no average is given: 3 emoji at
        // a period of 20 and 4 passes make 240. The floor of 1 keeps the division below defined.
        const Int duration = std::max<Int>(1, d.countEmojiActors() * RunningDrama::period(d.speed()) *
                                                  d.averageNumberOfRepetitions().value_or(1));
        durations.push_back(duration);
        total += duration;
    }
    // Long dramas get small weights, so they start less often but stay longer. Durations 60 and
    // 180 with span factors of 1 give weights 4 and 1.33 and sums 4 and 5.33: the short drama
    // starts three times as often and both fill about equal time.
    for (std::size_t i = 0; i < dramas_.size(); ++i) {
        currentCumWeight_ += double(total) / double(durations[i]) * dramas_[i].spanFactor();
        cumulatedWeightDoubles_.push_back(currentCumWeight_);
    }
    runningDramas.reserve(std::size_t(std::max<Int>(0, settings_.maximumDramasSimultaneously)));
    ending_.reserve(runningDramas.capacity());
}

std::size_t MatrixAnimator_Drama::dramaIndexFor(double r) const {
    const Int i = qm::insertionIndex(cumulatedWeightDoubles_, r, std::less<double>());
    // The draw's range includes its upper end, so the clamp keeps an index past the last sum
    // inside the list.
    return std::size_t(std::clamp<Int>(i, 0, Int(dramas_.size()) - 1));
}

void MatrixAnimator_Drama::animateStep(EmojiMatrix& matrix, std::int64_t frameNumber) {
    ending_.assign(runningDramas.size(), 0);
    for (std::size_t i = 0; i < runningDramas.size(); ++i) {
        auto& rd = runningDramas[i];
        if ((frameNumber + rd.timerOffset) % RunningDrama::period(rd.drama.speed()) != 0) {
            matrix.set(rd.coordinate, rd.currentEmoji().eid());
            continue;
        }
        rd.animateDrama(matrix);
        // The end is tested only when a beat arrives back at actor 0. Without an average the scene
        // ends after its first pass; with an average of 4 each pass ends it with a chance of one
        // in four.
        const bool ends = rd.index == 0 && rd.animatedAtLeastOnce &&
                          (!rd.averageNumberOfRepetitions || qm::probabilityOneTo(*rd.averageNumberOfRepetitions));
        if (ends) {
            matrix.set(rd.coordinate, std::nullopt);
            ending_[i] = 1;
        } else {
            matrix.set(rd.coordinate, rd.currentEmoji().eid());
        }
    }
    // Moves the survivors forward in order: with flags 0, 1, 0 the third scene goes to slot 1 and
    // the tail is dropped. Their pointers to the shown emoji stay valid, since moving a vector
    // hands over its storage and leaves the actors in place.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runningDramas.size(); ++i)
        if (!ending_[i]) {
            if (kept != i) runningDramas[kept] = std::move(runningDramas[i]);
            ++kept;
        }
    runningDramas.erase(runningDramas.begin() + std::ptrdiff_t(kept), runningDramas.end());

    if (settings_.addRate <= 0 || frameNumber % settings_.addRate != 0) return;
    if (Int(runningDramas.size()) >= settings_.maximumDramasSimultaneously || matrix.isFull()) return;
    const auto cell = matrix.randomEmptyCoordinate();
    if (!cell) return;
    const double r = qm::randomClosed(0.0, currentCumWeight_);
    const auto& drama = dramas_[dramaIndexFor(r)];
    RunningDrama started(drama, *cell);
    started.timerOffset = settings_.synchronous ? 0 : qm::randomClosed(Int(0), RunningDrama::period(drama.speed()));
    // Shows the first emoji at once instead of at the first beat, and must come before the push,
    // which moves from started.
    matrix.set(started.coordinate, started.currentEmoji().eid());
    runningDramas.push_back(std::move(started));
}

}  // namespace saver
