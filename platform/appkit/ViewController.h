// Stand-in for AppKit's NSViewController: a view loaded on first use (loadView, then
// viewDidLoad), a title, parent and child controllers, and the life-cycle hooks that a
// window calls for its content view controller and the children whose views are in
// it: viewWillAppear and viewDidAppear when it shows, viewWillDisappear and
// viewDidDisappear when it hides or closes, viewWillLayout and viewDidLayout around
// each layout pass. Controllers are held by std::shared_ptr; the parent link is weak.
// Not covered: nibs, storyboards, presentation (sheets, popovers), transitions,
// representedObject, preferredContentSize.
#pragma once

#include "appkit/Responder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class View;

class ViewController : public Responder {
public:
    ViewController() = default;
    ~ViewController() override;

    // Loads the view when there is none yet.
    std::shared_ptr<View> view();
    void setView(std::shared_ptr<View> view);
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    // Makes the view; the base makes an empty one. Subclasses call setView.
    virtual void loadView();
    virtual void viewDidLoad() {}

    std::optional<std::string> title;

    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    // The child leaves its old parent first.
    void addChild(const std::shared_ptr<ViewController>& child);
    void removeFromParent();

    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    virtual void viewWillLayout() {}
    virtual void viewDidLayout() {}

    // The window calls these; each runs for this controller, then for the children
    // whose views have loaded.
    enum class Stage { willAppear, didAppear, willDisappear, didDisappear, willLayout, didLayout };
    void tell(Stage stage);
    bool isAppeared() const { return appeared_; }

    // What follows the view: its superview, or its window.
    std::shared_ptr<Responder> nextResponder() const override;

    // The dynamic type's name, e.g. "ns::ViewController".
    virtual std::string className() const;
    // "<ns::ViewController: 0x...>"
    std::string description() const override;

private:
    std::shared_ptr<View> view_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    bool appeared_ = false;
};

}  // namespace ns
