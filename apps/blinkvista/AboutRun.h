// blinkvista --about: the About window as a critical sheet on a small host window.
#pragma once

#include "screensaver/HostOptions.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace ns {
class Window;
}

namespace saver {
class SboutWoller;
}

namespace blinkvista {

// Runs until the sheet ends or --seconds pass; the exit status.
int runAbout(const ss::HostOptions& options);

// Types the scripted keys that are due (their second has come) into the window that
// `target` names at that moment, and drops them from the list.
void typeDueKeys(std::vector<ss::ScriptedKey>& keys, double elapsedSeconds,
                 const std::function<std::shared_ptr<ns::Window>()>& target);

// The About window's picture, taken once its page has loaded: the window with the
// page's own snapshot over the web view. poll() runs from the caller's loop.
class AboutPicture {
public:
    AboutPicture(std::shared_ptr<saver::SboutWoller> woller, std::filesystem::path file);
    void poll();
    bool written() const { return written_; }
    bool failed() const { return failed_; }

private:
    std::shared_ptr<saver::SboutWoller> woller_;
    std::filesystem::path file_;
    bool asked_ = false;
    bool written_ = false;
    bool failed_ = false;
};

}  // namespace blinkvista
