/*
 * Builds a layer-backed view held to a fixed size and prints a line to standard output at its
 * appearance, disappearance and layout steps, and at destruction. The view overrides call the base
 * class first and then print the same text, so those lines do not tell which step they come from;
 * the destructor's line has a longer prefix. loadView reads the colour and size once, while
 * description reads the public fields afresh for each line.
 */
#include "ColorSizeNameVoller.h"

#include "appkit/View.h"

#include <fmt/format.h>

#include <cstdio>

namespace qmmac {

namespace {

// The shortest form that reads back, with at least one decimal: 200.0, 0.5.
std::string decimal(double v) {
    // A result with a point, an exponent or the n of nan and inf stays as it is; 200 has none of
    // these and becomes 200.0.
    std::string s = fmt::format("{}", v);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

void say(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    // Without the flush, lines sent to a pipe or a file would wait in the buffer and appear late.
    std::fflush(stdout);
}

}  // namespace

ColorSizeNameVoller::ColorSizeNameVoller(ns::ColorPtr color, cg::Size size, std::string name)
    : color(std::move(color)), size(size), name(std::move(name)) {}

ColorSizeNameVoller::~ColorSizeNameVoller() { say("🍇🍇🍇💛💛💛💛💛 " + description()); }

void ColorSizeNameVoller::loadView() {
    auto view = ns::View::make({});
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->wantsLayer = true;
    if (color) view->layerBackgroundColor = color->cgColor();
    using A = ns::LayoutAttribute;
    // With no second item the constant alone gives the width; the height works the same way.
    view->addConstraint(ns::LayoutConstraint::make(view, A::width, ns::LayoutRelation::equal, nullptr, A::notAnAttribute, 1,
                                                   size.width));
    view->addConstraint(ns::LayoutConstraint::make(view, A::height, ns::LayoutRelation::equal, nullptr, A::notAnAttribute, 1,
                                                   size.height));
    setView(view);
}

void ColorSizeNameVoller::viewWillAppear() {
    ViewController::viewWillAppear();
    say("🍇🍇🍇" + description());
}
void ColorSizeNameVoller::viewDidAppear() {
    ViewController::viewDidAppear();
    say("🍇🍇🍇" + description());
}
void ColorSizeNameVoller::viewWillDisappear() {
    ViewController::viewWillDisappear();
    say("🍇🍇🍇" + description());
}
void ColorSizeNameVoller::viewDidDisappear() {
    ViewController::viewDidDisappear();
    say("🍇🍇🍇" + description());
}
void ColorSizeNameVoller::viewWillLayout() {
    ViewController::viewWillLayout();
    say("🍇🍇🍇" + description());
}
void ColorSizeNameVoller::viewDidLayout() {
    ViewController::viewDidLayout();
    say("🍇🍇🍇" + description());
}

std::string ColorSizeNameVoller::description() const {
    return name + ", " + (color ? color->description() : std::string("nil")) + " in (" + decimal(size.width) + ", " +
           decimal(size.height) + "))";
}

}  // namespace qmmac
