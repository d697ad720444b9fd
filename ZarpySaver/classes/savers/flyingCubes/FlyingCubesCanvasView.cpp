/*
 * Runs the cube field from set-up to draw calls. The constructor sizes the record buffers from the
 * scene's grid, builds the cube mesh and fills the field from the transmitter; finishInit adds the
 * pipeline. For a frame, mcv_updateModel steps the cubes and mcv_doEncoding then computes their
 * matrices, copies their records into the given buffer and draws them with the scene matrices that
 * mcv_drawableSizeWillChange last set. Cubes take their emojis from the shared transmitter, and
 * their numbers refer to the bound bundle, so a bundle change has to renumber them.
 */
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesCanvasView.h"

#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/MetalVertex.h"
#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"

#include "Emojis/MetalManager.h"
#include "QuillmarkAll/grids/NumberTexts.h"
#include "foundation/Fatal.h"
#include "metal/Metal.h"

#include <cmath>
#include <cstring>

namespace saver {

namespace {

constexpr std::size_t recordSize = sizeof(FlyingCubesInstanceVaryables);

std::shared_ptr<LeggedSacksProvider> cubesProvider(const emojis::EmojiManagers& managers,
                                                   const FlyingCubesCanvasViewSettings& settings) {
    // The duck canvas's feed: the bags' sacks for the brand, shuffled, one at a time.
    return DuckCanvasView::makeProvider(managers, {settings.brand, settings.bagCodes, settings.transmitterSettings});
}

// The negated comparisons also stop a NaN size, which a plain <= 0 test would let through. The
// constructor calls this in its initialisers, so an empty frame is fatal before a grid is
// computed; 1920 by 1080 gives about 1.78.
float aspectOf(cg::Rect frame) {
    if (!(frame.size.height > 0) || !(frame.size.width > 0)) qm::fatal("A cube field needs a frame of some size");
    return float(frame.size.width / frame.size.height);
}

}  // namespace

// An alpha of 1 throughout fits the pipeline, which finishInit makes without blending.
std::vector<MetalColor> FlyingCubesCanvasView::faceColours(bool colored) {
    if (colored) return {MetalColor(0.05f, 0.05f, 0.05f, 1), MetalColor(0.15f, 0.15f, 0.15f, 1), MetalColor(0.1f, 0.1f, 0.1f, 1)};
    return {MetalColor(0, 0, 0, 1), MetalColor(0, 0, 0, 1), MetalColor(0, 0, 0, 1)};
}

// The base needs the buffer size before scene12 exists, so a temporary scene is built from the
// same frame and factors, which gives the same cube count: a grid of 8 by 5 by 1 would need 40
// records. The base arguments read settings before settings12 moves from it, and scene12 reads
// settings12 because settings is spent by then. settings12 therefore has to stay declared ahead of
// scene12.
FlyingCubesCanvasView::FlyingCubesCanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
                                             emojis::EmojiManagers emojiManagers, FlyingCubesCanvasViewSettings settings,
                                             cg::Float backingScale)
    : InstanceCanvasView(frame, canvasViewType, std::move(saverCode), emojiManagers,
                      recordSize * std::size_t(FlyingCubesScene(aspectOf(frame), settings.cubeHeidthFactor,
                                                                settings.cubesDistanceFactor)
                                                   .matrixSize.count()),
                      MetalCanvasViewSettings{settings.brand, settings.transmitterSettings},
                      cubesProvider(emojiManagers, settings), std::nullopt, backingScale),
      settings12(std::move(settings)),
      scene12(aspectOf(frame), settings12.cubeHeidthFactor, settings12.cubesDistanceFactor) {
    const auto vertices = EmojiVerticesFactory::createCubeVertices(faceColours(settings12.colored));
    cubeVerticesBuffer = makeVerticesBuffer(vertices, "FlyingCubesCanvasView");
    // Needs the finished scene12 and settings12 as well as the transmitter, which the base class
    // holds.
    cubeInstances = buildCubeField(scene12, settings12, *transmitter);
}

FlyingCubesCanvasView::~FlyingCubesCanvasView() = default;

void FlyingCubesCanvasView::finishInit() {
    MetalCanvasView::finishInit();
    makePipelineState("FlyingCubesCanvasView", "v_flyingCubes", "f_flyingCubes", false);
}

// Rebuilds the two matrices for the new drawable size. scene12 and the cubes are left alone, so
// the grid keeps the shape it got from the constructor's frame.
void FlyingCubesCanvasView::mcv_drawableSizeWillChange(cg::Size size) {
    const float w = float(size.width), h = float(size.height);
    const float distance = std::fabs(scene12.cameraPositionZ);
    // The depth range reaches one cubeHeidth to either side of the camera's distance: at distance
    // 1800 with a cubeHeidth of 100 it runs from 1700 to 1900. near stays positive while
    // cubeHeidth is less than the distance.
    const float near = distance - scene12.cubeHeidth;
    const float far = distance + scene12.cubeHeidth;
    sceneVaryables.projectionMatrix = settings12.orthogonal
                                          ? orthogonalProjectionMatrixFrom(w * 0.5f, h * 0.5f, near, far)
                                          : perpectiveProjectionMatrixFrom(scene12.cameraFov, w / h, near, far);
    simd::float4x4 camera = simd::float4x4::identity();
    camera[3] = {0, 0, -scene12.cameraPositionZ, 1};
    // A half turn about x followed by one about z equals a half turn about y: diag(1, -1, -1)
    // times diag(-1, -1, 1) is diag(-1, 1, -1).
    rotate(camera, piFloat, {1, 0, 0});
    rotate(camera, piFloat, {0, 0, 1});
    sceneVaryables.cameraMatrix = camera;
}

void FlyingCubesCanvasView::mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                                                 const emojis::MtlEmojiBrandTextureBundle& bound) {
    MetalCanvasView::mcv_brandEmojiTextureBundleDidChange(previous, bound);
    // A cube's emoji number counts slices within one bundle, so a number kept from the previous
    // bundle could show another emoji in the new one.
    for (auto& cube : cubeInstances) cube->renumber(previous, bound);
}

bool FlyingCubesCanvasView::mcv_updateModel(std::int64_t currentFrameNumber) {
    // A repeated frame number leaves the cubes where they are, so several calls for one frame do
    // not speed up the motion. The initial -1 lets frame 0 through.
    if (currentFrameNumber == fl_lastAnimatedFrameNumber) return true;
    fl_lastAnimatedFrameNumber = currentFrameNumber;
    for (auto& cube : cubeInstances) cube->updateModel(currentFrameNumber, settings12, *transmitter);
    return true;
}

void FlyingCubesCanvasView::mcv_doEncoding(mtl::CommandBuffer& commandBuffer,
                                           const std::shared_ptr<mtl::RenderPassDescriptor>& renderPassDescriptor,
                                           const std::shared_ptr<mtl::Buffer>& intoObjectBuffer, std::int64_t) {
    qm::precondition(renderPassDescriptor != nullptr && intoObjectBuffer != nullptr, "A cube frame without its pass");
    auto encoder = beginInstanceEncoding(commandBuffer, *renderPassDescriptor, mtl::CullMode::front, cubeVerticesBuffer,
                                         intoObjectBuffer, "FlyingCubesCanvasView");

    auto* records = static_cast<FlyingCubesInstanceVaryables*>(intoObjectBuffer->contents());
    // Bounded by both the cubes and the buffer's capacity, so that a shorter buffer drops cubes
    // instead of being overrun.
    const std::size_t count = std::min(cubeInstances.size(), intoObjectBuffer->length() / recordSize);
    for (std::size_t i = 0; i < count; ++i) {
        auto& cube = *cubeInstances[i];
        // The matrix is computed here from the cube's current state, not in mcv_updateModel, and
        // has to be in varyables before the copy below.
        cube.varyables.localWorldMatrix = cube.calculateModelMatrix();
        std::memcpy(static_cast<void*>(&records[i]), &cube.varyables, recordSize);
    }
    // Metal has to be told of CPU writes to a managed buffer, or the GPU may read old contents.
    intoObjectBuffer->didModifyRange({0, intoObjectBuffer->length()});

    std::size_t draws = 0;
    if (cubeDraws == CubeDraws::batched) {
        draws = drawCubes(*encoder, {records, count});
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            // Moves buffer 1 to this cube's record, so that the non-instanced draws read it as
            // instance 0. Face 2 then starts at vertex 12, and 40 cubes cost 240 draws.
            encoder->setVertexBufferOffset(i * recordSize, 1);
            for (std::size_t face = 0; face < 6; ++face) {
                encoder->drawPrimitives(mtl::PrimitiveType::triangle, face * 6, 6);
                ++draws;
            }
        }
    }
    lastDrawCallCount_ = draws;
    encoder->endEncoding();
}

// The base class gets the key first, and what it handles goes no further. For the orientation key
// the sack advances before emojis are handed out, so that the cubes are refilled from the next
// sack and not the current one; each cube takes one emoji.
bool FlyingCubesCanvasView::cv_canvasKeyPressed(CanvasKey key) {
    if (MetalCanvasView::cv_canvasKeyPressed(key)) return true;
    if (key != CanvasKey::orientation) return false;
    transmitter->advanceToNextSack();
    for (auto& cube : cubeInstances) cube->giveEmoji(transmitter->transmitOne());
    return true;
}

std::optional<std::vector<std::string>> FlyingCubesCanvasView::cv_getInfoLabelStrings() {
    if (!flag_drawRenderingData()) return std::nullopt;
    const auto a = averages();
    // The CPU figure adds the update and encoding averages, since both run for a frame.
    return std::vector<std::string>{"AVG CPU " + qm::qNice3(a.updating.value + a.encoding.value),
                                    "AVG GPU " + qm::qNice3(a.gpu.value),
                                    "MATRIX " + std::to_string(scene12.matrixSize.width) + "x" +
                                        std::to_string(scene12.matrixSize.height)};
}

std::shared_ptr<FlyingCubesCanvasView> makeFlyingCubesCanvasView(const CanvasViewDescription& description,
                                                                 const std::string& code,
                                                                 const emojis::EmojiManagers& emojiManagers,
                                                                 FlyingCubesCanvasViewSettings settings) {
    const cg::Rect frame{0, 0, description.size.width, description.size.height};
    return makeCanvas<FlyingCubesCanvasView>(frame, description.canvasViewType, code, emojiManagers, std::move(settings),
                                             description.scale);
}

}  // namespace saver
