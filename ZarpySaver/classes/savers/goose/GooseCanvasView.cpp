/*
 * Draws the geese of a realm as textured quads and leaves their movement to an animator.
 * Construction groups the bundle's emoji and builds the realm; finishInit then gives it its size,
 * makes the pipeline and lets the animator set it up. From then on a new frame number steps the
 * realm once, and encoding writes the geese on the band into the instance buffer and draws them.
 * The realm is the shared state: the animator changes it, the encoder reads it, and a change of
 * bundle replaces it whole.
 */
#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"
#include "ZarpySaver/classes/savers/goose/TellersFactory.h"

#include "Emojis/EmojiInfoManager.h"
#include "Emojis/MetalManager.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "foundation/Fatal.h"
#include "metal/Metal.h"

#include <algorithm>
#include <unordered_map>

namespace saver {

namespace {

// Stride of the instance buffer: capacity, modified range and the offsets of single draws are all
// counted in it.
constexpr std::size_t recordSize = sizeof(DuuseInstanceVaryables);

// The lambda owns a share of the bundle, so the lookup stays valid for as long as a realm holds
// it, even after the canvas binds another bundle.
GooseRealm::EmojiNumberLookuper lookuperOf(std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle> bundle) {
    return [bundle = std::move(bundle)](const emojis::EmojiIdentifier& eid) { return bundle->emojiNumber(eid); };
}

}  // namespace

// Built at the first call, so code that runs during static initialisation can log too.
const oslog::Logger& lok_goose() {
    static const oslog::Logger logger("eu.blinkvista", "GooseAnimator");
    return logger;
}

// The base's two operations stop here, in this file, as the modes expect of them.
void GooseAnimator::setup(GooseRealm&) { qm::fatal("Must be overriden."); }

void GooseAnimator::updateModelToFrame(qm::Int, GooseRealm&) { qm::fatal("Must be overriden."); }

// Takes a number out of the goose's own eids. A goose without eids has nothing to choose from and
// keeps the number it has.
void GooseAnimator::numberEveryGoose(GooseRealm& realm) {
    for (const auto& goose : realm.geese())
        if (!goose->eids.empty()) goose->setGraphic(realm.randomNumberOf(goose->eids));
}

// One pass in bundle order fills the groups and, in parallel, the sort index of the emoji that
// opened each group. Toned A (index 7), B (index 3) and plain A give the groups {toned A, plain A}
// and {B} with the indexes {7, 3}, and are returned as {B}, {toned A, plain A}.
std::vector<std::vector<emojis::EmojiIdentifier>> GooseCanvasView::groupedEmojis(
    const emojis::MtlEmojiBrandTextureBundle& bundle, const emojis::EmojiInfoManager& eim) {
    std::vector<std::vector<emojis::EmojiIdentifier>> groups;
    std::vector<std::int64_t> sortIndexes;
    std::unordered_map<emojis::EmojiIdentifier, std::size_t> groupOfKey;
    for (const auto& eid : bundle.eids_notMissing()) {
        const emojis::EmojiInfo3* info = eim[eid];
        // Without a catalogue entry there is neither a sort index nor word on skin tones, so the
        // emoji is left out.
        if (!info) continue;
        const emojis::EmojiIdentifier key =
            info->supportsSkinTones() ? emojis::EmojiIdentifier(emojis::removeSkinTones(eid.uint32s())) : eid;
        // groups.size() is the index the new group is about to get. That holds only while a new
        // key always adds exactly one group, as the branch below does.
        const auto [it, isNew] = groupOfKey.try_emplace(key, groups.size());
        if (isNew) {
            groups.emplace_back();
            sortIndexes.push_back(info->sortIndex());
        }
        groups[it->second].push_back(eid);
    }
    // Positions are sorted instead of the groups, so that sortIndexes can still be read by
    // original position: {7, 3} turns the order {0, 1} into {1, 0}. The stable sort leaves groups
    // with equal indexes in bundle order.
    std::vector<std::size_t> order(groups.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sortIndexes[a] < sortIndexes[b]; });
    std::vector<std::vector<emojis::EmojiIdentifier>> sorted;
    sorted.reserve(groups.size());
    // Each position occurs once in the order, so no group is moved from twice.
    for (std::size_t i : order) sorted.push_back(std::move(groups[i]));
    return sorted;
}

// The realm starts without groups or lookup, because the catalogue must pass its null check before
// groupedEmojis may dereference it; the body then puts the full realm in its place.
GooseCanvasView::GooseCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                 emojis::EmojiManagers emojiManagers, Settings settings,
                                 std::shared_ptr<GooseAnimator> animator_, cg::Float backingScale)
    : InstanceCanvasView(frame, canvasViewType, std::move(saverCode), emojiManagers, objectBuffersLength,
                      MetalCanvasViewSettings{settings.brand, TransmitterSettings::noProgressSettings}, nullptr,
                      std::nullopt, backingScale),
      settings12(std::move(settings)),
      realm({160, 90}, {}, nullptr),
      animator(std::move(animator_)) {
    qm::precondition(animator != nullptr, "A goose canvas needs its animator");
    qm::precondition(this->emojiManagers.eim() != nullptr, "The goose canvas needs the emoji catalogue");
    // The size 160 × 90 counts only until mcv_drawableSizeWillChange brings the real one.
    realm = GooseRealm({160, 90}, groupedEmojis(*brandEmojiTextureBundle, *this->emojiManagers.eim()),
                       lookuperOf(brandEmojiTextureBundle));
    // One quad serves all geese; the matrix in a goose's record gives it size, place and turn.
    gooseVerticesBuffer = makeVerticesBuffer(unitQuadVertices(), "GooseCanvasView");
    // Flat quads, each at the z of its place on the band, drawn from the last place.
    drawsInPaintersOrder = true;
}

GooseCanvasView::~GooseCanvasView() = default;

void GooseCanvasView::finishInit() {
    // The base reports the drawable size here, so the realm holds it before the set-up.
    MetalCanvasView::finishInit();

    makePipelineState("GooseCanvasView", "v_duuse", "f_duuse", true);

    animator->setup(realm);
}

// Only the screen size survives. The old geese go with their realm, and numbering comes after
// setup because it walks the geese that setup has made.
void GooseCanvasView::rebuildRealmForBoundBundle() {
    const auto screen = realm.screenSize();
    realm = GooseRealm(screen, groupedEmojis(*brandEmojiTextureBundle, *emojiManagers.eim()),
                       lookuperOf(brandEmojiTextureBundle));
    animator->setup(realm);
    animator->numberEveryGoose(realm);
}

// Only the last frame number is remembered. Encoding the same frame again therefore moves nothing,
// while a number that skips ahead or goes back is passed to the animator as it is.
bool GooseCanvasView::mcv_updateModel(std::int64_t currentFrameNumber) {
    if (currentFrameNumber == fl_lastAnimatedFrameNumber) {
        lok_goose().info(
            "will never happen, except in screenshots: fl_lastAnimatedFrameNumber=%ld VS currentFrameNumber=%ld",
            fl_lastAnimatedFrameNumber, currentFrameNumber);
        return true;
    }
    fl_lastAnimatedFrameNumber = currentFrameNumber;
    animator->updateModelToFrame(currentFrameNumber, realm);
    return true;
}

qm::Int GooseCanvasView::bandGeeseCount() const {
    qm::Int n = 0;
    for (const auto& goose : realm.geese())
        if (goose->s.someIntIndex) ++n;
    return n;
}

void GooseCanvasView::mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                                     const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                                     const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, std::int64_t) {
    qm::precondition(renderPassDescriptor != nullptr && intoObjectBuffer != nullptr, "A goose frame without its pass");
    auto encoder = beginInstanceEncoding(commandBuffer, *renderPassDescriptor, mtl::CullMode::back,
                                         gooseVerticesBuffer, intoObjectBuffer, "GooseCanvasView");
    setSliceBoundsBuffer(*encoder);
    // Copied before the camera is changed further down, so it keeps the scene of this frame and
    // not of the next.
    lastBoundScene_ = sceneVaryables;

    // The draw list is the band's geese in drawing order, cut to what the buffer holds.
    const std::size_t capacity = intoObjectBuffer->length() / recordSize;
    // A buffer of 800000 bytes holds 10000 records of 80 bytes.
    const std::size_t onBand = std::size_t(bandGeeseCount());
    const std::size_t n = std::min(onBand, capacity);
    // Reported once per canvas; otherwise the log would get the same line with every frame.
    if (onBand > capacity && !reportedOverflow_) {
        reportedOverflow_ = true;
        lok_goose().error("☢️ %ld geese on the band do not fit the instance buffer of %ld; the rest are not drawn",
                          qm::Int(onBand), qm::Int(capacity));
    }
    // Place i goes to record i, drawn from the last to the first; batched writes place i
    // to record n − 1 − i so that one instanced draw upwards keeps that order.
    auto* records = static_cast<DuuseInstanceVaryables*>(intoObjectBuffer->contents());
    const bool batched = instanceDraws == InstanceDraws::batched;
    std::size_t place = 0;
    // The place advances only for geese that are written, so those off the band leave no gap.
    // Exactly n geese get through, which fills records 0 to n − 1. Batched with n = 3, the first
    // goose goes to record 2 with z 1 and the third to record 0 with z 3; z follows the place, so
    // both ways of drawing give the same depths.
    const auto write = [&](GooseInstance& goose) {
        if (place >= n || !goose.s.someIntIndex) return;
        goose.encode(records[batched ? n - 1 - place : place], float(place + 1));
        ++place;
    };
    const auto& geese = realm.geese();
    // The goose met first gets place 0 and is drawn last, over the others. If the buffer is too
    // small, those at the end of the chosen walk are dropped.
    if (animator->renderOrderFrontToBack) {
        for (const auto& goose : geese) write(*goose);
    } else {
        for (auto it = geese.rbegin(); it != geese.rend(); ++it) write(**it);
    }
    // For a managed buffer Metal carries CPU writes over to the GPU only in the range named here,
    // so it must cover all the records written.
    intoObjectBuffer->didModifyRange({0, place * recordSize});

    // From the next frame on; the first frame draws with the identity camera.
    sceneVaryables.cameraMatrix = simd::float4x4::identity();
    sceneVaryables.cameraMatrix[3] = {0, 0, 100, 1};

    std::size_t draws = 0;
    if (batched) {
        draws = drawInstances(*encoder, {records, place}, 0, place);
    } else {
        // The test before the decrement lets the unsigned index reach 0 and skips the loop when
        // nothing was written; three records are drawn as 2, 1, 0. Setting an offset only shifts
        // the buffer already bound at index 1, so the records must be bound there beforehand.
        for (std::size_t k = place; k-- > 0;) {
            encoder->setVertexBufferOffset(k * recordSize, 1);
            encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 6);
            ++draws;
        }
    }
    lastDrawCallCount_ = draws;
    lastRecordCount_ = place;
    // Metal demands this before the command buffer is committed or takes another encoder.
    encoder->endEncoding();
}

// Realm and projection must change together: geese are placed in pixels of this size, and a
// projection of another size would shift and stretch them.
void GooseCanvasView::mcv_drawableSizeWillChange(cg::Size size) {
    realm.setScreenSize({float(size.width), float(size.height)});
    sceneVaryables.projectionMatrix = orthogonalProjectionMatrixFrom(float(size.width), float(size.height), 0.1f, 20000);
}

// Puts its own line before the base's, for example "GEESECOUNT 12[40]" for 12 geese on the band
// out of 40 in the realm.
std::optional<std::vector<std::string>> GooseCanvasView::cv_getInfoLabelStrings() {
    auto lines = MetalCanvasView::cv_getInfoLabelStrings();
    if (!flag_drawRenderingData()) return lines;
    std::vector<std::string> result{"GEESECOUNT " + std::to_string(bandGeeseCount()) + "[" +
                                    std::to_string(realm.geese().size()) + "]"};
    if (lines) result.insert(result.end(), lines->begin(), lines->end());
    return result;
}

// The rebuild reads the canvas's bundle member and not these arguments, so the base handles the
// change first.
void GooseCanvasView::mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                                           const emojis::MtlEmojiBrandTextureBundle& bound) {
    MetalCanvasView::mcv_brandEmojiTextureBundleDidChange(previous, bound);
    rebuildRealmForBoundBundle();
}

// The base has first claim on a key. Flipping the flag moves no goose; it reverses the walk in the
// next encoding and so which geese lie on top.
bool GooseCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    if (MetalCanvasView::cv_canvasKeyPressed(key)) return true;
    if (key != CanvasKey::orientation) return false;
    animator->renderOrderFrontToBack = !animator->renderOrderFrontToBack;
    return true;
}

// The description's scale is handed on as the backing scale and is not multiplied into the frame.
std::shared_ptr<GooseCanvasView> makeGooseCanvasView(const CanvasViewDescription& description, const std::string& code,
                                                     const emojis::EmojiManagers& emojiManagers,
                                                     GooseCanvasView::Settings settings,
                                                     std::shared_ptr<GooseAnimator> animator) {
    const cg::Rect frame{0, 0, description.size.width, description.size.height};
    return makeCanvas<GooseCanvasView>(frame, description.canvasViewType, code, emojiManagers, std::move(settings),
                                       std::move(animator), description.scale);
}

}  // namespace saver
