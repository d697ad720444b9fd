// A small window that follows a long task: the task's title on a label above a bar of
// its completed fraction. It observes the progress object's "fractionCompleted" from
// whatever thread changes it and redraws on the main thread.
#pragma once

#include "appkit/ProgressIndicator.h"
#include "appkit/TextField.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"
#include "foundation/KeyValueObserving.h"
#include "foundation/Progress.h"

#include <memory>

namespace saver {

// The progress user-info key that carries the title to show.
inline constexpr const char* ProgressWoller_NSProgress_UserInfo_TitleKey = "title";

class ProgressWoller : public ns::WindowController, public ns::WindowDelegate, public ns::KeyValueObserver {
public:
    // Make it with std::make_shared: the queued updates keep the controller.
    explicit ProgressWoller(std::shared_ptr<ns::Window> window);
    ~ProgressWoller() override;
    // A titled window of its own with the label above the bar.
    static std::shared_ptr<ProgressWoller> makeWithWindow();

    // Follows the progress (none stops following).
    void setProgress(std::shared_ptr<ns::Progress> progress);
    const std::shared_ptr<ns::Progress>& progress() const { return progress_; }

    void observeValue(const std::string& keyPath, const std::shared_ptr<ns::KeyValueObservable>& object,
                      const ns::KeyValueChange& change, void* context) override;
    bool windowShouldClose(ns::Window&) override { return true; }
    void windowWillClose(ns::Window&) override {}

    // The context of this window's own registrations.
    static void* observationContext();

    const std::shared_ptr<ns::TextField>& labelView() const { return labelView_; }
    const std::shared_ptr<ns::ProgressIndicator>& progressIndicator() const { return progressIndicator_; }

private:
    void update(const ns::Progress& progress);

    std::shared_ptr<ns::TextField> labelView_;
    std::shared_ptr<ns::ProgressIndicator> progressIndicator_;
    std::shared_ptr<ns::Progress> progress_;
};

}  // namespace saver
