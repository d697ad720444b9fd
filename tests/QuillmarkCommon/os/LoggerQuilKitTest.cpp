/*
 * Checks print helpers that write both to a logger and to standard output, and the factories that
 * make loggers. Printed text is taken with gtest's capture and log records with an oslog::Capture
 * that is created before the calls it has to hear. Cases that end the process run in a child, so
 * their changes to the environment don't reach the other tests.
 */
#include "QuillmarkAll/os/logging/Logger+QuilKit.h"
#include "QuillmarkAll/os/logging/Lok.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace {

TEST(LoggerQuilKitTest, errorPrintLogsAndPrintsOneLine) {
    oslog::Capture capture;
    oslog::Logger logger("eu.quillmark.common", "FileManager");
    testing::internal::CaptureStdout();
    qm::error_print(logger, "could not remove x");
    qm::debug_print(logger, "");
    const std::string out = testing::internal::GetCapturedStdout();
    // Two newlines at the end: the empty text still gets a line of its own.
    EXPECT_EQ(out, "could not remove x\n\n");
    auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, oslog::Level::error);
    EXPECT_EQ(records[0].category, "FileManager");
    EXPECT_EQ(records[1].level, oslog::Level::debug);

}

TEST(LoggerQuilKitTest, nothingIsPrintedWhenStartedFromTheDevelopmentEnvironment) {
    // The child reports through its exit code, 0 when nothing was captured and 1 otherwise.
    EXPECT_EXIT(
        {
            ::setenv("__XCODE_BUILT_PRODUCTS_DIR_PATHS", "", 1);
            testing::internal::CaptureStdout();
            qm::error_print(qm::Lok::factory("test"), "hidden");
            std::exit(testing::internal::GetCapturedStdout().empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(LoggerQuilKitTest, pogFlowAndTheDisabledLogger) {
    oslog::Capture capture;
    oslog::Logger logger("eu.quillmark.common", "flow");
    qm::pogFlow(logger, std::string("value"));
    qm::pogFlow(logger, std::nullopt);
    qm::dq(logger).error("never %s", "seen");
    auto records = capture.records();
    // Three calls but two records, because the one made through dq leaves none.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].message.starts_with("🏷 🏷 🏷 "));
    EXPECT_TRUE(records[0].message.ends_with(": value"));
    // Without a value the message ends in a digit. The cast is needed because isdigit is undefined
    // for negative char values.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(records[1].message.back())));
    EXPECT_EQ(records[0].level, oslog::Level::info);
}

TEST(LoggerQuilKitTest, demonstrationsLogEveryLevel) {
    oslog::Capture capture;
    oslog::Logger logger("eu.quillmark.common", "demo");
    qm::qmDemoOutput(logger, "x");
    qm::qmDebugOutput(logger);
    EXPECT_TRUE(capture.contains("Number is 00256"));
    EXPECT_TRUE(capture.contains("Password .private: <private>"));
    // Both demonstrations write to the same capture, so the counts add up to 27.
    EXPECT_EQ(capture.records().size(), 17u + 10u);
}

TEST(LokTest, subsystemFromTheBundleAndFactories) {
    EXPECT_EQ(qm::Lok::subsystem(), "eu.blinkvista.Blinkvista");
    const auto& q = qm::Lok::q();
    EXPECT_EQ(q.category(), "q");
    EXPECT_EQ(q.subsystem(), "eu.blinkvista.Blinkvista");
    qm::Lok::setSubsystem("eu.blinkvista.test");
    EXPECT_EQ(qm::Lok::factory("c").subsystem(), "eu.blinkvista.test");
    // q still has the earlier subsystem, while a logger from the factory picks up the new one.
    EXPECT_EQ(qm::Lok::q().subsystem(), "eu.blinkvista.Blinkvista");
    // The setting outlives this test, so it is put back for those that run later.
    qm::Lok::setSubsystem("eu.blinkvista.Blinkvista");
}

TEST(LoggerQuilKitDeathTest, faultFatalStopsWithTheText) {
    EXPECT_DEATH(qm::fault_fatal(qm::Lok::factory("test"), "cannot go on"), "Fatal error: cannot go on");
}

}  // namespace
