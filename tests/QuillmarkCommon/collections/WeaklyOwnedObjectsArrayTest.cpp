/*
 * Checks a list of observers whose lifetime in use is bound to an owner object. Registering stores
 * the observer in the list, and iteration hands out just those whose owner is still alive. The
 * tests walk the list through two helpers, one collecting pointers and one calling the observers,
 * and let owners die or new observers arrive before, between and during walks.
 */
#include "QuillmarkAll/collections/WeaklyOwnedObjectsArray.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Inherits the base constructors, so an observer is built from its owner. `changed` may stay
// empty, and callers have to test it first.
struct TestObserver : qm::WeaklyOwned {
    using qm::WeaklyOwned::WeaklyOwned;
    std::function<void(int)> changed;
};

using Sphere = qm::WeaklyOwnedObjectsSphere<TestObserver>;

// The raw pointers serve for comparing identity and order; they keep nothing alive.
std::vector<TestObserver*> live(const Sphere& sphere) {
    std::vector<TestObserver*> out;
    for (const auto& o : sphere) out.push_back(o.get());
    return out;
}

void notify(const Sphere& sphere, int change) {
    for (const auto& o : sphere)
        if (o->changed) o->changed(change);
}

}  // namespace

TEST(WeaklyOwnedObjectsSphereTest, newListIteratesAsEmpty) {
    Sphere sphere;
    EXPECT_TRUE(live(sphere).empty());
    EXPECT_EQ(sphere.underestimatedCount(), 0u);
}

TEST(WeaklyOwnedObjectsSphereTest, skipsDeadOwnersUntilTheNextRegistrationPurgesThem) {
    Sphere sphere;
    auto ownerA = std::make_shared<int>(1);
    auto ownerB = std::make_shared<int>(2);
    // Kept weakly so that the list is the sole holder, and `expired` then shows the moment the
    // list lets go.
    std::weak_ptr<TestObserver> a = sphere.createNew(ownerA);
    auto b = sphere.createNew(ownerB);
    ownerA.reset();
    // Still stored (the list holds it), but never handed out.
    EXPECT_FALSE(a.expired());
    EXPECT_EQ(live(sphere), std::vector<TestObserver*>{b.get()});
    EXPECT_FALSE(a.expired());
    // Registering for ownerC is what drops the dead entry; the walk above only skipped it.
    auto ownerC = std::make_shared<int>(3);
    auto c = sphere.createNew(ownerC);
    EXPECT_TRUE(a.expired());
    EXPECT_EQ(live(sphere), (std::vector<TestObserver*>{b.get(), c.get()}));
    ownerB.reset();
    ownerC.reset();
    auto ownerD = std::make_shared<int>(4);
    auto own = std::make_shared<TestObserver>(ownerD);
    // append takes an observer that was built elsewhere, bound to its own owner.
    sphere.append(own);
    EXPECT_EQ(live(sphere), std::vector<TestObserver*>{own.get()});
}

TEST(WeaklyOwnedObjectsSphereTest, keepsRegistrationOrderAndConfigures) {
    Sphere sphere;
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> calls;
    sphere.createNew(owner, [&](TestObserver& o) { o.changed = [&](int c) { calls.push_back("first " + std::to_string(c)); }; });
    auto unconfigured = sphere.createNew(owner);
    sphere.createNew(owner, [&](TestObserver& o) { o.changed = [&](int c) { calls.push_back("second " + std::to_string(c)); }; });
    EXPECT_FALSE(unconfigured->changed);
    notify(sphere, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second 7"}));
}

TEST(WeaklyOwnedObjectsSphereTest, observerRegisteredInsideACallbackHearsTheNextChange) {
    Sphere sphere;
    auto owner = std::make_shared<int>(0);
    std::vector<int> heardByLate;
    bool registered = false;
    sphere.createNew(owner, [&](TestObserver& o) {
        o.changed = [&](int) {
            // Without this guard each change would register one more late observer.
            if (registered) return;
            registered = true;
            sphere.createNew(owner, [&](TestObserver& late) { late.changed = [&](int c) { heardByLate.push_back(c); }; });
        };
    });
    // The walk under way does not reach the observer added during it, so change 1 goes unheard and
    // 2 is the first one it gets.
    notify(sphere, 1);
    EXPECT_TRUE(heardByLate.empty());
    notify(sphere, 2);
    EXPECT_EQ(heardByLate, std::vector<int>{2});
}

TEST(WeaklyOwnedObjectsSphereTest, ownerDyingInAnEarlierCallbackIsNotCalled) {
    Sphere sphere;
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    bool secondCalled = false;
    // The owner dies after the walk has begun, so liveness has to be tested at each step and not
    // once at the start.
    sphere.createNew(first, [&](TestObserver& o) { o.changed = [&](int) { second.reset(); }; });
    sphere.createNew(second, [&](TestObserver& o) { o.changed = [&](int) { secondCalled = true; }; });
    notify(sphere, 1);
    EXPECT_FALSE(secondCalled);
}

TEST(WeaklyOwnedObjectsSphereTest, copiesShareTheirCommonObservers) {
    Sphere sphere;
    auto owner = std::make_shared<int>(0);
    auto shared = sphere.createNew(owner);
    // The copy has its own list but points to the same observers: `added` is missing from it,
    // while a callback set through the copy fires when the original is notified.
    Sphere copy = sphere;
    auto added = sphere.createNew(owner);
    EXPECT_EQ(live(copy), std::vector<TestObserver*>{shared.get()});
    int heard = 0;
    (*copy.begin())->changed = [&](int c) { heard = c; };
    notify(sphere, 5);
    EXPECT_EQ(heard, 5);
    EXPECT_EQ(live(sphere).size(), 2u);
}
