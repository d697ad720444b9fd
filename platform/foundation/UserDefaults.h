// Stand-in for NSUserDefaults: typed values (see PropertyValue) in domains, one JSON file
// per domain under $XDG_CONFIG_HOME/blinkvista/<domain>.json. Every change is written at
// once: under a lock file the current file is read again (so other processes' changes
// survive), changed, written to a temporary file, flushed to disk and renamed over the old
// one. Reads notice when another process replaced the file.
// A file that is not valid JSON, or values of no settings kind, read as empty with one log
// line naming the file; the file stays untouched until a value is written, and then the
// broken file is kept beside it as <domain>.json.corrupt (or .corrupt.2, … when that name
// is taken). A broken file that cannot be moved aside is never written over: the change
// then stays in memory, as does one that cannot be written; later changes build on it
// and the first write that works stores them all. Files above 64 MiB, FIFOs and devices
// count as broken. A file that grants no writing is never replaced either (root could,
// but the file was meant to stay as it is); a rewrite keeps the file's mode.
// The search list: the store's own domain, then (for the standard store and suites) the
// global domain "NSGlobalDomain", then the registered defaults.
// Not covered: the argument domain, key-value observation, managed or cloud settings.
#pragma once

#include "foundation/PropertyValue.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

namespace detail { class DomainStore; }

class UserDefaults {
public:
    using Array = PropertyValue::Array;
    using Dictionary = PropertyValue::Dictionary;

    static constexpr const char* globalDomain = "NSGlobalDomain";

    // The process's own store; its domain is the program's name.
    static UserDefaults& standard();
    // A named store that also sees the global domain; none for an invalid name and for the
    // global domain itself (as the platform refuses both).
    static std::shared_ptr<UserDefaults> suite(const std::string& name);
    // Exactly one domain, without the global domain or registered defaults (the global
    // domain itself may be opened this way); none for an invalid name.
    static std::shared_ptr<UserDefaults> domain(const std::string& name);

    // Names are letters, digits, ".", "_" and "-", not starting with "." (they become file names).
    static bool isValidDomainName(std::string_view name);
    // $XDG_CONFIG_HOME/blinkvista (or ~/.config/blinkvista).
    static std::filesystem::path directory();
    static std::filesystem::path fileForDomain(const std::string& name);

    virtual ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    const std::string& domainName() const { return name_; }

    std::optional<PropertyValue> object(const std::string& key) const;
    // Both give false when the change did not reach the disk (it still shows in this
    // process); the platform's callers may ignore that.
    bool set(const PropertyValue& value, const std::string& key);
    bool removeObject(const std::string& key);

    // The platform's typed reads.
    // A string, or a number as its text.
    std::optional<std::string> string(const std::string& key) const;
    std::optional<Array> array(const std::string& key) const;
    std::optional<Dictionary> dictionary(const std::string& key) const;
    std::optional<Data> data(const std::string& key) const;
    // 0 (false) when absent or not readable as a number; strings "YES"/"true"/digits also count.
    std::int64_t integer(const std::string& key) const;
    double doubleValue(const std::string& key) const;
    float floatValue(const std::string& key) const;
    bool boolValue(const std::string& key) const;

    // Defaults that apply while nothing is stored; not persisted, per store object.
    void registerDefaults(const Dictionary& defaults);
    // Every key of the search list with the value that a read would give.
    Dictionary dictionaryRepresentation() const;

    std::optional<Dictionary> persistentDomain(const std::string& name) const;
    // False when nothing was stored or removed (also for an invalid name).
    bool setPersistentDomain(const Dictionary& values, const std::string& name);
    bool removePersistentDomain(const std::string& name);

    // Re-reads the files when they changed on disk. Writes happen at once, so this only
    // reports whether the store's file is in order.
    bool synchronize();
    // Why a change did not reach the disk: which file, and the system's cause.
    struct WriteFailure {
        enum class Kind { cannotWrite, damaged };
        Kind kind = Kind::cannotWrite;
        std::filesystem::path file;
        std::string cause;  // the system's message; empty for a damaged file
        // The English text: "cannot write <file> (<cause>)" or "the settings file <file> is
        // damaged and cannot be moved aside".
        std::string description() const;
        bool operator==(const WriteFailure&) const = default;
    };
    // Why the latest change of the store's own domain did not reach the disk (in this
    // process), for telling the user; none once a change did.
    std::optional<WriteFailure> writeFailure() const;
    // The same as its English text.
    std::optional<std::string> writeProblem() const;

protected:
    enum class Search { ownDomainOnly, withGlobalDomain };
    UserDefaults(std::string name, Search search);

private:
    std::string name_;
    std::shared_ptr<detail::DomainStore> store_;
    std::shared_ptr<detail::DomainStore> global_;
    mutable std::mutex registeredMutex_;
    Dictionary registered_;
    bool useRegistered_;
};

}  // namespace ns
