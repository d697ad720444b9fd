// The device list: the default device and the devices tests add.
#include "GpuFixture.h"

namespace gputest {
namespace {

// The fixture adds nothing to set up. It only makes sure the process-wide device list is put back
// between tests.
class DeviceTest : public GpuTest {
protected:
    // gtest calls this even when an ASSERT has ended the test early, so devices added by one test
    // do not show up in the next one's list.
    void TearDown() override { mtl::removeDevicesForTesting(); }
};

TEST_F(DeviceTest, listsTheDefaultDeviceFirstThenTestDevices) {
    EXPECT_FALSE(device_->name().empty());
    EXPECT_EQ(mtl::createSystemDefaultDevice(), device_);
    auto integrated = mtl::addDeviceForTesting("Intel Iris", true);
    auto discrete = mtl::addDeviceForTesting("AMD Radeon", false);
    auto all = mtl::copyAllDevices();
    // Fatal on purpose: the lines below index entries 1 and 2, which a shorter list would not
    // have. The order checked is the default device, then the added ones in the order they were
    // added.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], device_);
    EXPECT_EQ(all[1]->name(), "Intel Iris");
    EXPECT_TRUE(all[1]->isLowPower());
    EXPECT_FALSE(all[2]->isLowPower());
    mtl::removeDevicesForTesting();
    EXPECT_EQ(mtl::copyAllDevices().size(), 1u);
}

TEST_F(DeviceTest, testDevicesDrawWithTheDefaultGpu) {
    auto fake = mtl::addDeviceForTesting("Fake", false);
    auto texture = fake->makeTexture(
        mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 2, 2, false));
    ASSERT_NE(texture, nullptr);
    auto queue = fake->makeCommandQueue();
    auto commands = queue->makeCommandBuffer();
    mtl::RenderPassDescriptor d;
    d.colorAttachments[0].texture = texture;
    d.colorAttachments[0].loadAction = mtl::LoadAction::clear;
    d.colorAttachments[0].clearColor = {0, 1, 0, 1};
    // No draw is needed, because the load action alone fills the texture when the pass runs.
    commands->makeRenderCommandEncoder(d)->endEncoding();
    commands->commit();
    commands->waitUntilCompleted();
    EXPECT_EQ(pixel(readBytes(*texture), 2, 1, 1), (std::vector<int>{0, 255, 0, 255}));
}

}  // namespace
}  // namespace gputest

namespace gputest {
namespace {

// This is a plain TEST, without the fixture that would demand a working device. The block runs in
// a child process, so the changed environment and the exit stay out of this one. The exit code
// carries the result, 0 only if both calls came back empty, and the message is matched against the
// child's stderr.
TEST(DeviceStartTest, anEglThatCannotStartGivesNoDeviceAndSaysWhy) {
    EXPECT_EXIT(
        {
            ::setenv("BLINKVISTA_EGL_PLATFORM", "nowhere", 1);
            const bool none = mtl::createSystemDefaultDevice() == nullptr && mtl::copyAllDevices().empty();
            std::exit(none ? 0 : 1);
        },
        testing::ExitedWithCode(0), "No GPU: BLINKVISTA_EGL_PLATFORM must be x11, surfaceless or device");
}

}  // namespace
}  // namespace gputest
