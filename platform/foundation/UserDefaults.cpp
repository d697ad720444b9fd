/*
 * Keeps settings as one JSON file per domain and answers typed reads from them. Each UserDefaults
 * object holds a DomainStore for its own domain and, if asked to, one for the global domain;
 * stores for the same path are shared across the process, and with them the cached values, file
 * stamp and last write problem. A read loads the file again when its stamp has changed; object()
 * falls back from own domain to global domain to registered values. A change locks, loads the
 * disk's state, applies the edit and tries to write the whole file before it returns.
 */
#include "foundation/UserDefaults.h"

#include "foundation/DataFiles.h"
#include "foundation/FileStamp.h"
#include "foundation/OSLog.h"
#include "foundation/ProcessInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista.platform", "UserDefaults");
    return l;
}

// An open file descriptor that closes itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // The source is left with -1, so its destructor closes nothing and the descriptor has a single
    // owner.
    FileDescriptor(FileDescriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether closing worked (it can report a late write error).
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Settings files are small; anything larger is damage, not settings.
constexpr std::uint64_t settingsReadLimit = 64ull << 20;

// Turns a FileError into none plus its message in *error, which must not be null; other exceptions
// pass through.
std::optional<std::string> readAll(const std::filesystem::path& file, std::string* error) {
    try {
        return readString(file, settingsReadLimit);
    } catch (const FileError& e) {
        *error = e.code().message();
        return std::nullopt;
    }
}

// Renames without replacing what is already at the new name.
bool renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors lead to the link fallback. Any other, such as EEXIST, goes back to the
    // caller in errno, which keepBrokenFile reads to decide whether to try the next name.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    // For a moment the file has both names. If the old one cannot be removed, the new one is taken
    // away again, and errno is saved first because that second unlink may overwrite it.
    if (::unlink(from.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
}

// Makes a file name out of any process name: "My App" gives "My_App" and "..tool" gives "tool".
// Slashes become underscores, so the result cannot name another directory, and a name that is
// empty or all dots gets the fixed fallback.
std::string sanitizedDomainName(std::string name) {
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) c = '_';
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    return name.empty() ? std::string("blinkvista-process") : name;
}

}  // namespace

namespace detail {

// One domain's file, shared by every store object that opens it in this process.
class DomainStore {
public:
    using Dictionary = PropertyValue::Dictionary;

    // The lock is a separate hidden file, ".app.json.lock" for "app.json". A lock on the settings
    // file itself would follow that file when it is renamed or unlinked, and the next process
    // would lock a different one.
    explicit DomainStore(std::filesystem::path file)
        : file_(std::move(file)), lockFile_(file_.parent_path() / ("." + file_.filename().string() + ".lock")) {}

    // Gives one store per path text, so that all users of a domain in this process share one mutex
    // and one cache. The map is never freed, so stores stay usable while static objects are
    // destroyed at exit.
    static std::shared_ptr<DomainStore> forFile(const std::filesystem::path& file) {
        static std::mutex mutex;
        static auto* stores = new std::map<std::string, std::shared_ptr<DomainStore>>();  // for the process's life
        std::lock_guard lock(mutex);
        auto& slot = (*stores)[file.string()];
        if (!slot) slot = std::make_shared<DomainStore>(file);
        return slot;
    }

    // Returns a copy made under the mutex; a later reload replaces values_ and would leave a
    // reference dangling.
    std::optional<PropertyValue> get(const std::string& key) {
        std::lock_guard lock(mutex_);
        refreshLocked();
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }

    Dictionary all() {
        std::lock_guard lock(mutex_);
        refreshLocked();
        return values_;
    }

    bool exists() {
        std::lock_guard lock(mutex_);
        refreshLocked();
        return stamp_.exists;
    }

    bool healthy() {
        std::lock_guard lock(mutex_);
        refreshLocked();
        return !broken_;
    }

    // Changes the domain and writes it at once (see the header for the steps); false when
    // the change did not reach the disk (it then stays in this process's memory).
    bool change(const std::function<void(Dictionary&)>& apply) {
        // Held while apply runs. The mutex is not recursive, so apply must not call back into this
        // store.
        std::lock_guard lock(mutex_);
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        // Stays open until the function returns, so that loading, editing and writing happen under
        // one lock; closing the descriptor releases it.
        const FileDescriptor lockFd = lockedLockFile();
        const FileStamp before = FileStamp::of(file_);
        // Loaded from disk even if the cache looks current, since another process may have written
        // before the lock was obtained. Its edits to other keys then survive this write.
        Loaded fresh = load(before);
        // While changes do not reach the disk, each builds on the ones before it, so that
        // the process keeps them all and the next write that works stores them all.
        Dictionary values = problem_ ? values_ : std::move(fresh.values);
        apply(values);
        bool stored = true;
        // The order matters: a refused file is not moved aside either, and a broken one must be
        // out of the way before write() puts a new file under its name.
        if (auto refused = refusal()) stored = failed(*refused);
        if (stored && fresh.broken && before.exists && !keepBrokenFile()) {
            logger().error("☢️ Not writing over the broken settings file %{public}s; this process runs on its values in memory",
                           file_.string());
            problem_ = UserDefaults::WriteFailure{UserDefaults::WriteFailure::Kind::damaged, file_, {}};
            stored = false;
        }
        if (stored) stored = write(values);
        // The new values are kept even after a failure. Together with the stamp taken next, they
        // go on answering reads until the file changes on disk, and problem_ makes the next change
        // start from them.
        values_ = std::move(values);
        stamp_ = FileStamp::of(file_);
        loadedOnce_ = true;
        if (!stored) return false;
        problem_.reset();
        // The version just written counts as already logged.
        loggedStamp_ = stamp_;
        broken_ = false;
        return true;
    }

    std::optional<UserDefaults::WriteFailure> problem() {
        std::lock_guard lock(mutex_);
        return problem_;
    }

    // False when a file is still there.
    bool removeFile() {
        std::lock_guard lock(mutex_);
        const FileDescriptor lockFd = lockedLockFile();
        const FileStamp before = FileStamp::of(file_);
        bool removed = true;
        if (before.exists) {
            // A broken file is renamed instead of deleted, which frees the name just as well and
            // keeps its contents. A file that does not exist counts as removed.
            if (load(before).broken) {
                removed = keepBrokenFile();
            } else if (::unlink(file_.c_str()) != 0) {
                logger().error("☢️ Cannot remove settings file %{public}s: %{public}s", file_.string(), std::strerror(errno));
                removed = false;
            }
        }
        values_.clear();
        stamp_ = FileStamp::of(file_);
        broken_ = false;
        if (removed) problem_.reset();  // the disk holds what this process holds: nothing
        return removed;
    }

private:
    struct Loaded {
        Dictionary values;
        bool broken = false;
    };

    // The lock file, held exclusively. A link planted in its place is never followed (it
    // would create or lock its target): the change then goes ahead unlocked, as it does
    // when the lock cannot be had at all, with a line that says why.
    FileDescriptor lockedLockFile() {
        // O_CLOEXEC keeps a program started by this process from inheriting the descriptor and
        // holding the lock after it is closed here. With O_NOFOLLOW, a symbolic link in the last
        // path component fails with ELOOP.
        FileDescriptor fd(::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid() && errno == ELOOP) {
            logger().error("☢️ Settings lock %{public}s is a symbolic link; not following it, the settings are written "
                           "without the lock", lockFile_.string());
            return fd;
        }
        if (!fd.valid() || ::flock(fd.get(), LOCK_EX) != 0)
            logger().error("☢️ Cannot lock settings file %{public}s: %{public}s", lockFile_.string(), std::strerror(errno));
        return fd;
    }

    // Reads the file as it is now; problems are logged once per version of the file.
    Loaded load(const FileStamp& stamp) {
        Loaded loaded;
        if (!stamp.exists) return loaded;
        // Compared before loggedStamp_ is overwritten in the next line; the other way round
        // nothing would ever be logged.
        const bool log = !(stamp == loggedStamp_);
        loggedStamp_ = stamp;
        const std::string name = file_.string();
        std::string error;
        auto text = readAll(file_, &error);
        if (!text) {
            if (log) logger().error("☢️ Cannot read settings file %{public}s: %{public}s; its values read as empty", name, error);
            loaded.broken = true;
            return loaded;
        }
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& e) {
            if (log) logger().error("☢️ Settings file %{public}s is not valid JSON (%{public}s); its values read as empty", name, e.what());
            loaded.broken = true;
            return loaded;
        }
        if (!json.is_object()) {
            if (log) logger().error("☢️ Settings file %{public}s does not hold a JSON object; its values read as empty", name);
            loaded.broken = true;
            return loaded;
        }
        for (const auto& [key, value] : json.items()) {
            std::string problem;
            // One bad value does not discard the rest: the good ones are loaded, yet the file is
            // marked broken, so the next change moves the original aside before writing the good
            // ones back.
            if (auto v = PropertyValue::fromJson(value, &problem)) {
                loaded.values.emplace(key, std::move(*v));
            } else {
                // The key is the file's text: quoted as a value is, it cannot forge a line.
                if (log) logger().error("☢️ Settings file %{public}s: the value of %{public}s is %{public}s, not a settings value; it reads as empty", name, PropertyValue(key).description(), problem);
                loaded.broken = true;
            }
        }
        return loaded;
    }

    void refreshLocked() {
        // The stamp is taken before the file is read. If the file is replaced in between, the next
        // call sees a different stamp and loads again. loadedOnce_ forces the first load whatever
        // the default stamp compares equal to.
        const FileStamp now = FileStamp::of(file_);
        if (loadedOnce_ && now == stamp_) return;
        Loaded loaded = load(now);
        values_ = std::move(loaded.values);
        broken_ = loaded.broken;
        stamp_ = now;
        loadedOnce_ = true;
    }

    // Moves the broken file to the first free name of <file>.corrupt, <file>.corrupt.2, …;
    // an earlier copy is never replaced.
    bool keepBrokenFile() {
        std::filesystem::path corrupt;
        for (int n = 1; n <= 1000; ++n) {
            corrupt = file_;
            corrupt += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
            if (renameWithoutReplacing(file_, corrupt)) {
                logger().error("☢️ Kept the broken settings file as %{public}s", corrupt.string());
                return true;
            }
            // Only a taken name is worth another try; any other error would meet the next name
            // too. The loop ends after .corrupt.1000, and errno still holds the last cause for the
            // log line.
            if (errno != EEXIST) break;
        }
        logger().error("☢️ Cannot keep the broken settings file as %{public}s: %{public}s", corrupt.string(), std::strerror(errno));
        return false;
    }

    // Why the file may not be replaced, when it is there and its user may not write it.
    // Root may write any file, but one that grants nobody writing was meant to stay.
    std::optional<std::error_code> refusal() const {
        // A missing file is no refusal, since there is nothing to protect. The mode test catches
        // what access() lets root do: 0444 & 0222 is 0, so such a file is refused even to root.
        struct stat info {};
        if (::stat(file_.c_str(), &info) != 0) return std::nullopt;
        if (::access(file_.c_str(), W_OK) != 0) return std::error_code(errno, std::generic_category());
        if ((info.st_mode & 0222) == 0) return std::make_error_code(std::errc::permission_denied);
        return std::nullopt;
    }

    bool write(const Dictionary& values) {
        // The file's own mode stays; a new file is the user's alone.
        mode_t mode = 0600;
        // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644. After
        // keepBrokenFile has moved the old file away, stat fails and the new file gets 0600.
        if (struct stat info {}; ::stat(file_.c_str(), &info) == 0 && S_ISREG(info.st_mode)) mode = info.st_mode & 07777;
        nlohmann::json json = nlohmann::json::object();
        for (const auto& [key, value] : values) json[key] = value.toJson();
        // With the replace handler, invalid UTF-8 in a string becomes U+FFFD. The default handler
        // would throw a JSON exception, which the catch below does not take.
        const std::string text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        try {
            AtomicFile out(file_, mode);
            // Not the umask's mode: the old file's.
            if (::fchmod(out.descriptor(), mode) != 0) throw FileError("written", file_, std::error_code(errno, std::generic_category()));
            out.append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
            out.commit();
        } catch (const FileError& e) {
            return failed(e.code());
        }
        return true;
    }

    // Logs and records the cause, and returns false so that callers can pass the result straight
    // on. The record stays until a change is stored or the file is removed.
    bool failed(const std::error_code& cause) {
        logger().error("☢️ Cannot write settings file %{public}s: %{public}s", file_.string(), cause.message());
        problem_ = UserDefaults::WriteFailure{UserDefaults::WriteFailure::Kind::cannotWrite, file_, cause.message()};
        return false;
    }

    const std::filesystem::path file_;
    const std::filesystem::path lockFile_;
    std::mutex mutex_;
    Dictionary values_;
    FileStamp stamp_;
    FileStamp loggedStamp_;
    bool loadedOnce_ = false;
    bool broken_ = false;
    std::optional<UserDefaults::WriteFailure> problem_;
};

}  // namespace detail

// Without slashes or a leading dot, a name can neither leave the settings directory nor make a
// hidden file. At 200 characters, the longest name keepBrokenFile builds, ending in
// ".json.corrupt.1000", has 218 bytes, below the usual limit of 255.
bool UserDefaults::isValidDomainName(std::string_view name) {
    if (name.empty() || name.size() > 200 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

// Takes only absolute paths from the environment; a relative one would make the location depend on
// the working directory. An unusable HOME falls back to the user database and then to /tmp. The
// environment is read at each call, but an existing object keeps the store it was built with.
std::filesystem::path UserDefaults::directory() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
        }
        base = std::filesystem::path(home) / ".config";
    }
    return base / "blinkvista";
}

std::filesystem::path UserDefaults::fileForDomain(const std::string& name) { return directory() / (name + ".json"); }

// The later initializers read name_, because the parameter has been moved from, so name_ must be
// declared before them in the class. The global domain gets no second store of itself, which would
// only repeat the same lookup.
UserDefaults::UserDefaults(std::string name, Search search)
    : name_(std::move(name)),
      store_(detail::DomainStore::forFile(fileForDomain(name_))),
      global_(search == Search::withGlobalDomain && name_ != globalDomain ? detail::DomainStore::forFile(fileForDomain(globalDomain)) : nullptr),
      useRegistered_(search == Search::withGlobalDomain) {}

UserDefaults::~UserDefaults() = default;

namespace {
// Gives make_shared and the static in standard() a constructor they can call; it adds no state.
struct MadeDefaults : UserDefaults {
    MadeDefaults(std::string name, Search search) : UserDefaults(std::move(name), search) {}
};
}  // namespace

UserDefaults& UserDefaults::standard() {
    static MadeDefaults standard(sanitizedDomainName(ProcessInfo::processInfo().processName()), Search::withGlobalDomain);
    return standard;
}

// Gives null for an invalid name and for the global domain, which domain() does open.
std::shared_ptr<UserDefaults> UserDefaults::suite(const std::string& name) {
    if (!isValidDomainName(name) || name == globalDomain) return nullptr;
    return std::make_shared<MadeDefaults>(name, Search::withGlobalDomain);
}

std::shared_ptr<UserDefaults> UserDefaults::domain(const std::string& name) {
    if (!isValidDomainName(name)) return nullptr;
    return std::make_shared<MadeDefaults>(name, Search::ownDomainOnly);
}

// The first place that holds the key wins, whatever the kind of its value. A string in the own
// domain thus hides an array under the same key in the global one, and array() then returns none.
std::optional<PropertyValue> UserDefaults::object(const std::string& key) const {
    if (auto v = store_->get(key)) return v;
    if (global_)
        if (auto v = global_->get(key)) return v;
    if (useRegistered_) {
        std::lock_guard lock(registeredMutex_);
        if (auto it = registered_.find(key); it != registered_.end()) return it->second;
    }
    return std::nullopt;
}

bool UserDefaults::set(const PropertyValue& value, const std::string& key) {
    return store_->change([&](Dictionary& d) { d.insert_or_assign(key, value); });
}

// Removes from the own domain only, so a global or registered value for the key shows through
// afterwards.
bool UserDefaults::removeObject(const std::string& key) {
    // Removing what is not there leaves the file alone.
    if (!store_->get(key)) return true;
    return store_->change([&](Dictionary& d) { d.erase(key); });
}

namespace {

// NSString's numeric readings: leading blanks, a sign, digits; 0 when none.
std::int64_t leadingInteger(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        const int digit = s[i] - '0';
        // Tests before multiplying, because signed overflow is undefined. At 922337203685477580 a
        // further 7 still fits and gives INT64_MAX; an 8 lowers the bound to 922337203685477579
        // and the result is clamped. INT64_MIN is reached through the same clamp.
        if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Reads the number at the start and ignores what follows: "3.5 px" gives 3.5. When strtod consumes
// nothing, end stays at the start and the result is 0.
double leadingDouble(const std::string& s) {
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? 0.0 : d;
}

// Skips blanks, one sign and zeros, then judges the next character alone: " +007" is true because
// of the 7, "000" runs out and is false, and "no" is false.
bool stringBool(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    return i < s.size() && std::strchr("YyTt123456789", s[i]) != nullptr;
}

}  // namespace

// Numbers are turned into text, while arrays, dictionaries and data give none. The dereference
// below relies on boolean and integer values having an integer reading.
std::optional<std::string> UserDefaults::string(const std::string& key) const {
    auto v = object(key);
    if (!v) return std::nullopt;
    if (auto s = v->string()) return *s;
    switch (v->kind()) {
        case PropertyValue::Kind::boolean:
        case PropertyValue::Kind::integer: return std::to_string(*v->integerValue());
        case PropertyValue::Kind::real: return v->description();
        default: return std::nullopt;
    }
}

std::optional<UserDefaults::Array> UserDefaults::array(const std::string& key) const {
    auto v = object(key);
    if (v && v->array()) return *v->array();
    return std::nullopt;
}

std::optional<UserDefaults::Dictionary> UserDefaults::dictionary(const std::string& key) const {
    auto v = object(key);
    if (v && v->dictionary()) return *v->dictionary();
    return std::nullopt;
}

std::optional<Data> UserDefaults::data(const std::string& key) const {
    auto v = object(key);
    if (v && v->data()) return *v->data();
    return std::nullopt;
}

// Strings are parsed here, other kinds convert themselves; a missing key and a value without an
// integer reading both give 0, so a caller cannot tell them from a stored 0.
std::int64_t UserDefaults::integer(const std::string& key) const {
    auto v = object(key);
    if (!v) return 0;
    if (auto s = v->string()) return leadingInteger(*s);
    return v->integerValue().value_or(0);
}

double UserDefaults::doubleValue(const std::string& key) const {
    auto v = object(key);
    if (!v) return 0;
    if (auto s = v->string()) return leadingDouble(*s);
    return v->doubleValue().value_or(0);
}

float UserDefaults::floatValue(const std::string& key) const {
    auto v = object(key);
    if (!v) return 0;
    // Goes through a PropertyValue so that a number in text is narrowed to float by the same rule
    // as a stored one.
    if (auto s = v->string()) return PropertyValue(leadingDouble(*s)).floatValue().value_or(0);
    return v->floatValue().value_or(0);
}

bool UserDefaults::boolValue(const std::string& key) const {
    auto v = object(key);
    if (!v) return false;
    if (auto s = v->string()) return stringBool(*s);
    return v->boolValue().value_or(false);
}

// Merges into what is registered already, with the newer value winning for a repeated key. Nothing
// is written to disk, and an object made by domain() does not consult these values.
void UserDefaults::registerDefaults(const Dictionary& defaults) {
    std::lock_guard lock(registeredMutex_);
    for (const auto& [k, v] : defaults) registered_.insert_or_assign(k, v);
}

// Fills in the reverse of object()'s search order, so that stronger places overwrite weaker ones:
// a key with 1 registered, 2 global and 3 in the own domain ends as 3. all() returns copies, so
// moving values out of them leaves the stores intact.
UserDefaults::Dictionary UserDefaults::dictionaryRepresentation() const {
    Dictionary out;
    if (useRegistered_) {
        std::lock_guard lock(registeredMutex_);
        out = registered_;
    }
    if (global_)
        for (auto& [k, v] : global_->all()) out.insert_or_assign(k, std::move(v));
    for (auto& [k, v] : store_->all()) out.insert_or_assign(k, std::move(v));
    return out;
}

// A domain without a file gives none, while a file holding an empty object gives an empty
// dictionary.
std::optional<UserDefaults::Dictionary> UserDefaults::persistentDomain(const std::string& name) const {
    if (!isValidDomainName(name)) return std::nullopt;
    auto store = detail::DomainStore::forFile(fileForDomain(name));
    if (!store->exists()) return std::nullopt;
    return store->all();
}

// Replaces the whole domain, so keys absent from values disappear. It still goes through change(),
// so a broken file is kept aside first.
bool UserDefaults::setPersistentDomain(const Dictionary& values, const std::string& name) {
    if (!isValidDomainName(name)) return false;
    return detail::DomainStore::forFile(fileForDomain(name))->change([&](Dictionary& d) { d = values; });
}

bool UserDefaults::removePersistentDomain(const std::string& name) {
    if (!isValidDomainName(name)) return false;
    return detail::DomainStore::forFile(fileForDomain(name))->removeFile();
}

// Writes nothing, as each change already tried to. It loads files whose stamp has changed and
// reports on the own domain only; a broken global file does not affect the result.
bool UserDefaults::synchronize() {
    if (global_) (void)global_->healthy();
    return store_->healthy();
}

std::string UserDefaults::WriteFailure::description() const {
    if (kind == Kind::damaged) return "the settings file " + file.string() + " is damaged and cannot be moved aside";
    return "cannot write " + file.string() + " (" + cause + ")";
}

// Covers the own domain's store only, including failures met through other objects that share it.
std::optional<UserDefaults::WriteFailure> UserDefaults::writeFailure() const { return store_->problem(); }

std::optional<std::string> UserDefaults::writeProblem() const {
    auto failure = writeFailure();
    if (!failure) return std::nullopt;
    return failure->description();
}

}  // namespace ns
