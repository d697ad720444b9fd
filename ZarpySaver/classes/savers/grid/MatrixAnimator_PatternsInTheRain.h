// Runs the board through an endless sequence of phases: an empty board is filled, a full
// one emptied or replaced, either cell by cell in the order of a pattern or as rain of
// emoji down the columns. Each phase sees the board through a random turn or mirroring,
// so patterns and rain run in any of the board's directions.
#pragma once

#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator.h"

#include "QuillmarkAll/grids/CoordinateIterator.h"
#include "QuillmarkAll/grids/CoordinateIteratorType.h"
#include "QuillmarkAll/grids/TransformationMatrix.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace saver {

class MatrixAnimator_PatternsInTheRain : public MatrixAnimator {
public:
    using Int = qm::Int;

    // `rain`, or an `iterator` of a coordinate pattern.
    struct Pattern {
        enum class Kind { iterator, rain };
        Kind kind = Kind::rain;
        qm::CoordinateIteratorType1 iteratorType = qm::CoordinateIteratorType1::ordered;

        static Pattern rain() { return {Kind::rain, qm::CoordinateIteratorType1::ordered}; }
        static Pattern iterator(qm::CoordinateIteratorType1 type) { return {Kind::iterator, type}; }
        // rain, checkered, ordered, spiral, randomOuterLine, random.
        static const std::vector<Pattern>& allPatterns();
        // "rain", or "iterator_" and the case name.
        std::string code() const;
        // The code "rain", or "iterator_" and a case name in any letter case; else none.
        static std::optional<Pattern> fromCode(const std::string& code);

        friend bool operator==(const Pattern&, const Pattern&) = default;
    };

    struct Settings {
        struct RainSettings {
            Int maxRunningDrops = 10;
            double addProbability = 0.5;
            Int maxSimultaneousAdds = 3;
            // Frames per one-cell move; a new drop takes one at random.
            std::vector<Int> velocities{30, 60};
            bool synchronous = false;
        };
        Int epf = 1;
        std::vector<Pattern> patterns = Pattern::allPatterns();
        RainSettings rain;
    };

    enum class Mode { rain_Filling, rainEmptying, emptying, transitioning };
    enum class Rain_Distribution { random, gauss, firstFree };

    MatrixAnimator_PatternsInTheRain(emojis::EmojiManagers emojiManagers, Settings settings, SaverTiming timing,
                                     std::shared_ptr<EmojiProvider> provider);

    void setup(EmojiMatrix& matrix) override;
    void animateStep(EmojiMatrix& matrix, std::int64_t frameNumber) override;
    void advanceToNextBag() override;

    virtual Mode mode12() const { return mode12_; }
    virtual void setMode12(Mode mode) { mode12_ = mode; }
    virtual qm::CoordinateIteratorType1 currentCoordinateIterator_type() const { return currentCoordinateIterator_type_; }
    virtual Int currentCoordinateIterator_progressCount() const { return currentCoordinateIterator_progressCount_; }

    const Settings& settings() const { return settings_; }
    Rain_Distribution rain_distribution() const { return rain_distribution_; }
    Int runningDropCount() const { return Int(rain_runningDrops_.size()); }
    const std::optional<qm::TransformationMatrix>& matrixCurrentTransform() const { return matrixCurrentTransform_; }

private:
    struct RunningDrop {
        emojis::EmojiIdentifier eid;
        qm::MatrixCoordinate coordinate;
        Int velocity;
        Int velocityOffset;
    };

    void setupNextPhase(EmojiMatrix& b);
    void setupNewCoordinateIterator(qm::CoordinateIteratorType1 type, const qm::MatrixSize& matrixSize);
    void setupNewCurrentTransform(const qm::MatrixSize& originalSize);
    void setupRainFilling(const qm::MatrixSize& viewSize);

    void patternStep(EmojiMatrix& b);
    void rainFillingStep(EmojiMatrix& b, Int frameNumber);
    void rainEmptyingStep(EmojiMatrix& b, Int frameNumber);
    // Starts drops in free columns; the start function places one drop in a column.
    template <typename StartDrop>
    void startDrops(Int width, StartDrop&& startDrop);
    Int chooseFreeColumn(Int width);
    bool moveIsDue(const RunningDrop& drop, Int frameNumber) const;
    emojis::EmojiIdentifier normalised(const emojis::EmojiIdentifier& eid) const;
    const Pattern& randomPattern() const;

    Settings settings_;
    std::shared_ptr<EmojiProvider> provider_;
    Mode mode12_ = Mode::rain_Filling;
    Rain_Distribution rain_distribution_ = Rain_Distribution::gauss;
    std::set<Int> rain_freeRunningDropColumns_;
    std::optional<qm::Matrix<bool>> rain_fillMatrix_;
    std::vector<RunningDrop> rain_runningDrops_;
    std::map<Int, qm::MatrixCoordinate> rain_nextUpDropCoordinates_;
    std::optional<EmojiMatrix> rain_copyOfMatrixAtStartOfTransition_;
    std::optional<qm::CoordinateIterator> currentCoordinateIterator_;
    qm::CoordinateIteratorType1 currentCoordinateIterator_type_ = qm::CoordinateIteratorType1::spiral;
    Int currentCoordinateIterator_progressCount_ = 0;
    std::optional<qm::TransformationMatrix> matrixCurrentTransform_;
};

}  // namespace saver
