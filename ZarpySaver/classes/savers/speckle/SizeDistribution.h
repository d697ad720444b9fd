// The named mixes of speck sizes that the Speckle mode offers: each kind of size (a
// fixed size, or a range drawn uniformly) with its weight in the mix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saver {

struct SizeOccurrence {
    // The size in texture pixels; the lower bound when maxSize is given.
    std::int64_t size = 0;
    // The size is then a uniform integer in size...maxSize.
    std::optional<std::int64_t> maxSize;
    // The weight within its mix, not negative.
    std::int64_t count = 0;
};

class SizeDistribution {
public:
    // A negative count, or a total that overflows, stops the process.
    SizeDistribution(std::string code, std::vector<SizeOccurrence> occurrences);

    const std::string& code() const { return code_; }
    const std::vector<SizeOccurrence>& occurrences() const { return occurrences_; }
    std::int64_t totalCount() const { return totalCount_; }
    // For each occurrence index in order, that index repeated count times.
    const std::vector<std::int64_t>& indexMap() const { return indexMap_; }

    // One size: an occurrence by weight, then its size. A total of 0, or a maxSize below
    // its size, stops the process.
    std::int64_t drawSize() const;

    static const SizeDistribution& onlyTiny();
    static const SizeDistribution& onlyRegular();
    static const SizeDistribution& onlyLarge();
    static const SizeDistribution& onlyExtraLarge();
    static const SizeDistribution& manySmall_SomeRegular();
    static const SizeDistribution& manyRegular_FewLarge();
    static const SizeDistribution& small_Medium_Large_XtraLarge();
    // The seven mixes in the order the settings line offers them.
    static const std::vector<SizeDistribution>& theGoodSdValues();

    friend bool operator==(const SizeDistribution& a, const SizeDistribution& b) { return a.code_ == b.code_; }

private:
    std::string code_;
    std::vector<SizeOccurrence> occurrences_;
    std::int64_t totalCount_ = 0;
    std::vector<std::int64_t> indexMap_;
};

}  // namespace saver
