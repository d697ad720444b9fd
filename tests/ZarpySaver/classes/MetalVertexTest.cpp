// The plane and cube vertex lists, clear colours and texture read-backs.
#include "ZarpySaver/classes/MTLTexture+Quillmark.h"
#include "ZarpySaver/classes/MetalVertex.h"

#include "tests/ZarpySaver/support/SaverGpu.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "coregraphics/ImageSource.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace saver {
namespace {

// For width 2 and height 1 the corners lie at x = ±1 and y = ±0.5. Corners 0 and 1 are the left
// edge from top to bottom and corner 3 is the upper right. The two triangles 0, 1, 2 and 2, 3, 0
// share the diagonal, hence the equal pairs.
TEST(EmojiVerticesFactoryTest, planeIsTwoTrianglesCentredOnTheOrigin) {
    auto v = EmojiVerticesFactory::createPlaneVertices(2, 1);
    ASSERT_EQ(v.size(), 6u);
    // Both sides are rebuilt from the position alone, which leaves colour and corner at their
    // defaults and out of the comparison.
    EXPECT_EQ((MetalVertex{v[0].x, v[0].y, v[0].z}), (MetalVertex{-1, 0.5f, 0}));
    EXPECT_EQ((MetalVertex{v[4].x, v[4].y, v[4].z}), (MetalVertex{1, 0.5f, 0}));
    EXPECT_EQ((MetalVertex{v[1].x, v[1].y, v[1].z}), (MetalVertex{-1, -0.5f, 0}));
    EXPECT_EQ(v[2], v[3]);
    EXPECT_EQ(v[0], v[5]);
    const std::uint16_t corners[] = {0, 1, 2, 2, 3, 0};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].corner, corners[i]);
        EXPECT_EQ(v[i].color.a, 1.0f);
    }
}

// Each face takes six consecutive vertices, so vertex i of a face is at face * 6 + i. The three
// colours go to the z, x and y pairs of faces in that order.
TEST(EmojiVerticesFactoryTest, cubeColoursOppositeFacesAlike) {
    const MetalColor red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);
    auto v = EmojiVerticesFactory::createCubeVertices({red, green, blue});
    ASSERT_EQ(v.size(), 36u);
    // Faces in order +z, -x, +x, -z, +y, -y.
    const MetalColor faceColour[] = {red, green, green, red, blue, blue};
    const char axis[] = {'z', 'x', 'x', 'z', 'y', 'y'};
    const float side[] = {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f};
    for (std::size_t face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        for (std::size_t i = 0; i < 6; ++i) {
            const auto& vertex = v[face * 6 + i];
            EXPECT_EQ(vertex.color, faceColour[face]);
            // Picks the coordinate that is constant across the face. It must be 0.5 or -0.5 for
            // all six vertices, which makes the cube's edge 1 long and centres it on the origin.
            const float onAxis = axis[face] == 'x' ? vertex.x : axis[face] == 'y' ? vertex.y : vertex.z;
            EXPECT_EQ(onAxis, side[face]);
        }
        EXPECT_EQ(v[face * 6 + 2], v[face * 6 + 3]);
        EXPECT_EQ(v[face * 6], v[face * 6 + 5]);
    }
    EXPECT_DEATH(EmojiVerticesFactory::createCubeVertices({red, green}), "exactly three colours");
}

TEST(ClearColorTest, onlyRgbColoursKeepTheirComponents) {
    EXPECT_EQ(clearColorFrom({cg::Color::black(), ColorSpaceModel::rgb}), (mtl::ClearColor{0, 0, 0, 1}));
    EXPECT_EQ(clearColorFrom({cg::Color(0.2, 0.4, 0.6, 0.8), ColorSpaceModel::rgb}),
              (mtl::ClearColor{0.2, 0.4, 0.6, 0.8}));
    // A colour of another model is not converted: half grey comes out as opaque red.
    EXPECT_EQ(clearColorFrom({cg::Color::grey(0.5), ColorSpaceModel::gray}), (mtl::ClearColor{1, 0, 0, 1}));
}

class TextureHelpersTest : public testing::Test {
protected:
    // The queue is made from the device, so the check for a device has to come between the two.
    void SetUp() override {
        device_ = savertest::gpuDevice();
        SAVERTEST_REQUIRE_GPU(device_);
        queue_ = device_->makeCommandQueue();
    }
    std::shared_ptr<mtl::Texture> texture(std::size_t w, std::size_t h) {
        // The last argument asks for a texture without mipmaps, so level 0 is the only one to
        // read.
        return device_->makeTexture(mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, w, h, false));
    }
    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::CommandQueue> queue_;
};

TEST_F(TextureHelpersTest, fillAndBytes) {
    auto t = texture(2, 2);
    fill(*t, 1, 2, 3, 4);
    auto bytes = makeBytesArray(*t, 0);
    // Four pixels of four bytes each make 16. Bytes 12 to 15 are the last pixel, so the checks
    // below show that the fill reaches the end and keeps the byte order.
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[15], 4);
}

TEST_F(TextureHelpersTest, aBgraRedPixelReadsBackAsOpaqueRedOffTheMainThread) {
    auto t = texture(3, 2);
    fill(*t, 0, 0, 255, 255);  // B, G, R, A
    std::mutex mutex;
    std::condition_variable done;
    cg::ImagePtr image;
    std::thread::id thread;
    // The handler runs on another thread, so the image and the thread id are written under the
    // mutex and read only after the wait has taken it again.
    makeCgImage(t, *queue_, 0, [&](cg::ImagePtr i) {
        std::lock_guard lock(mutex);
        image = std::move(i);
        thread = std::this_thread::get_id();
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return image != nullptr; }));
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    // The last pixel of the 3 by 2 image is read, so a wrong row length would show. The bytes
    // stored as B, G, R, A come back as R, G, B, A.
    EXPECT_EQ(image->pixel(2, 1), (cg::PixelRGBA{255, 0, 0, 255}));

    // As a screenshot: the PNG of the read-back decodes to the same opaque red.
    auto png = qm::qmPngImageData(image);
    ASSERT_TRUE(png.has_value());
    auto source = cg::ImageSource::create(*png);
    ASSERT_TRUE(source.has_value());
    auto decoded = source->createImage();
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->pixel(0, 0), (cg::PixelRGBA{255, 0, 0, 255}));
}

}  // namespace
}  // namespace saver
