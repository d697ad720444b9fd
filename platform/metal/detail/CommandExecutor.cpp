/*
 * Replays recorded Metal-style commands as OpenGL calls. run sends a command to the overload for
 * its type, and the overloads work together through shared state: the open framebuffer, the
 * current pipeline and program, the bound fragment textures, the depth settings and the buffers
 * already prepared. Beginning a pass resets the encoder state, later commands change it, and a
 * draw picks its program last, because that choice depends on the textures bound by then. Copies
 * and fills work on textures and buffer memory directly, outside the pass state.
 */
#include "metal/detail/CommandExecutor.h"

#include "metal/Buffer.h"
#include "metal/Device.h"
#include "metal/Drawable.h"
#include "metal/RenderPipeline.h"
#include "metal/Texture.h"
#include "metal/detail/GlFormats.h"

#include "foundation/OSLog.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mtl::detail {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Metal");
    return l;
}

GLenum glCompare(CompareFunction f) {
    switch (f) {
        case CompareFunction::never: return GL_NEVER;
        case CompareFunction::less: return GL_LESS;
        case CompareFunction::equal: return GL_EQUAL;
        case CompareFunction::lessEqual: return GL_LEQUAL;
        case CompareFunction::greater: return GL_GREATER;
        case CompareFunction::notEqual: return GL_NOTEQUAL;
        case CompareFunction::greaterEqual: return GL_GEQUAL;
        case CompareFunction::always: return GL_ALWAYS;
    }
    // Reached only by a number outside the enumeration; the fallbacks of the other translations
    // below work the same way.
    return GL_ALWAYS;
}

GLenum glBlendFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::zero: return GL_ZERO;
        case BlendFactor::one: return GL_ONE;
        case BlendFactor::sourceColor: return GL_SRC_COLOR;
        case BlendFactor::oneMinusSourceColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::sourceAlpha: return GL_SRC_ALPHA;
        case BlendFactor::oneMinusSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::destinationColor: return GL_DST_COLOR;
        case BlendFactor::oneMinusDestinationColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::destinationAlpha: return GL_DST_ALPHA;
        case BlendFactor::oneMinusDestinationAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

GLenum glBlendOperation(BlendOperation o) {
    switch (o) {
        case BlendOperation::add: return GL_FUNC_ADD;
        case BlendOperation::subtract: return GL_FUNC_SUBTRACT;
        case BlendOperation::reverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOperation::min: return GL_MIN;
        case BlendOperation::max: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum glPrimitive(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::point: return GL_POINTS;
        case PrimitiveType::line: return GL_LINES;
        case PrimitiveType::lineStrip: return GL_LINE_STRIP;
        case PrimitiveType::triangle: return GL_TRIANGLES;
        case PrimitiveType::triangleStrip: return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

// Metal numbers buffers separately for each stage, while GL has one table of storage bindings.
// Fragment buffers therefore sit stageSlots higher: with 16 slots, fragment buffer 3 gets binding
// 19. Textures use the opposite order, see SetTexture.
std::size_t bindingOf(Stage stage, std::size_t index) {
    return stage == Stage::vertex ? index : CommandExecutor::stageSlots + index;
}

// An array texture has to be attached by layer; the plain call would attach all its layers and
// make the framebuffer layered.
void attach(GLuint framebuffer, GLenum point, const Texture& texture, std::size_t level, std::size_t slice) {
    if (texture.textureType() == TextureType::type2DArray)
        glNamedFramebufferTextureLayer(framebuffer, point, texture.glName(), GLint(level), GLint(slice));
    else
        glNamedFramebufferTexture(framebuffer, point, texture.glName(), GLint(level));
}

}  // namespace

// The inline bytes of all commands go up in one upload, and SetBytes later binds pieces of this
// buffer by their arena offset. With no bytes, no stream buffer is requested.
CommandExecutor::CommandExecutor(GpuContext& gpu, const std::vector<std::byte>& bytes) : gpu_(gpu) {
    if (!bytes.empty()) {
        bytesBuffer_ = gpu_.streamBuffer(bytes.size());
        glNamedBufferSubData(bytesBuffer_, 0, GLsizeiptr(bytes.size()), bytes.data());
    }
}

// Frees the framebuffer when the commands stop in the middle of a pass.
CommandExecutor::~CommandExecutor() { endPass(); }

// The overload is chosen at compile time for each type the variant can hold, so a new command type
// without a matching operator() does not compile.
void CommandExecutor::run(Command& command) {
    std::visit([this](auto& c) { (*this)(c); }, command);
}

void CommandExecutor::waitForGpu() {
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Without a fence, glFinish still gives the same result: earlier GL work is complete on
    // return.
    if (fence == nullptr) {
        glFinish();
        return;
    }
    for (;;) {
        // The timeout is in nanoseconds, so one wait lasts up to a second, and a timeout simply
        // loops again. The flush bit gets the fence submitted; an unflushed fence might never
        // signal.
        GLenum r = glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED) break;
        if (r == GL_WAIT_FAILED) {
            logger().error("☢️ Waiting for the GPU fence failed");
            glFinish();
            break;
        }
    }
    glDeleteSync(fence);
}

// Prepares a buffer once and remembers it by address, so binding it again for later draws skips
// the work until forgetPrepared removes it.
GLuint CommandExecutor::prepare(Buffer& buffer) {
    if (std::find(prepared_.begin(), prepared_.end(), &buffer) == prepared_.end()) {
        buffer.prepareForGpu();
        prepared_.push_back(&buffer);
    }
    return buffer.glName();
}

// Used after a command has changed the buffer's contents, so that the next SetBuffer prepares it
// again.
void CommandExecutor::forgetPrepared(Buffer& buffer) {
    prepared_.erase(std::remove(prepared_.begin(), prepared_.end(), &buffer), prepared_.end());
}

void CommandExecutor::bindRange(std::size_t binding, GLuint name, std::size_t offset, std::size_t size) {
    // glBindBufferRange rejects a size of 0, so an empty range, such as a buffer bound at an
    // offset equal to its length, unbinds the slot instead.
    if (size == 0 || name == 0) glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(binding), 0);
    else glBindBufferRange(GL_SHADER_STORAGE_BUFFER, GLuint(binding), name, GLintptr(offset), GLsizeiptr(size));
}

// May be called with no pass open, as beginning a pass, presenting and destruction do. Resetting
// pipeline_ means each pass has to set its own pipeline before drawing, and resetting program_
// makes the first draw select its program and base instance anew.
void CommandExecutor::endPass() {
    if (framebuffer_ != 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer_);
        framebuffer_ = 0;
    }
    passValid_ = false;
    pipeline_ = nullptr;
    program_ = 0;
}

void CommandExecutor::operator()(BeginRenderPass& c) {
    endPass();
    glCreateFramebuffers(1, &framebuffer_);
    std::array<GLenum, maxColorAttachments> drawBuffers{};
    std::size_t width = 0, height = 0;
    // The attachment noted last decides the viewport size, with depth coming after the colours.
    // Level 1 of a 512 x 256 texture gives 256 x 128.
    auto noteSize = [&](const Texture& t, std::size_t level) {
        width = std::max<std::size_t>(t.width() >> level, 1);
        height = std::max<std::size_t>(t.height() >> level, 1);
    };
    for (std::size_t i = 0; i < maxColorAttachments; ++i) {
        const auto& a = c.descriptor.colorAttachments[i];
        // Empty slots keep their place so that fragment output i reaches attachment i: textures in
        // slots 0 and 2 give attachment 0, none, attachment 2, none.
        drawBuffers[i] = GL_NONE;
        if (!a.texture) continue;
        attach(framebuffer_, GLenum(GL_COLOR_ATTACHMENT0 + i), *a.texture, a.level, a.slice);
        drawBuffers[i] = GLenum(GL_COLOR_ATTACHMENT0 + i);
        noteSize(*a.texture, a.level);
    }
    const auto& depth = c.descriptor.depthAttachment;
    if (depth.texture) {
        attach(framebuffer_, GL_DEPTH_ATTACHMENT, *depth.texture, depth.level, depth.slice);
        noteSize(*depth.texture, depth.level);
    }
    glNamedFramebufferDrawBuffers(framebuffer_, GLsizei(drawBuffers.size()), drawBuffers.data());
    const GLenum status = glCheckNamedFramebufferStatus(framebuffer_, GL_DRAW_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logger().error("☢️ Render pass skipped: incomplete framebuffer (0x%x)", unsigned(status));
        // passValid_ is still false from endPass, so the draws of this pass return early. The
        // framebuffer stays recorded and the next endPass deletes it.
        return;
    }
    passValid_ = true;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Fragment textures are the encoder's own, as in Metal: none from an earlier pass
    // stays bound, so the count a draw specialises to is what its encoder bound.
    glBindTextures(0, GLsizei(stageSlots), nullptr);
    // Mirrors the units just unbound; a stale bit would make a draw choose a program for textures
    // that are gone.
    fragmentTextures_ = 0;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glViewport(0, 0, GLsizei(width), GLsizei(height));
    glDepthRange(0, 1);
    for (std::size_t i = 0; i < maxColorAttachments; ++i) {
        const auto& a = c.descriptor.colorAttachments[i];
        // Clears obey the colour mask, and an earlier pipeline may have switched channels off, so
        // the mask is opened before the clear below.
        glColorMaski(GLuint(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisablei(GL_BLEND, GLuint(i));
        if (a.texture && a.loadAction == LoadAction::clear) {
            const GLfloat rgba[4] = {GLfloat(a.clearColor.red), GLfloat(a.clearColor.green),
                                     GLfloat(a.clearColor.blue), GLfloat(a.clearColor.alpha)};
            glClearNamedFramebufferfv(framebuffer_, GL_COLOR, GLint(i), rgba);
        }
    }
    // Metal's encoder defaults.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    depthTested_ = false;
    depthWrites_ = false;
    depthClearPending_ = false;
    if (depth.texture && depth.loadAction == LoadAction::clear) {
        pendingClearDepth_ = GLfloat(depth.clearDepth);
        depthClearPending_ = true;
        // Depth that will be stored is cleared at once, since it must hold the clear value even if
        // nothing is drawn. With dontCare the clear waits for the first depth-tested draw, and is
        // dropped if none comes.
        if (depth.storeAction != StoreAction::dontCare) clearDepthIfPending();
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
}

void CommandExecutor::clearDepthIfPending() {
    if (!depthClearPending_) return;
    depthClearPending_ = false;
    // A depth clear obeys the depth mask, so writing is opened for it and then set back to what
    // the current depth state asks for, as SetDepthStencil may already have run.
    glDepthMask(GL_TRUE);
    glClearNamedFramebufferfv(framebuffer_, GL_DEPTH, 0, &pendingClearDepth_);
    glDepthMask(depthWrites_ ? GL_TRUE : GL_FALSE);
}

void CommandExecutor::operator()(EndRenderPass&) { endPass(); }

// Applies blending and write masks now but leaves the program to Draw. All slots are set, so
// nothing of the previous pipeline lingers. pipeline_ is a plain pointer: the command's reference,
// or another one, has to keep the pipeline alive until its last draw.
void CommandExecutor::operator()(SetPipeline& c) {
    pipeline_ = c.pipeline.get();
    const auto& d = pipeline_->descriptor();
    for (std::size_t i = 0; i < maxColorAttachments; ++i) {
        const auto& a = d.colorAttachments[i];
        const GLuint n = GLuint(i);
        if (a.isBlendingEnabled) {
            glEnablei(GL_BLEND, n);
            glBlendEquationSeparatei(n, glBlendOperation(a.rgbBlendOperation), glBlendOperation(a.alphaBlendOperation));
            glBlendFuncSeparatei(n, glBlendFactor(a.sourceRGBBlendFactor), glBlendFactor(a.destinationRGBBlendFactor),
                                 glBlendFactor(a.sourceAlphaBlendFactor),
                                 glBlendFactor(a.destinationAlphaBlendFactor));
        } else {
            glDisablei(GL_BLEND, n);
        }
        // Metal's mask bits are split into GL's four switches: a mask of 9 (red 8 + alpha 1)
        // writes red and alpha and leaves green and blue alone.
        glColorMaski(n, (a.writeMask & colorWriteMaskRed) != 0, (a.writeMask & colorWriteMaskGreen) != 0,
                     (a.writeMask & colorWriteMaskBlue) != 0, (a.writeMask & colorWriteMaskAlpha) != 0);
    }
}

void CommandExecutor::operator()(SetDepthStencil& c) {
    const DepthStencilState* s = c.state.get();
    // A test that always passes and writes nothing equals no test, so it is switched off, which
    // also lets a pending depth clear keep waiting. Always with writes must stay enabled, because
    // GL writes no depth while the test is disabled.
    if (s == nullptr || (s->depthCompareFunction() == CompareFunction::always && !s->isDepthWriteEnabled())) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        depthTested_ = false;
        depthWrites_ = false;
        return;
    }
    depthTested_ = true;
    depthWrites_ = s->isDepthWriteEnabled();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(glCompare(s->depthCompareFunction()));
    glDepthMask(depthWrites_ ? GL_TRUE : GL_FALSE);
}

void CommandExecutor::operator()(SetCullMode& c) {
    switch (c.mode) {
        case CullMode::none: glDisable(GL_CULL_FACE); break;
        case CullMode::front: glEnable(GL_CULL_FACE); glCullFace(GL_FRONT); break;
        case CullMode::back: glEnable(GL_CULL_FACE); glCullFace(GL_BACK); break;
    }
}

void CommandExecutor::operator()(SetFrontFacing& c) {
    glFrontFace(c.winding == Winding::clockwise ? GL_CW : GL_CCW);
}

void CommandExecutor::operator()(SetViewport& c) {
    const auto& v = c.viewport;
    // The float variant keeps fractional origins and sizes, which glViewport's integers would
    // lose.
    glViewportIndexedf(0, GLfloat(v.originX), GLfloat(v.originY), GLfloat(v.width), GLfloat(v.height));
    glDepthRangeIndexed(0, v.znear, v.zfar);
}

void CommandExecutor::operator()(SetBuffer& c) {
    const std::size_t binding = bindingOf(c.stage, c.index);
    if (!c.buffer) {
        bindings_[binding] = {};
        bindRange(binding, 0, 0, 0);
        return;
    }
    // The buffer and its GL name are recorded so that SetBufferOffset can move the range without
    // preparing again.
    bindings_[binding] = {c.buffer.get(), prepare(*c.buffer)};
    // The range runs from the offset to the buffer's end: offset 256 in 1024 bytes binds 768. The
    // offset must not exceed the length, as the subtraction is unsigned.
    bindRange(binding, bindings_[binding].name, c.offset, c.buffer->length() - c.offset);
}

void CommandExecutor::operator()(SetBufferOffset& c) {
    const std::size_t binding = bindingOf(c.stage, c.index);
    const auto& b = bindings_[binding];
    // The slot is empty, or holds inline bytes from SetBytes, so there is no buffer to move.
    if (b.buffer == nullptr) return;
    bindRange(binding, b.name, c.offset, b.buffer->length() - c.offset);
}

void CommandExecutor::operator()(SetBytes& c) {
    const std::size_t binding = bindingOf(c.stage, c.index);
    // Dropping the record stops a later SetBufferOffset from binding the former buffer over these
    // bytes.
    bindings_[binding] = {};
    bindRange(binding, bytesBuffer_, c.arenaOffset, c.length);
}

void CommandExecutor::operator()(SetTexture& c) {
    // Fragment textures take units 0 to 15 and vertex textures 16 to 31.
    const GLuint unit = GLuint(c.stage == Stage::fragment ? c.index : stageSlots + c.index);
    glBindTextureUnit(unit, c.texture ? c.texture->glName() : 0);
    if (c.stage == Stage::fragment) {
        // One bit stands for one fragment texture index; binding no texture clears it again.
        const auto bit = std::uint32_t(1) << c.index;
        fragmentTextures_ = c.texture ? fragmentTextures_ | bit : fragmentTextures_ & ~bit;
    }
}

void CommandExecutor::operator()(Draw& c) {
    if (!passValid_ || pipeline_ == nullptr || c.instanceCount == 0 || c.vertexCount == 0) return;
    // Without the depth test a draw neither reads nor writes depth, so the clear can wait longer.
    if (depthTested_) clearDepthIfPending();
    // This is the highest bound index plus one, not the number of textures: indices 0 and 3 make
    // the mask 1001 in binary, so bound is 4. No textures give 0.
    const std::size_t bound = std::size_t(std::bit_width(fragmentTextures_));
    const auto& program = pipeline_->programForBoundTextures(bound);
    // gl_InstanceID starts at 0 whatever the base instance, while Metal's instance_id includes it,
    // so programs with the uniform receive the base through it.
    const GLint base = GLint(c.baseInstance);
    // Programs are compared rather than pipelines, because one pipeline can yield another program
    // when the bound textures change.
    if (program.object.id() != program_) {
        program_ = program.object.id();
        glUseProgram(program_);
        // Uniform values stay with their program, and this one may hold a base from earlier use,
        // so it is set on every switch without consulting lastBaseInstance_.
        if (program.baseInstanceLocation >= 0) glProgramUniform1i(program_, program.baseInstanceLocation, base);
        lastBaseInstance_ = base;
        // Tells the device which count is in use, so that pipelines made later can link the likely
        // program up front.
        if (pipeline_->specialisesToBoundTextures()) pipeline_->device()->noteBoundFragmentTextures(bound);
    } else if (program.baseInstanceLocation >= 0 && base != lastBaseInstance_) {
        glProgramUniform1i(program_, program.baseInstanceLocation, base);
        lastBaseInstance_ = base;
    }
    glDrawArraysInstancedBaseInstance(glPrimitive(c.type), GLint(c.vertexStart), GLsizei(c.vertexCount),
                                      GLsizei(c.instanceCount), GLuint(c.baseInstance));
}

void CommandExecutor::operator()(CopyTextureToBuffer& c) {
    const auto f = glFormat(c.texture->pixelFormat());
    const std::size_t bpp = bytesPerPixel(c.texture->pixelFormat());
    const auto& r = c.region;
    // The last row counts without padding: 4 rows of 100 r8Unorm pixels, 256 bytes apart, take 3 *
    // 256 + 100 = 868 bytes.
    const std::size_t size = c.bytesPerRow * (r.size.height - 1) + r.size.width * bpp;
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(c.bytesPerRow / bpp));
    glGetTextureSubImage(c.texture->glName(), GLint(c.level), GLint(r.origin.x), GLint(r.origin.y), GLint(c.slice),
                         GLsizei(r.size.width), GLsizei(r.size.height), 1, f.format, f.type, GLsizei(size),
                         c.buffer->bytesForGpu() + c.offset);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    // The copy changed the buffer's own memory, so it is marked and also dropped from prepared_;
    // otherwise a later bind in this executor would skip preparing the new contents.
    c.buffer->markWrittenByGpu();
    forgetPrepared(*c.buffer);
}

void CommandExecutor::operator()(CopyBufferToTexture& c) {
    const auto f = glFormat(c.texture->pixelFormat());
    const std::size_t bpp = bytesPerPixel(c.texture->pixelFormat());
    const auto& r = c.region;
    // The GL row length is in pixels: 256 bytes per row of rgba8Unorm give 64. The buffer is only
    // read here, so it stays prepared.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(c.bytesPerRow / bpp));
    const std::byte* source = c.buffer->bytesForGpu() + c.offset;
    if (c.texture->textureType() == TextureType::type2DArray)
        glTextureSubImage3D(c.texture->glName(), GLint(c.level), GLint(r.origin.x), GLint(r.origin.y),
                            GLint(c.slice), GLsizei(r.size.width), GLsizei(r.size.height), 1, f.format, f.type,
                            source);
    else
        glTextureSubImage2D(c.texture->glName(), GLint(c.level), GLint(r.origin.x), GLint(r.origin.y),
                            GLsizei(r.size.width), GLsizei(r.size.height), f.format, f.type, source);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void CommandExecutor::operator()(CopyTextureToTexture& c) {
    const auto& r = c.region;
    // Copies texels without converting them, so the two formats must be compatible for
    // glCopyImageSubData. The slices serve as z offsets, with a depth of 1, for both texture
    // types.
    glCopyImageSubData(c.source->glName(), c.source->glTarget(), GLint(c.sourceLevel), GLint(r.origin.x),
                       GLint(r.origin.y), GLint(c.sourceSlice), c.destination->glName(), c.destination->glTarget(),
                       GLint(c.destinationLevel), GLint(c.destinationOrigin.x), GLint(c.destinationOrigin.y),
                       GLint(c.destinationSlice), GLsizei(r.size.width), GLsizei(r.size.height), 1);
}

void CommandExecutor::operator()(FillBuffer& c) {
    std::memset(c.buffer->bytesForGpu() + c.range.location, c.value, c.range.length);
    c.buffer->markWrittenByGpu();
    // As after a texture copy, the next bind has to prepare the buffer again.
    forgetPrepared(*c.buffer);
}

void CommandExecutor::operator()(Present& c) {
    // Closing the pass first unbinds and deletes its framebuffer before the drawable is shown;
    // drawing after this needs a new pass.
    endPass();
    c.drawable->presentOnGpuThread();
}

}  // namespace mtl::detail
