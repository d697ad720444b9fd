/*
 * Checks a cache that is limited by number of entries and by total cost, and that several threads
 * may use at once. Storing takes the value first, then the key, then an optional cost. Reading an
 * entry also counts as using it, which affects what is evicted next.
 */
#include "foundation/Cache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(CacheTest, storesReplacesAndRemoves) {
    ns::Cache<std::string, int> cache;
    cache.setName("test");
    EXPECT_EQ(cache.name(), "test");
    EXPECT_EQ(cache.object("a"), std::nullopt);
    cache.setObject(1, "a", 10);
    // Replacing an entry replaces its cost too, so the total is 3 and not 13.
    cache.setObject(2, "a", 3);
    EXPECT_EQ(cache.object("a"), 2);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.totalCost(), 3u);
    cache.removeObject("a");
    cache.removeObject("never");
    EXPECT_EQ(cache.object("a"), std::nullopt);
    cache.setObject(3, "b");
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(CacheTest, evictsTheLeastRecentlyUsedPastTheCountLimit) {
    ns::Cache<int, int> cache;
    cache.setCountLimit(2);
    cache.setObject(1, 1);
    cache.setObject(2, 2);
    EXPECT_EQ(cache.object(1), 1);  // 2 is now the least recently used
    cache.setObject(3, 3);
    EXPECT_EQ(cache.object(2), std::nullopt);
    EXPECT_EQ(cache.object(1), 1);
    EXPECT_EQ(cache.object(3), 3);
    // Lowering the limit evicts at once. Entry 3 was read last, so it is the one that stays.
    cache.setCountLimit(1);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.object(3), 3);
}

TEST(CacheTest, evictsPastTheCostLimitButKeepsTheNewestEntry) {
    ns::Cache<int, int> cache;
    cache.setTotalCostLimit(10);
    cache.setObject(1, 1, 4);
    cache.setObject(2, 2, 4);
    // The total would be 12, above 10, so the oldest entry goes and 8 remains.
    cache.setObject(3, 3, 4);
    EXPECT_EQ(cache.object(1), std::nullopt);
    EXPECT_EQ(cache.totalCost(), 8u);
    // This entry alone exceeds the limit: the others are evicted, but the newest is kept.
    cache.setObject(4, 4, 50);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.object(4), 4);
    // A limit of 0 means no limit, so 100 entries of cost 1000 all stay. Key 4 is replaced, not
    // added.
    cache.setTotalCostLimit(0);
    for (int i = 0; i < 100; ++i) cache.setObject(i, i, 1000);
    EXPECT_EQ(cache.count(), 100u);
}

TEST(CacheTest, servesSeveralThreads) {
    ns::Cache<int, int> cache;
    cache.setCountLimit(64);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                // The keys run from 0 to 99, more than the limit of 64, so the threads evict while
                // others read and write.
                cache.setObject(i, (t * 7919 + i) % 100, 1);
                cache.object((i * 31) % 100);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_LE(cache.count(), 64u);
    // Each entry costs 1, so the total must equal the count; a lost update in either would show
    // here.
    EXPECT_EQ(cache.totalCost(), cache.count());
}

}  // namespace
