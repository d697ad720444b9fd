// The host program: stands in for the system's screen-saver host. It tells its version
// and the saver's stored settings, and runs the saver's principal class on headless
// displays, in X11 windows or as an XScreenSaver hack (see --help).
#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "foundation/Bundle.h"
#include "foundation/ProcessInfo.h"
#include "foundation/PropertyValue.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/Metal.h"
#include "metal/detail/GpuContext.h"
#include "metal/mtk/View.h"
#include "screensaver/Host.h"
#include "screensaver/HostOptions.h"
#include "screensaver/PrincipalClass.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Until the saver's own principal class is registered, the host runs this one: each
// display is cleared to a colour that slowly turns through the hues.
class ColourCycle : public mtk::ViewDelegate {
public:
    explicit ColourCycle(std::shared_ptr<mtl::CommandQueue> queue, double phase)
        : queue_(std::move(queue)), phase_(phase) {}
    void drawInMTKView(mtk::View& view) override {
        auto pass = view.currentRenderPassDescriptor();
        if (!pass) return;
        const double t = phase_ + 0.01 * double(frame_++);
        auto wave = [&](double shift) { return 0.5 + 0.5 * std::sin(t + shift); };
        pass->colorAttachments[0].clearColor = {wave(0), wave(2.094), wave(4.189), 1};
        auto commands = queue_->makeCommandBuffer();
        commands->makeRenderCommandEncoder(*pass)->endEncoding();
        commands->present(view.currentDrawable());
        commands->commit();
    }
    void drawableSizeWillChange(mtk::View&, cg::Size) override {}

private:
    std::shared_ptr<mtl::CommandQueue> queue_;
    double phase_;
    long frame_ = 0;
};

class ColourCycleView : public ss::ScreenSaverView {
public:
    using ss::ScreenSaverView::ScreenSaverView;

    bool acceptsFirstResponder() const override { return true; }
    void viewWillMoveToWindow(const std::shared_ptr<ns::Window>& window) override {
        static const auto device = mtl::createSystemDefaultDevice();
        if (!window || metal_ || !device) return;
        metal_ = mtk::View::make(bounds(), device);
        metal_->autoresizingMask = ns::AutoresizingMask::width | ns::AutoresizingMask::height;
        metal_->setPaused(true);
        cycle_ = std::make_shared<ColourCycle>(device->makeCommandQueue(), isPreview() ? 3.0 : 0.0);
        metal_->setDelegate(cycle_);
        addSubview(metal_);
    }
    void startAnimation() override {
        ss::ScreenSaverView::startAnimation();
        if (metal_) metal_->setPaused(false);
    }
    void stopAnimation() override {
        ss::ScreenSaverView::stopAnimation();
        if (metal_) metal_->setPaused(true);
    }

private:
    std::shared_ptr<mtk::View> metal_;
    std::shared_ptr<ColourCycle> cycle_;
};

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe on standard output must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    ns::setProcessArguments(argc, argv);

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
        print(ss::hostUsage("blinkvista"));
        return 0;
    }

    auto bundle = ns::Bundle::main();
    const std::string moduleName = bundle->bundleIdentifier().value_or("eu.blinkvista.Blinkvista");
    std::string version = "Blinkvista " + qm::cfBundleShortVersionStringAndBundleVersionString(*bundle);
    if (auto date = qm::qmBuildDate(*bundle)) version += ", built " + *date;
    print(version);
    if (options.version) return 0;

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

    if (!ss::principalClass(ss::principalClassName))
        ss::registerPrincipalClass(ss::principalClassName, [](cg::Rect frame, bool isPreview) {
            return std::make_shared<ColourCycleView>(frame, isPreview);
        });
    ss::Host host(options);
    const int status = host.run();
    // The GPU thread must end before the GL driver's own statics go at exit, or the
    // driver tears down under it.
    if (auto device = mtl::createSystemDefaultDevice()) device->gpuShared()->stop();
    return status;
}
