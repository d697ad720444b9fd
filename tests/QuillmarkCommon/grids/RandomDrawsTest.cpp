/*
 * Tests random draws against two kinds of source. A scripted word list shows exactly which raw
 * word leads to which result, and seeded sources make the statistical checks repeatable.
 * ScopedRandomSource installs either one for the enclosing block, and the draw functions take
 * their words from it without being passed a source. The rest covers ranges, Gaussian draws and
 * shuffling, with death tests for arguments that leave no valid range or result.
 */
#include "QuillmarkAll/grids/RandomDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

using qm::Int;

// Hands out fixed words in order; running out is a fault of the test.
class WordList final : public qm::RandomSource {
public:
    explicit WordList(std::vector<std::uint64_t> words) : words_(std::move(words)) {}
    std::uint64_t nextWord() override {
        // Stopping here, rather than repeating words, exposes a draw that takes more words than
        // its test planned.
        if (next_ >= words_.size()) qm::fatal("word list ran out");
        return words_[next_++];
    }
    // The number of words handed out, which lets a test see that a draw refused a word and took
    // another.
    std::size_t used() const { return next_; }

private:
    std::vector<std::uint64_t> words_;
    std::size_t next_ = 0;
};

// The single bit that decides a coin toss; a word with just this bit set forces one side and the
// word 0 the other.
constexpr std::uint64_t bit17 = std::uint64_t(1) << 17;

// Calls draw count times and tallies the results in an ordered map, so the smallest and largest
// value seen are at its two ends. The decltype below does not evaluate draw, so it uses up no
// random word.
template <typename F>
auto drawMany(int count, F&& draw) {
    std::map<decltype(draw()), int> seen;
    for (int i = 0; i < count; ++i) ++seen[draw()];
    return seen;
}

TEST(RandomSourceTest, seededSourcesRepeatTheirStream) {
    std::vector<std::uint64_t> first, second;
    {
        qm::ScopedRandomSource seeded(42);
        for (int i = 0; i < 8; ++i) first.push_back(qm::randomWord());
    }
    {
        // The first source ended with its block, so the same seed starts the stream from its
        // beginning again.
        qm::ScopedRandomSource seeded(42);
        for (int i = 0; i < 8; ++i) second.push_back(qm::randomWord());
    }
    EXPECT_EQ(first, second);
    // A source that repeated one word would pass the comparison above; distinct words rule that
    // out.
    EXPECT_EQ(std::set<std::uint64_t>(first.begin(), first.end()).size(), first.size());
}

TEST(RandomSourceTest, systemSourceRefillsItsBufferAndIsSafeAcrossThreads) {
    // More words than one buffer holds, from several threads at once.
    std::vector<std::thread> threads;
    // Sized before the threads start, so that the elements stay in place. Thread t writes to
    // words[t] alone, which is why the sets need no lock.
    std::vector<std::set<std::uint64_t>> words(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&words, t] {
            for (int i = 0; i < 600; ++i) words[t].insert(qm::randomWord());
        });
    for (auto& thread : threads) thread.join();
    std::set<std::uint64_t> all;
    for (const auto& w : words) all.insert(w.begin(), w.end());
    // 4 × 600 words, all distinct. A chance collision among 2400 words of 64 bits has a
    // probability of about 10^-13, so a duplicate points to a buffer part handed out twice.
    EXPECT_EQ(all.size(), 2400u);
}

TEST(RandomDrawsTest, primitiveDrawsFollowTheirWords) {
    {
        // The high word of x·n: the largest word gives n - 1, a small one 0.
        qm::ScopedRandomSource words(std::make_shared<WordList>(std::vector<std::uint64_t>{~0ULL, 1}));
        // (2^64 - 1) × 10 is 10 × 2^64 - 10, whose high word is 9. The word 1 gives the product
        // 10, with high word 0; its low half 10 is not below 2^64 mod 10 = 6, so it is accepted.
        EXPECT_EQ(qm::randomBelow(10), 9u);
        EXPECT_EQ(qm::randomBelow(10), 0u);
    }
    {
        // The closed interval reaches its upper bound exactly.
        qm::ScopedRandomSource words(std::make_shared<WordList>(std::vector<std::uint64_t>{~0ULL, 1}));
        EXPECT_EQ(qm::randomClosed(2.0, 5.0), 5.0);
        EXPECT_EQ(qm::randomClosed(2.0, 5.0), 2.0);
    }
    {
        // Word 0 gives a low half of 0, below (2^64 - 3) mod 3 = 1: it is refused and the
        // next word decides.
        auto list = std::make_shared<WordList>(std::vector<std::uint64_t>{0, ~0ULL});
        qm::ScopedRandomSource words(list);
        EXPECT_EQ(qm::randomBelow(3), 2u);
        EXPECT_EQ(list->used(), 2u);
    }
    {
        // Coins read bit 17 of one word.
        qm::ScopedRandomSource words(std::make_shared<WordList>(std::vector<std::uint64_t>{0, bit17, bit17, 0}));
        // A clear bit means true for the plain toss. randomSign negates on a set bit, while
        // coinToss with a value negates on a clear one, so both calls below give -4 from opposite
        // words.
        EXPECT_TRUE(qm::coinToss());
        EXPECT_FALSE(qm::coinToss());
        EXPECT_EQ(qm::randomSign(Int(4)), -4);
        EXPECT_EQ(qm::coinToss(Int(4)), -4);  // x when the bit is set, -x otherwise
    }
    // The scoped sources above have ended, so this draws from the default source; 0 is the one
    // value below 1.
    EXPECT_EQ(qm::randomBelow(1), 0u);
    EXPECT_DEATH(qm::randomBelow(0), "random draw below 0");
}

TEST(RandomDrawsTest, booleanEdgeCases) {
    qm::ScopedRandomSource seeded(7);
    // These results must hold whatever word is drawn, so they are repeated over many words.
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(qm::probabilityOneTo(0));
        EXPECT_FALSE(qm::probabilityOneTo(-3));
        EXPECT_FALSE(qm::diceToss(0));
        EXPECT_TRUE(qm::probabilityOneTo(1));
        EXPECT_TRUE(qm::probability(1.0));
        EXPECT_FALSE(qm::probability(-0.5));
        // A comparison with not-a-number is false, so the draw counts as a miss.
        EXPECT_FALSE(qm::probability(std::numeric_limits<double>::quiet_NaN()));
        EXPECT_TRUE(qm::probability_percent(100));
        EXPECT_FALSE(qm::coinToss(0, 4));
        // More chances than the total count as certain.
        EXPECT_TRUE(qm::coinToss(7, 4));
    }
    int hits = 0;
    for (int i = 0; i < 4000; ++i) hits += qm::coinToss(3, 4);
    // The spread of the hit rate is sqrt(0.75 × 0.25 / 4000), about 0.007, so 0.03 leaves more
    // than four times that.
    EXPECT_NEAR(hits / 4000.0, 0.75, 0.03);
    int halves = 0;
    for (int i = 0; i < 4000; ++i) halves += qm::probability_percent(50);
    EXPECT_NEAR(halves / 4000.0, 0.5, 0.03);
    EXPECT_DEATH(qm::coinToss(1, 0), "coinToss");
}

TEST(RandomDrawsTest, integerRangesCoverBothEnds) {
    qm::ScopedRandomSource seeded(11);
    struct Case { const char* name; std::map<Int, int> seen; Int lo; Int hi; };
    // The draws are numerous for the size of their range: 8000 over the 101 percentages is about
    // 79 per value, so a missing value points to the range and not to chance.
    const Case cases[] = {
        {"randomed 0", drawMany(50, [] { return qm::randomed(Int(0)); }), 0, 0},
        {"randomed 5", drawMany(600, [] { return qm::randomed(Int(5)); }), 0, 5},
        {"minus2Plus 2", drawMany(600, [] { return qm::randomed_minus2Plus(Int(2)); }), -2, 2},
        {"random0to1", drawMany(200, [] { return qm::random0to1<Int>(); }), 0, 1},
        {"percentage", drawMany(8000, [] { return qm::randomPercentage<Int>(); }), 0, 100},
        {"length 1", drawMany(900, [] { return qm::randomOfLength<Int>(1); }), 1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.seen.begin()->first, c.lo);
        EXPECT_EQ(c.seen.rbegin()->first, c.hi);
        // With both ends confirmed above, this count leaves no room for a gap.
        EXPECT_EQ(Int(c.seen.size()), c.hi - c.lo + 1);  // every value came up
    }
    for (int i = 0; i < 300; ++i) {
        EXPECT_GE(qm::randomInt(), 0);
        const Int three = qm::randomOfLength<Int>(3);
        EXPECT_TRUE(three >= 100 && three <= 999) << three;
        // The upper bound is excluded, so the lengths are 2 and 3 and the numbers run from 10 to
        // 999.
        const Int ranged = qm::randomOfLength<Int>(qm::HalfOpenIntRange(2, 4));
        EXPECT_TRUE(ranged >= 10 && ranged <= 999) << ranged;
        const Int closed = qm::randomOfLength<Int>(qm::ClosedIntRange(4, 4));
        EXPECT_TRUE(closed >= 1000 && closed <= 9999) << closed;
        // Two digits reach 99 at most, which std::uint8_t can hold.
        EXPECT_LE(qm::randomOfLength<std::uint8_t>(2), 99);
        const auto whole = qm::randomClosed(std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max());
        EXPECT_TRUE(whole >= -128 && whole <= 127);
    }
    // A length of zero or less gives 0 instead of stopping.
    EXPECT_EQ(qm::randomOfLength<Int>(0), 0);
    EXPECT_EQ(qm::randomOfLength<Int>(-2), 0);
    // The whole 64-bit range takes a raw word.
    (void)qm::randomClosed(std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
}

TEST(RandomDrawsTest, floatDrawsStayInTheirRange) {
    qm::ScopedRandomSource seeded(3);
    for (int i = 0; i < 500; ++i) {
        const double d = qm::random0to1<double>();
        EXPECT_TRUE(d >= 0 && d <= 1);
        const float p = qm::randomPercentage<float>();
        EXPECT_TRUE(p >= 0 && p <= 100);
        const float r = qm::randomed(2.5f);
        EXPECT_TRUE(r >= 0 && r <= 2.5f);
        const float m = qm::randomed_minus2Plus(1.5f);
        EXPECT_TRUE(m >= -1.5f && m <= 1.5f);
        EXPECT_EQ(std::fabs(qm::randomSign(3.0)), 3.0);
    }
    EXPECT_EQ(qm::randomed_minus2Plus(0.0f), 0.0f);
}

TEST(RandomDrawsTest, invalidRangesStop) {
    EXPECT_DEATH(qm::randomed(Int(-1)), "lowerBound <= upperBound");
    EXPECT_DEATH(qm::randomed_minus2Plus(Int(-1)), "lowerBound <= upperBound");
    EXPECT_DEATH(qm::randomed(-1.0f), "lowerBound <= upperBound");
    // Not-a-number fails any ordered comparison, so it is caught by the bound check. Infinity
    // passes that check and needs the separate one for infinite ranges.
    EXPECT_DEATH(qm::randomed(std::numeric_limits<float>::quiet_NaN()), "lowerBound <= upperBound");
    EXPECT_DEATH(qm::randomed(std::numeric_limits<float>::infinity()), "infinite range");
    EXPECT_DEATH(qm::randomClosed(0.0, std::numeric_limits<double>::infinity()), "infinite range");
    EXPECT_DEATH(qm::randomClosed(Int(3), Int(2)), "lowerBound <= upperBound");
    EXPECT_DEATH(qm::randomOfLength<Int>(qm::HalfOpenIntRange(2, 2)), "empty range");
    // The smallest Int has no positive counterpart, but a draw that keeps the sign succeeds. Over
    // 64 tosses the chance that none negates is 2^-64.
    EXPECT_DEATH(
        {
            for (int i = 0; i < 64; ++i) (void)qm::randomSign(std::numeric_limits<Int>::min());
        },
        "arithmetic overflow");
    // Of the 900 three-digit numbers just 100 to 127 fit in std::int8_t; the repetition keeps the
    // test from hanging on one such draw.
    EXPECT_DEATH(
        {
            for (int i = 0; i < 200; ++i) (void)qm::randomOfLength<std::int8_t>(3);
        },
        "does not fit");
    // The smallest number with 20 digits is 10^19, above the largest Int of about 9.22 × 10^18.
    EXPECT_DEATH(qm::randomOfLength<Int>(20), "does not fit");
}

TEST(RandomDrawsTest, gaussStaysInRangeAndClustersInTheMiddle) {
    qm::ScopedRandomSource seeded(5);
    EXPECT_EQ(qm::random_gauss(2, 0), 0);
    std::map<Int, int> ones = drawMany(300, [] { return qm::random_gauss(2, 1); });
    EXPECT_EQ(ones.size(), 2u);
    EXPECT_EQ(ones.begin()->first, 0);
    EXPECT_EQ(ones.rbegin()->first, 1);

    double sum = 0;
    int nearMiddle = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        const Int v = qm::random_gauss(2, 10);
        // ASSERT ends the test at the first value out of range instead of reporting up to 4000 of
        // them.
        ASSERT_TRUE(v >= 0 && v <= 10) << v;
        sum += double(v);
        nearMiddle += (v >= 3 && v <= 7);
    }
    // The standard error of the mean is at most about 2.5 / sqrt(4000), or 0.04, so 0.15 is a wide
    // margin.
    EXPECT_NEAR(sum / n, 5.0, 0.15);
    // Within one standard deviation (2.5) of the mean: about 72 % after truncation at 2.
    EXPECT_GT(nearMiddle, n * 2 / 3);

    // The clamped draw piles its tails onto the ends.
    int endsGauss = 0, endsClamped = 0;
    // About 62 % of normal deviates lie beyond 0.5. random_gauss refuses those and draws again,
    // while the other function moves them to 0 or 10, hence the large factor below.
    for (int i = 0; i < n; ++i) {
        const Int g = qm::random_gauss(0.5, 10);
        const Int c = qm::random_gaussCollectOverflowValues(0.5, 10);
        ASSERT_TRUE(c >= 0 && c <= 10) << c;
        endsGauss += (g == 0 || g == 10);
        endsClamped += (c == 0 || c == 10);
    }
    EXPECT_GT(endsClamped, 4 * endsGauss);
}

TEST(RandomDrawsTest, gaussRefusesBadArguments) {
    EXPECT_DEATH(qm::random_gauss(2, -1), "maxValue has to be at least 1");
    EXPECT_DEATH(qm::random_gaussCollectOverflowValues(2, -1), "maxValue must not be negative");
    // Thresholds that would never accept a deviate, or give no number, stop at once.
    const double bad[] = {0, -1, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    // Not-a-number and infinity are listed because a simple test for values up to zero would let
    // both pass.
    for (double t : bad) {
        SCOPED_TRACE(t);
        EXPECT_DEATH(qm::random_gauss(t, 10), "threshold has to be a positive finite number");
        EXPECT_DEATH(qm::random_gaussCollectOverflowValues(t, 10), "threshold has to be a positive finite number");
    }
}

TEST(RandomDrawsTest, shuffleKeepsEveryElement) {
    qm::ScopedRandomSource seeded(9);
    std::vector<int> values(50);
    for (int i = 0; i < 50; ++i) values[std::size_t(i)] = i;
    auto shuffled = values;
    qm::shuffle(shuffled);
    // The fixed seed keeps this from failing by chance when a shuffle happens to restore the
    // order.
    EXPECT_NE(shuffled, values);
    std::sort(shuffled.begin(), shuffled.end());
    // Equal after sorting means that no element was lost or doubled.
    EXPECT_EQ(shuffled, values);
    std::vector<int> empty;
    qm::shuffle(empty);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
