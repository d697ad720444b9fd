// libFuzzer target: any bytes as the first plane of a sprite map, read from its file
// as the saver's cache reads it, then every tile of every eid the plane names cut out.
// A plane with damaged image data or text properties is refused, never a crash.
#include "FuzzSupport.h"

#include "Emojis/SpriteMap.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (!fuzzing::pngSizesAreModest(bytes)) return 0;
    const auto plane = fuzzing::scratchFolder() / "MoFuzz_16.0.png";
    fuzzing::writeFile(plane, bytes);
    const auto map = emojis::SpriteMapPersistence::loadSpriteMap(plane);
    if (!map) return 0;
    (void)map->description();
    for (const auto& eid : map->eids()) {
        if (!map->contains(eid)) std::abort();
        (void)map->cgImageFor(eid);
    }
    return 0;
}
