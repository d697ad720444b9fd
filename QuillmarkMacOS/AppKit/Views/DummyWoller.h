// A placeholder window controller: a 600 × 400 window, coloured, movable by its
// background, with "Dummy View" in its middle and an OK button at the bottom right,
// and a timer that says every five seconds that it is still there. The controller is
// its window's delegate.
#pragma once

#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"
#include "coregraphics/appkit/Color.h"
#include "foundation/RunLoop.h"

#include <memory>
#include <string>

namespace qmmac {

class DummyWoller : public ns::WindowController, public ns::WindowDelegate {
public:
    // None without a display.
    static std::shared_ptr<DummyWoller> make(const std::string& code, const ns::ColorPtr& backgroundColor);
    explicit DummyWoller(std::shared_ptr<ns::Window> window);
    // The timer stops with the controller.
    ~DummyWoller() override;

    virtual std::shared_ptr<ns::Timer> ti() const { return ti_; }
    virtual void setTi(std::shared_ptr<ns::Timer> timer);

    void windowWillClose(ns::Window&) override {}
    bool windowShouldClose(ns::Window&) override { return true; }
    void okAction(const std::shared_ptr<ns::Control>&) {}

    const std::shared_ptr<ns::TextField>& labelView() const { return labelView_; }
    const std::shared_ptr<ns::Button>& okButton() const { return okButton_; }

private:
    std::shared_ptr<ns::TextField> labelView_;
    std::shared_ptr<ns::Button> okButton_;
    std::shared_ptr<ns::Timer> ti_;
};

}  // namespace qmmac
