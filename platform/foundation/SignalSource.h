// Stand-in for dispatch signal sources on the main queue: a Unix signal becomes an event
// whose handler runs on the main thread's loop (GLib's Unix signal source), never inside
// the signal handler itself. While a source lives, the signal's default action is off.
// Only the signals GLib can watch: SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGWINCH.
#pragma once

#include <functional>
#include <memory>

namespace dispatch {

class SignalSource {
public:
    SignalSource(int signal, std::function<void()> handler);
    ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    void cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
    unsigned sourceId_ = 0;
};

}  // namespace dispatch
