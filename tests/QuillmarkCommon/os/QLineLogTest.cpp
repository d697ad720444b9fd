/*
 * Checks that qlinelog prints the file name without its directories, then line, function and text,
 * with MT in the marker on the main thread; joining the second thread fixes the order of the two
 * lines.
 */
#include "QuillmarkAll/os/logging/QLineLog.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(QLineLogTest, namesTheFileLineAndFunction) {
    testing::internal::CaptureStdout();
    qm::qlinelog("(100.0, 50.0) -> (50.0, 25.0)", "/a/b/NSImage+Quillmark.swift", "qmImageResizedToAspectFit(_:)", 42);
    std::thread([] { qm::qlinelog("off", "plain.cpp", "f", 7); }).join();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "🔀MT \"NSImage+Quillmark.swift\"@42: qmImageResizedToAspectFit(_:): (100.0, 50.0) -> (50.0, 25.0)\n"
              "🔀 \"plain.cpp\"@7: f: off\n");
}

}  // namespace
