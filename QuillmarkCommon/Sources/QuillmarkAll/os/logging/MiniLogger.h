// Two tiny named loggers with the same six level operations: MiniLogger prints to
// standard output, MiniOsLogger writes to the unified log under the subsystem of its
// name and the category "gnrl".
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/OSLog.h"

#include <string>
#include <string_view>
#include <typeinfo>

namespace qm {

class MiniLogger {
public:
    explicit MiniLogger(std::string name) : name(std::move(name)) {}
    // Named after the type, without namespaces.
    template <typename T>
    static MiniLogger of() { return MiniLogger(shortTypeName(typeid(T))); }

    std::string name;

    void erro(std::string_view text) const;
    void warn(std::string_view text) const;
    void succ(std::string_view text) const;
    void debu(std::string_view text) const;
    void info(std::string_view text) const;
    void plai(std::string_view text) const;
};

class MiniOsLogger {
public:
    explicit MiniOsLogger(std::string name) : name_(std::move(name)), l_(name_, "gnrl") {}
    template <typename T>
    static MiniOsLogger of() { return MiniOsLogger(shortTypeName(typeid(T))); }

    const std::string& name() const { return name_; }
    const oslog::Logger& l() const { return l_; }

    void erro(std::string_view text) const;
    void warn(std::string_view text) const;
    void succ(std::string_view text) const;
    void debu(std::string_view text) const;
    void info(std::string_view text) const;
    void plai(std::string_view text) const;

private:
    std::string name_;
    oslog::Logger l_;
};

}  // namespace qm
