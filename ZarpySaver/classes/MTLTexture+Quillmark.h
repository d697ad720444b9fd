// Operations on the platform's Metal types that the canvases share: a clear colour from
// an AppKit colour, reading a texture slice back into an image or bytes, and filling a
// texture with one colour.
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/appkit/Color.h"
#include "coregraphics/Image.h"
#include "metal/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mtl {
class CommandQueue;
class Texture;
}  // namespace mtl

namespace saver {

// The canvases' colours are AppKit colours, with the model of their colour space.
using ColorSpaceModel = ns::ColorSpaceModel;
using ModelledColor = ns::Color;

// MTLClearColor.from: the components of an RGB colour, else opaque red.
mtl::ClearColor clearColorFrom(const ModelledColor& color);

// MTLTexture.makeCgImage(commandQueue:slice:onCompletion:): reads one slice of a BGRA
// texture back in a command buffer of its own and hands the opaque image to the
// callback on Metal's completion thread.
void makeCgImage(const std::shared_ptr<mtl::Texture>& texture, mtl::CommandQueue& commandQueue, std::size_t slice,
                 std::function<void(cg::ImagePtr)> onCompletion);

// MTLTexture.fill(r:g:b:a:): every pixel of slice 0 becomes the four bytes.
void fill(mtl::Texture& texture, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// MTLTexture.makeBytesArray(slice:): width × height × 4 bytes of the slice.
std::vector<std::uint8_t> makeBytesArray(const mtl::Texture& texture, std::size_t slice);

}  // namespace saver
