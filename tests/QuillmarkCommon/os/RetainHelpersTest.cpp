/*
 * Checks helpers that keep objects alive on purpose. The tests share a pattern: a weak pointer
 * watches the object, the test drops its own strong reference, and what remains alive is then held
 * by the helper alone. Without that reset the checks for life would prove nothing.
 */
#include "QuillmarkAll/os/MiscPlain.h"
#include "QuillmarkAll/os/Quillmark.h"

#include <gtest/gtest.h>

namespace {

struct Thing {
    int n = 0;
};

TEST(RetainContainerTest, OneObjectRegisteredTwiceGivesTwoTokensAndOneReleaseKeepsIt) {
    auto container = qm::RetainContainer::make();
    auto thing = std::make_shared<Thing>();
    std::weak_ptr<Thing> watch = thing;
    // Entries belong to tokens, not to objects: after one of the two releases the other entry
    // still holds the thing.
    const ns::UUID a = container->registerObject(thing);
    const ns::UUID b = container->registerObject(thing);
    thing.reset();
    EXPECT_NE(a, b);
    container->release(a);
    EXPECT_FALSE(watch.expired());
    // An unknown token is ignored and the remaining entry stays.
    container->release(ns::UUID());  // never issued
    EXPECT_EQ(container->registry.size(), 1u);
    container->release(b);
    EXPECT_TRUE(watch.expired());
}

TEST(RetainContainerTest, DisposableRemovesItsEntryOnceAndKeepsTheRegistryAlive) {
    auto container = qm::RetainContainer::make();
    std::weak_ptr<qm::RetainContainer> watchContainer = container;
    auto thing = std::make_shared<Thing>();
    std::weak_ptr<Thing> watch = thing;
    auto disposable = container->register2(thing);
    const ns::UUID other = container->registerObject(thing);
    thing.reset();
    // With the test's own reference gone, the disposable is what keeps the container alive.
    container.reset();
    ASSERT_FALSE(watchContainer.expired());
    disposable->dispose();
    // The second call must do nothing; in particular it must not touch the other entry for the
    // same object.
    disposable->dispose();
    auto held = watchContainer.lock();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->registry.size(), 1u);
    EXPECT_TRUE(held->registry.count(other));
    EXPECT_FALSE(watch.expired());
}

TEST(RetainContainerTest, SharedInstanceIsOne) { EXPECT_EQ(qm::RetainContainer::si(), qm::RetainContainer::si()); }

TEST(RetainCycleHelperTest, HoldsReplacesAndReleases) {
    auto a = std::make_shared<Thing>();
    auto b = std::make_shared<Thing>();
    std::weak_ptr<Thing> wa = a, wb = b;
    qm::RetainCycleHelper helper(a);
    a.reset();
    EXPECT_FALSE(wa.expired());
    // The helper holds one object at a time, so taking b lets go of a.
    helper.retain(b);
    b.reset();
    EXPECT_TRUE(wa.expired());
    helper.release();
    EXPECT_TRUE(wb.expired());
}

TEST(QuilRetainTest, ReturnsTheSameObjectAndKeepsIt) {
    auto thing = std::make_shared<Thing>();
    std::weak_ptr<Thing> watch = thing;
    // The returned pointer is a temporary that ends with this statement, so the life seen after
    // the reset comes from quilRetain itself. Nothing in this test releases the object again.
    EXPECT_EQ(qm::quilRetain(thing).get(), thing.get());
    thing.reset();
    EXPECT_FALSE(watch.expired());
}

}  // namespace
