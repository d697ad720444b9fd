// The one headless GPU every Metal test draws with, and small helpers around it.
#pragma once

#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gputest {

// The default device, made once per test process.
std::shared_ptr<mtl::Device> device();

class GpuTest : public testing::Test {
protected:
    void SetUp() override;

    std::shared_ptr<mtl::Texture> makeTarget(std::size_t width, std::size_t height,
                                             mtl::PixelFormat format = mtl::PixelFormat::bgra8Unorm);
    std::shared_ptr<mtl::Texture> makeDepth(std::size_t width, std::size_t height);
    std::shared_ptr<mtl::RenderPipelineState> makePipeline(const std::string& vertexSource,
                                                           const std::string& fragmentSource,
                                                           mtl::PixelFormat color = mtl::PixelFormat::bgra8Unorm,
                                                           mtl::PixelFormat depth = mtl::PixelFormat::invalid,
                                                           bool blending = false);
    // All bytes of one slice, rows tightly packed from the top.
    static std::vector<std::uint8_t> readBytes(const mtl::Texture& texture, std::size_t slice = 0);
    // The four bytes of one pixel as stored (BGRA for bgra8Unorm).
    static std::vector<int> pixel(const std::vector<std::uint8_t>& bytes, std::size_t width, std::size_t x,
                                  std::size_t y);

    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::CommandQueue> queue_;
};

// A vertex function that draws the triangles of vertex buffer 0 (vec4 positions in
// clip space) with the colours of vertex buffer 1 (vec4 each).
extern const char* const colouredVertices;
// A fragment function that writes the interpolated colour.
extern const char* const colouredFragment;

}  // namespace gputest
