/*
 * Shows the About sheet on a small host window and turns the GLib main loop by hand until the
 * sheet ends or the time is up. With an output directory, each turn also polls an AboutPicture,
 * which waits for the web view's first finished load and then writes one PNG of window and page
 * together. Scripted keys are held back until that picture is done. typeDueKeys() and AboutPicture
 * keep no link to this loop, and the configure run uses both in its own.
 */
#include "AboutRun.h"

#include "ZarpySaver/classes/SboutWoller.h"

#include "appkit/Event.h"
#include "appkit/Gtk.h"
#include "coregraphics/ImageDestination.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"

#include <glib.h>

#include <chrono>
#include <optional>
#include <cstdio>
#include <thread>

namespace blinkvista {

namespace {

// The page's picture over the window's, at the web view's place.
cg::ImagePtr composed(const cg::ImagePtr& window, const cg::ImagePtr& page, int left, int top) {
    // If one picture is missing the other stands alone; if both are, the result is null, which
    // poll() counts as a failure.
    if (!window) return page;
    if (!page) return window;
    std::vector<std::uint8_t> bytes = window->packedBytes();
    const int w = window->width();
    for (int y = 0; y < page->height() && top + y < window->height(); ++y) {
        const auto row = page->row(y);
        // Cuts the row at the window's right edge: a page 600 wide at left 20 in a window 500 wide
        // copies 480 pixels of 4 bytes each.
        const int columns = std::min(page->width(), w - left);
        if (columns <= 0 || top + y < 0) continue;
        std::copy(row.begin(), row.begin() + std::size_t(columns) * 4,
                  bytes.begin() + (std::size_t(top + y) * std::size_t(w) + std::size_t(left)) * 4);
    }
    return cg::Image::make(w, window->height(), std::move(bytes));
}

}  // namespace

void typeDueKeys(std::vector<ss::ScriptedKey>& keys, double elapsedSeconds,
                 const std::function<std::shared_ptr<ns::Window>()>& target) {
    for (auto it = keys.begin(); it != keys.end();) {
        // A key without a time is never typed here and stays in the list.
        if (!it->atSeconds || elapsedSeconds < *it->atSeconds) {
            ++it;
            continue;
        }
        // Asked again for each key, because the key before it may have opened or closed a window.
        // `target` must not return null.
        auto window = target();
        window->sendEvent(ns::Event::keyEvent(ns::EventType::keyDown, it->characters));
        window->sendEvent(ns::Event::keyEvent(ns::EventType::keyUp, it->characters));
        it = keys.erase(it);
    }
}

AboutPicture::AboutPicture(std::shared_ptr<saver::SboutWoller> woller, std::filesystem::path file)
    : woller_(std::move(woller)), file_(std::move(file)) {}

// Meant to be called on every turn: it returns at once until the page has loaded, and again after
// the one request is made. The snapshot's callback writes to this object, which therefore has to
// stay alive and in place until then.
void AboutPicture::poll() {
    if (asked_ || !woller_) return;
    auto voller = woller_->voller();
    auto window = woller_->window();
    const auto web = voller ? voller->webView() : nullptr;
    if (!web || !window || web->finishedLoads() < 1) return;
    // Set before the loop turns below, which can run other handlers, so that no second request can
    // start.
    asked_ = true;
    // Let the page settle and paint, then take both pictures.
    for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
    auto windowPicture = window->snapshot();
    const cg::Rect frame = web->frame();
    web->takeSnapshot([this, windowPicture, frame](cg::ImagePtr page) {
        std::error_code error;
        std::filesystem::create_directories(file_.parent_path(), error);
        // The frame counts from the bottom, picture rows from the top: in a window 600 high, a
        // view at y 60 with height 500 starts at row 40.
        const int top = windowPicture ? windowPicture->height() - int(frame.origin.y + frame.size.height) : 0;
        auto picture = composed(windowPicture, page, int(frame.origin.x), top);
        auto destination = cg::ImageDestination::createWithURL(file_, "public.png", 1);
        failed_ = !(picture && destination && (destination->addImage(picture), destination->finalize()));
        // Means finished, not succeeded; failed() tells the two apart.
        written_ = true;
    });
}

int runAbout(const ss::HostOptions& options) {
    if (!ns::gtk::start()) {
        std::fprintf(stderr, "blinkvista: --about needs a display (DISPLAY)\n");
        return 1;
    }
    auto host = ns::Window::make({0, 0, 240, 120}, ns::WindowStyleMask::titled);
    if (!host) return 1;
    host->setTitle("Blink Vista");
    host->makeKeyAndOrderFront();
    bool ended = false;
    auto woller = saver::showAboutSheet(host, [&](long) { ended = true; });
    if (!woller) return 1;
    auto window = woller->window();
    std::optional<AboutPicture> picture;
    if (options.outDir) picture.emplace(woller, *options.outDir / "about-window.png");

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<ss::ScriptedKey> keys = options.keys;
    while (!ended) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (picture) picture->poll();
        // A key could close the sheet before its picture is taken, so keys wait for it. Those that
        // fell due meanwhile are then typed together.
        const bool pictureWritten = !picture || picture->written();
        if (pictureWritten) typeDueKeys(keys, elapsed(), [&] { return window; });
        if (options.seconds && elapsed() >= *options.seconds) break;
        // Bounds the run at ten minutes even without --seconds.
        if (elapsed() > 600) break;
    }
    // After a timeout the sheet is still up and has to be ended before its host closes.
    if (!ended) host->endSheet(window, ns::ModalResponse::cancel);
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    host->close();
    if (picture && !picture->written()) {
        std::fprintf(stderr, "blinkvista: the About page did not load\n");
        return 1;
    }
    return picture && picture->failed() ? 1 : 0;
}

}  // namespace blinkvista
