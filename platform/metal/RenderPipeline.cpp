/*
 * Compiles and links shader functions into GL programs and picks the one a draw uses.
 * detail::buildProgram does the GL work; a RenderPipelineState starts with one program handed to
 * it and builds others when first asked for them, one per count of bound fragment textures if its
 * fragment function uses that count. programs_ and refused_, indexed by the count, remember what
 * was built and what failed. The GL calls need a current context on the calling thread.
 */
#include "metal/RenderPipeline.h"

#include "metal/Device.h"
#include "metal/Library.h"

#include "foundation/OSLog.h"

#include <algorithm>
#include <string>

namespace mtl {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Metal");
    return l;
}

std::string shaderLog(GLuint shader) {
    // GL's length counts the closing null, so 1 means an empty log. A log of 5 characters reports
    // 6: the buffer takes all 6 and resize drops the null.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string text(std::size_t(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    text.resize(std::size_t(length - 1));
    return text;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string text(std::size_t(length), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    text.resize(std::size_t(length - 1));
    return text;
}

GLuint compile(const Function& function, std::size_t boundFragmentTextures) {
    const GLenum stage = function.functionType() == FunctionType::vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
    GLuint shader = glCreateShader(stage);
    const std::string text = function.compiledSource(boundFragmentTextures);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    const std::string log = shaderLog(shader);
    if (!ok) {
        glDeleteShader(shader);
        logger().error("☢️ Shader function %{public}s does not compile:\n%{public}s", function.name(), log);
        throw Error("shader function " + function.name() + " does not compile: " + log);
    }
    if (!log.empty()) logger().log("Shader function %{public}s: %{public}s", function.name(), log);
    return shader;
}

}  // namespace

RenderPipelineState::RenderPipelineState(std::shared_ptr<Device> device, const RenderPipelineDescriptor& descriptor,
                                         std::size_t boundFragmentTextures, Program program)
    : device_(std::move(device)), descriptor_(descriptor),
      specialises_(descriptor.fragmentFunction && descriptor.fragmentFunction->specialisesToBoundTextures()) {
    // Index 16 holds the general program, the only one used when the function does not specialise.
    // Otherwise the program passed in must have been built for the clamped count that picks its
    // slot here.
    programs_[specialises_ ? std::min(boundFragmentTextures, maxFragmentTextures) : maxFragmentTextures] =
        std::move(program);
}

RenderPipelineState::Program* RenderPipelineState::build(std::size_t count) {
    auto& slot = programs_[count];
    if (slot.object) return &slot;
    // A count that failed once gets nullptr at once, instead of compiling and logging the same
    // error again at each request.
    if (refused_[count]) return nullptr;
    try {
        const GLuint p =
            detail::buildProgram(*descriptor_.vertexFunction, *descriptor_.fragmentFunction, descriptor_.label, count);
        // The uniform's location is -1 when the linked program does not use the base instance.
        slot = {detail::GlObject(device_->gpuShared(), detail::GlKind::program, p),
                glGetUniformLocation(p, "mtl_baseInstance")};
        return &slot;
    } catch (const Error&) {
        // buildProgram has logged the compiler's words.
        refused_[count] = true;
        return nullptr;
    }
}

// A draw with 3 textures tries the program for 3 and falls back to the one for 16 if that was
// refused, or if the pipeline or device does not specialise. If 16 fails too, the slot returned
// holds no program object.
const RenderPipelineState::Program& RenderPipelineState::programForBoundTextures(std::size_t boundFragmentTextures) {
    if (specialises_ && device_->specialisesToBoundTextures()) {
        if (const Program* p = build(std::min(boundFragmentTextures, maxFragmentTextures))) return *p;
    }
    if (const Program* p = build(maxFragmentTextures)) return *p;
    return programs_[maxFragmentTextures];
}

namespace detail {

GLuint buildProgram(const Function& vertex, const Function& fragment, const std::string& label,
                    std::size_t boundFragmentTextures) {
    // Both types are checked before a GL object exists, so these throws have nothing to release.
    if (vertex.functionType() != FunctionType::vertex)
        throw Error("function " + vertex.name() + " is not a vertex function");
    if (fragment.functionType() != FunctionType::fragment)
        throw Error("function " + fragment.name() + " is not a fragment function");
    GLuint vs = compile(vertex, boundFragmentTextures);
    GLuint fs = 0;
    try {
        fs = compile(fragment, boundFragmentTextures);
    } catch (...) {
        // compile deletes its own failed shader, which leaves the vertex shader to be released
        // here.
        glDeleteShader(vs);
        throw;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A linked program keeps its code without the shaders. Detaching them first lets the deletes
    // free them at once, whether or not the link succeeded.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    const std::string log = programLog(program);
    std::string name = label.empty() ? vertex.name() + "/" + fragment.name() : label;
    if (fragment.specialisesToBoundTextures())
        name += " (" + std::to_string(boundFragmentTextures) + " fragment textures)";
    if (!ok) {
        glDeleteProgram(program);
        logger().error("☢️ Render pipeline %{public}s does not link:\n%{public}s", name, log);
        throw Error("render pipeline " + name + " does not link: " + log);
    }
    if (!log.empty()) logger().log("Render pipeline %{public}s: %{public}s", name, log);
    return program;
}

}  // namespace detail

}  // namespace mtl
