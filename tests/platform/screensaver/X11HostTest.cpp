// The host on a real X server (Xvfb of the test process's own): windows per
// monitor and the XScreenSaver window are drawn into, as the X server's own picture of
// them shows, and keys typed into a window reach its view.
#include "JournalSaverView.h"
#include "PrivateXServer.h"
#include "TestSupport.h"

#include "appkit/TextField.h"
#include "appkit/Window.h"
#include "foundation/OSLog.h"
#include "screensaver/Host.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <cstdlib>
#include <optional>

// Last: Xlib's macros (None, Bool) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using sstest::Journal;
using Rgb = std::array<int, 3>;

class X11HostTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(sstest::device(), nullptr);
        if (!sstest::ensurePrivateXServer()) GTEST_SKIP() << "needs an X server (no Xvfb, DISPLAY is not set)";
        x_ = XOpenDisplay(nullptr);
        if (!x_) GTEST_SKIP() << "cannot open the X display " << std::getenv("DISPLAY");
        journal_ = std::make_shared<Journal>();
        sstest::JournalSaverView::registerAs("X11Class", journal_, {{1, 0, 0, 1}, {0, 1, 0, 1}});
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
    }

    ss::HostOptions options(std::vector<std::string> args) {
        auto o = ss::parseHostOptions(args, {});
        o.principalClass = "X11Class";
        return o;
    }

    // A mapped window on the root, filled with its background as a daemon's is.
    Window mappedWindow(int x, int y, unsigned width, unsigned height, bool white = false) {
        const int screen = DefaultScreen(x_);
        const unsigned long fill = white ? WhitePixel(x_, screen) : BlackPixel(x_, screen);
        Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), x, y, width, height, 0, fill, fill);
        XMapRaised(x_, w);
        XSync(x_, False);
        return w;
    }

    // The X server's picture of a pixel of the window.
    std::optional<Rgb> pixel(unsigned long window, int x, int y) {
        XImage* image = XGetImage(x_, Window(window), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        const unsigned long p = XGetPixel(image, 0, 0);
        auto channel = [&](unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return mask ? int(((p >> shift) & mask) * 255 / mask) : 0;
        };
        const Rgb rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
        XDestroyImage(image);
        return rgb;
    }

    std::optional<Rgb> centre(unsigned long window) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x_, Window(window), &a)) return std::nullopt;
        return pixel(window, a.width / 2, a.height / 2);
    }

    void typeKey(unsigned long window, KeySym symbol) {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = x_;
            e.xkey.window = Window(window);
            e.xkey.root = DefaultRootWindow(x_);
            e.xkey.time = CurrentTime;
            e.xkey.same_screen = True;
            e.xkey.keycode = XKeysymToKeycode(x_, symbol);
            XSendEvent(x_, Window(window), True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(x_);
    }

    ::Display* x_ = nullptr;
    std::shared_ptr<Journal> journal_;
};

TEST_F(X11HostTest, drawsIntoAWindowPerMonitorAndTakesItsKeys) {
    ss::Host host(options({"--window", "--frames", "45"}));
    std::optional<Rgb> seen;
    std::size_t windows = 0;
    host.frameObserver = [&](ss::Host& h, long frame) {
        if (frame == 0) windows = h.windows().size();
        if (frame == 5) typeKey(*h.windows()[0]->nativeWindow, XK_k);
        if (frame == 35) seen = centre(*h.windows()[0]->nativeWindow);
    };
    ASSERT_EQ(host.run(), 0);
    EXPECT_GE(windows, 1u);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, (Rgb{255, 0, 0}));
    EXPECT_NE(std::find(journal_->begin(), journal_->end(), "view0:keyDown(k)"), journal_->end());
    EXPECT_NE(std::find(journal_->begin(), journal_->end(), "view0:keyUp(k)"), journal_->end());
    EXPECT_EQ(host.frameNumber(), 45);
}

// Keys' actions run inside GLib's dispatch of the X11 event source: one that throws is a
// Fault line, and the run goes on with the next key.
TEST_F(X11HostTest, aKeyWhoseActionThrowsIsLoggedAndTheRunGoesOn) {
    oslog::Capture log;
    ss::Host host(options({"--window", "--frames", "45"}));
    host.frameObserver = [&](ss::Host& h, long frame) {
        if (frame == 5) typeKey(*h.windows()[0]->nativeWindow, XK_t);
        if (frame == 20) typeKey(*h.windows()[0]->nativeWindow, XK_k);
    };
    ASSERT_EQ(host.run(), 0);
    EXPECT_EQ(host.frameNumber(), 45);
    EXPECT_EQ(bvtest::faultLines(log), std::vector<std::string>{"☢️ The X11 event source failed: the key's action broke"});
    const auto keyK = std::find(journal_->begin(), journal_->end(), "view0:keyDown(k)");
    EXPECT_NE(keyK, journal_->end());
    EXPECT_LT(std::find(journal_->begin(), journal_->end(), "view0:keyDown(t)"), keyK);
}

TEST_F(X11HostTest, aKeyNothingTakesEndsAWindowedRun) {
    ss::Host host(options({"--window", "--frames", "600"}));
    host.frameObserver = [&](ss::Host& h, long frame) {
        if (frame == 3) typeKey(*h.windows()[0]->nativeWindow, XK_z);
    };
    ASSERT_EQ(host.run(), 0);
    EXPECT_LT(host.frameNumber(), 600);
}

TEST_F(X11HostTest, drawsIntoTheWindowXScreenSaverGives) {
    Window given = mappedWindow(10, 10, 200, 150);
    // As XScreenSaver starts a hack: the window comes in the environment.
    auto env = ss::parseHostOptions({"--frames", "40"}, {{"XSCREENSAVER_WINDOW", fmt::format("{:#x}", given)}});
    env.principalClass = "X11Class";
    ss::Host hack(env);
    std::optional<Rgb> seen;
    hack.frameObserver = [&](ss::Host& h, long frame) {
        if (frame == 0) {
            ASSERT_EQ(h.windows().size(), 1u);
            EXPECT_EQ(h.windows()[0]->nativeWindow, given);
            EXPECT_EQ(h.views()[0]->frame(), (cg::Rect{0, 0, 200, 150}));
        }
        if (frame == 30) seen = centre(given);
    };
    ASSERT_EQ(hack.run(), 0);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, (Rgb{255, 0, 0}));
    // The window is XScreenSaver's: the host leaves it be.
    XWindowAttributes a{};
    EXPECT_TRUE(XGetWindowAttributes(x_, given, &a));
    XDestroyWindow(x_, given);
    XSync(x_, False);
}

TEST_F(X11HostTest, losingTheGivenWindowEndsTheRun) {
    Window given = mappedWindow(0, 0, 120, 90);
    ss::Host hack(options({"--window-id", fmt::format("{}", given), "--frames", "600"}));
    hack.frameObserver = [&](ss::Host& h, long frame) {
        if (frame == 5) {
            // Drawing stops first: frames sent to a window that is gone make the GL
            // driver leak its X error replies.
            for (const auto& view : h.views()) view->stopAnimation();
            auto fence = sstest::device()->makeCommandQueue()->makeCommandBuffer();
            fence->commit();
            fence->waitUntilCompleted();
            XDestroyWindow(x_, given);
            XSync(x_, False);
        }
    };
    ASSERT_EQ(hack.run(), 0);
    EXPECT_LT(hack.frameNumber(), 600);
}

// -root means the virtual root, as XScreenSaver hacks read it: the window in
// XSCREENSAVER_WINDOW (the daemon's window over the whole screen), else a child of the
// root that carries __SWM_VROOT, else the root itself.
TEST_F(X11HostTest, rootIsTheVirtualRoot) {
    const int screen = DefaultScreen(x_);
    const Window root = DefaultRootWindow(x_);
    XWindowAttributes rootSize{};
    ASSERT_TRUE(XGetWindowAttributes(x_, root, &rootSize));
    const auto cover = [&] {
        Window w = XCreateSimpleWindow(x_, root, 0, 0, unsigned(rootSize.width), unsigned(rootSize.height), 0,
                                       BlackPixel(x_, screen), BlackPixel(x_, screen));
        XMapRaised(x_, w);
        XSync(x_, False);
        return w;
    };
    enum class Where { environment, swmVroot, root };
    for (Where where : {Where::environment, Where::swmVroot, Where::root}) {
        SCOPED_TRACE(int(where));
        Window expected = root;
        std::map<std::string, std::string> environment;
        Window made = 0;
        if (where == Where::environment) {
            made = expected = cover();
            environment["XSCREENSAVER_WINDOW"] = fmt::format("{:#x}", made);
        } else if (where == Where::swmVroot) {
            made = expected = cover();
            const Atom vroot = XInternAtom(x_, "__SWM_VROOT", False);
            XChangeProperty(x_, made, vroot, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&made), 1);
            XSync(x_, False);
        }
        auto o = ss::parseHostOptions({"-root", "--frames", "40"}, environment);
        o.principalClass = "X11Class";
        ss::Host hack(o);
        std::optional<Rgb> seen;
        hack.frameObserver = [&](ss::Host& h, long frame) {
            if (frame == 0) {
                ASSERT_EQ(h.windows().size(), 1u);
                EXPECT_EQ(h.windows()[0]->nativeWindow, expected);
                EXPECT_EQ(h.views()[0]->frame(), (cg::Rect{0, 0, double(rootSize.width), double(rootSize.height)}));
            }
            if (frame == 30) seen = centre(expected);
        };
        ASSERT_EQ(hack.run(), 0);
        // The picture is read back from the window the user sees: the view's colour, not
        // the black of a window nobody draws into.
        ASSERT_TRUE(seen.has_value());
        EXPECT_NE(*seen, (Rgb{0, 0, 0}));
        if (made) {
            XDestroyWindow(x_, made);
            XSync(x_, False);
        }
    }
}

// The settings GUI's preview pane runs the programs line, "-root", with --window-id of
// the pane appended, maybe under a daemon that set XSCREENSAVER_WINDOW: the pane is drawn
// into, before or after -root, and the daemon's window is left alone.
TEST_F(X11HostTest, theSettingsPreviewPaneWinsOverRoot) {
    const int screen = DefaultScreen(x_);
    const auto make = [&](int x, unsigned width, unsigned height) {
        Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), x, 0, width, height, 0, BlackPixel(x_, screen),
                                       BlackPixel(x_, screen));
        XMapRaised(x_, w);
        return w;
    };
    const Window daemon = make(0, 200, 150), pane = make(300, 148, 92);
    XSync(x_, False);
    // Every run's view is red.
    sstest::JournalSaverView::registerAs("X11Class", journal_, {{1, 0, 0, 1}});
    const std::string id = fmt::format("{:#x}", pane);
    for (const auto& arguments : {std::vector<std::string>{"-root", "-window-id", id, "--frames", "40"},
                                  std::vector<std::string>{"--window-id", id, "--root", "--frames", "40"}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        auto o = ss::parseHostOptions(arguments, {{"XSCREENSAVER_WINDOW", fmt::format("{:#x}", daemon)}});
        o.principalClass = "X11Class";
        ss::Host hack(o);
        std::optional<Rgb> inPane, inDaemon;
        hack.frameObserver = [&](ss::Host& h, long frame) {
            if (frame == 0) {
                ASSERT_EQ(h.windows().size(), 1u);
                EXPECT_EQ(h.windows()[0]->nativeWindow, pane);
                EXPECT_EQ(h.views()[0]->frame(), (cg::Rect{0, 0, 148, 92}));
            }
            if (frame == 30) {
                inPane = centre(pane);
                inDaemon = centre(daemon);
            }
        };
        ASSERT_EQ(hack.run(), 0);
        ASSERT_TRUE(inPane && inDaemon);
        EXPECT_EQ(*inPane, (Rgb{255, 0, 0}));
        EXPECT_EQ(*inDaemon, (Rgb{0, 0, 0}));
    }
    XDestroyWindow(x_, pane);
    XDestroyWindow(x_, daemon);
    XSync(x_, False);
}

// XScreenSaver destroys its window at every deactivation, while the hack still draws:
// the host ends without an X error line.
TEST_F(X11HostTest, theDaemonDestroyingItsWindowEndsTheRunQuietly) {
    // The daemon destroys the window and stops the hack (SIGTERM): the host may close
    // before it has heard that the window is gone, or hear it first.
    for (bool stoppedAtOnce : {true, false}) {
        SCOPED_TRACE(stoppedAtOnce ? "stopped at once" : "window gone first");
        Window given = mappedWindow(0, 0, 160, 120);
        auto o = ss::parseHostOptions({"-root", "--frames", "600"}, {{"XSCREENSAVER_WINDOW", fmt::format("{:#x}", given)}});
        o.principalClass = "X11Class";
        ss::Host hack(o);
        oslog::Capture log;
        hack.frameObserver = [&](ss::Host& h, long frame) {
            if (frame == 10) {
                XDestroyWindow(x_, given);
                XSync(x_, False);
                if (stoppedAtOnce) h.stop();
            }
        };
        ASSERT_EQ(hack.run(), 0);
        EXPECT_LT(hack.frameNumber(), 600);
        if (!stoppedAtOnce) {
            EXPECT_TRUE(log.contains("went away"));
        }
        EXPECT_FALSE(log.contains("X error")) << "an X error line at the end";
    }
}

// A text field on the Metal view is part of what the X server shows, in the host's own
// windows and in the window XScreenSaver gives.
TEST_F(X11HostTest, textFieldsOverTheMetalViewAreInTheWindow) {
    for (bool given : {false, true}) {
        SCOPED_TRACE(given ? "XScreenSaver window" : "own window");
        Window window = 0;
        std::vector<std::string> arguments{"--frames", "40"};
        std::map<std::string, std::string> environment;
        if (given) {
            window = mappedWindow(0, 0, 240, 160);
            environment["XSCREENSAVER_WINDOW"] = fmt::format("{:#x}", window);
        } else {
            arguments.insert(arguments.begin(), "--window");
        }
        auto o = ss::parseHostOptions(arguments, environment);
        o.principalClass = "X11Class";
        ss::Host host(o);
        std::optional<Rgb> corner, middle;
        host.frameObserver = [&](ss::Host& h, long frame) {
            auto* saver = dynamic_cast<sstest::JournalSaverView*>(h.views()[0].get());
            ASSERT_NE(saver, nullptr);
            const auto& metal = saver->metalView();
            ASSERT_NE(metal, nullptr);
            const unsigned long native = *h.windows()[0]->nativeWindow;
            if (frame == 0) {
                auto field = ns::TextField::make();
                field->setEditable(false);  // a label: measured by its text
                field->wantsLayer = true;
                field->layerBackgroundColor = cg::Color::fromHex("F3C04E");
                field->setStringValue("AVG CPU 1.000");
                const cg::Size size = field->fittingSize();
                field->setFrame({metal->frame().size.width - size.width, 0, size.width, size.height});
                metal->addSubview(field);
            }
            if (frame == 30) {
                XWindowAttributes a{};
                ASSERT_TRUE(XGetWindowAttributes(x_, Window(native), &a));
                corner = pixel(native, a.width - 1, a.height - 1);
                middle = centre(native);
            }
        };
        ASSERT_EQ(host.run(), 0);
        ASSERT_TRUE(corner.has_value());
        EXPECT_EQ(*corner, (Rgb{0xF3, 0xC0, 0x4E}));
        ASSERT_TRUE(middle.has_value());
        EXPECT_NE(*middle, (Rgb{0xF3, 0xC0, 0x4E}));
        if (window) {
            XDestroyWindow(x_, window);
            XSync(x_, False);
        }
    }
}

// A view that draws one picture before it is in the window and then stands still, as
// the blank mode does: the window XScreenSaver gives (white here, so that a picture
// never shown is seen) shows it from the start, and again after another window
// covered it, which the X server does not keep.
TEST_F(X11HostTest, aStillPictureIsShownFromTheStartAndAfterTheWindowIsExposed) {
    sstest::JournalSaverView::registerAs("X11Still", journal_, {{1, 0, 0, 1}},
                                         sstest::JournalSaverView::Drawing::onceBeforeShown);
    Window given = mappedWindow(10, 10, 200, 150, true);
    auto env = ss::parseHostOptions({"--frames", "60"}, {{"XSCREENSAVER_WINDOW", fmt::format("{:#x}", given)}});
    env.principalClass = "X11Still";
    ss::Host hack(env);
    std::optional<Rgb> atStart, covered, afterCover;
    Window cover = 0;
    hack.frameObserver = [&](ss::Host&, long frame) {
        if (frame == 15) atStart = centre(given);
        if (frame == 20) {
            cover = mappedWindow(0, 0, 300, 250);
            covered = centre(cover);
        }
        if (frame == 25) {
            XDestroyWindow(x_, cover);
            XSync(x_, False);
        }
        if (frame == 50) afterCover = centre(given);
    };
    ASSERT_EQ(hack.run(), 0);
    ASSERT_TRUE(atStart && covered && afterCover);
    EXPECT_EQ(*atStart, (Rgb{255, 0, 0}));
    EXPECT_EQ(*covered, (Rgb{0, 0, 0}));
    EXPECT_EQ(*afterCover, (Rgb{255, 0, 0}));
    XDestroyWindow(x_, given);
    XSync(x_, False);
}

// An id within the range of X ids that no window here holds.
TEST_F(X11HostTest, aWindowIdThatIsNoWindowFails) {
    ss::Host hack(options({"--window-id", "0x1ffffff0", "--frames", "3"}));
    EXPECT_EQ(hack.run(), 1);
    EXPECT_TRUE(journal_->empty());
}

}  // namespace
