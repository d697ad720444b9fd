/*
 * Gives the texture tests one device for the process, copies of texture slices and ways to compare
 * or view images. A test's SetUp takes the device, sliceBytes reads a slice, and sliceImage wraps
 * those bytes for pixel checks.
 */
#include "TextureTestSupport.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "coregraphics/Context.h"

#include <algorithm>
#include <cstdlib>

namespace texturetest {

std::shared_ptr<mtl::Device> device() {
    // Runs once, and a null result is kept too. The variable is set before the device is made, and
    // a value already in the environment stays.
    static std::shared_ptr<mtl::Device> d = [] {
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        return mtl::createSystemDefaultDevice();
    }();
    return d;
}

void GpuTest::SetUp() {
    device_ = device();
    // After a fatal failure here gtest skips the test body, so tests may use device_ unchecked.
    ASSERT_NE(device_, nullptr) << "EGL could not start an OpenGL 4.5 core context (see the log)";
}

std::vector<std::uint8_t> sliceBytes(const mtl::Texture& texture, std::size_t slice) {
    std::vector<std::uint8_t> bytes(texture.width() * texture.height() * 4);
    texture.getBytes(bytes.data(), texture.width() * 4, bytes.size(),
                     mtl::Region::make2D(0, 0, texture.width(), texture.height()), 0, slice);
    return bytes;
}

cg::ImagePtr sliceImage(const mtl::Texture& texture, std::size_t slice) {
    return cg::Image::make(int(texture.width()), int(texture.height()), sliceBytes(texture, slice));
}

std::vector<std::uint8_t> scaledBytes(const cg::Image& image, int side) {
    auto context = cg::Context::makeBitmap(side, side);
    context->setBlendMode(cg::BlendMode::copy);
    context->draw(image, cg::Rect(0, 0, side, side));
    return context->makeImage()->packedBytes();
}

int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    // No larger difference is possible, so unequal lengths exceed any lower tolerance.
    if (a.size() != b.size()) return 255;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

bool writeContactSheet(const std::vector<cg::ImagePtr>& slices, int columns, const std::filesystem::path& file) {
    if (slices.empty() || columns < 1) return false;
    const int side = slices.front()->width();
    const int gap = 4;
    // Rounds up: 7 slices in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = int((slices.size() + std::size_t(columns) - 1) / std::size_t(columns));
    auto sheet = cg::Context::makeBitmap(columns * (side + gap) + gap, rows * (side + gap) + gap);
    sheet->setFillColor(cg::Color::grey(0.2));
    sheet->fill(cg::Rect(0, 0, sheet->width(), sheet->height()));
    for (std::size_t i = 0; i < slices.size(); ++i) {
        const int column = int(i) % columns;
        const int row = int(i) / columns;
        // Row 0 at the top of the y-up sheet.
        const cg::Rect at(gap + column * (side + gap), sheet->height() - (row + 1) * (side + gap), side, side);
        sheet->draw(*slices[i], at);
    }
    return qm::writeAsPng(sheet->makeImage(), file);
}

}  // namespace texturetest
