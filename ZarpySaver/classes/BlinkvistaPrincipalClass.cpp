/*
 * Supplies the host with saver views and turns a window into a picture. The factory given to the
 * host goes through make, so views the host creates and views made directly are built the same
 * way. A capture prefers the frame already presented and computes a plain fill only when there is
 * none.
 */
#include "ZarpySaver/classes/BlinkvistaPrincipalClass.h"

#include "appkit/Window.h"
#include "screensaver/Host.h"
#include "screensaver/PrincipalClass.h"

#include <algorithm>
#include <cmath>

namespace saver {

std::shared_ptr<BlinkvistaPrincipalClass> BlinkvistaPrincipalClass::make(cg::Rect frame, bool isPreview) {
    return registered(std::shared_ptr<BlinkvistaPrincipalClass>(new BlinkvistaPrincipalClass(frame, isPreview, nullptr)));
}

void BlinkvistaPrincipalClass::registerWithHost() {
    ss::registerPrincipalClass(ss::principalClassName, [](cg::Rect frame, bool isPreview) {
        return std::static_pointer_cast<ss::ScreenSaverView>(make(frame, isPreview));
    });
}

cg::ImagePtr BlinkvistaPrincipalClass::hostFrameCapture(ns::Window& window) {
    auto content = window.contentView();
    if (!content) return nullptr;
    if (auto image = ss::Host::presentedFrame(*content)) return image;
    auto* wrapper = dynamic_cast<SaverWrapperView*>(content.get());
    // A canvas that has an animation view but no presented frame gives no picture, rather than a
    // fill that was never on screen.
    if (!wrapper || !wrapper->canvasView() || wrapper->canvasView()->animationView()) return nullptr;
    const auto& colour = wrapper->canvasView()->zarpySaverBackgroundColor.components();
    const double scale = window.backingScaleFactor();
    // A width of 500 at scale 2 gives 1000 pixels; the lower bound keeps a window of zero size at
    // one pixel.
    const int w = int(std::clamp(std::round(window.frame().size.width * scale), 1.0, double(cg::Image::maxDimension)));
    const int h = int(std::clamp(std::round(window.frame().size.height * scale), 1.0, double(cg::Image::maxDimension)));
    // Rounds to the nearest step and clamps: 0.5 gives 127.5, stored as 128.
    auto byte = [](double v) { return std::uint8_t(std::clamp(std::round(v * 255), 0.0, 255.0)); };
    const std::uint8_t a = byte(colour.alpha);
    // Premultiplied, as the images are.
    const std::uint8_t pixel[4] = {byte(colour.red * colour.alpha), byte(colour.green * colour.alpha),
                                   byte(colour.blue * colour.alpha), a};
    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) std::copy(pixel, pixel + 4, bytes.begin() + std::ptrdiff_t(i));
    return cg::Image::make(w, h, std::move(bytes));
}

}  // namespace saver
