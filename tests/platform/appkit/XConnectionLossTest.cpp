// The process's one way out when an X connection loses its server: on a server of the
// test's own, ended under it, the process ends with status 1 after one line and the work
// set for that moment, also when two threads meet the loss at once and when the
// connection is GTK's.
#include "PrivateXServer.h"

#include "appkit/Gtk.h"
#include "appkit/XConnectionLoss.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Last: Xlib's macros (None, Bool) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

// What the log and the work before the end leave on stderr.
const char* const endsOnce = "The connection to the X server :[0-9]+ is lost: the program ends.*\nlast work\n";

// Ends the server and waits until it has gone; SIGTERM lets it remove its lock file.
void endServer(const sstest::OwnXServer& server) {
    ::kill(server.pid, SIGTERM);
    ::waitpid(server.pid, nullptr, 0);
}

TEST(XConnectionLossTest, twoThreadsMeetingTheLossEndTheProcessOnceWithStatusOne) {
    EXPECT_EXIT(
        {
            const auto server = sstest::startOwnXServer();
            if (!server) std::_Exit(3);
            Display* first = XOpenDisplay(server->display.c_str());
            Display* second = XOpenDisplay(server->display.c_str());
            if (!first || !second) std::_Exit(4);
            ns::XConnectionLoss::setLastWork([] { std::fputs("last work\n", stderr); });
            endServer(*server);
            std::barrier both(2);
            std::thread other([&] {
                both.arrive_and_wait();
                for (;;) XSync(second, False);
            });
            both.arrive_and_wait();
            for (;;) XSync(first, False);
        },
        testing::ExitedWithCode(1), endsOnce);
}

TEST(XConnectionLossTest, gtksConnectionEndsThroughTheSameWayOut) {
    EXPECT_EXIT(
        {
            const auto server = sstest::startOwnXServer();
            if (!server) std::_Exit(3);
            ::setenv("DISPLAY", server->display.c_str(), 1);
            ::setenv("GSK_RENDERER", "cairo", 1);
            if (!ns::gtk::start()) std::_Exit(4);
            ns::XConnectionLoss::setLastWork([] { std::fputs("last work\n", stderr); });
            endServer(*server);
            for (;;) g_main_context_iteration(nullptr, TRUE);
        },
        testing::ExitedWithCode(1), endsOnce);
}

}  // namespace
