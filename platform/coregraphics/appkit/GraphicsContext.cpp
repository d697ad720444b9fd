/*
 * Keeps a current drawing context for each thread and a stack to return to earlier ones. Saving
 * pushes the current context and saves its graphics state; restoring undoes both, whichever
 * context was made current in between. Saves and restores must pair up on the same thread, which
 * CurrentContextScope does through its lifetime.
 */
#include "coregraphics/appkit/GraphicsContext.h"

#include <vector>

namespace ns {

namespace {

struct ThreadContexts {
    std::shared_ptr<GraphicsContext> current;
    std::vector<std::shared_ptr<GraphicsContext>> saved;
};

ThreadContexts& contexts() {
    thread_local ThreadContexts instance;
    return instance;
}

}  // namespace

std::shared_ptr<GraphicsContext> GraphicsContext::make(std::shared_ptr<cg::Context> context) {
    if (!context) return nullptr;
    return std::shared_ptr<GraphicsContext>(new GraphicsContext(std::move(context)));
}

std::shared_ptr<GraphicsContext> GraphicsContext::current() { return contexts().current; }

void GraphicsContext::setCurrent(std::shared_ptr<GraphicsContext> context) { contexts().current = std::move(context); }

void GraphicsContext::saveGraphicsState() {
    auto& c = contexts();
    if (c.current) c.current->cgContext().saveGState();
    // An empty current is pushed too, so that the matching restore brings back having none.
    c.saved.push_back(c.current);
}

void GraphicsContext::restoreGraphicsState() {
    auto& c = contexts();
    if (c.saved.empty()) return;
    c.current = std::move(c.saved.back());
    c.saved.pop_back();
    if (c.current) c.current->cgContext().restoreGState();
}

CurrentContextScope::CurrentContextScope(std::shared_ptr<GraphicsContext> context) {
    // Saving has to come first: after setCurrent, the new context would be pushed and the previous
    // one lost.
    GraphicsContext::saveGraphicsState();
    GraphicsContext::setCurrent(std::move(context));
}

CurrentContextScope::~CurrentContextScope() { GraphicsContext::restoreGraphicsState(); }

}  // namespace ns
