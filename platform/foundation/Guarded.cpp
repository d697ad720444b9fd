#include "foundation/Guarded.h"

#include "foundation/OSLog.h"

#include <cstdio>
#include <exception>

namespace ns::detail {

void logEscapedException(const oslog::Logger& log, std::string_view callback) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            log.fault("☢️ %{public}s failed: %{public}s", callback, e.what());
        } catch (...) {
            log.fault("☢️ %{public}s failed with an exception that is no std::exception", callback);
        }
    } catch (...) {
        // The log itself failed, most likely for want of memory: stderr needs none.
        std::fputs("☢️ A callback failed, and so did its log line\n", stderr);
    }
}

}  // namespace ns::detail
