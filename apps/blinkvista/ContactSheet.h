// The contact sheet of a run that wrote frames: one row per place (display-0, display-1,
// …, preview), each of up to `columns` of its frames spread evenly over the run, scaled
// into equal cells on grey. It lets one look at a whole headless run at a glance.
#pragma once

#include <filesystem>
#include <vector>

namespace blinkvista {

// False, with a line on standard error, when no frame could be read or the sheet could
// not be written.
bool writeContactSheet(const std::vector<std::filesystem::path>& frames, const std::filesystem::path& to,
                       int columns = 6);

}  // namespace blinkvista
