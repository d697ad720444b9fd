// The command line of the screen-saver host program: which displays it serves (virtual
// headless displays, one X11 window per monitor, or the window XScreenSaver gives a
// hack), how long it runs, the scripted keys, where frames are written and the mode to
// run for this run only. parseHostOptions turns arguments into HostOptions;
// hostUsage() is the --help text.
#pragma once

#include "foundation/ProcessInfo.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ss {

enum class Backend { headless, windowed, xscreensaver };

// A virtual display: its size in points and its backing scale ("1920x1080@2").
struct DisplaySpec {
    int width = 0;
    int height = 0;
    double scale = 1;
    friend bool operator==(const DisplaySpec&, const DisplaySpec&) = default;
};

// Where a scripted key goes: a display by index, or the preview.
struct KeyTarget {
    bool preview = false;
    int display = 0;
    friend bool operator==(const KeyTarget&, const KeyTarget&) = default;
};

// One key press of a --keys script: key down then key up, at a time after the start
// or at a host frame.
struct ScriptedKey {
    std::optional<double> atSeconds;
    std::optional<long> atFrame;
    std::string characters;
    KeyTarget target;
    friend bool operator==(const ScriptedKey&, const ScriptedKey&) = default;
};

struct HostOptions {
    Backend backend = Backend::headless;
    std::vector<DisplaySpec> displays;
    std::optional<DisplaySpec> preview;
    std::optional<double> seconds;
    std::optional<long> frames;
    // The host's own frame clock: frames are counted, keys timed by frame and
    // pictures written at this rate.
    double framesPerSecond = 60;
    std::vector<ScriptedKey> keys;
    std::optional<std::filesystem::path> outDir;
    long every = 1;
    std::optional<std::string> mode;
    bool fullScreen = false;
    // The backing scale of X11 windows.
    double scale = 1;
    std::optional<unsigned long> windowId;
    // The virtual root, as every XScreenSaver hack reads it: the window of
    // xscreensaverWindow when set, else a child of the root carrying __SWM_VROOT, else
    // the root window. A given windowId wins over it, as in XScreenSaver's hacks.
    bool root = false;
    // XSCREENSAVER_WINDOW of the environment, when it names a window.
    std::optional<unsigned long> xscreensaverWindow;
    bool help = false;
    bool version = false;
    bool printSettings = false;
    // Shows the About window as a sheet instead of running the saver.
    bool about = false;
    // Shows the saver's configure sheet on a small window instead of running the saver.
    bool configure = false;
    std::string principalClass = "BlinkvistaPrincipalClass";
};

class HostOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The display a headless run gets when none is named.
inline constexpr DisplaySpec defaultHeadlessDisplay{1920, 1080, 1};

// Arguments without the program name. The environment decides what nothing on the
// command line does: XSCREENSAVER_WINDOW makes an XScreenSaver hack, DISPLAY a
// windowed run, and without either the run is headless. Throws HostOptionsError with
// a message naming the offending argument.
HostOptions parseHostOptions(const std::vector<std::string>& arguments, const ns::ProcessInfo::Environment& environment);

// "1920x1080@2", "296x184" (scale 1); none for anything else.
std::optional<DisplaySpec> parseDisplaySpec(const std::string& text);
// A --keys script: "TIME:KEY[:TARGET]" items separated by blanks. TIME is seconds
// ("1.5") or a host frame ("#30"); KEY is one character or comma, space, colon, tab,
// return, escape; TARGET a display index or "preview".
std::vector<ScriptedKey> parseKeyScript(const std::string& text);

std::string hostUsage(const std::string& programName);

// The mode code the host was asked to run (--mode), for the saver to read: it stands
// in for the stored mode during this run and is never stored.
std::optional<std::string> requestedModeCode();
void setRequestedModeCode(std::optional<std::string> code);

}  // namespace ss
