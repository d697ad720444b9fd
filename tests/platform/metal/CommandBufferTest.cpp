// Command buffers run in commit order on the GPU thread, which also calls their
// handlers; buffers bring processor writes to the GPU as their storage mode says.
#include "GpuFixture.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace gputest {
namespace {

class CommandBufferTest : public GpuTest {};

// Work held back on the GPU thread (a window's present) runs inside the next command
// buffer, after its scheduled handler and before it completes; with no buffer queued
// it runs by itself, once.
TEST_F(CommandBufferTest, deferredWorkRunsInsideTheNextBufferOrByItself) {
    auto& gpu = device_->gpu();
    std::vector<std::string> events;  // GPU thread only until the waits below
    auto next = queue_->makeCommandBuffer();
    next->addScheduledHandler([&](mtl::CommandBuffer&) { events.push_back("scheduled"); });
    next->addCompletedHandler([&](mtl::CommandBuffer&) { events.push_back("completed"); });
    gpu.run([&] {
        // The buffer is queued before the task that would run the work alone.
        next->commit();
        gpu.deferUntilNextCommands([&] { events.push_back("deferred"); });
    });
    next->waitUntilCompleted();
    EXPECT_EQ(events, (std::vector<std::string>{"scheduled", "deferred", "completed"}));

    int alone = 0;
    gpu.run([&] { gpu.deferUntilNextCommands([&] { ++alone; }); });
    gpu.run([] {});
    EXPECT_EQ(alone, 1);
    auto later = queue_->makeCommandBuffer();
    later->commit();
    later->waitUntilCompleted();
    EXPECT_EQ(alone, 1);
}

TEST_F(CommandBufferTest, handlersRunInCommitOrderOffTheMainThread) {
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    auto note = [&](std::string what) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    };
    std::vector<std::shared_ptr<mtl::CommandBuffer>> buffers;
    auto second = device_->makeCommandQueue();
    for (int i = 0; i < 6; ++i) {
        auto b = (i % 2 ? second : queue_)->makeCommandBuffer();
        b->addScheduledHandler([&, i](mtl::CommandBuffer&) { note("s" + std::to_string(i)); });
        b->addCompletedHandler([&, i](mtl::CommandBuffer& cb) {
            EXPECT_EQ(cb.status(), mtl::CommandBufferStatus::completed);
            note("c" + std::to_string(i));
        });
        b->commit();
        buffers.push_back(b);
    }
    for (auto& b : buffers) b->waitUntilCompleted();
    const std::vector<std::string> expected{"s0", "c0", "s1", "c1", "s2", "c2", "s3", "c3", "s4", "c4", "s5", "c5"};
    EXPECT_EQ(events, expected);
    for (auto id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, threads.front());
    }
    for (auto& b : buffers) {
        EXPECT_EQ(b->status(), mtl::CommandBufferStatus::completed);
        EXPECT_LE(b->gpuStartTime(), b->gpuEndTime());
    }
    EXPECT_LE(buffers[0]->gpuEndTime(), buffers[1]->gpuStartTime());
}

TEST_F(CommandBufferTest, completedHandlersMayCommitMoreWork) {
    // The screenshot read-back commits a second buffer from a completed handler.
    std::atomic<bool> innerDone = false;
    std::shared_ptr<mtl::CommandBuffer> inner;
    auto outer = queue_->makeCommandBuffer();
    outer->addCompletedHandler([&](mtl::CommandBuffer& cb) {
        cb.waitUntilCompleted();  // inside its own handler this returns at once
        inner = queue_->makeCommandBuffer();
        inner->addCompletedHandler([&](mtl::CommandBuffer&) { innerDone = true; });
        inner->commit();
    });
    outer->commit();
    outer->waitUntilCompleted();
    inner->waitUntilCompleted();
    EXPECT_TRUE(innerDone);
}

TEST_F(CommandBufferTest, misuseStops) {
    auto b = queue_->makeCommandBuffer();
    EXPECT_DEATH(b->waitUntilCompleted(), "waitUntilCompleted before commit");
    b->commit();
    EXPECT_DEATH(b->commit(), "committed before");
    EXPECT_DEATH(b->addCompletedHandler([](mtl::CommandBuffer&) {}), "after commit");
    b->waitUntilCompleted();
}

TEST_F(CommandBufferTest, buffersReachTheGpuAsTheirStorageModeSays) {
    // A draw writes the buffer's first byte into a texture: what arrives is what the GPU saw.
    struct Case {
        const char* name;
        mtl::ResourceOptions options;
        bool markModified;
        std::uint8_t expectedAfterChange;
    };
    const Case cases[] = {
        {"managed, marked", mtl::storageModeManaged, true, 7},
        {"managed, not marked", mtl::storageModeManaged, false, 1},
        {"shared", mtl::storageModeShared, false, 7},
    };
    auto texture = device_->makeTexture(
        mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::rgba8Unorm, 1, 1, false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = device_->makeBuffer(4, c.options);
        auto* bytes = static_cast<std::uint8_t*>(source->contents());
        auto roundTrip = [&] {
            auto commands = queue_->makeCommandBuffer();
            auto encoder = commands->makeRenderCommandEncoder([&] {
                mtl::RenderPassDescriptor d;
                d.colorAttachments[0].texture = texture;
                d.colorAttachments[0].loadAction = mtl::LoadAction::load;
                return d;
            }());
            auto pipeline = makePipeline(R"(
layout(std430, binding = MTL_VERTEX_BUFFER(0)) readonly buffer B { uint word; };
layout(location = 0) flat out uint value;
void main() {
    vec2 p = vec2(float(MTL_VERTEX_ID & 1), float(MTL_VERTEX_ID >> 1)) * 4.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
    value = word & 255u;
})",
                                         R"(
layout(location = 0) flat in uint value;
layout(location = 0) out vec4 result;
void main() { result = vec4(float(value) / 255.0, 0.0, 0.0, 1.0); })",
                                         mtl::PixelFormat::rgba8Unorm);
            encoder->setRenderPipelineState(pipeline);
            encoder->setVertexBuffer(source, 0, 0);
            encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
            encoder->endEncoding();
            commands->commit();
            commands->waitUntilCompleted();
            return readBytes(*texture)[0];
        };
        bytes[0] = 1;
        source->didModifyRange({0, 4});
        EXPECT_EQ(roundTrip(), 1);
        bytes[0] = 7;
        if (c.markModified) source->didModifyRange({0, 1});
        EXPECT_EQ(roundTrip(), c.expectedAfterChange);
    }
}

TEST_F(CommandBufferTest, zeroLengthBuffersAreRefused) { EXPECT_EQ(device_->makeBuffer(0), nullptr); }

}  // namespace
}  // namespace gputest
