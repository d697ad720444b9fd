// A thin coloured line: its thickness is its intrinsic height and it has no intrinsic
// width, so it stretches with its constraints. Hidden while it has no colour.
#pragma once

#include "appkit/View.h"
#include "coregraphics/appkit/Color.h"

#include <memory>

namespace qmmac {

// The frame a hairline starts with before constraints size it.
inline constexpr cg::Rect QmCGRectDefaultRectView{0, 0, 222, 111};

class QuillmarkHairlineView : public ns::View {
public:
    QuillmarkHairlineView(cg::Float height, ns::ColorPtr color);
    static std::shared_ptr<QuillmarkHairlineView> make(cg::Float height, ns::ColorPtr color) {
        return std::make_shared<QuillmarkHairlineView>(height, std::move(color));
    }

    cg::Float hairlineHeight() const { return hairlineHeight_; }
    void setHairlineHeight(cg::Float height);
    const ns::ColorPtr& hairlineColor() const { return hairlineColor_; }
    void setHairlineColor(ns::ColorPtr color);
    void uidate();

    cg::Size intrinsicContentSize() const override { return {noIntrinsicMetric, hairlineHeight_}; }

private:
    cg::Float hairlineHeight_;
    ns::ColorPtr hairlineColor_;
};

}  // namespace qmmac
