// Lifetime tracing: objects report coming in and going out as unified-log lines; in debug
// mode the tracer keeps the objects that came in and have not gone out. LDC is the one
// process-wide tracer slot, empty until someone assigns a tracer.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/OSLog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <typeinfo>
#include <vector>

namespace qm {

// One of sixteen emoji picked by the identity's hash, "-" and the address in hex.
std::string _doorDescriptor(const void* identity);

class LokDoors {
public:
    LokDoors(oslog::Logger logger, oslog::Level logType, bool debugMode)
        : logger(std::move(logger)), logType(logType), debugMode(debugMode) {}

    oslog::Logger logger;
    oslog::Level logType;
    bool debugMode;
    const std::vector<std::string>& livingClassDescriptions() const { return living_; }

    template <typename T>
    void doorIn(const T& object, const std::optional<std::string>& info = std::nullopt,
                std::source_location where = std::source_location::current()) {
        doorIn(descriptorOf(object), info, where.file_name(), where.function_name(), where.line());
    }
    template <typename T>
    void doorOut(const T& object, const std::optional<std::string>& info = std::nullopt,
                 std::source_location where = std::source_location::current()) {
        doorOut(descriptorOf(object), info, where.file_name(), where.function_name(), where.line());
    }
    void doorIn(const std::string& descriptor, const std::optional<std::string>& info, const std::string& file,
                const std::string& function, unsigned long line);
    void doorOut(const std::string& descriptor, const std::optional<std::string>& info, const std::string& file,
                 const std::string& function, unsigned long line);
    bool hasLivingClasses() const;

    // The object's dynamic type name followed by its door descriptor.
    template <typename T>
    static std::string descriptorOf(const T& object) {
        return shortTypeName(typeid(object)) + _doorDescriptor(static_cast<const void*>(&object));
    }

private:
    std::vector<std::string> living_;
};

// The process-wide tracer slot.
std::shared_ptr<LokDoors>& LDC();

// A test object that holds itself through its block, so it never goes out.
class SelfReferencingClass_LDC {
public:
    static std::shared_ptr<SelfReferencingClass_LDC> make();
    std::function<void()> block;
    static std::shared_ptr<SelfReferencingClass_LDC>& retainedPointer();
    std::string description() const;

private:
    SelfReferencingClass_LDC() = default;
};

}  // namespace qm
