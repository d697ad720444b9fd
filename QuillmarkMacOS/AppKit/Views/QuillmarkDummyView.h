// A placeholder of one colour, sized by constraints only.
#pragma once

#include "appkit/View.h"
#include "coregraphics/appkit/Color.h"

#include <memory>

namespace qmmac {

class QuillmarkDummyView : public ns::View {
public:
    explicit QuillmarkDummyView(const ns::ColorPtr& color);
    static std::shared_ptr<QuillmarkDummyView> make(const ns::ColorPtr& color) {
        return std::make_shared<QuillmarkDummyView>(color);
    }
};

}  // namespace qmmac
