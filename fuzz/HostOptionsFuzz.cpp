// libFuzzer target: the host's command line. The bytes are the arguments, separated by
// NUL bytes; the first byte picks the environment (none, a display, an XScreenSaver
// window named by the first argument). Bad arguments are a HostOptionsError. The same
// text also goes to the key-script and display readers on their own.
#include "FuzzSupport.h"

#include "screensaver/HostOptions.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\0', start);
        arguments.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    ns::ProcessInfo::Environment environment;
    switch (data[0] % 3) {
        case 1: environment["DISPLAY"] = ":0"; break;
        case 2: environment["XSCREENSAVER_WINDOW"] = arguments.front(); break;
        default: break;
    }
    try {
        (void)ss::parseHostOptions(arguments, environment);
    } catch (const ss::HostOptionsError&) {
    }
    try {
        (void)ss::parseKeyScript(text);
    } catch (const ss::HostOptionsError&) {
    }
    (void)ss::parseDisplaySpec(text);
    return 0;
}
