// An image view and a text field that answer no hit test, so that clicks and other
// mouse events go to the views behind them (in GTK: they are no click targets).
#pragma once

#include "appkit/ImageView.h"
#include "appkit/TextField.h"

namespace qmmac {

class HitTestLessImageView : public ns::ImageView {
public:
    explicit HitTestLessImageView(cg::Rect frame = {}) : ImageView(frame) {}
    std::shared_ptr<ns::View> hitTest(cg::Point) override { return nullptr; }
};

class HitTestLessTextField : public ns::TextField {
public:
    explicit HitTestLessTextField(cg::Rect frame = {}) : TextField(frame) {}
    std::shared_ptr<ns::View> hitTest(cg::Point) override { return nullptr; }
};

}  // namespace qmmac
