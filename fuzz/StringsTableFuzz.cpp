// libFuzzer target: any bytes as a ".strings" table (UTF-8, or UTF-16 with a byte-order
// mark). A broken table keeps what came before the fault; nothing may crash.
#include "FuzzSupport.h"

#include "foundation/StringsTable.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto table = ns::parseStringsTable(bytes);
    // A sound table has no problem to report, a problem no entries past it: at most as
    // many entries as the input has quotes or words.
    if (table.entries.size() > size) std::abort();
    return 0;
}
