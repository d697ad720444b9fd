// Coordinator tests: a clean settings store, a small emoji-art folder so that texture
// bundles build quickly, and wrapper views placed in windows as the host places them.
#pragma once

#include "ZarpySaver/classes/SaverWrapperView.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/support/TestSupport.h"

#include "appkit/Window.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace savertest {

// Removes every key of the saver's own store and the host's requested mode.
void clearSaverStore();

// An emoji-art folder with one brand, NotoEmoji at 160, of a few images: copied from
// the prepared art when it is there, else drawn as coloured squares.
std::filesystem::path smallEmojiAssets(const bvtest::TempDir& dir);

// One display: its wrapper view in a window of the given size and backing scale.
struct Display {
    std::shared_ptr<saver::SaverWrapperView> view;
    std::shared_ptr<ns::Window> window;
};

// Makes the wrapper (which registers with the coordinator) and then moves it into its
// window, as the host does: every wrapper first, then every window.
std::vector<Display> makeDisplays(const std::shared_ptr<saver::SaversBrain>& brain,
                                  const std::vector<cg::Rect>& frames, double scale = 1);

// The mode codes of the displays' canvases, "" for a display without one.
std::vector<std::string> canvasCodes(const std::vector<Display>& displays);

}  // namespace savertest
