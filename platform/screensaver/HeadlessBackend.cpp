// Virtual displays: side by side from the origin, as the screens of one desktop, and
// the preview pane on its own.
#include "screensaver/DisplayBackend.h"

#include <fmt/format.h>

namespace ss {

namespace {

class HeadlessBackend : public DisplayBackend {
public:
    explicit HeadlessBackend(const HostOptions& options) : options_(options) {}

    std::vector<DisplaySlot> open() override {
        std::vector<DisplaySlot> slots;
        double x = 0;
        for (std::size_t i = 0; i < options_.displays.size(); ++i) {
            const auto& d = options_.displays[i];
            slots.push_back({fmt::format("display-{}", i), {x, 0, double(d.width), double(d.height)}, d.scale, false,
                             int(i), std::nullopt});
            x += d.width;
        }
        if (const auto& p = options_.preview)
            slots.push_back({"preview", {0, 0, double(p->width), double(p->height)}, p->scale, true,
                             int(options_.displays.size()), std::nullopt});
        return slots;
    }

private:
    HostOptions options_;
};

}  // namespace

std::unique_ptr<DisplayBackend> makeHeadlessBackend(const HostOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

}  // namespace ss
