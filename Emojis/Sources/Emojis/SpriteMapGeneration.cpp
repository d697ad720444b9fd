// Sprite-map generation: the images of an emoji type drawn into PNG planes with their
// text properties, an emoji list per plane and, when asked, a texture atlas.
#include "Emojis/SpriteMap.h"

#include "Emojis/EmojiType.h"
#include "Emojis/TextureAtlasPlistHelper.h"
#include "Emojis/helper/EmojisFile.h"
#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "QuillmarkAll/CoreGraphics/ImageDrawing.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "coregraphics/ImageDestination.h"
#include "coregraphics/ImageSource.h"
#include "foundation/DataFiles.h"
#include "foundation/FileManager.h"

#include <fmt/format.h>

#include <cstdio>

namespace emojis {
namespace {

// IntSize has no text form of its own: the default structure form.
std::string text(const qm::IntSize& size) {
    return fmt::format("IntSize(width: {}, height: {})", size.width, size.height);
}

// Fetches one emoji's PNG from the type's source and decodes it. Failure is thrown and never
// returned as null, so the drawing code can dereference the result. The generator drops emojis for
// which hasImage is false, so there the empty-data branch covers a source that reports an image
// but delivers no bytes.
cg::ImagePtr imageOf(const EmojiType& emojiType, const Emoji& emoji) {
    const auto data = emojiType.source().pngData(emoji.eid());
    if (!data || data->empty()) {
        const std::string message =
            "📮📮📮 Error: data empty for " + emojiType.description() + " for " + emoji.description();
        qm::Conso::crint(message);
        throw SpriteMapPersistence::Lrror::error(message);
    }
    const auto source = cg::ImageSource::create(*data);
    // Bytes in another image format are refused even if they could be decoded, with the same error
    // as a broken PNG. The null test on source must stay first, since type() is called through it.
    cg::ImagePtr image = source && source->type() == std::string(cg::kUTTypePNG) ? source->createImage(0) : nullptr;
    if (!image) throw SpriteMapPersistence::Lrror::error("Could not decode the PNG of " + emoji.description());
    return image;
}

}  // namespace

// Draws equally sized images into one plane, row by row from the top left, and returns the plane
// with the grid it used. The row count follows from the number of images, so a short last chunk
// gives fewer rows, and places after the last image stay undrawn. Without a tileSize the images
// keep their own size; otherwise each is scaled into its tile.
std::pair<cg::ImagePtr, qm::MatrixSize> SpriteMapPersistence::_drawSpriteMapImage(
    const std::vector<cg::ImagePtr>& images, std::int64_t matrixWidth, std::optional<qm::IntSize> tileSize,
    bool disableInterpolation) {
    if (images.empty()) throw Lrror::error("no images to createSpriteMap");
    const qm::IntSize firstSize = qm::size(*images.front());
    for (const auto& image : images) {
        if (image->width() != firstSize.width || image->height() != firstSize.height) {
            throw Lrror::error(fmt::format("Not all images have the same size! {} VS ({}x{})", text(firstSize),
                                           image->width(), image->height()));
        }
    }
    if (matrixWidth <= 0) throw Lrror::error(fmt::format("A plane needs at least one column, not {}", matrixWidth));
    const std::int64_t count = std::int64_t(images.size());
    // Rounds up: 10 images in 4 columns give 2 full rows plus 1 for the remaining 2, so 3, while 8
    // images give exactly 2. The checks above keep the divisor positive and rows at least 1, which
    // the division by rows below depends on.
    const std::int64_t rows = count / matrixWidth + (count % matrixWidth == 0 ? 0 : 1);
    const qm::IntSize tile = tileSize.value_or(firstSize);
    // The bitmap must exist: refuse planes that no image can hold rather than stop.
    if (tile.width <= 0 || tile.height <= 0 || tile.width > cg::Image::maxDimension / matrixWidth ||
        tile.height > cg::Image::maxDimension / rows) {
        throw Lrror::error(fmt::format("A plane of {} x {} tiles of {} is larger than an image can be", matrixWidth,
                                       rows, text(tile)));
    }
    // These products stay within maxDimension, because the check above compared each tile side
    // with the maximum divided by the number of columns or rows instead of multiplying first.
    qm::ImageDrawing drawing(cg::Size(cg::Float(tile.width * matrixWidth), cg::Float(tile.height * rows)), 1.0,
                             disableInterpolation);
    const qm::MatrixSize grid(matrixWidth, rows);
    drawing.startDrawing();
    drawing.draw([&](cg::Context& ctx, cg::Rect, cg::Float) {
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Index 0 lands in the top-left tile of the y-up context.
            const qm::MatrixCoordinate at = grid.coordinateForIndex_verticallyFlipped(std::int64_t(i));
            // The top row has the highest y: with 3 rows of 160-pixel tiles, index 0 is drawn at x
            // 0, y 320.
            ctx.draw(*images[i], cg::Rect(cg::Float(at.x * tile.width), cg::Float(at.y * tile.height),
                                          cg::Float(tile.width), cg::Float(tile.height)));
        }
    });
    drawing.endDrawing();
    return {drawing.snapshotAsCgImage(), grid};
}

// Cuts the emojis that have an image into chunks of one grid each and writes a PNG plane and an
// .emojis list per chunk, preceded by the atlas property list when asked. All three are filled
// from the same chunks in the same order, so position k means the same emoji in each. The result
// holds bare file names in plane order, without their folder.
std::vector<std::string> SpriteMapPersistence::generateAndPersistSpriteMapPngs(
    const std::filesystem::path& outputDir, const EmojiType& emojiType, std::int64_t tileHeidth,
    const std::vector<EmojiInfo3>& emojiInfos, const qm::MatrixSize& matrixSize,
    bool createSpriteMapsPlistsAndUseSubDirsPerType, bool disableInterpolation) {
    const SpriteMapBasename basename(emojiType.brand(), tileHeidth);
    const std::string base = basename.value();
    const cg::Float H = cg::Float(emojiType.code().heidth());

    qm::ensureDirExists(qm::Fm(), outputDir);
    // Zero or negative sides must be stopped here, since their product becomes the chunk size
    // below.
    if (matrixSize.width <= 0 || matrixSize.height <= 0 || tileHeidth <= 0) {
        throw Lrror::error(fmt::format("Cannot generate {} on the grid {} with tiles of {} pixels", base,
                                       matrixSize.description(), tileHeidth));
    }

    // Emojis without an image are dropped before chunking, so the tiles close up and leave no
    // gaps.
    std::vector<EmojiInfo3> kept;
    for (const auto& info : emojiInfos) {
        if (emojiType.source().hasImage(info.emoji().eid())) kept.push_back(info);
    }
    if (kept.empty()) {
        throw Lrror::error("☢️no emojis with images to create spritemap " + basename.description() + " (" +
                           emojiType.code().value() + ")");
    }
    const std::int64_t columns = matrixSize.width;
    // With a 10 x 10 grid, 250 kept emojis give chunks of 100, 100 and 50.
    const auto chunks = qm::chunk(kept, matrixSize.width * matrixSize.height);

    const std::filesystem::path atlasFolder = outputDir / (base + ".atlasc");
    if (createSpriteMapsPlistsAndUseSubDirsPerType) {
        std::vector<TextureAtlasImageDesc> images;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            TextureAtlasImageDesc image{basename.planeFilename(std::int64_t(i)),
                                        cg::Size(cg::Float(matrixSize.width) * H, cg::Float(matrixSize.height) * H),
                                        {}};
            for (std::size_t k = 0; k < chunks[i].size(); ++k) {
                const std::int64_t kk = std::int64_t(k);
                // The position counts along the rows from the top left, like the drawing: with 4
                // columns, k = 5 gives column 5 % 4 = 1 and row 5 / 4 = 1, so the rectangle starts
                // at (H, H).
                image.subimages.push_back(TextureAtlasSubimageDesc{
                    chunks[i][k].emoji().eid().filename(), {}, cg::Point(0, 0), emojiType.size(),
                    cg::Rect(cg::Float(kk % columns) * H, cg::Float(kk / columns) * H, H, H), false, false});
            }
            images.push_back(std::move(image));
        }
        const ns::Data plist = TextureAtlasPlistHelper::plistData(images);
        // The folder has to exist before the plist is written, and also before the planes, which
        // go into it in this mode.
        qm::Fm().createDirectory(atlasFolder, true);
        ns::writeData(plist, atlasFolder / (base + ".plist"), ns::WritingOptions::atomic);
    }

    std::vector<std::string> written;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const auto& chunk = chunks[i];
        qm::Conso::crint("## " + base + " Chunk[" + std::to_string(i) + "]: " + std::to_string(chunk.size()) + " images");

        std::vector<cg::ImagePtr> images;
        images.reserve(chunk.size());
        for (const auto& info : chunk) images.push_back(imageOf(emojiType, info.emoji()));
        const auto [plane, grid] =
            _drawSpriteMapImage(images, columns, qm::IntSize(tileHeidth, tileHeidth), disableInterpolation);

        const std::filesystem::path planeFolder = createSpriteMapsPlistsAndUseSubDirsPerType ? atlasFolder : outputDir;
        std::vector<Emoji> emojis;
        for (const auto& info : chunk) emojis.push_back(info.emoji());
        // The list goes to outputDir in both modes, even when its plane goes into the atlas
        // folder.
        EmojisFile::fromEmojis(emojis).persistTo(outputDir / (base + "." + std::to_string(i) + ".emojis"));

        const std::string name = basename.planeFilename(std::int64_t(i));
        written.push_back(name);
        const std::filesystem::path url = planeFolder / name;
        auto destination = cg::ImageDestination::createWithURL(url, cg::kUTTypePNG, 1);
        if (!destination) throw Lrror::error("Cant create image destination " + ns::fileUrlText(url));

        // The ids stand in tile order with single spaces between them, so a reader of the PNG can
        // tell which emoji sits in which tile.
        std::string description;
        for (std::size_t k = 0; k < chunk.size(); ++k) {
            if (k > 0) description += ' ';
            description += chunk[k].emoji().eid().string();
        }
        // The author entry carries the plane's real grid, columns before rows, not the requested
        // one: 50 images in 10 columns give 10x5.
        destination->addImage(plane, cg::PNGDictionary{
                                         {std::string(cg::kImagePropertyPNGSoftware), Software},
                                         {std::string(cg::kImagePropertyPNGAuthor),
                                          std::to_string(grid.width) + "x" + std::to_string(grid.height)},
                                         {std::string(cg::kImagePropertyPNGTitle), emojiType.brand().name()},
                                         {std::string(cg::kImagePropertyPNGDescription), description},
                                     });
        if (!destination->finalize()) throw Lrror::error("Could not generate map to " + url.string());
    }
    return written;
}

// Turns a pixel size into a number of whole tiles for the overload above: 2048 x 2048 with tiles
// of 160 gives 12 * 12 = 144, leaving 128 pixels per side unused. Only the count is passed on, so
// the grid's shape comes from matrixSizeForSquareMatrix and not from the proportions of
// spriteMapPixelSize.
std::vector<std::string> SpriteMapPersistence::generateAndPersistSpriteMapPngs(
    const std::filesystem::path& outputDir, const qm::IntSize& spriteMapPixelSize, const EmojiType& emojiType,
    std::int64_t tileHeidth, const std::vector<EmojiInfo3>& emojiInfos, bool createSpriteMapsPlistsAndUseSubDirsPerType,
    bool disableInterpolation) {
    // The tile size is tested first to avoid a division by zero. A tile larger than one of the
    // sides makes that quotient 0 and is refused below.
    const std::int64_t tiles = tileHeidth <= 0 ? 0
                                                : (spriteMapPixelSize.width / tileHeidth) *
                                                      (spriteMapPixelSize.height / tileHeidth);
    if (tiles <= 0) {
        throw Lrror::error(fmt::format("No tile of {} pixels fits a sprite map of {}", tileHeidth,
                                       text(spriteMapPixelSize)));
    }
    return generateAndPersistSpriteMapPngs(outputDir, emojiType, tileHeidth, emojiInfos,
                                           qm::MatrixSize::matrixSizeForSquareMatrix(tiles),
                                           createSpriteMapsPlistsAndUseSubDirsPerType, disableInterpolation);
}

}  // namespace emojis
