// The bundle's principal class, the view class the host looks up by the name
// "BlinkvistaPrincipalClass": the wrapper view with nothing of its own.
#pragma once

#include "ZarpySaver/classes/SaverWrapperView.h"

#include "coregraphics/Image.h"

namespace ns {
class Window;
}

namespace saver {

class BlinkvistaPrincipalClass : public SaverWrapperView {
public:
    static std::shared_ptr<BlinkvistaPrincipalClass> make(cg::Rect frame, bool isPreview);

    // Registers the class with the host under its name.
    static void registerWithHost();

    // A window's picture as the host writes it: the last frame its canvas presented; for
    // a canvas that draws without Metal (blank), the canvas background at the window's
    // pixel size. None while nothing is shown.
    static cg::ImagePtr hostFrameCapture(ns::Window& window);

private:
    using SaverWrapperView::SaverWrapperView;
};

}  // namespace saver
