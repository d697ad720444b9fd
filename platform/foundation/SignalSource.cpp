/*
 * Runs a handler on the default GLib main context when a Unix signal arrives, until the source is
 * cancelled or destroyed.
 */
#include "foundation/SignalSource.h"

#include "foundation/Guarded.h"
#include "foundation/detail/Scheduler.h"

#include <glib-unix.h>
#include <glib.h>

#include <atomic>

namespace dispatch {

struct SignalSource::State {
    std::function<void()> handler;
    std::atomic<bool> cancelled{false};
};

SignalSource::SignalSource(int signal, std::function<void()> handler) : state_(std::make_shared<State>()) {
    state_->handler = std::move(handler);
    // GLib gets its own heap-held reference, freed by the destroy callback, so the state survives
    // even if the handler destroys the SignalSource.
    auto* held = new std::shared_ptr<State>(state_);
    sourceId_ = g_unix_signal_add_full(
        G_PRIORITY_DEFAULT, signal,
        [](gpointer data) -> gboolean {
            auto& state = *static_cast<std::shared_ptr<State>*>(data);
            if (!state->cancelled.load() && state->handler)
                ns::guarded(detail::logger(), "A signal source's handler", state->handler);
            return G_SOURCE_CONTINUE;
        },
        held, [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
}

SignalSource::~SignalSource() { cancel(); }

void SignalSource::cancel() {
    // The exchange lets only the first call remove the source id.
    if (state_->cancelled.exchange(true)) return;
    if (sourceId_) g_source_remove(sourceId_);
}

}  // namespace dispatch
