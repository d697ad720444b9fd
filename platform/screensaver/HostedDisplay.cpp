/*
 * Holds the process's one hosted display and turns a point on an X screen into a display number. A
 * mutex guards the stored value, which is handed out as a copy, so callers keep no reference past
 * the lock. displayIndexFor does not touch that state: it works from the monitor lists it is
 * given.
 */
#include "screensaver/HostedDisplay.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace ss {

namespace {
std::mutex hostedMutex;
std::optional<HostedDisplay> hosted;

// The screen's monitors with the main one first.
std::vector<MonitorArea> inDisplayOrder(std::vector<MonitorArea> monitors) {
    auto main = std::find_if(monitors.begin(), monitors.end(), [](const MonitorArea& m) { return m.primary; });
    if (main == monitors.end())
        main = std::find_if(monitors.begin(), monitors.end(), [](const MonitorArea& m) { return m.x == 0 && m.y == 0; });
    // Moves the main monitor to the front and keeps the others in order: A B C with C as the main
    // one becomes C A B.
    if (main != monitors.end()) std::rotate(monitors.begin(), main, main + 1);
    return monitors;
}

long long distanceSquared(const MonitorArea& m, int x, int y) {
    // Zero inside the monitor, whose far edge is exclusive: at x 0 and width 1920, 1919 gives 0
    // and 1920 gives 1.
    const long long dx = x < m.x ? m.x - x : (x >= m.x + m.width ? x - (m.x + m.width - 1) : 0);
    const long long dy = y < m.y ? m.y - y : (y >= m.y + m.height ? y - (m.y + m.height - 1) : 0);
    return dx * dx + dy * dy;
}
}  // namespace

std::optional<HostedDisplay> hostedDisplay() {
    std::lock_guard lock(hostedMutex);
    return hosted;
}

void setHostedDisplay(std::optional<HostedDisplay> display) {
    std::lock_guard lock(hostedMutex);
    hosted = std::move(display);
}

int displayIndexFor(const std::vector<std::vector<MonitorArea>>& screens, int screen, int x, int y) {
    int index = 0;
    for (int s = 0; s < screen && s < int(screens.size()); ++s) index += std::max<int>(1, int(screens[s].size()));
    if (screen < 0 || screen >= int(screens.size()) || screens[screen].empty()) return index;
    const auto ordered = inDisplayOrder(screens[screen]);
    std::size_t nearest = 0;
    long long best = LLONG_MAX;
    // On a tie the earlier monitor wins, so the main one beats a monitor that mirrors it.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        if (const long long d = distanceSquared(ordered[i], x, y); d < best) {
            best = d;
            nearest = i;
        }
    return index + int(nearest);
}

std::string xDisplayWithoutScreen(const std::string& name) {
    // The last colon counts, so dots in the host part survive: "my.host:1.0" gives "my.host:1".
    const auto colon = name.rfind(':');
    if (colon == std::string::npos) return name;
    const auto dot = name.find('.', colon);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace ss
