/*
 * Turns an object's address into a short readable descriptor and logs that descriptor when the
 * object comes in or goes out. In debug mode both reports also maintain the list that
 * hasLivingClasses prints. SelfReferencingClass_LDC supplies a deliberate leak and reports itself
 * through the tracer slot, so a tracer must be assigned before make() for the leak to be recorded.
 */
#include "QuillmarkAll/os/logging/LokDoors.h"

#include "QuillmarkAll/os/console/Console.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

namespace qm {

std::string _doorDescriptor(const void* identity) {
    static constexpr std::array<const char*, 16> emojifyStrings = {"🤡", "🙈", "💝", "💟", "🐭", "🐥", "🐸", "🐬",
                                                                   "🐌", "🐝", "🌹", "🌻", "🍏", "🌍", "🏦", "🌌"};
    const std::size_t m = std::hash<const void*>{}(identity);
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(identity)));
    // Dividing by 16 skips the low four bits, which are zero for 16-byte-aligned addresses where
    // the hash is the address itself. A hash of 0x1230 gives 0x123 % 16 = 3, so 💟.
    return std::string(emojifyStrings[(m / 16) % 16]) + "-" + hex;
}

void LokDoors::doorIn(const std::string& descriptor, const std::optional<std::string>& info, const std::string& file,
                      const std::string& function, unsigned long line) {
    const std::string i = info ? *info + " " : "";
    logger.log(logType, "📥 📥 %s%s @%s.%lu %s", i, descriptor, file, line, function);
    if (debugMode) living_.push_back(descriptor);
}

void LokDoors::doorOut(const std::string& descriptor, const std::optional<std::string>& info, const std::string& file,
                       const std::string& function, unsigned long line) {
    std::string count;
    if (debugMode) {
        // Removes every equal entry, so an object reported in twice is gone after one doorOut, and
        // an unknown descriptor changes nothing. The count is taken afterwards and excludes the
        // leaving object.
        std::erase(living_, descriptor);
        count = " ->#" + std::to_string(living_.size());
    }
    const std::string i = info ? *info + " " : "";
    logger.log(logType, "📭 📭 %s%s%s @%s.%lu %s", i, descriptor, count, file, line, function);
}

bool LokDoors::hasLivingClasses() const {
    if (living_.empty()) {
        logger.log(logType, "💹 LDC: No living classes.");
        return false;
    }
    logger.log(logType, "💢 LDC: Found %ld living classes:", long(living_.size()));
    // Sorts a copy, because living_ keeps arrival order and this method is const. Descriptors made
    // by descriptorOf begin with the type name, so objects of one type are listed together.
    auto sorted = living_;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& d : sorted) logger.log(logType, "%s", d);
    return true;
}

std::shared_ptr<LokDoors>& LDC() {
    static std::shared_ptr<LokDoors> tracer;
    return tracer;
}

std::shared_ptr<SelfReferencingClass_LDC>& SelfReferencingClass_LDC::retainedPointer() {
    static std::shared_ptr<SelfReferencingClass_LDC> pointer;
    return pointer;
}

std::shared_ptr<SelfReferencingClass_LDC> SelfReferencingClass_LDC::make() {
    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<SelfReferencingClass_LDC> object(new SelfReferencingClass_LDC());
    object->block = [] {};
    printLine("🟦🟦🟦 SelfReferencingClass_LDC holds itself and will never go 🟦🟦🟦");
    if (auto& tracer = LDC())
        tracer->doorIn(LokDoors::descriptorOf(*object), std::nullopt, "Logger+Doors", "init()", 76);
    // The block keeps the object alive on purpose: it is the leak the tracer should find.
    object->block = [self = object] { printLine("self = " + self->description()); };
    // The copy captured in block keeps the object alive after the caller drops this pointer;
    // replacing block would release that copy.
    return object;
}

std::string SelfReferencingClass_LDC::description() const {
    return "SelfReferencingClass_LDC" + _doorDescriptor(this);
}

}  // namespace qm
