// Sprite maps: the images of one brand at one tile height as a short series of PNG
// planes, each a grid of equally sized tiles whose emoji list, grid shape and brand
// travel in the PNG's text properties (Description, Author, Title, Software). One plane
// is a SpriteMapTexture, the series a SpriteMap; every reader reaches sprite maps
// through the shared most-recently-used cache. SpriteMapPersistence reads planes and
// writes them (generation, SpriteMapGeneration.cpp).
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiInfo3.h"
#include "QuillmarkAll/grids/IntGeometry.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "coregraphics/Image.h"
#include "coregraphics/ImageSource.h"
#include "coregraphics/appkit/Image.h"
#include "foundation/FileStamp.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace emojis {

class EmojiType;

// "Mo" + brand + "_" + tile height: the name every plane file starts with.
struct SpriteMapBasename {
    Brand brand;
    std::int64_t tileHeidth;

    SpriteMapBasename(Brand brand_, std::int64_t tileHeidth_) : brand(std::move(brand_)), tileHeidth(tileHeidth_) {}

    std::string value() const;
    // The default text form of the value.
    std::string description() const;
    // basename + "." + n + ".png"
    std::string planeFilename(std::int64_t n) const;

    static constexpr const char* SuffixFirstPlane = ".0.png";
    static constexpr const char* RegEx = R"(Mo(.*)_([0-9]*)\.0\.png)";
};

// One plane: its image, grid, tile size, tile eids and brand.
class SpriteMapTexture {
public:
    // Why a plane of these parts cannot be made, or none: an eid that is not normalized,
    // a grid that is not positive, a tile that would be narrower or lower than a pixel,
    // or more eids than tiles.
    static std::optional<std::string> problem(const cg::Image& image, const qm::MatrixSize& matrixSize,
                                              const std::vector<EmojiIdentifier>& eids);
    // The same for an image of this size.
    static std::optional<std::string> problem(std::int64_t imageWidth, std::int64_t imageHeight,
                                              const qm::MatrixSize& matrixSize, const std::vector<EmojiIdentifier>& eids);
    // Stops the process when `problem` names one (callers check first).
    SpriteMapTexture(cg::ImagePtr image, qm::MatrixSize matrixSize, std::vector<EmojiIdentifier> eids,
                     std::string brandName);

    const cg::ImagePtr& image() const { return image_; }
    const qm::MatrixSize& matrixSize() const { return matrixSize_; }
    cg::Size emojiSize() const { return emojiSize_; }
    const std::vector<EmojiIdentifier>& eids() const { return eids_; }
    const std::string& brandName() const { return brandName_; }

    // The tile at the column and row (row 0 at the top of the image); none outside the grid.
    cg::ImagePtr cg(const qm::MatrixCoordinate& coordinate) const;

private:
    cg::ImagePtr image_;
    qm::MatrixSize matrixSize_;
    cg::Size emojiSize_;
    std::vector<EmojiIdentifier> eids_;
    std::string brandName_;
};

class SpriteMap {
public:
    struct TextureIndexPath {
        std::int64_t textureNumber = 0;
        std::int64_t emojiNumber = 0;
        TextureIndexPath(std::int64_t texture, std::int64_t emoji) : textureNumber(texture), emojiNumber(emoji) {}
        friend bool operator==(const TextureIndexPath&, const TextureIndexPath&) = default;
    };

    // Needs at least one plane (stops otherwise).
    explicit SpriteMap(std::vector<SpriteMapTexture> textures);

    cg::Size emojiSize() const { return emojiSize_; }
    const std::vector<EmojiIdentifier>& eids() const { return eids_; }
    const std::unordered_map<EmojiIdentifier, TextureIndexPath>& eid2textureIndexPaths() const {
        return eid2textureIndexPaths_;
    }
    // Plane t's tile j is t × 625 + j; planes of more than 625 tiles widen the stride to
    // the largest plane's tile count.
    const std::unordered_map<EmojiIdentifier, std::int64_t>& eid2absolutePosition() const { return eid2absolutePosition_; }
    const std::string& brandName() const { return brandName_; }
    const std::string& code() const { return code_; }
    const std::vector<SpriteMapTexture>& textures() const { return textures_; }

    // The tile of the eid, or none (with a log line) when the sprite map lacks it.
    cg::ImagePtr cgImageFor(const EmojiIdentifier& eid) const;
    // The tile as an image whose size in points is its size in pixels.
    ns::ImagePtr nsImageFor(const EmojiIdentifier& eid) const;
    bool contains(const EmojiIdentifier& eid) const { return eid2textureIndexPaths_.contains(eid); }
    // "SpriteMap(brand=Apple, emojis.count=3633, textures.count=6)"
    std::string description() const;

private:
    cg::Size emojiSize_;
    std::vector<EmojiIdentifier> eids_;
    std::unordered_map<EmojiIdentifier, TextureIndexPath> eid2textureIndexPaths_;
    std::unordered_map<EmojiIdentifier, std::int64_t> eid2absolutePosition_;
    std::string brandName_;
    std::string code_;
    std::vector<SpriteMapTexture> textures_;
};

using SpriteMapPtr = std::shared_ptr<const SpriteMap>;

// The loaded sprite maps by first-plane URL, most recently used first. A URL whose load
// failed is remembered with the stamps of its plane files and tried again on a later
// request only when one of them changed (the map may have been mended): a broken map is
// read once, not once for every emoji asked of it. A failure never costs a good sprite
// map its place.
class SpriteMapMruCache {
public:
    static SpriteMapMruCache& si();
    SpriteMapMruCache() = default;

    std::int64_t maximumNumberOfCachedSpriteMaps() const { return maximum_; }
    void setMaximumNumberOfCachedSpriteMaps(std::int64_t maximum) { maximum_ = maximum; }

    SpriteMapPtr spriteMap(const std::filesystem::path& url);

    // The cached first-plane URLs, most recently used first.
    std::vector<std::filesystem::path> cachedUrls() const;

private:
    struct Entry {
        std::filesystem::path url;
        SpriteMapPtr sm;
    };
    struct Failure {
        std::filesystem::path url;
        std::vector<ns::FileStamp> planes;
    };

    std::int64_t maximum_ = 0;
    std::vector<Entry> mruCache_;
    std::vector<Failure> failures_;
};

class SpriteMapPersistence {
public:
    SpriteMapPersistence() = delete;

    // SpriteMapPersistence.Lrror.error(message).
    class Lrror : public qm::Error {
    public:
        static Lrror error(std::string message);
        const std::string& message() const { return message_; }
        std::string typeName() const override { return "Lrror"; }
        std::string caseText() const override;

    private:
        explicit Lrror(std::string message);
        std::string message_;
    };

    // The sprite map whose first plane is the URL, or none with an error-level log line.
    // The cache is its only caller.
    static SpriteMapPtr loadSpriteMap(const std::filesystem::path& fromIndexZeroPngUrl);
    // Why the sprite map cannot give a single image, from its planes' headers and text
    // properties alone (no plane is decoded), or none when it may; writes no log line.
    static std::optional<std::string> problemWithoutDecoding(const std::filesystem::path& fromIndexZeroPngUrl);
    // What a load of the sprite map reads: its planes up to the first one missing, whose
    // absence counts too (a plane added later may mend the map).
    static std::vector<ns::FileStamp> planeStamps(const std::filesystem::path& fromIndexZeroPngUrl);

    // Writes the images of the type's entries that its source has as planes of the grid
    // (basename.N.png), one emoji list per plane (basename.N.emojis) and, when asked, a
    // texture-atlas folder basename.atlasc holding the planes and basename.plist.
    // Answers the plane file names; throws Lrror or the writing errors.
    static std::vector<std::string> generateAndPersistSpriteMapPngs(
        const std::filesystem::path& outputDir, const EmojiType& emojiType, std::int64_t tileHeidth,
        const std::vector<EmojiInfo3>& emojiInfos, const qm::MatrixSize& matrixSize,
        bool createSpriteMapsPlistsAndUseSubDirsPerType, bool disableInterpolation);
    // The same on the square grid of the tiles that fit the pixel size.
    static std::vector<std::string> generateAndPersistSpriteMapPngs(
        const std::filesystem::path& outputDir, const qm::IntSize& spriteMapPixelSize, const EmojiType& emojiType,
        std::int64_t tileHeidth, const std::vector<EmojiInfo3>& emojiInfos,
        bool createSpriteMapsPlistsAndUseSubDirsPerType, bool disableInterpolation);

    // The Software text of generated planes.
    static constexpr const char* Software = "Blinkvista SpriteMapPersistence";

private:
    // A plane's text properties and size, read without decoding it.
    struct PlaneHeader {
        std::optional<cg::ImageSource> source;
        std::vector<EmojiIdentifier> eids;
        qm::MatrixSize matrixSize{0, 0};
        std::string title;
        int width = 0, height = 0;
    };
    // The header, or the plane's log line ("Error4: Could not get properties from …").
    static std::variant<PlaneHeader, std::string> _readPlaneHeader(const std::filesystem::path& from);
    static std::int64_t _planeCount(const std::filesystem::path& fromIndexZeroPngUrl);
    static std::optional<SpriteMapTexture> _loadSpriteMapTexture(const std::filesystem::path& from);
    static std::pair<cg::ImagePtr, qm::MatrixSize> _drawSpriteMapImage(const std::vector<cg::ImagePtr>& images,
                                                                        std::int64_t matrixWidth,
                                                                        std::optional<qm::IntSize> tileSize,
                                                                        bool disableInterpolation);
};

}  // namespace emojis
