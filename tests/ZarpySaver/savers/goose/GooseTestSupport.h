// Goose canvases on the test GPU over the real emoji catalogue: brands whose images are
// flat colour squares of chosen catalogue emoji, numbered by the texture manager's
// common list or by their own sorted list (so that two brands number differently).
#pragma once

#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiManagers.h"
#include "coregraphics/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace saver::goosetest {

// The embedded catalogue, decoded once.
std::shared_ptr<const emojis::EmojiInfoManager> catalogue();

emojis::EmojiIdentifier eid(std::initializer_list<std::uint32_t> scalars);

struct TestBrand {
    std::string name;
    std::vector<emojis::EmojiIdentifier> eids;
    // Numbered by its own sorted identifiers instead of the common list.
    bool ownNumbering = false;
};

// The type manager lists the brands in the given order, the first being the default.
emojis::EmojiManagers makeGooseManagers(const std::vector<TestBrand>& brands,
                                        const std::vector<emojis::EmojiIdentifier>& commonEids);

std::shared_ptr<GooseCanvasView> makeGooseCanvas(const emojis::EmojiManagers& managers,
                                                 std::shared_ptr<GooseAnimator> animator, int width, int height,
                                                 const std::string& brand);

// Draws one frame and waits until the GPU has drawn it.
cg::ImagePtr drawFrame(MetalCanvasView& canvas);

// Records 0..<count of the object buffer the last frame wrote.
std::vector<DuuseInstanceVaryables> lastRecords(const GooseCanvasView& canvas, std::size_t count);

}  // namespace saver::goosetest
