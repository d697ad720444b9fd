#include "AboutRun.h"

#include "ZarpySaver/classes/SboutWoller.h"

#include "appkit/Event.h"
#include "appkit/Gtk.h"
#include "coregraphics/ImageDestination.h"
#include "foundation/Dispatch.h"
#include "foundation/RunLoop.h"

#include <glib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace blinkvista {

namespace {

// The page's picture over the window's, at the web view's place.
cg::ImagePtr composed(const cg::ImagePtr& window, const cg::ImagePtr& page, int left, int top) {
    if (!window) return page;
    if (!page) return window;
    std::vector<std::uint8_t> bytes = window->packedBytes();
    const int w = window->width();
    for (int y = 0; y < page->height() && top + y < window->height(); ++y) {
        const auto row = page->row(y);
        const int columns = std::min(page->width(), w - left);
        if (columns <= 0 || top + y < 0) continue;
        std::copy(row.begin(), row.begin() + std::size_t(columns) * 4,
                  bytes.begin() + (std::size_t(top + y) * std::size_t(w) + std::size_t(left)) * 4);
    }
    return cg::Image::make(w, window->height(), std::move(bytes));
}

}  // namespace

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
    auto voller = woller->voller();
    auto window = woller->window();

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<ss::ScriptedKey> keys = options.keys;
    bool pictureWritten = !options.outDir;
    bool pictureAsked = false;
    int status = 0;
    while (!ended) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto web = voller ? voller->webView() : nullptr;
        if (!pictureAsked && web && web->finishedLoads() >= 1) {
            pictureAsked = true;
            // Let the page settle and paint, then take both pictures.
            for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
            auto windowPicture = window->snapshot();
            const cg::Rect frame = web->frame();
            web->takeSnapshot([&, windowPicture, frame](cg::ImagePtr page) {
                std::error_code error;
                std::filesystem::create_directories(*options.outDir, error);
                const auto file = *options.outDir / "about-window.png";
                const int top = windowPicture ? windowPicture->height() - int(frame.origin.y + frame.size.height) : 0;
                auto picture = composed(windowPicture, page, int(frame.origin.x), top);
                auto destination = cg::ImageDestination::createWithURL(file, "public.png", 1);
                if (picture && destination) {
                    destination->addImage(picture);
                    if (!destination->finalize()) status = 1;
                } else {
                    status = 1;
                }
                pictureWritten = true;
            });
        }
        for (auto it = keys.begin(); it != keys.end();) {
            if (it->atSeconds && elapsed() >= *it->atSeconds && pictureWritten) {
                window->sendEvent(ns::Event::keyEvent(ns::EventType::keyDown, it->characters));
                window->sendEvent(ns::Event::keyEvent(ns::EventType::keyUp, it->characters));
                it = keys.erase(it);
            } else {
                ++it;
            }
        }
        if (options.seconds && elapsed() >= *options.seconds) break;
        if (elapsed() > 600) break;
    }
    if (!ended) host->endSheet(window, ns::ModalResponse::cancel);
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    host->close();
    if (!pictureWritten) {
        std::fprintf(stderr, "blinkvista: the About page did not load\n");
        return 1;
    }
    return status;
}

}  // namespace blinkvista
