/*
 * Loads a controller's view on first request, keeps the tree of child controllers and passes
 * life-cycle stages down it. Parents hold their children strongly and children point back weakly,
 * so controllers must be owned by std::shared_ptr before they are linked. The appeared_ flag
 * filters repeated stages.
 */
#include "appkit/ViewController.h"

#include "foundation/TypeName.h"

#include "appkit/View.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace ns {

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    if (!view_) {
        loadView();
        // Covers a loadView override that sets no view. view_ is filled before viewDidLoad, so
        // that hook can call view() without loading again.
        if (!view_) view_ = View::make({});
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) { view_ = std::move(view); }

void ViewController::loadView() { setView(View::make({})); }

void ViewController::addChild(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    child->removeFromParent();
    children_.push_back(child);
    child->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
}

void ViewController::removeFromParent() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent may hold the last strong reference; without this one, erasing could destroy the
    // controller before parent_ is reset.
    auto keep = std::static_pointer_cast<ViewController>(shared_from_this());
    std::erase(parent->children_, keep);
    parent_.reset();
}

// A repeated appear or disappear stage returns early and so skips the children too.
void ViewController::tell(Stage stage) {
    switch (stage) {
    case Stage::willAppear:
        if (appeared_) return;
        viewWillAppear();
        break;
    case Stage::didAppear:
        if (appeared_) return;
        appeared_ = true;
        viewDidAppear();
        break;
    case Stage::willDisappear:
        if (!appeared_) return;
        viewWillDisappear();
        break;
    case Stage::didDisappear:
        if (!appeared_) return;
        appeared_ = false;
        viewDidDisappear();
        break;
    case Stage::willLayout: viewWillLayout(); break;
    case Stage::didLayout: viewDidLayout(); break;
    }
    // Hooks may add or remove children, which would invalidate iteration over children_ itself.
    const auto copy = children_;
    for (const auto& child : copy)
        if (child->isViewLoaded()) child->tell(stage);
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    return view_ ? view_->nextResponder() : nullptr;
}

std::string ViewController::className() const { return ns::demangled(typeid(*this)); }

std::string ViewController::description() const {
    return fmt::format("<{}: {}>", className(), static_cast<const void*>(this));
}

}  // namespace ns
