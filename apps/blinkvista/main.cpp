// The host program: stands in for the system's screen-saver host. For now it tells its
// version and the saver's stored settings.
#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "foundation/Bundle.h"
#include "foundation/ProcessInfo.h"
#include "foundation/PropertyValue.h"
#include "foundation/ScreenSaverDefaults.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe on standard output must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    ns::setProcessArguments(argc, argv);

    auto bundle = ns::Bundle::main();
    const std::string moduleName = bundle->bundleIdentifier().value_or("eu.blinkvista.Blinkvista");
    std::string version = "Blinkvista " + qm::cfBundleShortVersionStringAndBundleVersionString(*bundle);
    if (auto date = qm::qmBuildDate(*bundle)) version += ", built " + *date;
    print(version);

    auto defaults = ss::ScreenSaverDefaults::forModuleWithName(moduleName);
    if (!defaults) {
        std::fprintf(stderr, "blinkvista: cannot open the settings of %s\n", moduleName.c_str());
        return 1;
    }
    const auto stored = defaults->persistentDomain(moduleName);
    print("Settings of " + moduleName + " (" + ns::UserDefaults::fileForDomain(moduleName).string() + "):");
    print(stored && !stored->empty() ? ns::PropertyValue(*stored).description() : "(none stored)");
    return 0;
}
