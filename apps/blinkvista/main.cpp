// The host program: stands in for the system's screen-saver host. It tells its version
// and the saver's stored settings, and runs the saver's principal class on headless
// displays, in X11 windows or as an XScreenSaver hack (see --help).
#include "AboutRun.h"
#include "ConfigureRun.h"
#include "ContactSheet.h"
#include "SaverHelp.h"

#include "ZarpySaver/classes/BlinkvistaPrincipalClass.h"
#include "ZarpySaver/saverOnlyClasses/SharedModeFile.h"

#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "appkit/ShaderDiskCache.h"
#include "appkit/XConnectionLoss.h"
#include "foundation/Bundle.h"
#include "foundation/OSLog.h"
#include "foundation/ProcessInfo.h"
#include "foundation/PropertyValue.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/Metal.h"
#include "metal/detail/GpuContext.h"
#include "screensaver/Host.h"
#include "screensaver/HostOptions.h"
#include "screensaver/PrincipalClass.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Host");
    return l;
}

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    ns::startProgram(argc, argv);

    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const auto environment = ns::ProcessInfo::processInfo().environment();
    ss::HostOptions options;
    try {
        options = ss::parseHostOptions(arguments, environment);
    } catch (const ss::HostOptionsError& e) {
        std::fprintf(stderr, "blinkvista: %s\nTry blinkvista --help.\n", e.what());
        return 2;
    }
    if (options.help) {
        print(ss::hostUsage("blinkvista") + "\n" + blinkvista::modesAndKeysHelp());
        return 0;
    }
    if (options.mode)
        if (auto complaint = blinkvista::unknownModeMessage(*options.mode)) {
            std::fprintf(stderr, "blinkvista: %s\nTry blinkvista --help.\n", complaint->c_str());
            return 2;
        }

    auto bundle = ns::Bundle::main();
    // Without its manifest the program knows neither its name nor its version. A missing
    // or unreadable one has been said already; one that lacks either is said here.
    for (const char* key : {"CFBundleIdentifier", "CFBundleShortVersionString"}) {
        const auto* value = bundle->objectForInfoDictionaryKey(key);
        if (value && value->is_string() && !value->get<std::string>().empty()) continue;
        if (!bundle->infoDictionary().empty())
            logger().error("☢️ The program's resources are damaged: Info.json in %{public}s has no %{public}s",
                           bundle->bundlePath().string(), key);
        return 1;
    }
    const std::string moduleName = bundle->bundleIdentifier().value_or("eu.blinkvista.Blinkvista");
    std::string version = "Blinkvista " + qm::cfBundleShortVersionStringAndBundleVersionString(*bundle);
    if (auto date = qm::qmBuildDate(*bundle)) version += ", built " + *date;
    print(version);
    if (options.version) return 0;
    // Before any thread starts: GTK's windows and the GPU thread read the environment.
    ns::ShaderDiskCache::prepare();
    if (options.about) return blinkvista::runAbout(options);
    if (options.configure) {
        const int status = blinkvista::runConfigure(options);
        if (auto device = mtl::createSystemDefaultDevice()) device->gpuShared()->stop();
        return status;
    }

    // Without any option, and outside XScreenSaver, the program reports instead of running.
    const bool report = options.printSettings || (arguments.empty() && !environment.count("XSCREENSAVER_WINDOW"));
    if (report) {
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

    // The other displays' processes must not follow a mode that nobody shows any more,
    // also when the X server goes away under the run.
    ns::XConnectionLoss::setLastWork([] { saver::SharedModeFile::withdrawPublished(); });
    saver::BlinkvistaPrincipalClass::registerWithHost();
    ss::Host host(options);
    host.frameCapture = saver::BlinkvistaPrincipalClass::hostFrameCapture;
    const int status = host.run();
    // The other displays' processes must not follow a mode that nobody shows any more.
    saver::SharedModeFile::withdrawPublished();
    if (status == 0 && options.outDir && !host.writtenFiles().empty())
        blinkvista::writeContactSheet(host.writtenFiles(), *options.outDir / "contact-sheet.png");
    // The GPU thread must end before the GL driver's own statics go at exit, or the
    // driver tears down under it.
    if (auto device = mtl::createSystemDefaultDevice()) device->gpuShared()->stop();
    // Killed, the program ends by the signal once it has cleaned up, so that whoever
    // started it (XScreenSaver's daemon) sees the ordinary end of a hack.
    if (const int signal = host.endingSignal()) {
        std::fflush(stdout);
        std::fflush(stderr);
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    return status;
}
