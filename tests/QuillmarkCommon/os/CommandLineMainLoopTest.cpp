/*
 * Starts a separate child program in one of three modes, waits for it and compares its exit status
 * and complete output. The loop and its signals thus stay out of the test process.
 */
#include "foundation/Process.h"

#include <gtest/gtest.h>

namespace {

ns::ProcessOutcome runChild(const std::string& mode) {
    ns::Process process;
    process.executablePath = COMMAND_LINE_LOOP_CHILD;
    process.arguments = {mode};
    return process.runAndWait();
}

TEST(CommandLineMainLoopTest, SigintPrintsItsLineAndRunsOnEndingOnce) {
    const auto outcome = runChild("sigint");
    // Fatal, so a child that never started shows its reason instead of misleading status and
    // output mismatches.
    ASSERT_TRUE(outcome.launched) << outcome.failureReason;
    EXPECT_EQ(outcome.terminationStatus, 0);
    // Comparing the whole text also proves order and count: "ending" appears once, after the
    // interrupt line and before the loop returns.
    EXPECT_EQ(outcome.output,
              "Running RunLoop and waiting for SIGINT (ctrl-c) ...\nCaught interrupt, stopping...\nending\nreturned\n");
}

TEST(CommandLineMainLoopTest, StopFromAnotherThreadEndsItWithinOneInterval) {
    const auto outcome = runChild("stop");
    ASSERT_TRUE(outcome.launched) << outcome.failureReason;
    EXPECT_EQ(outcome.terminationStatus, 0);
    EXPECT_EQ(outcome.output, "ending\nwithin one interval\nshut down\n");
}

TEST(SignalWaitingTest, ForeverReturnsASecondAfterSigterm) {
    const auto outcome = runChild("forever");
    ASSERT_TRUE(outcome.launched) << outcome.failureReason;
    EXPECT_EQ(outcome.terminationStatus, 0);
    EXPECT_EQ(outcome.output,
              "Running RunLoop and waiting for SIGINT (ctrl-c) ...\nSIGTERM caught, cancelling task in 1 second...\nreturned\n"
              "after a second\n");
}

}  // namespace
