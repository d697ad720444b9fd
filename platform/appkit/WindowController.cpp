/*
 * Passes a controller's requests on to the window it holds; without one, requests do nothing and
 * the content view controller is null.
 */
#include "appkit/WindowController.h"

#include "appkit/ViewController.h"
#include "appkit/Window.h"

namespace ns {

// Goes through setWindow so that a window given at construction also has isReleasedWhenClosed
// turned off.
WindowController::WindowController(std::shared_ptr<Window> window) { setWindow(std::move(window)); }

WindowController::~WindowController() = default;

void WindowController::setWindow(std::shared_ptr<Window> window) {
    window_ = std::move(window);
    // Tests the member because the parameter is empty after the move.
    if (window_) window_->isReleasedWhenClosed = false;
}

void WindowController::showWindow() {
    if (window_) window_->makeKeyAndOrderFront();
}

void WindowController::close() {
    if (window_) window_->close();
}

std::shared_ptr<ViewController> WindowController::contentViewController() const {
    return window_ ? window_->contentViewController() : nullptr;
}

void WindowController::setContentViewController(std::shared_ptr<ViewController> controller) {
    if (window_) window_->setContentViewController(std::move(controller));
}

std::shared_ptr<Responder> WindowController::nextResponder() const { return nullptr; }

}  // namespace ns
