// Stand-in for Metal's plain value types: pixel formats, storage and usage options,
// load and store actions, primitive, cull, winding, compare and blend enumerations, and
// the small records (clear colour, origin, size, region, viewport). Raw values follow
// Metal's where the system names them (bgra8Unorm is 80, depth32Float 252, managed
// storage 16 as a resource option). Only the cases the system uses are present.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace mtl {

enum class PixelFormat : std::uint32_t {
    invalid = 0,
    r8Unorm = 10,
    rgba8Unorm = 70,
    bgra8Unorm = 80,
    depth32Float = 252,
};

// Bytes per pixel of a colour or depth format; 0 for invalid.
std::size_t bytesPerPixel(PixelFormat format);
bool isDepthFormat(PixelFormat format);
std::string description(PixelFormat format);

enum class TextureType : std::uint32_t {
    type2D = 2,
    type2DArray = 3,
};

enum class StorageMode : std::uint32_t {
    shared = 0,
    managed = 1,
    privateStorage = 2,
};

// MTLResourceOptions: the storage mode sits in bits 4 to 7.
using ResourceOptions = std::uint32_t;
inline constexpr ResourceOptions storageModeShared = 0;
inline constexpr ResourceOptions storageModeManaged = 16;
inline constexpr ResourceOptions storageModePrivate = 32;
inline constexpr StorageMode storageMode(ResourceOptions options) {
    switch ((options >> 4) & 0xf) {
        case 1: return StorageMode::managed;
        case 2: return StorageMode::privateStorage;
        default: return StorageMode::shared;
    }
}

// MTLTextureUsage bits.
using TextureUsage = std::uint32_t;
inline constexpr TextureUsage textureUsageShaderRead = 1;
inline constexpr TextureUsage textureUsageShaderWrite = 2;
inline constexpr TextureUsage textureUsageRenderTarget = 4;

enum class LoadAction : std::uint32_t { dontCare = 0, load = 1, clear = 2 };
enum class StoreAction : std::uint32_t { dontCare = 0, store = 1 };

enum class PrimitiveType : std::uint32_t { point = 0, line = 1, lineStrip = 2, triangle = 3, triangleStrip = 4 };

enum class CullMode : std::uint32_t { none = 0, front = 1, back = 2 };
enum class Winding : std::uint32_t { clockwise = 0, counterClockwise = 1 };

enum class CompareFunction : std::uint32_t {
    never = 0,
    less = 1,
    equal = 2,
    lessEqual = 3,
    greater = 4,
    notEqual = 5,
    greaterEqual = 6,
    always = 7,
};

enum class BlendFactor : std::uint32_t {
    zero = 0,
    one = 1,
    sourceColor = 2,
    oneMinusSourceColor = 3,
    sourceAlpha = 4,
    oneMinusSourceAlpha = 5,
    destinationColor = 6,
    oneMinusDestinationColor = 7,
    destinationAlpha = 8,
    oneMinusDestinationAlpha = 9,
};

enum class BlendOperation : std::uint32_t { add = 0, subtract = 1, reverseSubtract = 2, min = 3, max = 4 };

using ColorWriteMask = std::uint32_t;
inline constexpr ColorWriteMask colorWriteMaskNone = 0;
inline constexpr ColorWriteMask colorWriteMaskAlpha = 1;
inline constexpr ColorWriteMask colorWriteMaskBlue = 2;
inline constexpr ColorWriteMask colorWriteMaskGreen = 4;
inline constexpr ColorWriteMask colorWriteMaskRed = 8;
inline constexpr ColorWriteMask colorWriteMaskAll = 15;

struct ClearColor {
    double red = 0, green = 0, blue = 0, alpha = 1;
    friend bool operator==(const ClearColor&, const ClearColor&) = default;
};

struct Origin {
    std::size_t x = 0, y = 0, z = 0;
};

struct Size {
    std::size_t width = 0, height = 0, depth = 1;
};

struct Region {
    Origin origin;
    Size size;
    static Region make2D(std::size_t x, std::size_t y, std::size_t width, std::size_t height) {
        return {{x, y, 0}, {width, height, 1}};
    }
};

struct Viewport {
    double originX = 0, originY = 0, width = 0, height = 0, znear = 0, zfar = 1;
};

struct Range {
    std::size_t location = 0, length = 0;
};

// A refused Metal operation that Swift would see as a thrown error (pipeline creation,
// library loading).
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace mtl
