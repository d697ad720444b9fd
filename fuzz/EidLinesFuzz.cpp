// libFuzzer target: any bytes as the eid lines of a cache text file. What is read and can
// be cached writes again and reads back as itself.
#include "FuzzSupport.h"

#include "Emojis/MetalManager.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto [eids, missing] = emojis::MetalManager::parseEidLines(text);
    std::erase_if(eids, [](const auto& eid) { return !emojis::MetalManager::isCacheableEid(eid); });
    std::erase_if(missing, [](const auto& eid) { return !emojis::MetalManager::isCacheableEid(eid); });
    const auto written = emojis::MetalManager::eidLines(eids, missing);
    const auto [eidsAgain, missingAgain] = emojis::MetalManager::parseEidLines(written);
    if (eidsAgain != eids || missingAgain != missing) std::abort();
    return 0;
}
