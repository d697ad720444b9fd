/*
 * Turns GLSL text into named shader functions ready to compile. Library::readFolder collects the
 * .vert and .frag files of a folder and resolves their includes; the Library constructor takes
 * that list, or one made by hand, checks it and builds one shared Function per name.
 * Function::compiledSource later joins the prelude, the texture count of a fragment function and
 * the source. Empty names, bad includes and duplicates are thrown as Error before GL sees the
 * text.
 */
#include "metal/Library.h"

#include "metal/Types.h"
#include "foundation/DataFiles.h"

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

namespace mtl {

namespace {

constexpr const char* commonPrelude =
    "#version 450 core\n"
    "#define MTL_VERTEX_BUFFER(i) (i)\n"
    "#define MTL_FRAGMENT_BUFFER(i) (16 + (i))\n"
    "#define MTL_FRAGMENT_TEXTURE(i) (i)\n"
    "#define MTL_VERTEX_TEXTURE(i) (16 + (i))\n";

// Letting no slash through and refusing a leading dot keeps folder / name directly inside the
// shader folder: "../a.glsl" fails at its first character.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string readWhole(const std::filesystem::path& file) {
    try {
        return ns::readString(file, 16u << 20);
    } catch (const ns::FileError& e) {
        throw Error("cannot read shader file " + file.string() + ": " + e.code().message());
    }
}

// Replaces each `#include "name.glsl"` line by that file of the folder, once per file.
std::string resolveIncludes(const std::filesystem::path& folder, const std::string& text, const std::string& from,
                            std::set<std::string>& included, int depth) {
    if (depth > 8) throw Error("shader includes nest too deep in " + from);
    static const std::regex includeLine(R"(^[ \t]*#[ \t]*include[ \t]+\"([^\"]*)\"[ \t]*\r?$)");
    std::istringstream lines(text);
    std::string line, out;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch m;
        if (std::regex_match(line, m, includeLine)) {
            const std::string name = m[1];
            if (!isPlainFileName(name) || !name.ends_with(".glsl"))
                throw Error("bad shader include \"" + name + "\" in " + from);
            // The whole recursion shares the set, and a name goes in before its file is resolved,
            // so a file that includes itself, directly or through others, adds no text the second
            // time.
            if (included.insert(name).second) {
                out += resolveIncludes(folder, readWhole(folder / name), name, included, depth + 1);
            }
            out += "#line " + std::to_string(number + 1) + "\n";
            continue;
        }
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace

const std::string& shaderPrelude(FunctionType type) {
    // gl_InstanceID starts at 0 whatever the base instance, so the macro adds the uniform:
    // instance 2 of a draw based at 10 reads 12. RenderPipelineState::build looks the uniform up
    // by this name.
    static const std::string vertex = std::string(commonPrelude) +
                                      "uniform int mtl_baseInstance;\n"
                                      "#define MTL_VERTEX_ID gl_VertexID\n"
                                      "#define MTL_INSTANCE_ID (gl_InstanceID + mtl_baseInstance)\n";
    static const std::string fragment = commonPrelude;
    return type == FunctionType::vertex ? vertex : fragment;
}

Function::Function(std::string name, FunctionType type, std::string source)
    : name_(std::move(name)), type_(type), source_(std::move(source)),
      specialises_(type_ == FunctionType::fragment && source_.find("MTL_FRAGMENT_TEXTURE_COUNT") != std::string::npos) {}

std::string Function::compiledSource(std::size_t boundFragmentTextures) const {
    std::string count;
    if (type_ == FunctionType::fragment)
        count = "#define MTL_FRAGMENT_TEXTURE_COUNT " +
                std::to_string(std::min(boundFragmentTextures, maxFragmentTextures)) + "\n";
    return shaderPrelude(type_) + count + "#line 1\n" + source_;
}

Library::Library(std::shared_ptr<Device> device, std::vector<FunctionSource> sources) : device_(std::move(device)) {
    for (auto& s : sources) {
        if (s.name.empty()) throw Error("a shader function without a name");
        // GLSL wants #version ahead of other code, and the prelude already opens with it. The
        // search is textual, so a mention in a comment is refused too.
        if (s.source.find("#version") != std::string::npos)
            throw Error("shader function " + s.name + " has its own #version line");
        auto [it, inserted] =
            functions_.emplace(s.name, std::make_shared<Function>(s.name, s.type, std::move(s.source)));
        if (!inserted) throw Error("shader function " + s.name + " is defined twice");
    }
}

std::shared_ptr<Function> Library::makeFunction(const std::string& name) const {
    auto it = functions_.find(name);
    return it == functions_.end() ? nullptr : it->second;
}

std::vector<std::string> Library::functionNames() const {
    std::vector<std::string> names;
    for (const auto& [name, f] : functions_) names.push_back(name);
    return names;
}

std::vector<FunctionSource> Library::readFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw Error("no shader folder at " + folder.string());
    std::vector<FunctionSource> sources;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) files.push_back(entry.path());
    if (ec) throw Error("cannot list the shader folder " + folder.string() + ": " + ec.message());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const auto ext = file.extension().string();
        FunctionType type;
        if (ext == ".vert") type = FunctionType::vertex;
        else if (ext == ".frag") type = FunctionType::fragment;
        else continue;
        std::set<std::string> included;
        const auto name = file.filename().string();
        // The stem becomes the function's name, so quad.vert and quad.frag would both be quad and
        // make the Library constructor throw. The include set starts empty for each file because
        // each is compiled by itself.
        sources.push_back({file.stem().string(), type, resolveIncludes(folder, readWhole(file), name, included, 0)});
    }
    if (sources.empty()) throw Error("no shader functions in " + folder.string());
    return sources;
}

}  // namespace mtl
