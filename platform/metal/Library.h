// Stand-in for MTLLibrary and MTLFunction. A library is a set of GLSL 4.50 functions,
// one per name: loaded from a folder (`<name>.vert` for a vertex function,
// `<name>.frag` for a fragment function, `<name>.glsl` for code that others take in
// with `#include "<name>.glsl"`), or handed in as sources. Every function is compiled
// behind a prelude that maps Metal's binding spaces onto GL's:
//   vertex buffer i    -> storage buffer binding MTL_VERTEX_BUFFER(i)    (= i)
//   fragment buffer i  -> storage buffer binding MTL_FRAGMENT_BUFFER(i)  (= 16 + i)
//   fragment texture i -> texture unit MTL_FRAGMENT_TEXTURE(i)           (= i)
//   vertex texture i   -> texture unit MTL_VERTEX_TEXTURE(i)             (= 16 + i)
// and gives MTL_VERTEX_ID and MTL_INSTANCE_ID (which, as in Metal, counts from the
// draw's base instance). A fragment function that uses MTL_FRAGMENT_TEXTURE_COUNT is
// compiled once per count of fragment textures its draws bind (one more than the
// highest index bound), so that it can leave out what samples units no texture is
// bound to: a software rasteriser runs every branch of a switch for every fragment.
// Sources carry no #version line. Records bound as buffers are
// read as std430 storage blocks, which must match the processor's layout byte for byte.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mtl {

class Device;

enum class FunctionType { vertex, fragment };

// Fragment texture indices run from 0 to 15.
inline constexpr std::size_t maxFragmentTextures = 16;

struct FunctionSource {
    std::string name;
    FunctionType type = FunctionType::vertex;
    std::string source;  // includes already resolved
};

class Function {
public:
    Function(std::string name, FunctionType type, std::string source);
    const std::string& name() const { return name_; }
    FunctionType functionType() const { return type_; }
    const std::string& source() const { return source_; }
    // The text handed to the GLSL compiler: the prelude, then the source, for draws that
    // bind fragment textures below that count.
    std::string compiledSource(std::size_t boundFragmentTextures = maxFragmentTextures) const;
    // Whether the source asks for MTL_FRAGMENT_TEXTURE_COUNT, and so is compiled per count.
    bool specialisesToBoundTextures() const { return specialises_; }

private:
    std::string name_;
    FunctionType type_;
    std::string source_;
    bool specialises_ = false;
};

class Library {
public:
    Library(std::shared_ptr<Device> device, std::vector<FunctionSource> sources);

    // The function of that name, or nullptr when the library holds none.
    std::shared_ptr<Function> makeFunction(const std::string& name) const;
    std::vector<std::string> functionNames() const;
    const std::shared_ptr<Device>& device() const { return device_; }

    // Reads a folder of shader files; throws mtl::Error naming the file that failed.
    static std::vector<FunctionSource> readFolder(const std::filesystem::path& folder);

private:
    std::shared_ptr<Device> device_;
    std::map<std::string, std::shared_ptr<Function>> functions_;
};

// The text put in front of every function (fragment functions then get their
// MTL_FRAGMENT_TEXTURE_COUNT).
const std::string& shaderPrelude(FunctionType type);

}  // namespace mtl
