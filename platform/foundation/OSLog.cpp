/*
 * Turns a printf-like format and typed arguments into a log record and hands it out. Logger::emit
 * renders the message once, passes the record to standard error and the systemd journal if its
 * level reaches the minimum, then to every registered sink whatever the level. Capture is such a
 * sink, keeping records in memory for later inspection. The minimum level and the standard error
 * switch are atomics, while the sink list has its own mutex.
 */
#include "foundation/OSLog.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <fmt/printf.h>
#include <systemd/sd-journal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace oslog {

// levelNamed compares against these words too, so changing one also changes what the level
// variable accepts.
std::string_view levelName(Level level) {
    switch (level) {
        case Level::debug: return "Debug";
        case Level::info: return "Info";
        case Level::defaultLevel: return "Default";
        case Level::error: return "Error";
        case Level::fault: return "Fault";
    }
    return "Default";
}

namespace {

// Rebuilds one printf conversion from its parts and applies it to a value.
template <typename V>
std::string printfOne(const std::string& flags, const std::string& width, const std::string& precision,
                      const char* lengthAndConversion, V value) {
    // Flags "-", width "6", precision "2" and "f" give "%-6.2f"; an empty precision leaves out the
    // dot as well.
    std::string spec = "%" + flags + width + (precision.empty() ? "" : "." + precision) + lengthAndConversion;
    return fmt::sprintf(spec, value);
}

// The conversion letter decides the output and the argument is converted to suit it, so a double
// under %d loses its fraction and text under %d prints as 0.
std::string renderScalar(char conv, const std::string& flags, const std::string& width,
                         const std::string& precision, const Arg& arg) {
    auto asSigned = [&]() -> long long {
        if (auto* i = std::get_if<std::int64_t>(&arg.value)) return *i;
        if (auto* u = std::get_if<std::uint64_t>(&arg.value)) return static_cast<long long>(*u);
        // Casting a double beyond the integer's range is undefined, so large values are held at
        // 9.2e18, just inside the limit of about 9.22e18.
        if (auto* d = std::get_if<double>(&arg.value)) return static_cast<long long>(std::clamp(*d, -9.2e18, 9.2e18));
        return 0;
    };
    auto asUnsigned = [&]() -> unsigned long long {
        if (auto* u = std::get_if<std::uint64_t>(&arg.value)) return *u;
        // A negative number wraps around, as in C: -1 under %x prints sixteen f's.
        return static_cast<unsigned long long>(asSigned());
    };
    auto asDouble = [&]() -> double {
        if (auto* d = std::get_if<double>(&arg.value)) return *d;
        if (auto* i = std::get_if<std::int64_t>(&arg.value)) return double(*i);
        if (auto* u = std::get_if<std::uint64_t>(&arg.value)) return double(*u);
        return 0;
    };
    switch (conv) {
        case 'd': case 'i': return printfOne(flags, width, precision, "lld", asSigned());
        case 'u': return printfOne(flags, width, precision, "llu", asUnsigned());
        case 'x': return printfOne(flags, width, precision, "llx", asUnsigned());
        case 'X': return printfOne(flags, width, precision, "llX", asUnsigned());
        case 'o': return printfOne(flags, width, precision, "llo", asUnsigned());
        case 'c': return std::string(1, static_cast<char>(asSigned()));
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
            const char c[2] = {conv, 0};
            return printfOne(flags, width, precision, c, asDouble());
        }
        case 'p': {
            const void* p = nullptr;
            if (auto* q = std::get_if<const void*>(&arg.value)) p = *q;
            return fmt::format("{}", p);
        }
        default: return {};
    }
}

std::string asText(const Arg& arg) {
    if (auto* s = std::get_if<std::string>(&arg.value)) return *s;
    if (auto* i = std::get_if<std::int64_t>(&arg.value)) return std::to_string(*i);
    if (auto* u = std::get_if<std::uint64_t>(&arg.value)) return std::to_string(*u);
    if (auto* d = std::get_if<double>(&arg.value)) return fmt::format("{}", *d);
    if (auto* p = std::get_if<const void*>(&arg.value)) return fmt::format("{}", *p);
    return {};
}

// A text argument (often a list) keeps its first few kilobytes, cut where a character
// begins, so that one line never floods the log.
std::string cappedText(std::string text) {
    if (text.size() <= maxArgumentBytes) return text;
    // The byte at the cut is the first one dropped. While it is a UTF-8 continuation byte
    // (10xxxxxx) the cut moves back, so a two-byte character straddling the limit is dropped whole
    // and both its bytes are counted in the note.
    std::size_t cut = maxArgumentBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    const std::size_t dropped = text.size() - cut;
    text.resize(cut);
    return text + fmt::format("… ({} bytes more)", dropped);
}

// One of the comma-separated words between the braces of a specifier.
bool hasDecoration(std::string_view decorations, std::string_view word) {
    // For "public, bool" the parts are "public" and, with its blank trimmed, "bool". Whole words
    // are compared, so "boolean" is no match for "bool".
    while (!decorations.empty()) {
        const std::size_t comma = decorations.find(',');
        std::string_view part = decorations.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (part == word) return true;
        if (comma == std::string_view::npos) break;
        decorations.remove_prefix(comma + 1);
    }
    return false;
}

bool isNonZero(const Arg& arg) {
    if (auto* i = std::get_if<std::int64_t>(&arg.value)) return *i != 0;
    if (auto* u = std::get_if<std::uint64_t>(&arg.value)) return *u != 0;
    if (auto* d = std::get_if<double>(&arg.value)) return *d != 0;
    if (auto* p = std::get_if<const void*>(&arg.value)) return *p != nullptr;
    // Text counts as true when it isn't empty.
    return !std::get<std::string>(arg.value).empty();
}

}  // namespace

// Walks the format once, copying plain text and taking arguments in order: "%{public}s has %d"
// with "a" and 3 gives "a has 3". Faulty specifiers are copied out as they stand, a specifier
// without an argument gives "<missing>", and surplus arguments are ignored.
std::string render(const char* format, const std::vector<Arg>& args) {
    std::string out;
    std::size_t next = 0;
    const char* p = format;
    while (*p) {
        if (*p != '%') { out += *p++; continue; }
        const char* start = p++;
        if (*p == '%') { out += '%'; ++p; continue; }
        std::string privacy;
        if (*p == '{') {
            const char* close = std::strchr(p, '}');
            // Without a closing brace the specifier has no end, so the rest of the format is
            // copied from its percent sign and the walk stops.
            if (!close) { out += start; break; }
            privacy.assign(p + 1, close);
            p = close + 1;
        }
        std::string flags, width, precision;
        // A "*" width or precision takes the next argument, as printf does.
        auto starArgument = [&]() -> long long {
            if (next >= args.size()) return 0;
            const Arg& a = args[next++];
            // The bound keeps a wild argument from asking for huge padding.
            if (auto* i = std::get_if<std::int64_t>(&a.value)) return std::clamp<long long>(*i, -4096, 4096);
            if (auto* u = std::get_if<std::uint64_t>(&a.value)) return static_cast<long long>(std::min<std::uint64_t>(*u, 4096));
            return 0;
        };
        while (*p && std::strchr("-+ #0'", *p)) flags += *p++;
        if (*p == '*') {
            ++p;
            long long w = starArgument();
            // A negative width means left-justified, as in printf: -8 becomes the flag "-" and
            // width 8.
            if (w < 0) { flags += '-'; w = -w; }
            width = std::to_string(w);
        }
        while (*p >= '0' && *p <= '9') width += *p++;
        if (*p == '.') {
            ++p;
            // A dot without digits means precision 0, while a negative "*" precision counts as
            // none given.
            precision = "0";
            if (*p == '*') {
                ++p;
                long long pr = starArgument();
                precision = pr < 0 ? std::string() : std::to_string(pr);
            } else {
                std::string digits;
                while (*p >= '0' && *p <= '9') digits += *p++;
                if (!digits.empty()) precision = digits;
            }
        }
        while (*p && std::strchr("hlqLzjt", *p)) ++p;
        // Length modifiers were skipped above because the argument carries its own type;
        // renderScalar puts in "ll" for integers.
        char conv = *p;
        if (!conv) { out.append(start); break; }
        ++p;
        if (!std::strchr("diuxXocfFeEgGaAsSp@P", conv)) { out.append(start, p); continue; }
        if (next >= args.size()) { out += "<missing>"; continue; }
        // The argument is taken before the privacy check, so that a redacted value still uses up
        // its place and later specifiers keep their own arguments.
        const Arg& arg = args[next++];
        bool isText = conv == 's' || conv == 'S' || conv == '@' || conv == 'P';
        // Only values marked private are redacted. The platform also hides unmarked
        // strings, but these logs are the developer's own and carry no secrets, and a
        // trace line whose every argument reads "<private>" helps nobody.
        bool isPrivate = privacy.find("private") != std::string::npos || privacy.find("sensitive") != std::string::npos;
        if (isPrivate) { out += "<private>"; continue; }
        // The "bool" value type ("%{bool}d", also "{public, bool}") writes the number as
        // true or false, as the platform does.
        const bool isBool = std::strchr("diuxXo", conv) && hasDecoration(privacy, "bool");
        if (isText || isBool) {
            std::string text = isBool ? std::string(isNonZero(arg) ? "true" : "false") : cappedText(asText(arg));
            // Precision cuts first and width pads afterwards: "%6.3s" with "hello" gives three
            // blanks and "hel".
            if (!precision.empty()) text = text.substr(0, std::stoul(precision));
            std::size_t w = width.empty() ? 0 : std::stoul(width);
            if (text.size() < w) {
                if (flags.find('-') != std::string::npos) text.append(w - text.size(), ' ');
                else text.insert(0, w - text.size(), ' ');
            }
            out += text;
        } else {
            out += renderScalar(conv, flags, width, precision, arg);
        }
    }
    return out;
}

namespace {

// The mutex guards the list only; emit copies the list and calls the sinks without it.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<Sink>> sinks;
};

Registry& registry() {
    static Registry* r = new Registry();  // outlives static destructors that still log
    return *r;
}

// Runs while minimumLevel is being initialised, so the complaint goes straight to standard error
// instead of through the logger that depends on that value.
int minimumLevelAtStart() {
    std::string complaint;
    const Level level =
        minimumLevelFor(std::getenv("BLINKVISTA_LOG_LEVEL"), std::getenv("BLINKVISTA_LOG_DEBUG"), &complaint);
    if (!complaint.empty()) std::fprintf(stderr, "blinkvista: %s\n", complaint.c_str());
    return static_cast<int>(level);
}

std::atomic<int> minimumLevel{minimumLevelAtStart()};
std::atomic<bool> stderrOn{true};

bool journalAvailable() {
    // Looked up once, at the first record that gets this far, and kept for the life of the
    // process.
    static const bool available = [] {
        struct stat st {};
        return ::stat("/run/systemd/journal/socket", &st) == 0;
    }();
    return available;
}

// These are syslog priorities, where a lower number is more severe: 7 is debug, 5 notice, 3 error
// and 2 critical.
int journalPriority(Level level) {
    switch (level) {
        case Level::debug: return 7;
        case Level::info: return 6;
        case Level::defaultLevel: return 5;
        case Level::error: return 3;
        case Level::fault: return 2;
    }
    return 5;
}

void writeSystemSinks(const Record& r) {
    // The comparison relies on Level's values rising with severity.
    if (static_cast<int>(r.level) < minimumLevel.load()) return;
    if (stderrOn.load()) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(r.time.time_since_epoch()).count() % 1000;
        std::string line = fmt::format("{:%Y-%m-%d %H:%M:%S}.{:03d} [{}:{}] <{}> {}\n",
                                       fmt::localtime(std::chrono::system_clock::to_time_t(r.time)), ms,
                                       r.subsystem, r.category, levelName(r.level), r.message);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (journalAvailable()) {
        // The message is passed as a value for "%s", so percent signs in it are not read as a
        // format. The null pointer ends the argument list.
        sd_journal_send("MESSAGE=%s", r.message.c_str(), "PRIORITY=%d", journalPriority(r.level),
                        "SYSLOG_IDENTIFIER=blinkvista", "OSLOG_SUBSYSTEM=%s", r.subsystem.c_str(),
                        "OSLOG_CATEGORY=%s", r.category.c_str(), nullptr);
    }
}

}  // namespace

std::optional<Level> levelNamed(std::string_view name) {
    for (Level level : {Level::debug, Level::info, Level::defaultLevel, Level::error, Level::fault}) {
        const auto known = levelName(level);
        // Equal lengths are required first, which also keeps std::equal within name. "ERROR"
        // matches, "err" doesn't.
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                   std::tolower(static_cast<unsigned char>(b)); }))
            return level;
    }
    return std::nullopt;
}

// The level variable wins when it isn't empty; if its text is unknown the result is the default
// level, without a look at the debug variable. That one counts by being set at all, so even "0"
// turns debug on. A null complaint means the caller doesn't want the text.
Level minimumLevelFor(const char* levelVariable, const char* debugVariable, std::string* complaint) {
    if (levelVariable && *levelVariable) {
        if (auto level = levelNamed(levelVariable)) return *level;
        if (complaint) {
            // The variable's text is shown, bounded and without control characters.
            std::string shown(std::string_view(levelVariable).substr(0, 40));
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
            *complaint = fmt::format("BLINKVISTA_LOG_LEVEL \"{}\" is none of debug, info, default, error, fault; "
                                     "logging from default",
                                     shown);
        }
    } else if (debugVariable) {
        return Level::debug;
    }
    return Level::defaultLevel;
}

void setMinimumLevel(Level level) { minimumLevel.store(static_cast<int>(level)); }
void setStderrEnabled(bool enabled) { stderrOn.store(enabled); }
bool stderrEnabled() { return stderrOn.load(); }

SinkRegistration::SinkRegistration(std::shared_ptr<Sink> sink) : sink_(std::move(sink)) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.sinks.push_back(sink_);
}

SinkRegistration::~SinkRegistration() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // An emit that copied the list earlier may still write to this sink after its removal; the
    // copied shared pointer keeps it alive until then.
    std::erase(r.sinks, sink_);
}

// Threads may log at the same time and emit calls write without a lock, so the collector needs its
// own mutex.
struct Capture::Collector : Sink {
    mutable std::mutex mutex;
    std::vector<Record> records;
    void write(const Record& record) override {
        std::lock_guard lock(mutex);
        records.push_back(record);
    }
};

// The registration is made from collector_, so collector_ must be declared before registration_ in
// the class.
Capture::Capture() : collector_(std::make_shared<Collector>()),
                     registration_(std::make_unique<SinkRegistration>(collector_)) {}
Capture::~Capture() = default;

std::vector<Record> Capture::records() const {
    std::lock_guard lock(collector_->mutex);
    // Returns a copy made under the lock, so later records don't disturb the caller.
    return collector_->records;
}

// Searches the rendered messages, where a redacted argument reads "<private>"; an empty text
// matches any record.
bool Capture::contains(std::string_view text) const {
    std::lock_guard lock(collector_->mutex);
    return std::any_of(collector_->records.begin(), collector_->records.end(),
                       [&](const Record& r) { return r.message.find(text) != std::string::npos; });
}

void Capture::clear() {
    std::lock_guard lock(collector_->mutex);
    collector_->records.clear();
}

void Logger::emit(Level level, const char* format, std::vector<Arg> args) const {
    // Rendered before any level check, because registered sinks receive records below the minimum
    // too.
    Record record{subsystem_, category_, level, render(format, args), std::chrono::system_clock::now()};
    writeSystemSinks(record);
    std::vector<std::shared_ptr<Sink>> sinks;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        // Copied under the lock and called outside it, so a sink may log or change registrations
        // without a deadlock.
        sinks = r.sinks;
    }
    for (auto& s : sinks) s->write(record);
}

}  // namespace oslog
