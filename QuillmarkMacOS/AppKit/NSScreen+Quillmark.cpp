/*
 * Answers questions about screens and turns a screen's pixels into an image measured in points.
 */
#include "NSScreen+Quillmark.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace qmmac {

bool isRetina(const ns::Screen& screen) { return screen.backingScaleFactor() == 2; }

std::shared_ptr<ns::Screen> menuBarScreen() {
    auto screens = ns::Screen::screens();
    // Calling front on an empty list would be undefined, hence the early return.
    if (screens.empty()) return nullptr;
    return screens.front();
}

ns::ImagePtr capture(const ns::Screen& screen) {
    const auto& description = screen.deviceDescription();
    const auto it = description.find("NSScreenNumber");
    cg::ImagePtr bitmap;
    std::string number;
    if (it != description.end()) {
        const auto display = std::uint32_t(it->second);
        number = std::to_string(display);
        bitmap = ns::displayCreateImage(long(display));
    }
    // Covers both a screen without a number and a display that gave no image.
    if (!bitmap) {
        std::fputs(("Failed to get CGDisplayCreateImageForRect(" + number + ")\n").c_str(), stdout);
        std::fflush(stdout);
        return nullptr;
    }
    // A scale of zero or less counts as 1, which avoids dividing by zero. At scale 2, a bitmap
    // 2880 pixels wide becomes 1440 points.
    const double scale = screen.backingScaleFactor() > 0 ? screen.backingScaleFactor() : 1;
    return ns::Image::make(bitmap, {bitmap->width() / scale, bitmap->height() / scale});
}

}  // namespace qmmac
