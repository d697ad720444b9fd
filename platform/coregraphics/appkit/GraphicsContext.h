// Stand-in for AppKit's NSGraphicsContext as far as drawing uses it: a wrapper of a
// cg::Context, the calling thread's current context, and the per-thread stack of
// saveGraphicsState / restoreGraphicsState that brings back both the previous
// current context and its graphics state. Contexts are never flipped here.
// Not covered: window contexts, attributes, compositing and image-interpolation
// settings of the context itself (they live in the cg::Context), colour-space focus.
#pragma once

#include "coregraphics/Context.h"

#include <memory>

namespace ns {

class GraphicsContext {
public:
    // NSGraphicsContext(cgContext:flipped: false).
    static std::shared_ptr<GraphicsContext> make(std::shared_ptr<cg::Context> context);

    cg::Context& cgContext() const { return *context_; }
    const std::shared_ptr<cg::Context>& sharedCgContext() const { return context_; }
    bool isFlipped() const { return false; }
    void flushGraphics() { context_->flush(); }

    // The current context of the calling thread, or none.
    static std::shared_ptr<GraphicsContext> current();
    static void setCurrent(std::shared_ptr<GraphicsContext> context);
    // Pushes the current context and saves its graphics state.
    static void saveGraphicsState();
    // Pops what the matching save pushed: restores that context's graphics state and
    // makes it current again. Without a matching save nothing happens.
    static void restoreGraphicsState();

private:
    explicit GraphicsContext(std::shared_ptr<cg::Context> context) : context_(std::move(context)) {}
    std::shared_ptr<cg::Context> context_;
};

// Saves the graphics state and makes a context current for one scope; the previous
// current context and its state come back when the scope ends.
class CurrentContextScope {
public:
    explicit CurrentContextScope(std::shared_ptr<GraphicsContext> context);
    ~CurrentContextScope();
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;
};

}  // namespace ns
