/*
 * Sets the stage for tests of the coordinator and reads back what it did. Clearing the store keeps
 * settings from one test out of the next, and the image folder supplies the art a brain is built
 * from. The displays made for that brain are then passed to canvasCodes, which reports in the same
 * order as the frames given.
 */
#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"

#include "ZarpySaver/classes/SaverSettings.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "foundation/ScreenSaverDefaults.h"
#include "screensaver/HostOptions.h"

namespace savertest {

void clearSaverStore() {
    ss::ScreenSaverDefaults store(saver::SaverSettingsModuleName);
    // value_or returns its own dictionary, so removing keys from the store does not disturb the
    // loop. A domain that does not exist yet gives an empty one and nothing is removed.
    for (const auto& [key, value] : store.persistentDomain(saver::SaverSettingsModuleName).value_or(ns::UserDefaults::Dictionary{}))
        store.removeObject(key);
    store.synchronize();
    ss::setRequestedModeCode(std::nullopt);
}

std::filesystem::path smallEmojiAssets(const bvtest::TempDir& dir) {
    const auto folder = dir.path() / "EmojiAssets";
    const auto brand = folder / "NotoEmoji" / "160";
    std::filesystem::create_directories(brand);
    const auto art = bvtest::sourceDir() / "EmojiAssets" / "NotoEmoji" / "160";
    const char* names[] = {"1f600", "1f601", "1f602", "1f923", "1f603", "1f604", "1f605", "1f606",
                           "1f609", "1f60a", "1f60b", "1f60e", "1f60d", "1f618", "1f970", "1f617",
                           "1f436", "1f431", "1f42d", "1f439", "1f430", "1f98a", "1f43b", "1f43c"};
    int n = 0;
    for (const char* name : names) {
        const auto from = art / (std::string(name) + ".png");
        const auto to = brand / (std::string(name) + ".png");
        std::error_code error;
        // The error-code overloads do not throw, so a missing source or a failed copy both fall
        // through to drawing a square.
        if (std::filesystem::exists(from, error) && std::filesystem::copy_file(from, to, error)) continue;
        std::vector<std::uint8_t> rgba(160 * 160 * 4, 255);
        // Only one colour channel changes and alpha stays 255. With n at 4, channel 1 becomes 160,
        // giving (255, 160, 255). As n counts drawn images only, the colours repeat after 15 of
        // them.
        for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + std::size_t(n % 3)] = std::uint8_t(40 * (n % 5));
        qm::writeAsPng(cg::Image::make(160, 160, std::move(rgba)), to);
        ++n;
    }
    return folder;
}

std::vector<Display> makeDisplays(const std::shared_ptr<saver::SaversBrain>& brain, const std::vector<cg::Rect>& frames,
                                  double scale) {
    std::vector<Display> displays;
    // The view gets only the frame's size, at origin zero; the position goes to the window below.
    // The flag is true at width 349 and false at 350.
    for (const auto& frame : frames)
        displays.push_back({saver::SaverWrapperView::make({0, 0, frame.size.width, frame.size.height},
                                                          frame.size.width < 350, brain),
                            nullptr});
    for (std::size_t i = 0; i < frames.size(); ++i) {
        displays[i].window = ns::Window::make(frames[i], scale, int(i));
        displays[i].window->setContentView(displays[i].view);
    }
    return displays;
}

std::vector<std::string> canvasCodes(const std::vector<Display>& displays) {
    std::vector<std::string> codes;
    // A display without a canvas still adds an entry, so indexes keep matching the displays.
    for (const auto& d : displays) codes.push_back(d.view->canvasView() ? d.view->canvasView()->saverCode : "");
    return codes;
}

}  // namespace savertest
