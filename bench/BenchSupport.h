// What the saver benchmarks share: settings and caches in folders of their own, clocks,
// and the resident memory of this process.
#pragma once

#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "foundation/OSLog.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/Metal.h"
#include "metal/detail/GpuContext.h"

#include <epoxy/gl.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

namespace bench {

// The saver's settings and caches go to folders of the benchmark's own, never the user's
// (removed with the object). The store is the saver's of a current build; more holds the
// benchmark's own settings, written with it.
struct PrivateFolders {
    std::filesystem::path root;
    explicit PrivateFolders(const std::string& name, const std::function<void(ss::ScreenSaverDefaults&)>& more = {})
        : root(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(root / "config");
        ::setenv("HOME", root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        ss::ScreenSaverDefaults store(saver::SaverSettingsModuleName);
        qm::qmSetInt(store, 60, "buildNumber");
        if (more) more(store);
        store.synchronize();
        oslog::setStderrEnabled(false);
    }
    ~PrivateFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    PrivateFolders(const PrivateFolders&) = delete;
    PrivateFolders& operator=(const PrivateFolders&) = delete;
};

inline double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The calling thread's CPU.
inline double threadCpuSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }

// A field of /proc/self/status given in kB ("VmRSS:", "VmHWM:"), in bytes.
inline double statusBytes(const std::string& wanted) {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == wanted) {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

inline double residentBytes() { return statusBytes("VmRSS:"); }
// The peak since the last resetPeakResident().
inline double peakResidentBytes() { return statusBytes("VmHWM:"); }
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// What a process holding textures of these bytes may keep resident.
inline double memoryBoundBytes(double textureBytes) { return textureBytes * 1.1 + 64.0 * 1024 * 1024; }

// Textures are deleted on the GPU thread after their last owner goes; a synchronous read
// of a small texture runs after those deletions, so memory is measured when they are done.
inline void settleGpu(mtl::Device& device) {
    auto texture =
        device.makeTexture(mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::rgba8Unorm, 1, 1, false));
    std::uint8_t pixel[4];
    texture->getBytes(pixel, 4, mtl::Region::make2D(0, 0, 1, 1), 0);
}

// The driver lets the storage of deleted textures that the last draw used go only when a
// later draw binds others in their place, which would leave that work to the next
// measured start. One draw of a program without textures does it now, then settleGpu.
inline void releaseDrawnTextures(mtl::Device& device) {
    device.gpu().run([] {
        const auto shader = [](GLenum kind, const char* source) {
            const GLuint id = glCreateShader(kind);
            glShaderSource(id, 1, &source, nullptr);
            glCompileShader(id);
            return id;
        };
        const GLuint vertex = shader(GL_VERTEX_SHADER, "#version 450\nvoid main() { gl_Position = vec4(0, 0, 0, 1); }");
        const GLuint fragment =
            shader(GL_FRAGMENT_SHADER, "#version 450\nout vec4 colour; void main() { colour = vec4(1); }");
        const GLuint program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLuint target = 0, framebuffer = 0, vertices = 0;
        glCreateTextures(GL_TEXTURE_2D, 1, &target);
        glTextureStorage2D(target, 1, GL_RGBA8, 1, 1);
        glCreateFramebuffers(1, &framebuffer);
        glNamedFramebufferTexture(framebuffer, GL_COLOR_ATTACHMENT0, target, 0);
        glCreateVertexArrays(1, &vertices);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBindVertexArray(vertices);
        glUseProgram(program);
        glViewport(0, 0, 1, 1);
        glDrawArrays(GL_POINTS, 0, 1);
        glFinish();
        glUseProgram(0);
        glBindVertexArray(0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDeleteVertexArrays(1, &vertices);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &target);
        glDeleteProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
    });
    settleGpu(device);
}

}  // namespace bench
