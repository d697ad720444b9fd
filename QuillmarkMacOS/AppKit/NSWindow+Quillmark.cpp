/*
 * Works on a window's geometry and describes its keyboard focus order. One part pins a view to the
 * content layout guide or centres the frame; the other builds the key-view loop as a list of
 * lines, and printing is a separate last step over that list. The local text helpers serve the
 * dump: a responder becomes a short class name with its frame in window coordinates, or a plain
 * label when it is no view. Nothing is kept between calls.
 */
#include "NSWindow+Quillmark.h"

#include "appkit/Screen.h"
#include "appkit/View.h"

#include <fmt/format.h>

namespace qmmac {

namespace {

std::string shortClassName(const std::string& name) {
    // Cuts after the last "::", so "a::b::Button" gives "Button"; a name without "::" comes back
    // whole.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A view's frame in the window's coordinates.
cg::Rect frameInWindow(const ns::View& view) {
    // Adds up the frame origins along the superview chain: a view at (5, 5) in a parent at (10,
    // 20) gives (15, 25). The size is taken from the view's own frame.
    cg::Point origin = view.frame().origin;
    for (auto parent = view.superview(); parent; parent = parent->superview()) {
        origin.x += parent->frame().origin.x;
        origin.y += parent->frame().origin.y;
    }
    return {origin, view.frame().size};
}

std::string number(double v) { return fmt::format("{:.1f}", v); }

std::string text(const std::shared_ptr<ns::Responder>& responder) {
    // The casts pick the form: views with their frame, windows by their description, everything
    // else, a null pointer included, as "Responder".
    if (auto view = std::dynamic_pointer_cast<ns::View>(responder)) {
        const cg::Rect f = frameInWindow(*view);
        return shortClassName(view->className()) + " (" + number(f.origin.x) + ", " + number(f.origin.y) + ", " +
               number(f.size.width) + ", " + number(f.size.height) + ")";
    }
    if (auto window = std::dynamic_pointer_cast<ns::Window>(responder)) return "Window " + window->description();
    return "Responder";
}

std::string optionalText(const std::shared_ptr<ns::View>& view) {
    return view ? "Optional(\"" + text(view) + "\")" : "nil";
}

}  // namespace

bool isRetina(const ns::Window& window) { return window.backingScaleFactor() == 2; }

qm::Constraints qmbAttachView(ns::Window& window, const std::shared_ptr<ns::View>& view,
                              std::optional<double> topLayoutGuide, std::optional<double> bottomLayoutGuide) {
    qm::Constraints made;
    // With neither distance given, the window is not asked for its guide and the caller gets an
    // empty list.
    if (!topLayoutGuide && !bottomLayoutGuide) return made;
    auto guide = window.contentLayoutGuide();
    using A = ns::LayoutAttribute;
    if (topLayoutGuide) {
        made.push_back(ns::LayoutConstraint::make(view, A::top, ns::LayoutRelation::equal, guide, A::top, 1, *topLayoutGuide));
        made.back()->setActive(true);
    }
    if (bottomLayoutGuide) {
        // The distance is an inset, hence the minus sign: 20 puts the view's bottom edge 20 points
        // above the guide's.
        made.push_back(
            ns::LayoutConstraint::make(view, A::bottom, ns::LayoutRelation::equal, guide, A::bottom, 1, -*bottomLayoutGuide));
        made.back()->setActive(true);
    }
    return made;
}

cg::Point centredOriginIgnoringScreenOrigin(cg::Rect windowFrame, cg::Rect screenFrame) {
    // Half of the spare room on each axis: an 800 × 600 window on a 1920 × 1080 screen gives (560,
    // 240). A window larger than the screen gives negative values.
    return {(screenFrame.size.width - windowFrame.size.width) * 0.5, (screenFrame.size.height - windowFrame.size.height) * 0.5};
}

void setFrameOriginToPositionWindowInCenterOfScreen(ns::Window& window) {
    auto screen = window.screen();
    if (!screen) return;
    cg::Rect frame = window.frame();
    // Only the origin is replaced, so the window keeps its size.
    frame.origin = centredOriginIgnoringScreenOrigin(frame, screen->frame());
    window.setFrame(frame);
}

std::vector<std::string> renderKeyLoop(const ns::Window& window) {
    std::vector<std::string> lines;
    lines.push_back("printKeyViewLoop: " + window.description());
    auto initial = window.initialFirstResponder();
    lines.push_back("<window>.initialFirstResponder = " + optionalText(initial));
    auto first = window.firstResponder();
    if (first) {
        lines.push_back("<window>.firstResponder = " + text(first));
        // The two key-view lines report the next responder's loop, where the view N stands.
        if (auto next = std::dynamic_pointer_cast<ns::View>(first->nextResponder())) {
            lines.push_back("<window>.firstResponder.nextResponder? = " + text(next));
            lines.push_back("<window>.firstResponder as? NSView.nextKeyView = " + optionalText(next->nextKeyView()));
            lines.push_back("<window>.firstResponder as? NSView.nextValidKeyView = " + optionalText(next->nextValidKeyView()));
        }
    }
    if (!initial) return lines;
    // The view after the initial one is remembered because a loop may close there instead of at
    // the initial view itself.
    auto startFirst = initial->nextValidKeyView();
    if (!startFirst) {
        lines.push_back("end");
        return lines;
    }
    std::shared_ptr<ns::View> current = initial;
    int index = 1;
    for (int step = 0;; ++step) {
        auto next = current->nextValidKeyView();
        // Stops at the end of the chain, back at the initial view, or back at its successor. The
        // step test is needed because the first pass always meets that successor and must list it.
        // For A → B → C → A starting at A, the lines are "1: B" and "2: C"; A itself gets no
        // number.
        if (!next || next == initial || (step > 0 && next == startFirst)) break;
        // The star marks the view that is the first responder now.
        lines.push_back(std::string(next == first ? "* " : "") + std::to_string(index++) + ": " + text(next));
        current = next;
    }
    // Here current is the last view listed. If it still has a successor, the walk ended by closing
    // the loop; otherwise the chain simply ran out.
    if (auto last = current->nextValidKeyView()) lines.push_back("--> loop to first: " + last->description());
    else lines.push_back("end");
    return lines;
}

void qmPrintKeyLoop(const ns::Window& window) {
    for (const auto& line : renderKeyLoop(window)) sprint("", "\n", line);
}

}  // namespace qmmac
