/*
 * Holds weighted mixes of speck sizes and draws from them at random. The constructor spreads the
 * weights into a table with one slot per unit of count, so that drawSize needs one uniform draw to
 * pick an occurrence and at most one more to pick a size in its range. The named mixes are built
 * on first use and live until the program ends, so references to them stay valid; theGoodSdValues
 * holds copies.
 */
#include "ZarpySaver/classes/savers/speckle/SizeDistribution.h"

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/Fatal.h"

namespace saver {

SizeDistribution::SizeDistribution(std::string code, std::vector<SizeOccurrence> occurrences)
    : code_(std::move(code)), occurrences_(std::move(occurrences)) {
    for (const auto& o : occurrences_) {
        qm::precondition(o.count >= 0, "A size occurrence's count must not be negative");
        totalCount_ = qm::checkedAdd(totalCount_, o.count);
    }
    indexMap_.reserve(std::size_t(totalCount_));
    // Counts of 200 and 20 give 200 zeros followed by 20 ones. The table grows with the sum of the
    // weights, and a count of 0 adds no slot, so that occurrence is never drawn.
    for (std::size_t i = 0; i < occurrences_.size(); ++i) indexMap_.insert(indexMap_.end(), std::size_t(occurrences_[i].count), std::int64_t(i));
}

std::int64_t SizeDistribution::drawSize() const {
    qm::precondition(totalCount_ > 0, "A size distribution needs a positive total count");
    const auto r = qm::randomBelow(std::uint64_t(totalCount_));
    const auto& o = occurrences_[std::size_t(indexMap_[std::size_t(r)])];
    if (!o.maxSize) return o.size;
    qm::precondition(*o.maxSize >= o.size, "Range requires lowerBound <= upperBound");
    // The added 1 makes the upper bound reachable: 24 to 48 gives a span of 25 and offsets 0 to
    // 24. The check above must come first, since a negative difference would wrap to a huge
    // unsigned number.
    const auto span = std::uint64_t(*o.maxSize - o.size) + 1;
    return o.size + std::int64_t(qm::randomBelow(span));
}

const SizeDistribution& SizeDistribution::onlyTiny() {
    static const SizeDistribution d("OnlyTiny", {{10, 48, 200}});
    return d;
}
const SizeDistribution& SizeDistribution::onlyRegular() {
    static const SizeDistribution d("OnlyRegular", {{96, 96, 200}});
    return d;
}
const SizeDistribution& SizeDistribution::onlyLarge() {
    static const SizeDistribution d("OnlyLarge", {{160, 200, 200}});
    return d;
}
const SizeDistribution& SizeDistribution::onlyExtraLarge() {
    static const SizeDistribution d("OnlyExtraLarge", {{800, 800, 200}});
    return d;
}
const SizeDistribution& SizeDistribution::manySmall_SomeRegular() {
    static const SizeDistribution d("ManySmall,SomeRegular", {{24, 48, 200}, {80, std::nullopt, 20}});
    return d;
}
const SizeDistribution& SizeDistribution::manyRegular_FewLarge() {
    static const SizeDistribution d("ManyRegular,FewLarge",
                                    {{80, std::nullopt, 100}, {160, std::nullopt, 3}, {320, std::nullopt, 3}});
    return d;
}
const SizeDistribution& SizeDistribution::small_Medium_Large_XtraLarge() {
    // The counts add up to 336, so about 89% of the draws give 20 and under 1% give 480.
    static const SizeDistribution d(
        "Small,Medium,Large,XtraLarge",
        {{20, std::nullopt, 300}, {80, std::nullopt, 30}, {160, std::nullopt, 3}, {480, std::nullopt, 3}});
    return d;
}

const std::vector<SizeDistribution>& SizeDistribution::theGoodSdValues() {
    static const std::vector<SizeDistribution> all{onlyTiny(),       onlyRegular(),           onlyLarge(),
                                                   onlyExtraLarge(), manySmall_SomeRegular(), manyRegular_FewLarge(),
                                                   small_Medium_Large_XtraLarge()};
    return all;
}

}  // namespace saver
