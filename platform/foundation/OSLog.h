// Stand-in for the unified log (os_log / Logger). A Logger names a subsystem and a
// category; messages take os_log format specifiers ("%{public}s", "%{private}@",
// "%ld", "%.3f", "%@", "%%" ...). Formats must be literals: user text only ever goes in
// as an argument. Records go to the registered sinks: stderr (on by default),
// journald (when the journal socket exists) and in-memory captures for tests.
// Not covered: signposts, activities, log streaming from other processes.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace oslog {

enum class Level { debug, info, defaultLevel, error, fault };

std::string_view levelName(Level level);

struct Record {
    std::string subsystem;
    std::string category;
    Level level = Level::defaultLevel;
    std::string message;
    std::chrono::system_clock::time_point time;
};

// A format text that must be known at compile time.
struct Format {
    template <std::size_t N>
    consteval Format(const char (&literal)[N]) : text(literal) {}
    const char* text;
};

// One argument of a log line, already converted.
struct Arg {
    std::variant<std::int64_t, std::uint64_t, double, std::string, const void*> value;
};

template <typename T>
concept Describable = requires(const T& t) {
    { t.description() } -> std::convertible_to<std::string>;
};

template <typename T>
Arg makeArg(const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>) return Arg{std::int64_t(v ? 1 : 0)};
    else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) return Arg{std::int64_t(v)};
    else if constexpr (std::is_integral_v<D>) return Arg{std::uint64_t(v)};
    else if constexpr (std::is_enum_v<D>) return Arg{std::int64_t(static_cast<std::underlying_type_t<D>>(v))};
    else if constexpr (std::is_floating_point_v<D>) return Arg{double(v)};
    else if constexpr (std::is_convertible_v<const T&, std::string_view>) return Arg{std::string(std::string_view(v))};
    else if constexpr (Describable<D>) return Arg{std::string(v.description())};
    else if constexpr (std::is_pointer_v<D>) return Arg{static_cast<const void*>(v)};
    else static_assert(sizeof(D) == 0, "type cannot be logged");
}

// Renders an os_log format with its arguments. Missing arguments show as "<missing>";
// "{private}" (and "{sensitive}") values show as "<private>"; a text argument longer than
// maxArgumentBytes is cut there and says how much was left out.
inline constexpr std::size_t maxArgumentBytes = 4096;
std::string render(const char* format, const std::vector<Arg>& args);

class Sink {
public:
    virtual ~Sink() = default;
    virtual void write(const Record& record) = 0;
};

// Registers a sink for every later record; returns a token that removes it when destroyed.
class SinkRegistration {
public:
    explicit SinkRegistration(std::shared_ptr<Sink> sink);
    ~SinkRegistration();
    SinkRegistration(const SinkRegistration&) = delete;
    SinkRegistration& operator=(const SinkRegistration&) = delete;

private:
    std::shared_ptr<Sink> sink_;
};

// The lowest level that reaches stderr and journald. As in the platform's log, Info and
// Debug stay out unless asked for: BLINKVISTA_LOG_LEVEL names the level (debug, info,
// default, error, fault), BLINKVISTA_LOG_DEBUG alone means debug. Captures always see
// every level.
void setMinimumLevel(Level level);
// A level by its name in any case ("info", "Default"); none for anything else.
std::optional<Level> levelNamed(std::string_view name);
// The level the variables ask for (either may be null); an unknown name gives the
// default level and says so in *complaint.
Level minimumLevelFor(const char* levelVariable, const char* debugVariable, std::string* complaint = nullptr);
void setStderrEnabled(bool enabled);
bool stderrEnabled();

// Collects records while alive; tests read them.
class Capture {
public:
    Capture();
    ~Capture();
    std::vector<Record> records() const;
    // True when some record's message contains the text.
    bool contains(std::string_view text) const;
    void clear();

private:
    struct Collector;
    std::shared_ptr<Collector> collector_;
    std::unique_ptr<SinkRegistration> registration_;
};

class Logger {
public:
    Logger(std::string subsystem, std::string category)
        : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    template <typename... A> void debug(Format f, const A&... a) const { emit(Level::debug, f.text, {makeArg(a)...}); }
    template <typename... A> void info(Format f, const A&... a) const { emit(Level::info, f.text, {makeArg(a)...}); }
    template <typename... A> void log(Format f, const A&... a) const { emit(Level::defaultLevel, f.text, {makeArg(a)...}); }
    template <typename... A> void notice(Format f, const A&... a) const { emit(Level::defaultLevel, f.text, {makeArg(a)...}); }
    template <typename... A> void error(Format f, const A&... a) const { emit(Level::error, f.text, {makeArg(a)...}); }
    template <typename... A> void fault(Format f, const A&... a) const { emit(Level::fault, f.text, {makeArg(a)...}); }

    // Logs at a level chosen at run time.
    template <typename... A> void log(Level level, Format f, const A&... a) const { emit(level, f.text, {makeArg(a)...}); }

private:
    void emit(Level level, const char* format, std::vector<Arg> args) const;

    std::string subsystem_;
    std::string category_;
};

}  // namespace oslog
