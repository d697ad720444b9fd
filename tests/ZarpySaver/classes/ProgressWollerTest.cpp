// The progress window in a real GTK window, fed from a background thread.
#include "ZarpySaver/classes/ProgressWoller.h"

#include "GtkTesting.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <thread>

namespace saver {
namespace {

class ProgressWollerTest : public gtktest::GtkTest {};

// An observable that is no progress object.
class Other : public ns::KeyValueObservable {
protected:
    // Gives an empty value for every key; what counts in the test is that the type is not a
    // progress.
    std::any valueForKey(const std::string&) const override { return {}; }
};

TEST_F(ProgressWollerTest, aProgressDrivenFromABackgroundThreadShowsOnTheMainThread) {
    auto woller = ProgressWoller::makeWithWindow();
    ASSERT_TRUE(woller->window());
    woller->window()->setTitle("Progress");
    woller->showWindow();
    auto progress = ns::Progress::make(100);
    progress->setUserInfoObject(std::string("Loading"), ProgressWoller_NSProgress_UserInfo_TitleKey);
    woller->setProgress(progress);

    std::thread worker([&] { progress->setCompletedUnitCount(25); });
    // After the join the change has certainly been made, yet the main thread has not run its loop
    // since. The empty label and the 0 below therefore show that the worker did not touch the
    // views itself.
    worker.join();
    // The update waits for the main queue.
    EXPECT_EQ(woller->labelView()->stringValue(), "");
    EXPECT_EQ(woller->progressIndicator()->value(), 0);
    // Waiting runs the main loop, which delivers the queued update.
    ASSERT_TRUE(gtktest::waitUntil([&] { return woller->progressIndicator()->value() == 25; }));
    EXPECT_EQ(woller->labelView()->stringValue(), "Loading");
    EXPECT_FALSE(woller->progressIndicator()->isIndeterminate());
    EXPECT_FALSE(woller->progressIndicator()->isBezeled());
    EXPECT_DOUBLE_EQ(woller->progressIndicator()->shownFraction(), 0.25);
    gtktest::settle();
    EXPECT_FALSE(gtktest::writeSnapshot(*woller->window(), "progress-window").empty());

    // A title that is a number shows nothing.
    progress->setUserInfoObject(42, ProgressWoller_NSProgress_UserInfo_TitleKey);
    progress->setCompletedUnitCount(60);
    ASSERT_TRUE(gtktest::waitUntil([&] { return woller->progressIndicator()->value() == 60; }));
    EXPECT_EQ(woller->labelView()->stringValue(), "");

    // Releasing the controller ends the observation.
    EXPECT_EQ(progress->observationCount(), 1u);
    woller->window()->close();
    // The test holds the last reference, so this destroys the controller, and the observation
    // count must fall to 0 with it.
    woller.reset();
    EXPECT_EQ(progress->observationCount(), 0u);
    // A change after the release must not reach the destroyed controller. Settling gives work that
    // was still queued a chance to run and show a fault.
    progress->setCompletedUnitCount(70);
    gtktest::settle();
}

TEST_F(ProgressWollerTest, callbacksOfOtherContextsGoToTheBaseAndAMissingProgressIsIgnored) {
    auto woller = ProgressWoller::makeWithWindow();
    // This progress is not given to the controller, so only the direct calls below can change the
    // views.
    auto progress = ns::Progress::make(4);
    progress->setCompletedUnitCount(1);
    progress->setUserInfoObject(std::string("Copying"), ProgressWoller_NSProgress_UserInfo_TitleKey);
    int elsewhere = 0;
    // The context is told apart by its address. That of a local variable cannot equal the
    // controller's own, so the call goes to the base, which throws for an observation nobody
    // handles.
    EXPECT_THROW(woller->observeValue("fractionCompleted", progress, {}, &elsewhere), ns::UnhandledObservation);

    oslog::Capture log;
    auto other = std::make_shared<Other>();
    // With the right context, an object of another type and a null object are both logged and
    // dropped without an exception.
    EXPECT_NO_THROW(woller->observeValue("fractionCompleted", other, {}, ProgressWoller::observationContext()));
    EXPECT_NO_THROW(woller->observeValue("fractionCompleted", nullptr, {}, ProgressWoller::observationContext()));
    EXPECT_TRUE(log.contains("came without a progress object"));
    // Running the main loop first makes the checks meaningful: an update queued by mistake would
    // have been shown by now.
    gtktest::settle();
    EXPECT_EQ(woller->labelView()->stringValue(), "");
    EXPECT_EQ(woller->progressIndicator()->value(), 0);

    // Its own context with the progress object does update.
    woller->observeValue("fractionCompleted", progress, {}, ProgressWoller::observationContext());
    // The indicator counts in percent: 1 of 4 units gives 25.
    ASSERT_TRUE(gtktest::waitUntil([&] { return woller->progressIndicator()->value() == 25; }));
    EXPECT_EQ(woller->labelView()->stringValue(), "Copying");
    EXPECT_TRUE(woller->windowShouldClose(*woller->window()));
}

}  // namespace
}  // namespace saver
