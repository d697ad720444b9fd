/*
 * Checks the line formats of two small loggers, MiniLogger on standard output and MiniOsLogger
 * through log records. Lines consist of a marker, the logger's name and a short level word, except
 * for the plain form, which has the name alone.
 */
#include "QuillmarkAll/os/logging/MiniLogger.h"

#include <gtest/gtest.h>

namespace {

struct Foo {};

TEST(MiniLoggerTest, printsMarkerNameAndLevel) {
    auto logger = qm::MiniLogger::of<Foo>();
    testing::internal::CaptureStdout();
    logger.erro("e");
    logger.warn("w");
    logger.succ("s");
    logger.debu("d");
    logger.info("i");
    // The name is read at the time of the call, so the next line already shows the new one.
    logger.name = "Bar";
    logger.plai("p");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "🟥 Foo Erro: e\n🟨 Foo Warn: w\n🟩 Foo Succ: s\n\u2B1B\uFE0F Foo Debu: d\n🟦 Foo Info: i\nBar: p\n");
}

TEST(MiniLoggerTest, osLoggerWritesEntriesAtTheirLevels) {
    oslog::Capture capture;
    const qm::MiniOsLogger logger("Net");
    EXPECT_EQ(logger.l().subsystem(), "Net");
    EXPECT_EQ(logger.l().category(), "gnrl");
    logger.erro("e");
    logger.succ("s");
    logger.debu("d");
    logger.plai("p");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].message, "🟥 Net Erro: e");
    EXPECT_EQ(records[0].level, oslog::Level::error);
    // Success is recorded at the default level.
    EXPECT_EQ(records[1].level, oslog::Level::defaultLevel);
    EXPECT_EQ(records[2].level, oslog::Level::debug);
    EXPECT_EQ(records[3].message, "Net: p");
}

}  // namespace
