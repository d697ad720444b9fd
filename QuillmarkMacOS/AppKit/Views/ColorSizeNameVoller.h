// A placeholder view controller of a coloured view of a fixed size that prints every
// step of its life ("🍇🍇🍇" and its description), for watching window handling.
#pragma once

#include "appkit/ViewController.h"
#include "coregraphics/appkit/Color.h"

#include <string>

namespace qmmac {

class ColorSizeNameVoller : public ns::ViewController {
public:
    ColorSizeNameVoller(ns::ColorPtr color, cg::Size size, std::string name);
    ~ColorSizeNameVoller() override;

    ns::ColorPtr color;
    cg::Size size;
    std::string name;

    void loadView() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void viewDidDisappear() override;
    void viewWillLayout() override;
    void viewDidLayout() override;

    // "<name>, <colour> in (200.0, 100.0))"
    std::string description() const override;
};

}  // namespace qmmac
