/*
 * Connects a duck mode's animator and realm to Metal. Construction builds the emoji feed and the
 * quad, and finishInit lets the base set the pond before the animator's setup sees the realm. From
 * then on the model update changes the realm, and the encoding only reads it, turning its buckets
 * into records whose slot order is also the drawing order. A change of drawable size replaces the
 * pond and the projection together, so that both use the same world units.
 */
#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/MetalVertex.h"
#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/Transmitter.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/MetalManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"
#include "metal/Metal.h"

#include <cstring>

namespace saver {

namespace {

// The stride of one record, shared by the capacity, the modified range and the buffer offset of
// single draws, which must all agree.
constexpr std::size_t recordSize = sizeof(DuuseInstanceVaryables);

}  // namespace

std::shared_ptr<LeggedSacksProvider> DuckCanvasView::makeProvider(const emojis::EmojiManagers& managers,
                                                                  const DuckCanvasViewSettings& settings) {
    if (!managers.sm()) qm::fatal("The duck canvas needs the sacks manager");
    qm::precondition(managers.bm() != nullptr, "The duck canvas needs the bag manager");
    const auto bags = managers.bm()->enabledBagsFor_fallbackToAll(settings.bagCodes);
    auto sacks = managers.sm()->sacksAtLeastAllSack(bags, settings.brand);
    qm::shuffle(sacks);
    return std::make_shared<LeggedSacksProvider>(std::move(sacks), 1);
}

// The base's arguments are evaluated before the members are initialised, so makeProvider still
// sees the full settings, which are moved into settings12 only afterwards.
DuckCanvasView::DuckCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                               emojis::EmojiManagers emojiManagers, DuckCanvasViewSettings settings,
                               std::shared_ptr<DuckAnimator> animator, cg::Float backingScale)
    : InstanceCanvasView(frame, canvasViewType, std::move(saverCode), emojiManagers, objectBuffersLength,
                      MetalCanvasViewSettings{settings.brand, settings.transmitterSettings},
                      makeProvider(emojiManagers, settings), std::nullopt, backingScale),
      settings12(std::move(settings)),
      animator(std::move(animator)) {
    // The parameter of the same name has been moved from and is null here, so the check must go
    // through this->.
    qm::precondition(this->animator != nullptr, "A duck canvas needs its animator");
    duckVerticesBuffer = makeVerticesBuffer(unitQuadVertices(), "DuckCanvasView");
    // Flat quads, each at the z of its place in the visiting order, drawn from the last.
    drawsInPaintersOrder = true;
    rendering_.reserve(std::size_t(DuckRealm::maxDuckInstancesCount));
}

DuckCanvasView::~DuckCanvasView() = default;

void DuckCanvasView::finishInit() {
    // The base reports the drawable size here, which sets the pond and the projection.
    MetalCanvasView::finishInit();

    makePipelineState("DuckCanvasView", "v_duuse", "f_duuse", true);

    // Comes after the base's finishInit, because a setup that reads the pond needs the sizes of
    // the real drawable.
    animator->setup(realm, settings12, *transmitter);
}

// A repeated frame number leaves the model alone, so drawing a frame twice neither spawns twice
// nor steps twice. The animator runs before the realm, so instances added for this frame get their
// first step before they are drawn.
bool DuckCanvasView::mcv_updateModel(std::int64_t currentFrameNumber) {
    if (currentFrameNumber == fl_lastAnimatedFrameNumber) return true;
    fl_lastAnimatedFrameNumber = currentFrameNumber;
    animator->updateModelToFrame(currentFrameNumber, realm, settings12, *transmitter);
    realm.animateAndRemove(currentFrameNumber);
    return true;
}

void DuckCanvasView::mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                                    const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                                    const std::shared_ptr<mtl::Buffer>& intoObjectBuffer,
                                    std::int64_t currentFrameNumber) {
    qm::precondition(renderPassDescriptor != nullptr && intoObjectBuffer != nullptr, "A duck frame without its pass");
    simd::float4x4 camera = simd::float4x4::identity();
    camera[3] = {0, 0, 100, 1};
    if (const auto r = animator->rotationsPerTenMinutes()) {
        // One turn per 36000 frames, ten minutes at 60 frames a second, times r. With r = 2, frame
        // 9000 gives 0.25 × 2π × 2 = π, half a turn. The modulo keeps the float exact enough on
        // long runs, and the jump back to 0 is invisible as long as r is a whole number.
        const float angle = float(currentFrameNumber % 36000) / 36000.0f * 2.0f * 3.1415925f * float(*r);
        rotate(camera, angle, {0, 0, 1});
    }
    sceneVaryables.cameraMatrix = camera;

    auto encoder = beginInstanceEncoding(commandBuffer, *renderPassDescriptor, mtl::CullMode::back, duckVerticesBuffer,
                                         intoObjectBuffer, "DuckCanvasView");
    setSliceBoundsBuffer(*encoder);

    // Records: the visiting order gives the depth (z = 1 for the first, nearest one).
    // One draw per instance writes record k at slot k and draws the slots from the last
    // to the first; batched writes them the other way round, so that drawing the slots
    // upwards in one go draws in the same order.
    auto* records = static_cast<DuuseInstanceVaryables*>(intoObjectBuffer->contents());
    const std::size_t capacity = intoObjectBuffer->length() / recordSize;
    // A negative count must be cut to 0 before the cast, or it would become a huge unsigned
    // number.
    const std::size_t total = std::size_t(std::max<Int>(0, realm.totalCount));
    const std::size_t n = std::min(total, capacity);
    // The flag limits the message to the first overflow of this canvas; otherwise it would be
    // logged on every such frame.
    if (total > capacity && !reportedOverflow_) {
        reportedOverflow_ = true;
        lok_da().error("☢️ %ld instances do not fit the instance buffer of %ld; the rest are not drawn", Int(total),
                       Int(capacity));
    }
    const bool batched = instanceDraws == InstanceDraws::batched;
    rendering_.assign(n, false);
    std::size_t written = 0;
    const bool frontToBack = animator->renderOrderFrontToBack();
    const auto write = [&](DuckInstance& instance) {
        if (written >= n) return;
        // With n = 5, batched puts the first visited instance into slot 4 and the fifth into slot
        // 0. This needs realm.totalCount to equal the sum of the bucket sizes: with fewer visits
        // the lowest slots would keep old records, while the draws below count from slot 0.
        const std::size_t slot = batched ? n - 1 - written : written;
        ++written;
        instance.writeInstanceVaryable(records[slot], float(written));
        rendering_[slot] = instance.isRendering;
    };
    // Buckets are visited in index order, so bucket 0 lies in front of bucket 1 whatever the flag
    // says; the flag only reverses the order inside a bucket. On overflow the instances visited
    // last, the farthest ones, are dropped.
    for (auto& bucket : realm.ducks) {
        if (frontToBack) {
            for (auto& instance : bucket) write(*instance);
        } else {
            for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) write(**it);
        }
    }
    // Metal must be told which bytes the CPU changed when a buffer has managed storage.
    intoObjectBuffer->didModifyRange({0, written * recordSize});

    std::size_t draws = 0;
    if (batched) {
        std::size_t k = 0;
        while (k < written) {
            if (!rendering_[k]) {
                ++k;
                continue;
            }
            // Extends the run up to the next record that is not rendering. Flags 1, 1, 0, 1 give
            // the runs (start 0, length 2) and (start 3, length 1).
            std::size_t end = k;
            while (end < written && rendering_[end]) ++end;
            draws += drawInstances(*encoder, {records, written}, k, end - k);
            k = end;
        }
    } else {
        // The test comes before the decrement, so the body sees written - 1 down to 0, and the
        // unsigned counter is harmless when nothing was written.
        for (std::size_t k = written; k-- > 0;) {
            encoder->setVertexBufferOffset(k * recordSize, 1);
            if (!rendering_[k]) continue;
            encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
            ++draws;
        }
    }
    lastDrawCallCount_ = draws;
    lastRecordCount_ = written;
    encoder->endEncoding();
}

// World sizes are half the drawable's pixels. A drawable of 2880 × 1800 gives a pond of 1440 × 900
// with duck heights of 28.125, 56.25 and 112.5; these follow the height alone, so a wider screen
// does not enlarge the ducks.
void DuckCanvasView::mcv_drawableSizeWillChange(cg::Size size) {
    const float sw = float(size.width) * 0.5f;
    const float sh = float(size.height) * 0.5f;
    Pond pond;
    pond.screenSize = {sw, sh};
    pond.screenSize_half = {sw / 2, sh / 2};
    pond.duckHeidth_small = sh * 0.03125f;
    pond.duckHeidth_medium = sh * 0.0625f;
    pond.duckHeidth_large = sh * 0.125f;
    realm.setPond(pond);
    sceneVaryables.projectionMatrix = orthogonalProjectionMatrixFrom(sw, sh, 0.1f, 20000);
}

void DuckCanvasView::mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                                          const emojis::MtlEmojiBrandTextureBundle& bound) {
    MetalCanvasView::mcv_brandEmojiTextureBundleDidChange(previous, bound);
    // Passes on both bundles, so that instances created under the previous one can be renumbered
    // for the one now bound.
    realm.renumber(previous, bound);
}

std::optional<std::vector<std::string>> DuckCanvasView::cv_getInfoLabelStrings() {
    auto lines = MetalCanvasView::cv_getInfoLabelStrings();
    if (!flag_drawRenderingData()) return lines;
    // Puts the total and the bucket sizes ahead of the base's lines, for example "DUCKCOUNT
    // 21[15,6]". If the base has no lines, this one stands alone.
    std::string duckCount = "DUCKCOUNT " + std::to_string(realm.totalCount) + "[";
    for (std::size_t b = 0; b < realm.ducks.size(); ++b) {
        if (b > 0) duckCount += ",";
        duckCount += std::to_string(realm.ducks[b].size());
    }
    duckCount += "]";
    std::vector<std::string> result{std::move(duckCount)};
    if (lines) result.insert(result.end(), lines->begin(), lines->end());
    return result;
}

// The base has first claim on a key. The orientation key flips the poked flag and the order inside
// the buckets; the encoding asks for that order each time, so the next encoded frame shows it.
bool DuckCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    if (MetalCanvasView::cv_canvasKeyPressed(key)) return true;
    if (key != CanvasKey::orientation) return false;
    animator->setFlag_poked(!animator->flag_poked());
    animator->setRenderOrderFrontToBack(!animator->renderOrderFrontToBack());
    return true;
}

std::shared_ptr<DuckCanvasView> makeDuckCanvasView(const CanvasViewDescription& description, const std::string& code,
                                                   const emojis::EmojiManagers& emojiManagers,
                                                   DuckCanvasViewSettings settings,
                                                   std::shared_ptr<DuckAnimator> animator) {
    const cg::Rect frame{0, 0, description.size.width, description.size.height};
    return makeCanvas<DuckCanvasView>(frame, description.canvasViewType, code, emojiManagers, std::move(settings),
                                      std::move(animator), description.scale);
}

}  // namespace saver
