/*
 * Checks a tracer that logs objects as they come in and go out and, in debug mode, keeps the
 * descriptors of those still living. The tests read its lines through an oslog::Capture or ask it
 * directly for what is left. One test puts its own tracer into the shared LDC() and takes it out
 * again before it ends.
 */
#include "QuillmarkAll/os/logging/LokDoors.h"

#include <gtest/gtest.h>

namespace {

struct Widget {
    int x = 0;
};

std::vector<std::string> messages(const oslog::Capture& capture) {
    std::vector<std::string> out;
    for (const auto& r : capture.records()) out.push_back(r.message);
    return out;
}

TEST(LokDoorsTest, withoutDebugModeOnlyLogs) {
    oslog::Capture capture;
    qm::LokDoors doors(oslog::Logger("test", "Doors"), oslog::Level::info, false);
    Widget w;
    doors.doorIn(w, std::string("hi"));
    doors.doorOut(w);
    // The question itself logs a line, hence three lines after two door calls.
    EXPECT_FALSE(doors.hasLivingClasses());
    const auto lines = messages(capture);
    ASSERT_EQ(lines.size(), 3u);
    const std::string d = qm::LokDoors::descriptorOf(w);
    EXPECT_TRUE(d.starts_with("Widget"));
    EXPECT_TRUE(lines[0].starts_with("📥 📥 hi " + d + " @")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("📭 📭 " + d + " @")) << lines[1];
    EXPECT_EQ(lines[2], "💹 LDC: No living classes.");
}

TEST(LokDoorsTest, debugModeKeepsTheLivingOnes) {
    oslog::Capture capture;
    qm::LokDoors doors(oslog::Logger("test", "Doors"), oslog::Level::info, true);
    Widget a, b, never;
    EXPECT_NE(qm::LokDoors::descriptorOf(a), qm::LokDoors::descriptorOf(b));
    EXPECT_EQ(qm::_doorDescriptor(&a), qm::_doorDescriptor(&a));
    doors.doorIn(a);
    // The second entry of a adds nothing: one doorOut is enough to leave b alone.
    doors.doorIn(a);
    doors.doorIn(b);
    doors.doorOut(a);
    EXPECT_EQ(doors.livingClassDescriptions(), (std::vector<std::string>{qm::LokDoors::descriptorOf(b)}));
    // An object that never came in must not change the count. Records 0 to 2 are the entries, so 3
    // and 4 are the two exits, both showing #1.
    doors.doorOut(never);
    const auto lines = messages(capture);
    EXPECT_NE(lines[3].find(" ->#1 @"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find(" ->#1 @"), std::string::npos) << lines[4];
    // Cleared so that the comparison below sees just the lines of the question.
    capture.clear();
    EXPECT_TRUE(doors.hasLivingClasses());
    EXPECT_EQ(messages(capture), (std::vector<std::string>{"💢 LDC: Found 1 living classes:", qm::LokDoors::descriptorOf(b)}));
}

TEST(LokDoorsTest, selfReferencingObjectStaysAmongTheLiving) {
    auto tracer = std::make_shared<qm::LokDoors>(oslog::Logger("test", "Doors"), oslog::Level::info, true);
    // Must be in place before make(), which reports the new object to the shared tracer. The local
    // pointer keeps the tracer usable after LDC() is reset.
    qm::LDC() = tracer;
    testing::internal::CaptureStdout();
    const auto object = qm::SelfReferencingClass_LDC::make();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.starts_with("🟦🟦🟦 ")) << out;
    qm::LDC().reset();
    ASSERT_EQ(tracer->livingClassDescriptions().size(), 1u);
    EXPECT_TRUE(tracer->livingClassDescriptions()[0].starts_with("SelfReferencingClass_LDC"));
    EXPECT_TRUE(tracer->hasLivingClasses());
    EXPECT_GE(object.use_count(), 2);  // the block holds it too
    object->block = nullptr;           // let the leak checker see a clean exit
}

}  // namespace
