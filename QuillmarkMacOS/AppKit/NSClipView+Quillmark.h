// A clip view whose origin is at the top left, y growing downward.
#pragma once

#include "appkit/ScrollView.h"

namespace qmmac {

class FlippedClipView : public ns::ClipView {
public:
    explicit FlippedClipView(cg::Rect frame = {}) : ClipView(frame) {}
    bool isFlipped() const override { return true; }
};

}  // namespace qmmac
