/*
 * Turns the command line and two environment variables into one checked HostOptions, and holds the
 * mode code requested for this process. parseHostOptions walks the arguments once, handing
 * numbers, sizes, window ids and key scripts to small parsers. Those mostly return an empty
 * optional for bad text, and the caller turns that into a HostOptionsError with the flag in its
 * message. Rules that involve several flags are checked after the walk, so the order of the
 * arguments does not matter to them. The backend is settled last, because the environment counts
 * only when the flags leave it open. The mode code is kept apart, behind a mutex, and parsing does
 * not set it.
 */
#include "screensaver/HostOptions.h"

#include "foundation/OSLog.h"
#include "text/LogQuoting.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

namespace ss {

namespace {

// A function-local static is built on first use, so logging does not depend on the order in which
// globals are initialised.
const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "ScreenSaverHost");
    return l;
}

// Accepts the text only when the whole of it is one number: "60" passes, while "60fps", " 60",
// "+60" and the empty string give none. std::from_chars ignores the locale, so a decimal point is
// a point everywhere. Range checks are left to the callers.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    if (text.empty()) return std::nullopt;
    // A value too large for T comes back as an error here, not as a wrapped or clamped number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // std::from_chars reads "inf" and "nan" as valid doubles. They must be stopped here, since a
    // NaN would pass the callers' comparisons such as *v <= 0 or *v > upTo, which are false for
    // it.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// X resource ids keep their top three bits clear: anything larger names no window, and
// would be cut to another window's id on its way to the server.
constexpr unsigned long largestWindowId = 0x1FFFFFFF;

// A window id as XScreenSaver writes it: hexadecimal with 0x, or decimal.
std::optional<unsigned long> parseWindowId(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // More than two characters are required so that a bare "0x" is not taken as hexadecimal
    // without digits; it is read as decimal instead and fails at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::string_view digits(text);
    // std::from_chars does not accept a 0x prefix in base 16, so it is cut off first. "0x1e00007"
    // is parsed as "1e00007" and gives 31457287.
    if (hex) digits.remove_prefix(2);
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // Zero is refused because X11 uses it for "no window". A minus sign fails too, as
    // std::from_chars takes none for an unsigned type.
    if (error != std::errc{} || end != digits.data() + digits.size() || value == 0 || value > largestWindowId)
        return std::nullopt;
    return value;
}

// Names for keys that are awkward to write as themselves. Space and tab need one, because
// parseKeyScript splits its text at whitespace; a comma or colon can also be given literally.
const std::map<std::string, std::string>& keyNames() {
    static const std::map<std::string, std::string> names{{"comma", ","}, {"space", " "}, {"colon", ":"},
                                                          {"tab", "\t"},  {"return", "\r"}, {"escape", "\x1b"}};
    return names;
}

// Length of the UTF-8 sequence that starts with the byte, 0 for a continuation byte.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Splits one item at its first colon into time and rest, then takes an optional target off the end
// of the rest. "2.5:p:1" becomes 2.5 seconds, key p, display 1. Exactly one of atSeconds and
// atFrame is set in the result.
ScriptedKey parseKeyItem(const std::string& item) {
    // Builds the error without throwing it, so that each call site reads as a throw and visibly
    // ends the function there.
    auto fail = [&](const std::string& why) -> HostOptionsError {
        return HostOptionsError(fmt::format("--keys: \"{}\": {}", item, why));
    };
    const auto colon = item.find(':');
    // Refuses an empty time and an empty key. The check on colon == 0 also makes time[0] below
    // valid.
    if (colon == std::string::npos || colon == 0 || colon + 1 >= item.size())
        throw fail("expected TIME:KEY or TIME:KEY:TARGET");
    ScriptedKey key;
    const std::string time = item.substr(0, colon);
    if (time[0] == '#') {
        // A lone "#" leaves empty text, which parseNumber turns into none, so it fails with the
        // same message as "#x" or "#-1".
        auto frame = parseNumber<long>(std::string_view(time).substr(1));
        if (!frame || *frame < 0) throw fail("a frame is # followed by a number from 0");
        key.atFrame = frame;
    } else {
        auto seconds = parseNumber<double>(time);
        if (!seconds || *seconds < 0) throw fail("a time is a number of seconds from 0");
        key.atSeconds = seconds;
    }
    std::string rest = item.substr(colon + 1);
    // A target follows the last colon, unless that colon is the key itself.
    if (const auto last = rest.rfind(':'); last != std::string::npos && last > 0) {
        // With "2:::1" the rest is "::1": the last colon is at 1, so the target is "1" and the key
        // ":". With "2::" the rest is ":", its only colon is at 0, and it stays the key for the
        // default target, display 0. A colon with nothing after it, as in "2:p:", is an error.
        const std::string target = rest.substr(last + 1);
        rest = rest.substr(0, last);
        if (target == "preview") key.target.preview = true;
        else if (auto index = parseNumber<int>(target); index && *index >= 0) key.target.display = *index;
        else throw fail("a target is a display number or \"preview\"");
    }
    // Names are tried before single characters. Otherwise the key must be as long as its first
    // byte announces: "é" is two bytes starting with 0xC3, so 2 equals 2 and it passes, while "ab"
    // has length 2 against 1 and fails.
    if (auto named = keyNames().find(rest); named != keyNames().end()) key.characters = named->second;
    else if (!rest.empty() && utf8Length(static_cast<unsigned char>(rest[0])) == rest.size()) key.characters = rest;
    else throw fail("a key is one character or one of comma, space, colon, tab, return, escape");
    return key;
}

}  // namespace

std::optional<DisplaySpec> parseDisplaySpec(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    // The search starts at the x, so an @ before it stays in the width text and makes that fail to
    // parse.
    const auto at = text.find('@', x);
    auto width = parseNumber<int>(std::string_view(text).substr(0, x));
    // For "1920x1080@2" x is 4 and at is 9, so the height is the 4 characters from 5, "1080".
    // Without an @ it runs to the end of the text.
    auto height = parseNumber<int>(std::string_view(text).substr(x + 1, at == std::string::npos ? std::string::npos : at - x - 1));
    std::optional<double> scale = 1.0;
    // Replaces the default even when parsing fails, so "800x600@" is refused and does not fall
    // back to scale 1.
    if (at != std::string::npos) scale = parseNumber<double>(std::string_view(text).substr(at + 1));
    // Drawables are GPU textures, which cannot be larger than 16384 pixels a side here.
    if (!width || !height || !scale || *width < 1 || *height < 1 || *scale <= 0 || *scale > 8) return std::nullopt;
    // The limit applies to pixels, not points: 5000x4000@4 would be 20000 pixels wide and is
    // refused, though its scale is allowed. The product is a double, so a large int cannot
    // overflow in it.
    if (*width * *scale > 16384 || *height * *scale > 16384) return std::nullopt;
    return DisplaySpec{*width, *height, *scale};
}

// Items keep the order in which they are written and are not sorted by time. Blank text gives an
// empty list, and one bad item throws away the whole script.
std::vector<ScriptedKey> parseKeyScript(const std::string& text) {
    std::vector<ScriptedKey> keys;
    std::istringstream items(text);
    std::string item;
    while (items >> item) keys.push_back(parseKeyItem(item));
    return keys;
}

// For flags holding a single value the last one wins, while --display and --keys add to what
// earlier ones gave.
HostOptions parseHostOptions(const std::vector<std::string>& arguments, const ns::ProcessInfo::Environment& environment) {
    HostOptions o;
    std::vector<std::string> backendChoices;
    std::optional<Backend> chosen;
    // Records the backend a flag asks for. Flags that agree may be combined, such as --window with
    // --fullscreen or --root with --window-id; a different backend throws and names the first flag
    // that chose one.
    auto choose = [&](Backend backend, const std::string& flag) {
        if (chosen && *chosen != backend) {
            throw HostOptionsError(fmt::format("{} cannot be combined with {}", flag, backendChoices.front()));
        }
        chosen = backend;
        backendChoices.push_back(flag);
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A copy, because the flag is shortened and respelled below, while arguments[i] keeps the
        // user's text for the unknown-option message.
        std::string flag = arguments[i];
        std::optional<std::string> inlineValue;
        // Splits "--fps=30" into flag and value at the first equals sign, so a value may itself
        // contain one. Single-dash options are not split.
        if (flag.rfind("--", 0) == 0)
            if (const auto eq = flag.find('='); eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
            }
        // XScreenSaver's own spelling of its two options.
        if (flag == "-root") flag = "--root";
        if (flag == "-window-id") flag = "--window-id";

        // Takes the inline value or else consumes the next argument by moving i on, even if that
        // argument looks like a flag. Call it once per option: a second call would swallow another
        // argument.
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= arguments.size()) throw HostOptionsError(flag + " needs a value");
            return arguments[++i];
        };
        // Must run before the option takes effect, which is why it stands left of the comma
        // operator in the chain below; "--help=x" is an error.
        auto noValue = [&] {
            if (inlineValue) throw HostOptionsError(flag + " takes no value");
        };
        // The upper limit is included: --scale 8 is accepted and --scale 8.1 is not.
        auto positive = [&](const std::string& text, double upTo) {
            auto v = parseNumber<double>(text);
            if (!v || *v <= 0 || *v > upTo)
                throw HostOptionsError(fmt::format("{}: \"{}\" is not a number above 0 and up to {}", flag, text, upTo));
            return *v;
        };
        auto count = [&](const std::string& text) {
            auto v = parseNumber<long>(text);
            if (!v || *v < 1) throw HostOptionsError(fmt::format("{}: \"{}\" is not a whole number from 1", flag, text));
            return *v;
        };
        auto display = [&](const std::string& text) {
            auto spec = parseDisplaySpec(text);
            if (!spec)
                throw HostOptionsError(fmt::format("{}: \"{}\" is not WIDTHxHEIGHT or WIDTHxHEIGHT@SCALE", flag, text));
            return *spec;
        };

        if (flag == "--help" || flag == "-h") noValue(), o.help = true;
        else if (flag == "--version") noValue(), o.version = true;
        else if (flag == "--print-settings") noValue(), o.printSettings = true;
        else if (flag == "--about") noValue(), o.about = true;
        else if (flag == "--configure") noValue(), o.configure = true;
        else if (flag == "--headless") noValue(), choose(Backend::headless, flag);
        else if (flag == "--window") noValue(), choose(Backend::windowed, flag);
        else if (flag == "--fullscreen") {
            noValue();
            choose(Backend::windowed, flag);
            o.fullScreen = true;
        } else if (flag == "--root") {
            noValue();
            choose(Backend::xscreensaver, flag);
            o.root = true;
        } else if (flag == "--window-id") {
            const std::string text = value();
            auto id = parseWindowId(text);
            if (!id)
                throw HostOptionsError(
                    fmt::format("--window-id: {} is not a window id (from 1 to {:#x}, hexadecimal with 0x or decimal)",
                                text::quotedForLog(text), largestWindowId));
            choose(Backend::xscreensaver, flag);
            o.windowId = id;
        } else if (flag == "--display") o.displays.push_back(display(value()));
        else if (flag == "--preview") o.preview = display(value());
        else if (flag == "--seconds") o.seconds = positive(value(), 1e7);
        else if (flag == "--frames") o.frames = count(value());
        else if (flag == "--fps") o.framesPerSecond = positive(value(), 1000);
        else if (flag == "--every") o.every = count(value());
        else if (flag == "--scale") o.scale = positive(value(), 8);
        else if (flag == "--keys") {
            auto keys = parseKeyScript(value());
            o.keys.insert(o.keys.end(), keys.begin(), keys.end());
        } else if (flag == "--out") {
            const std::string dir = value();
            if (dir.empty()) throw HostOptionsError("--out needs a folder");
            o.outDir = std::filesystem::path(dir);
        } else if (flag == "--mode") {
            const std::string code = value();
            if (code.empty()) throw HostOptionsError("--mode needs a mode code");
            o.mode = code;
        } else throw HostOptionsError(fmt::format("unknown option \"{}\"", arguments[i]));
    }

    // Checked after the loop, so "--display 800x600 --window" and the reverse order fail alike.
    // backendChoices has a first entry here because chosen is set.
    if (!o.displays.empty() && chosen && *chosen != Backend::headless)
        throw HostOptionsError(fmt::format("--display is for headless runs, not with {}", backendChoices.front()));
    // Unlike --display, a preview may accompany a windowed run; only the XScreenSaver backend
    // refuses it.
    if (o.preview && chosen == Backend::xscreensaver)
        throw HostOptionsError(fmt::format("--preview cannot be combined with {}", backendChoices.front()));

    // As XScreenSaver's own hacks do, a given window id wins over --root, before or after
    // it: the settings GUI appends --window-id to a programs line that says --root.
    if (o.windowId) o.root = false;
    // Recorded whatever backend is chosen. An unreadable value is only logged, and only when
    // --root is still in force, so this runs after a given window id has cleared root.
    if (auto it = environment.find("XSCREENSAVER_WINDOW"); it != environment.end() && !it->second.empty()) {
        o.xscreensaverWindow = parseWindowId(it->second);
        if (!o.xscreensaverWindow && o.root)
            logger().error("☢️ XSCREENSAVER_WINDOW: %{public}s is not a window id; --root draws into the window "
                           "that __SWM_VROOT names, else the root window",
                           text::quotedForLog(it->second));
    }
    // The first match wins: a backend flag, then --display or --preview, then XSCREENSAVER_WINDOW,
    // then DISPLAY, then headless. Empty variables count as unset.
    if (chosen) o.backend = *chosen;
    else if (!o.displays.empty() || o.preview) o.backend = Backend::headless;
    else if (auto it = environment.find("XSCREENSAVER_WINDOW"); it != environment.end() && !it->second.empty()) {
        // Here the variable alone selects the backend, so a bad id ends parsing with an error,
        // whereas beside --root it is just logged.
        auto id = parseWindowId(it->second);
        if (!id) throw HostOptionsError(
                fmt::format("XSCREENSAVER_WINDOW: {} is not a window id", text::quotedForLog(it->second)));
        o.backend = Backend::xscreensaver;
        o.windowId = id;
    } else if (auto d = environment.find("DISPLAY"); d != environment.end() && !d->second.empty())
        o.backend = Backend::windowed;
    else o.backend = Backend::headless;

    // Gives a headless run something to draw on. With --preview alone the list of displays stays
    // empty, and the preview is the only place.
    if (o.backend == Backend::headless && o.displays.empty() && !o.preview) o.displays.push_back(defaultHeadlessDisplay);
    return o;
}

// The text is a fmt format string: {0} is the program name, {1} and {2} the default headless size,
// which therefore follows the constant. A literal brace added to it must be doubled.
std::string hostUsage(const std::string& programName) {
    return fmt::format(R"(Usage: {0} [options]

Runs the Blinkvista screen saver: one saver view per display and one for the preview.
Without any argument (and outside XScreenSaver) it prints its version and stored settings.

Where it draws (one of these; without any, XSCREENSAVER_WINDOW makes it an XScreenSaver
hack, a DISPLAY gives one window per monitor, and otherwise it runs headless):
  --headless             virtual displays without a screen
  --display WxH[@S]      a virtual display of W x H points at backing scale S (default 1);
                         repeatable, in display order; implies --headless
                         (without any: one display of {1}x{2})
  --preview WxH[@S]      also the preview pane, after the displays (e.g. 296x184)
  --window               one X11 window per monitor (found with XRandR)
  --fullscreen           the same, each window covering its monitor
  --scale S              backing scale of X11 windows (default 1)
  --window-id ID         draw into an existing X11 window (hex 0x... or decimal), as an
                         XScreenSaver hack does; also -window-id. It wins over --root
                         and XSCREENSAVER_WINDOW, as in XScreenSaver's own hacks
  --root                 draw into the virtual root, as XScreenSaver hacks do: the window
                         in XSCREENSAVER_WINDOW when set, else the child of the root
                         window that carries __SWM_VROOT, else the root window; also -root

How long it runs (without either, until it is stopped, the window is closed, or in
windowed mode a key that nothing takes ends it, as a screen saver ends):
  --seconds S            stop after S seconds
  --frames N             stop after N host frames
  --fps F                the host's frame clock: frames per second that are counted, keyed
                         and written (default 60); the saver paces its own drawing

What it does:
  --mode CODE            run this mode code for this run only; the stored settings keep theirs
                         (the codes are listed below; an unknown one ends with status 2)
  --keys SCRIPT          press keys: blank-separated TIME:KEY[:TARGET] items. TIME is seconds
                         after the start (1.5) or a host frame (#30); KEY is one character or
                         comma, space, colon, tab, return, escape; TARGET is a display number
                         (default 0) or preview. Example: --keys "2:b 3:, 4.5:p #400:s"
  --out DIR              write each display's frames as PNG into DIR:
                         display-0-frame-000012.png ..., preview-frame-000012.png
  --every N              write only every N-th host frame (default 1)

Other:
  --version              print the version and exit
  --print-settings       print the stored settings and exit
  --about                show the About window as a sheet on a small window and end with it;
                         with --out DIR it writes DIR/about-window.png once the page has
                         loaded, --keys are typed into it (at seconds), --seconds N ends it
  --configure            show the saver's configure sheet on a small window, as the system's
                         settings pane does, and end with it (return is OK, escape Cancel);
                         with --out DIR it writes DIR/configure-sheet.png once laid out and
                         DIR/about-window.png when About… opens, --keys are typed into it (at
                         seconds), --seconds N cancels it
  --help, -h             this text
)",
                       programName, defaultHeadlessDisplay.width, defaultHeadlessDisplay.height);
}

namespace {
// Guards requestedMode, which both functions below touch only while holding it.
std::mutex requestedModeMutex;
std::optional<std::string> requestedMode;
}  // namespace

// Returns a copy made under the lock, so the caller's string is unaffected by a later change.
// Empty means that no mode was requested.
std::optional<std::string> requestedModeCode() {
    std::lock_guard lock(requestedModeMutex);
    return requestedMode;
}

// Replaces the earlier request; passing std::nullopt clears it.
void setRequestedModeCode(std::optional<std::string> code) {
    std::lock_guard lock(requestedModeMutex);
    requestedMode = std::move(code);
}

}  // namespace ss
