// The headless GPU that the texture tests draw with, and helpers to read slices back
// and to lay them out on a contact sheet.
#pragma once

#include "coregraphics/Image.h"
#include "metal/Device.h"
#include "metal/Texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace texturetest {

// The default device on Mesa's software renderer, made once per test process.
std::shared_ptr<mtl::Device> device();

class GpuTest : public testing::Test {
protected:
    void SetUp() override;
    std::shared_ptr<mtl::Device> device_;
};

// The bytes of one slice, rows tightly packed from the top.
std::vector<std::uint8_t> sliceBytes(const mtl::Texture& texture, std::size_t slice);
cg::ImagePtr sliceImage(const mtl::Texture& texture, std::size_t slice);

// The image drawn scaled into a side × side bitmap with the copy blend, as the texture
// builder draws it.
std::vector<std::uint8_t> scaledBytes(const cg::Image& image, int side);

// The largest difference of two byte runs of equal length (255 when the lengths differ).
int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// The slices laid out in rows of `columns` on a dark grey sheet, written as PNG.
bool writeContactSheet(const std::vector<cg::ImagePtr>& slices, int columns, const std::filesystem::path& file);

}  // namespace texturetest
