// Short scripted scenes on the board: each running drama owns one cell, shows its
// current emoji there, and on its beats changes emoji or steps to a neighbouring empty
// cell. New scenes start on empty cells at a fixed rate, the drama chosen so that each
// one's share of board time follows its span factor.
#pragma once

#include "ZarpySaver/classes/savers/grid/MatrixAnimator.h"

#include "Emojis/EmojiDrama.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"

#include <optional>
#include <vector>

namespace saver {

// One running copy of a drama on one cell.
struct RunningDrama {
    using Direction = qm::MatrixCoordinate::Direction;

    // The drama singularized (and its actors shuffled when it asks for it); its first
    // actor must be an emoji, else the process stops.
    RunningDrama(const emojis::EmojiDrama& drama, qm::MatrixCoordinate coordinate);
    // The shown emoji points into the actors, which a copy would not own.
    RunningDrama(const RunningDrama&) = delete;
    RunningDrama& operator=(const RunningDrama&) = delete;
    RunningDrama(RunningDrama&&) = default;
    RunningDrama& operator=(RunningDrama&&) = default;

    // What the cell shows.
    const emojis::Emoji& currentEmoji() const { return tonedEmoji_ ? *tonedEmoji_ : *currentEmoji_; }

    // One beat: on to the next actor, carrying out movement commands on the way until
    // an emoji or a wait.
    void animateDrama(EmojiMatrix& matrix);

    // The beat period in frame numbers at 60 frames a second.
    static qm::Int period(emojis::EmojiDrama::Speed speed) { return qm::Int(speed); }

    emojis::EmojiDrama drama;
    std::vector<emojis::EmojiDrama::Actor> dramaActors;
    qm::MatrixCoordinate coordinate;
    std::optional<qm::Int> index;
    bool animatedAtLeastOnce = false;
    qm::Int timerOffset = 0;
    std::optional<Direction> currentDirection;
    std::optional<qm::Int> averageNumberOfRepetitions;

private:
    // The current emoji actor's emoji, or a copy in a drawn skin tone; pointing at the
    // actor keeps a beat from copying an emoji.
    const emojis::Emoji* currentEmoji_ = nullptr;
    std::optional<emojis::Emoji> tonedEmoji_;

    void advance();
    void move(EmojiMatrix& matrix, emojis::EmojiDrama::Command command);
    // Moves to the target when it is on the board and empty.
    bool moveTo(EmojiMatrix& matrix, const std::optional<qm::MatrixCoordinate>& target);
};

class MatrixAnimator_Drama : public MatrixAnimator {
public:
    struct Settings {
        qm::Int maximumDramasSimultaneously = 10;
        qm::Int addRate = 60;
        bool synchronous = false;
    };

    // The drama list must not be empty.
    MatrixAnimator_Drama(emojis::EmojiManagers emojiManagers, std::vector<emojis::EmojiDrama> dramas, Settings settings);

    void animateStep(EmojiMatrix& matrix, std::int64_t frameNumber) override;

    // The drama a weight draw r (0 ... currentCumWeight) picks.
    std::size_t dramaIndexFor(double r) const;

    std::vector<RunningDrama> runningDramas;
    const Settings& settings() const { return settings_; }
    const std::vector<emojis::EmojiDrama>& dramas() const { return dramas_; }
    const std::vector<double>& cumulatedWeightDoubles() const { return cumulatedWeightDoubles_; }
    double currentCumWeight() const { return currentCumWeight_; }

private:
    Settings settings_;
    std::vector<emojis::EmojiDrama> dramas_;
    std::vector<double> cumulatedWeightDoubles_;
    double currentCumWeight_ = 0;
    std::vector<char> ending_;
};

}  // namespace saver
