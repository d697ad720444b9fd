// The host with headless displays: the order of its calls, scripted keys, bounded runs
// and the pictures it writes for every display.
#include "JournalSaverView.h"

#include "tests/support/TestSupport.h"

#include "appkit/Sound.h"
#include "appkit/Window.h"
#include "coregraphics/ImageSource.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "screensaver/Host.h"
#include "screensaver/PrincipalClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <regex>

#include <unistd.h>

namespace {

using sstest::Journal;

ss::HostOptions options(std::vector<std::string> args) { return ss::parseHostOptions(args, {}); }

std::vector<std::string> only(const Journal& journal, const std::string& part) {
    std::vector<std::string> lines;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(lines),
                 [&](const std::string& line) { return line.find(part) != std::string::npos; });
    return lines;
}

TEST(HostTest, callsTheViewsAsTheSystemHostDoes) {
    auto journal = std::make_shared<Journal>();
    sstest::JournalSaverView::registerAs("OrderClass", journal, {});
    auto o = options({"--display", "640x360@2", "--display", "320x200", "--preview", "296x184", "--frames", "3",
                      "--mode", "Blank"});
    o.principalClass = "OrderClass";
    {
        ss::Host host(o);
        EXPECT_EQ(host.run(), 0);
        EXPECT_EQ(host.frameNumber(), 3);
    }
    ss::setRequestedModeCode(std::nullopt);
    const Journal expected{
        "view0:init((640.0, 360.0)) mode=Blank",
        "view1:init((320.0, 200.0)) mode=Blank",
        "view2:init((296.0, 184.0), preview) mode=Blank",
        "view0:willMoveToWindow(display-0)",
        "view0:didMoveToWindow(display-0 @2)",
        "view1:willMoveToWindow(display-1)",
        "view1:didMoveToWindow(display-1 @1)",
        "view2:willMoveToWindow(preview)",
        "view2:didMoveToWindow(preview @1)",
        "view0:startAnimation",
        "view1:startAnimation",
        "view2:startAnimation",
        "view0:stopAnimation",
        "view1:stopAnimation",
        "view2:stopAnimation",
        "view0:willMoveToWindow(nil)",
        "view0:didMoveToWindow(nil)",
        "view1:willMoveToWindow(nil)",
        "view1:didMoveToWindow(nil)",
        "view2:willMoveToWindow(nil)",
        "view2:didMoveToWindow(nil)",
        "view0:release",
        "view1:release",
        "view2:release",
    };
    EXPECT_EQ(expected, *journal);
}

// A second SIGTERM while the program cleans up after a run (timeout(1) and daemons
// signal the process and then its group) must not end it before the clean-up is done.
TEST(HostTest, anEndingSignalAfterTheRunDoesNotCutTheCleanUpShort) {
    auto journal = std::make_shared<Journal>();
    sstest::JournalSaverView::registerAs("SignalClass", journal, {});
    auto o = options({"--display", "64x36", "--frames", "2"});
    o.principalClass = "SignalClass";
    {
        ss::Host host(o);
        EXPECT_EQ(host.run(), 0);
    }
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        struct sigaction action {};
        ASSERT_EQ(::sigaction(signal, nullptr, &action), 0);
        EXPECT_NE(action.sa_handler, SIG_DFL);
    }
    // Once the host is gone, a main loop of the program's own still ends by the signal.
    EXPECT_EXIT(
        {
            { ss::Host(o).run(); }
            std::raise(SIGINT);
            ns::RunLoop::main().runUntil([] { return false; }, 5);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

// A view whose stopAnimation sends the process a signal: it comes in the host's own
// clean-up, after its main loop has ended.
class SignalAtStopView : public ss::ScreenSaverView {
public:
    SignalAtStopView(cg::Rect frame, bool isPreview, int signal)
        : ss::ScreenSaverView(frame, isPreview), signal_(signal) {}
    void stopAnimation() override {
        ss::ScreenSaverView::stopAnimation();
        if (signal_) std::raise(signal_);
    }

private:
    int signal_;
};

// The program's end after a run: by the host's signal, as main ends.
[[noreturn]] void endAsTheProgramDoes(const ss::Host& host) {
    if (const int signal = host.endingSignal()) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    std::exit(0);
}

// A signal in the clean-up after a run, in the host's part or in the program's after it,
// is the one the program ends by once the clean-up is done; one that arrives while the
// clean-up hangs cuts it short after the grace.
TEST(HostTest, anEndingSignalInTheCleanUpEndsTheProgramAfterIt) {
    struct Case {
        const char* name;
        int signal;
        bool inTheHostsPart;
        bool cleanUpHangs;
    };
    const Case cases[] = {
        {"SIGTERM in the program's part", SIGTERM, false, false},
        {"SIGINT in the program's part", SIGINT, false, false},
        {"SIGHUP in the host's part", SIGHUP, true, false},
        {"SIGTERM in the host's part", SIGTERM, true, false},
        {"SIGTERM, then a hang", SIGTERM, false, true},
        {"SIGINT in the host's part, then a hang", SIGINT, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                // A hang that nothing ends fails the case instead of the whole program.
                ::alarm(30);
                const int atStop = c.inTheHostsPart ? c.signal : 0;
                ss::registerPrincipalClass("SignalAtStopClass", [atStop](cg::Rect frame, bool isPreview) {
                    return std::make_shared<SignalAtStopView>(frame, isPreview, atStop);
                });
                auto o = options({"--display", "64x36", "--frames", "2"});
                o.principalClass = "SignalAtStopClass";
                ss::Host host(o);
                host.cleanUpGrace = std::chrono::milliseconds(200);
                if (host.run() != 0) std::_Exit(3);
                if (!c.inTheHostsPart) std::raise(c.signal);
                if (c.cleanUpHangs)
                    for (;;) ::pause();
                endAsTheProgramDoes(host);
            },
            testing::KilledBySignal(c.signal), c.cleanUpHangs ? "The clean-up did not end within 0.2 seconds" : "");
    }
}

TEST(HostTest, scriptedKeysReachTheirDisplays) {
    auto journal = std::make_shared<Journal>();
    sstest::JournalSaverView::registerAs("KeyClass", journal, {});
    auto o = options({"--display", "200x100", "--display", "200x100", "--preview", "100x50", "--frames", "6",
                      "--keys", "#1:a #2:R:1 #3:,:preview #4:z #4:b:7"});
    o.principalClass = "KeyClass";
    oslog::Capture log;
    ns::clearRecordedSounds();
    ss::Host host(o);
    ASSERT_EQ(host.run(), 0);
    EXPECT_EQ((Journal{"view0:keyDown(a)", "view0:keyUp(a)", "view1:keyDown(R)", "view1:keyUp(R)",
                       "view2:keyDown(,)", "view2:keyUp(,)", "view0:keyDown(z)", "view0:keyUp(z)"}),
              only(*journal, "key"));
    // A key nothing takes is only logged in a headless run, and the run goes on.
    EXPECT_TRUE(log.contains("was not taken"));
    EXPECT_TRUE(ns::recordedSounds().empty());
    EXPECT_TRUE(log.contains("No display 7 for the scripted key \"b\""));
    EXPECT_EQ(host.frameNumber(), 6);
}

// Escape, tab, return and keys typed with control are control characters: their log lines
// quote them, so that each stays one line and no terminal escape gets through (a key that
// nothing takes is logged by its event's description, quoted the same way).
TEST(HostTest, keyLinesQuoteControlCharacters) {
    auto journal = std::make_shared<Journal>();
    sstest::JournalSaverView::registerAs("QuotedKeyClass", journal, {});
    auto o = options(
        {"--display", "64x36", "--frames", "4", "--keys", "#1:escape #1:tab #2:return #2:\x01 #3:\x1b #3:escape:7"});
    o.principalClass = "QuotedKeyClass";
    oslog::Capture log;
    ss::Host host(o);
    ASSERT_EQ(host.run(), 0);
    for (const char* line : {R"(Scripted key "\u{1B}" on )", R"(Scripted key "\t" on )", R"(Scripted key "\r" on )",
                             R"(Scripted key "\u{1}" on )", R"(No display 7 for the scripted key "\u{1B}")"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(log.contains(line));
    }
    for (const auto& record : log.records()) {
        if (record.message.find("key ") == std::string::npos && record.message.find("Key ") == std::string::npos) continue;
        EXPECT_EQ(record.message.find_first_of(std::string("\x1b\t\r\n\0\x01", 6)), std::string::npos) << record.message;
    }
}

TEST(HostTest, secondsBoundARunAndTimedKeysArrive) {
    auto journal = std::make_shared<Journal>();
    sstest::JournalSaverView::registerAs("TimedClass", journal, {});
    auto o = options({"--display", "64x64", "--seconds", "0.3", "--keys", "0:q 0.1:w"});
    o.principalClass = "TimedClass";
    ss::Host host(o);
    ASSERT_EQ(host.run(), 0);
    EXPECT_EQ((Journal{"view0:keyDown(q)", "view0:keyDown(w)"}), only(*journal, "keyDown"));
    EXPECT_GT(host.frameNumber(), 0);
}

TEST(HostTest, failsWithoutAPrincipalClassOrAPictureFolder) {
    oslog::Capture log;
    auto o = options({"--frames", "1"});
    o.principalClass = "NotRegistered";
    EXPECT_EQ(ss::Host(o).run(), 1);
    EXPECT_TRUE(log.contains("No principal class NotRegistered is registered"));

    bvtest::TempDir dir;
    bvtest::writeFile(dir / "file", "not a folder");
    auto journal = std::make_shared<Journal>();
    sstest::JournalSaverView::registerAs("FolderClass", journal, {});
    auto p = options({"--frames", "1", "--out", (dir / "file" / "frames").string()});
    p.principalClass = "FolderClass";
    EXPECT_EQ(ss::Host(p).run(), 1);
    EXPECT_TRUE(log.contains("Cannot make the picture folder"));
    EXPECT_TRUE(journal->empty());

    // A class that refuses every view leaves nothing to run.
    ss::registerPrincipalClass("RefusingClass", [](cg::Rect, bool) { return std::shared_ptr<ss::ScreenSaverView>(); });
    auto r = options({"--frames", "1"});
    r.principalClass = "RefusingClass";
    EXPECT_EQ(ss::Host(r).run(), 1);
    EXPECT_TRUE(log.contains("RefusingClass refused a view for display-0"));
}

TEST(HostTest, writesThePresentedFramesOfEveryDisplay) {
    ASSERT_NE(sstest::device(), nullptr);
    auto journal = std::make_shared<Journal>();
    sstest::JournalSaverView::registerAs("PictureClass", journal, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
    bvtest::TempDir dir;
    auto o = options({"--display", "160x90@2", "--display", "120x80", "--preview", "74x46", "--frames", "40",
                      "--every", "8", "--out", (dir / "frames").string()});
    o.principalClass = "PictureClass";
    ss::Host host(o);
    ASSERT_EQ(host.run(), 0);

    struct Expected {
        int width, height;
        cg::PixelRGBA colour;
    };
    const std::map<std::string, Expected> expected{{"display-0", {320, 180, {255, 0, 0, 255}}},
                                                   {"display-1", {120, 80, {0, 255, 0, 255}}},
                                                   {"preview", {74, 46, {0, 0, 255, 255}}}};
    const std::regex name(R"((display-\d|preview)-frame-(\d{6})\.png)");
    std::map<std::string, int> counts;
    for (const auto& file : host.writtenFiles()) {
        SCOPED_TRACE(file.string());
        std::smatch m;
        const std::string base = file.filename().string();
        ASSERT_TRUE(std::regex_match(base, m, name));
        EXPECT_EQ(std::stoi(m[2]) % 8, 0);
        ASSERT_TRUE(std::filesystem::exists(file));
        auto image = cg::ImageSource::create(file)->createImage();
        ASSERT_NE(image, nullptr);
        const auto& e = expected.at(m[1]);
        EXPECT_EQ(image->width(), e.width);
        EXPECT_EQ(image->height(), e.height);
        EXPECT_EQ(image->pixel(image->width() / 2, image->height() / 2), e.colour);
        ++counts[m[1]];
    }
    // Frames 0, 8, ..., 32; the very first may come before anything was presented.
    for (const auto& [display, count] : counts) EXPECT_GE(count, 3) << display;
    EXPECT_EQ(counts.size(), 3u);
}

TEST(HostTest, findsTheMetalViewDeepInTheTree) {
    auto root = ns::View::make({0, 0, 10, 10});
    auto middle = ns::View::make({0, 0, 10, 10});
    root->addSubview(ns::View::make({0, 0, 1, 1}));
    root->addSubview(middle);
    EXPECT_EQ(ss::Host::presentedFrame(*root), nullptr);
    ASSERT_NE(sstest::device(), nullptr);
    auto metal = mtk::View::make({0, 0, 4, 4}, sstest::device());
    metal->setPaused(true);
    middle->addSubview(metal);
    EXPECT_EQ(ss::Host::presentedFrame(*root), nullptr);  // nothing presented yet

    auto queue = sstest::device()->makeCommandQueue();
    auto pass = metal->currentRenderPassDescriptor();
    ASSERT_NE(pass, nullptr);
    pass->colorAttachments[0].clearColor = {1, 1, 0, 1};
    auto commands = queue->makeCommandBuffer();
    commands->makeRenderCommandEncoder(*pass)->endEncoding();
    commands->present(metal->currentDrawable());
    commands->commit();
    auto image = ss::Host::presentedFrame(*root);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(1, 1), (cg::PixelRGBA{255, 255, 0, 255}));
}

}  // namespace
