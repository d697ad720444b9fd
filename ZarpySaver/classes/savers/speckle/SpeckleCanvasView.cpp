/*
 * Runs a lap clock and leaves the drawing of specks to a renderer. The emojis-per-second value is
 * split in two: timingFor turns it into the frame rate, the constructor into the specks per draw.
 * easel_shouldDraw tells scene from pause by the clock and moves the provider, which the renderer
 * shares, to its next sack at each new lap; easel_draw passes on the texture and the current
 * mirroring.
 */
#include "ZarpySaver/classes/savers/speckle/SpeckleCanvasView.h"

#include "Emojis/MetalManager.h"

#include "foundation/Fatal.h"
#include "metal/Metal.h"

#include <algorithm>

namespace saver {

namespace {

std::int64_t checkedEmojisPerSecond(EmojisPerSecond eps) {
    const std::int64_t e = eps.value;
    qm::precondition(e > 0, "Emojis per second must be positive");
    // Below 60 the remainder is the rate itself, so it must divide 60: 20 passes, 45 stops the
    // process.
    const std::int64_t rest = e % 60;
    // Either a multiple of 60, or 60 is a multiple of the remainder.
    qm::precondition(rest == 0 || 60 % rest == 0, "Emojis per second must fit 60 ticks a second");
    return e;
}

}  // namespace

SaverTiming SpeckleCanvasView::timingFor(EmojisPerSecond emojisPerSecond) {
    const std::int64_t e = checkedEmojisPerSecond(emojisPerSecond);
    const std::int64_t fps = std::min<std::int64_t>(e, 60);
    qm::precondition(fps > 0 && 60 % fps == 0, "The speckle frame rate must divide 60");
    return SaverTiming(fps, 1);
}

SpeckleCanvasView::SpeckleCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                     emojis::EmojiManagers emojiManagers, Settings settings,
                                     std::shared_ptr<EmojiProvider> provider, cg::Float backingScale)
    : EaselCanvasView(frame, canvasViewType, std::move(saverCode), std::move(emojiManagers), std::nullopt,
                      timingFor(settings.emojisPerSecond), settings.brand, provider, backingScale),
      settings12(std::move(settings)),
      provider(std::move(provider)) {
    qm::precondition(mtkView != nullptr && mtkView->device() != nullptr, "No Metal view or device for Speckle");
    // The parameters provider and emojiManagers were moved from in the initialisers, so the body
    // has to reach the members through this.
    qm::precondition(this->provider != nullptr, "No emoji provider for Speckle");
    const std::int64_t e = settings12.emojisPerSecond.value;
    SpeckleRenderer::Settings rs;
    rs.instancesPerDraw = e < 60 ? 1 : e / 60;
    rs.randomRotationDegrees = float(settings12.randomRotationDegrees);
    rs.sizeDistribution = settings12.sizeDistribution;
    rs.overscanScale = settings12.overscanScale;
    speckleRenderer = std::make_shared<SpeckleRenderer>(mtkView->device(), this->emojiManagers.metalManager()->config().library,
                                                        3, rs, zarpySaverBackgroundColor, this->provider);
    clockMilliseconds = [factor = mach_factor] { return double(machAbsoluteTime()) * factor; };
}

bool SpeckleCanvasView::easel_shouldDraw(std::int64_t, bool initial) {
    const double now = clockMilliseconds();
    if (initial) lapStartTime = now;
    const double lap = (settings12.sceneDurationInSeconds + settings12.pauseBetweenScenesInSeconds) * 1000;
    // With a scene of 10 s and a pause of 5 s, a call at 12 s draws nothing and the first call
    // after 15 s starts a lap. The lap begins at now, so a long gap between calls advances one
    // sack, not several.
    if (now - lapStartTime > lap) {
        lapStartTime = now;
        provider->advanceToNextSack();
    }
    return now - lapStartTime <= settings12.sceneDurationInSeconds * 1000;
}

void SpeckleCanvasView::easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer,
                                   std::int64_t frameNumber, bool initial) {
    qm::precondition(frameNumber >= 0, "A frame number must not be negative");
    qm::precondition(brandEmojiTextureBundle != nullptr, "No texture bundle for Speckle");
    // Mirroring is read from the settings at each draw, so a key press takes effect with the next
    // one.
    speckleRenderer->draw(into, commandBuffer, std::uint64_t(frameNumber), initial, *brandEmojiTextureBundle,
                          settings12.horizontallyFlipped);
}

bool SpeckleCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    if (EaselCanvasView::cv_canvasKeyPressed(key)) return true;
    if (key != CanvasKey::orientation) return false;
    auto& flipped = settings12.horizontallyFlipped;
    // This asks whether a value is present, not whether it is true. From the default false,
    // presses give true, then empty, then false again.
    if (!flipped) flipped = false;
    else if (!*flipped) flipped = true;
    else flipped.reset();
    return true;
}

}  // namespace saver
