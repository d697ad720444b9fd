/*
 * Asks a preview instance of the saver for its configure sheet, shows that on a small host window
 * and turns the GLib main loop by hand until the sheet delivers a return code. With an output
 * directory it writes a picture of the sheet and, if the About window is opened over it, one of
 * that too. Scripted keys start once the sheet's picture is done. The exit status is 1 when the
 * sheet cannot be shown, a picture fails or accepted settings were not stored.
 */
#include "ConfigureRun.h"

#include "AboutRun.h"

#include "ZarpySaver/classes/BlinkvistaPrincipalClass.h"
#include "ZarpySaver/classes/SaverSettingsWoller.h"
#include "ZarpySaver/classes/SboutWoller.h"

#include "appkit/Gtk.h"
#include "appkit/Window.h"
#include "screensaver/PrincipalClass.h"

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <optional>
#include <thread>

namespace blinkvista {

namespace {

// The About window's controller when About… put it over the sheet.
std::shared_ptr<saver::SboutWoller> aboutOver(const ns::Window& sheet) {
    // Each step may come up empty, with no sheet attached, another kind of sheet or a controller
    // already gone, and each of these gives null.
    auto about = std::dynamic_pointer_cast<saver::SboutWindow>(sheet.attachedSheet());
    return about ? std::dynamic_pointer_cast<saver::SboutWoller>(about->windowController.lock()) : nullptr;
}

}  // namespace

int runConfigure(const ss::HostOptions& options) {
    if (!ns::gtk::start()) {
        std::fprintf(stderr, "blinkvista: --configure needs a display (DISPLAY): the configure sheet is a window\n");
        return 1;
    }
    // Registration comes first because the lookup below goes by name.
    saver::BlinkvistaPrincipalClass::registerWithHost();
    auto factory = ss::principalClass(ss::principalClassName);
    auto preview = factory ? factory({0, 0, 296, 184}, true) : nullptr;
    if (!preview || !preview->hasConfigureSheet()) {
        std::fprintf(stderr, "blinkvista: the saver has no configure sheet\n");
        return 1;
    }
    auto sheet = preview->configureSheet();
    if (!sheet) {
        std::fprintf(stderr, "blinkvista: the saver gave no configure sheet\n");
        return 1;
    }
    auto host = ns::Window::make({0, 0, 320, 200}, ns::WindowStyleMask::titled);
    if (!host) return 1;
    host->setTitle("Blink Vista");
    host->makeKeyAndOrderFront();
    if (options.outDir) {
        std::error_code error;
        std::filesystem::create_directories(*options.outDir, error);
    }
    // Empty while the sheet is up; afterwards it holds the return code, which decides the report
    // below.
    std::optional<long> ended;
    host->beginSheet(sheet, [&](long returnCode) { ended = returnCode; });

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::vector<ss::ScriptedKey> keys = options.keys;
    // Without an output directory there is no picture to wait for, so keys may be typed from the
    // first turn.
    bool sheetPictureWritten = !options.outDir;
    std::optional<AboutPicture> aboutPicture;
    int status = 0;
    while (!ended) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The picture once the sheet is on screen and GTK has placed and drawn it.
        if (!sheetPictureWritten && sheet->isVisible() && elapsed() >= 0.5) {
            for (int i = 0; i < 50; ++i) g_main_context_iteration(nullptr, FALSE);
            sheet->displayIfNeeded();
            // A failed picture only sets the status. It still counts as written, so it is not
            // tried again and the keys are released.
            if (!sheet->writeSnapshot(*options.outDir / "configure-sheet.png")) status = 1;
            sheetPictureWritten = true;
        }
        // Looks on every turn until an About window appears. The object is made once, so a later
        // About window gets no picture of its own.
        if (options.outDir && !aboutPicture)
            if (auto about = aboutOver(*sheet)) aboutPicture.emplace(about, *options.outDir / "about-window.png");
        if (aboutPicture) aboutPicture->poll();
        // Keys go to the window on top: the About window while it is up.
        if (sheetPictureWritten)
            typeDueKeys(keys, elapsed(), [&] { return sheet->attachedSheet() ? sheet->attachedSheet() : sheet; });
        // Ends the sheet instead of leaving the loop: `*ended` is read below, so the loop may
        // finish only when the handler has set it.
        if (options.seconds && elapsed() >= *options.seconds) host->endSheet(sheet, ns::ModalResponse::cancel);
    }
    const auto voller = std::dynamic_pointer_cast<saver::SettingsVoller>(sheet->contentViewController());
    // The reason matters only after OK, since Cancel asks for nothing to be stored.
    const auto notStored = voller && *ended == ns::ModalResponse::OK ? voller->notStoredReason() : std::nullopt;
    if (notStored) {
        std::printf("Configure sheet ended: OK, not stored: %s\n", notStored->c_str());
        status = 1;
    } else {
        std::printf("Configure sheet ended: %s\n", *ended == ns::ModalResponse::OK ? "OK" : "Cancel");
    }
    // Output to a pipe is buffered, so this hands the result line to a waiting script before the
    // windows are taken down.
    std::fflush(stdout);
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
    host->close();
    // Counts a picture that was tried and failed. One whose page never loaded leaves the status
    // alone, unlike in runAbout().
    if (aboutPicture && aboutPicture->failed()) status = 1;
    return status;
}

}  // namespace blinkvista
