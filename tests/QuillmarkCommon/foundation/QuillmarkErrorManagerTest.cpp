/*
 * Checks where an error manager's messages go: info, warning and fatal lines each have their own
 * log file, and info and warning lines are also printed. A flag given at construction decides
 * whether a fatal error stops the process. The tests that expect a stop run it in a child process,
 * the others pass false to stay alive.
 */
#include "QuillmarkAll/foundation/QuillmarkErrorManager.h"

#include "foundation/DataFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The wait lets queued lines reach the file before it is read. It needs a log that was created,
// not a null one.
std::string contentOf(const std::shared_ptr<qm::CsvLogger>& log) {
    log->waitForWrites();
    return ns::readString(log->logFileUrl());
}

TEST(QuillmarkErrorManagerTest, logsGoToTheirOwnFiles) {
    qm::QuillmarkErrorManager manager("test.manager", false);
    ASSERT_TRUE(manager.logFatal() && manager.logInfo() && manager.logWarn());
    EXPECT_EQ(manager.logWarn()->logFileUrl().filename(), "ErrorManager_test.manager_warn.log");
    EXPECT_EQ(manager.logWarn()->logFileUrl().parent_path().filename(), "logs");
    testing::internal::CaptureStdout();
    qm::QmWarnLog(manager, "careful");
    qm::QmInfoLog(manager, "note");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "🌳🌳🌳 careful\n🌿🌿🌿 note\n");
    EXPECT_TRUE(contentOf(manager.logWarn()).ends_with("careful\n"));
    // A warning must not show up in the info file.
    EXPECT_EQ(contentOf(manager.logInfo()).find("careful"), std::string::npos);
    // The fatal line is in the file as soon as the call returns.
    manager.fatalError("boom", false);
    const std::string fatal = ns::readString(manager.logFatal()->logFileUrl());
    EXPECT_TRUE(fatal.ends_with("FatalError: boom\n")) << fatal;
}

TEST(QuillmarkErrorManagerTest, withoutBundleTheNamesShareOneNumber) {
    qm::QuillmarkErrorManager manager;
    const std::string id = manager.identifier();
    if (id.starts_with("no_bundle_identifier_")) {
        // The prefix is 21 characters long, so the rest is the number. stol throws if no digits
        // follow.
        const long n = std::stol(id.substr(21));
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 999999);
    }
    // Both file names must carry the number that identifier() gave, so it is drawn once per
    // manager and not once per log.
    EXPECT_EQ(manager.logInfo()->logFileUrl().filename(), "ErrorManager_" + id + "_info.log");
    EXPECT_EQ(manager.logFatal()->logFileUrl().filename(), "ErrorManager_" + id + "_fatal.log");
}

TEST(QuillmarkErrorManagerTest, unusableLogsStillPrint) {
    // The slash can't be part of a file name, so no log is created. Messages must cope with the
    // null log.
    qm::QuillmarkErrorManager manager("bad/name", false);
    EXPECT_FALSE(manager.logInfo());
    testing::internal::CaptureStdout();
    qm::QmInfoLog(manager, "still here");
    manager.fatalError("quiet");
    // The fatal text is absent here, so fatalError does not print it to standard output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "🌿🌿🌿 still here\n");
}

TEST(QuillmarkErrorManagerDeathTest, developmentRunsStop) {
    EXPECT_DEATH(
        {
            qm::QuillmarkErrorManager manager("test.dev", true);
            manager.fatalError("stop here");
        },
        "stop here");
    EXPECT_DEATH(
        {
            ::setenv("__XCODE_BUILT_PRODUCTS_DIR_PATHS", "", 1);
            qm::QuillmarkErrorManager manager;
            manager.fatalError("env stop");
        },
        "env stop");
}

}  // namespace
