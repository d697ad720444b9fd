/*
 * Loads sprite maps from numbered PNG planes and hands out single tiles by emoji. A request goes
 * to the cache, which on a miss has the persistence code count the planes, read each header, check
 * it, decode the image and join the textures into one immutable map. The map then turns an eid
 * into a plane and tile number, and the plane crops that tile. The same check of grid and eids
 * serves the loader, the header-only test and the texture's constructor, so the first two can
 * refuse a file before the constructor would stop the process.
 */
#include "Emojis/SpriteMap.h"

#include "Emojis/helper/DecimalInt.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/text/String+Affixes.h"
#include "coregraphics/ImageSource.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <algorithm>

namespace emojis {
namespace {

constexpr std::uint64_t spriteSheetReadLimit = 512ull << 20;

const oslog::Logger& lok() {
    static const oslog::Logger l("eu.quillmark.emojis", "SpriteMap");
    return l;
}

const oslog::Logger& lok_persistence() {
    static const oslog::Logger l("eu.quillmark.emojis", "SpriteMapPersistence");
    return l;
}

// Plane n from 9999 on is never looked at.
constexpr std::int64_t kMaximumPlaneCount = 9999;

// Tiles are numbered as if each plane were a 25 × 25 grid, unless a plane holds more
// tiles than that: then the largest plane sets the stride, so that no two tiles share
// a number.
constexpr std::int64_t kTilesPerAbsolutePlane = 625;

// Splits at every occurrence of the byte, empty parts kept. The Description is split
// byte-wise: a space followed by a combining scalar (a lone skin-tone modifier, say)
// is one character, and a split by characters would miss that space.
std::vector<std::string> splitAtByte(std::string_view text, char separator) {
    // The loop runs one step past the last byte so that the final part is emitted too: "12x" split
    // at x gives "12" and an empty part, and an empty text gives one empty part.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The length is compared first because the unsigned subtraction would wrap for a text shorter than
// the suffix.
bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Plane n of the sprite map whose first plane is the file.
std::filesystem::path planeFile(const std::filesystem::path& first, std::int64_t n) {
    // Callers make sure beforehand that the name ends in the first-plane suffix. For
    // MoApple_64.0.png and n = 2 the result is MoApple_64.2.png in the same folder.
    const std::string basename = qm::stringUpTo(first.filename().string(), SpriteMapBasename::SuffixFirstPlane);
    return first.parent_path() / (basename + "." + std::to_string(n) + ".png");
}

}  // namespace

// MARK: SpriteMapBasename

std::string SpriteMapBasename::value() const { return "Mo" + brand.name() + "_" + std::to_string(tileHeidth); }

std::string SpriteMapBasename::description() const {
    return "SpriteMapBasename(brand: " + brand.description() + ", tileHeidth: " + std::to_string(tileHeidth) + ")";
}

// For n = 0 the name ends in SuffixFirstPlane, which loadSpriteMap demands of its argument.
std::string SpriteMapBasename::planeFilename(std::int64_t n) const { return value() + "." + std::to_string(n) + ".png"; }

// MARK: SpriteMapTexture

std::optional<std::string> SpriteMapTexture::problem(const cg::Image& image, const qm::MatrixSize& matrixSize,
                                                      const std::vector<EmojiIdentifier>& eids) {
    return problem(image.width(), image.height(), matrixSize, eids);
}

std::optional<std::string> SpriteMapTexture::problem(std::int64_t imageWidth, std::int64_t imageHeight,
                                                      const qm::MatrixSize& matrixSize,
                                                      const std::vector<EmojiIdentifier>& eids) {
    for (const auto& eid : eids) {
        if (anyBanned(eid.uint32s())) return "not all are normalized";
    }
    // The constructor divides by both sides of the grid, so zero has to be refused here.
    if (matrixSize.width <= 0 || matrixSize.height <= 0) {
        return "grid " + std::to_string(matrixSize.width) + "x" + std::to_string(matrixSize.height) + " is not positive";
    }
    if (matrixSize.width > imageWidth || matrixSize.height > imageHeight) {
        return fmt::format("grid {}x{} has tiles smaller than a pixel in an image of {} x {}", matrixSize.width,
                           matrixSize.height, imageWidth, imageHeight);
    }
    // Both counts are at most the image's sides here, so the product cannot overflow.
    if (std::int64_t(eids.size()) > matrixSize.width * matrixSize.height) {
        return fmt::format("{} emojis do not fit a grid of {}x{} tiles", eids.size(), matrixSize.width,
                           matrixSize.height);
    }
    return std::nullopt;
}

SpriteMapTexture::SpriteMapTexture(cg::ImagePtr image, qm::MatrixSize matrixSize, std::vector<EmojiIdentifier> eids,
                                   std::string brandName)
    : image_(std::move(image)), matrixSize_(matrixSize), eids_(std::move(eids)), brandName_(std::move(brandName)) {
    // Has to precede the next line, which dereferences the image. Both checks read the members, as
    // the parameters have already been moved from.
    qm::precondition(image_ != nullptr, "SpriteMapTexture without an image");
    if (const auto reason = problem(*image_, matrixSize_, eids_)) qm::fatal(*reason);
    // Whole-number division: an image 1000 pixels wide with 3 columns has tiles of 333 pixels, and
    // the last pixel column belongs to no tile. cg() relies on these whole sizes to cut at pixel
    // borders.
    emojiSize_ = cg::Size(cg::Float(image_->width() / matrixSize_.width), cg::Float(image_->height() / matrixSize_.height));
}

cg::ImagePtr SpriteMapTexture::cg(const qm::MatrixCoordinate& coordinate) const {
    if (!matrixSize_.contains(coordinate)) return nullptr;
    return image_->cropping(cg::Rect(cg::Float(coordinate.x) * emojiSize_.width, cg::Float(coordinate.y) * emojiSize_.height,
                                     emojiSize_.width, emojiSize_.height));
}

// MARK: SpriteMap

SpriteMap::SpriteMap(std::vector<SpriteMapTexture> textures) : textures_(std::move(textures)) {
    qm::precondition(!textures_.empty(), "SpriteMap without textures");
    // Tile size, brand and code of the whole map are taken from plane 0 alone.
    const SpriteMapTexture& first = textures_.front();
    emojiSize_ = first.emojiSize();
    brandName_ = first.brandName();
    // With the title Apple and 1600 pixels over 25 columns the code is Apple_64; the number is the
    // tile width in pixels.
    code_ = brandName_ + "_" + std::to_string(first.image()->width() / first.matrixSize().width);
    std::int64_t stride = kTilesPerAbsolutePlane;
    // The stride must be known before the first position is given out. Were a 30 × 30 plane
    // numbered with 625, its tile 625 and tile 0 of the next plane would share a number; with a
    // stride of 900 they get 625 and 900.
    for (const auto& plane : textures_) stride = std::max(stride, plane.matrixSize().width * plane.matrixSize().height);
    for (std::size_t t = 0; t < textures_.size(); ++t) {
        const auto& planeEids = textures_[t].eids();
        // This list keeps repeated eids, whereas the two maps below hold one entry per eid, so its
        // size can exceed theirs.
        eids_.insert(eids_.end(), planeEids.begin(), planeEids.end());
        for (std::size_t j = 0; j < planeEids.size(); ++j) {
            // A repeated eid ends up with its last tile.
            eid2textureIndexPaths_.insert_or_assign(planeEids[j], TextureIndexPath(std::int64_t(t), std::int64_t(j)));
            // With the usual stride of 625, tile 7 of plane 2 gets position 2 × 625 + 7 = 1257.
            eid2absolutePosition_.insert_or_assign(planeEids[j], std::int64_t(t) * stride + std::int64_t(j));
        }
    }
}

cg::ImagePtr SpriteMap::cgImageFor(const EmojiIdentifier& eid) const {
    const auto found = eid2textureIndexPaths_.find(eid);
    if (found == eid2textureIndexPaths_.end()) {
        lok().log("Eid %{public}s not found in spritemap %{public}s", eid.description(), description());
        return nullptr;
    }
    const SpriteMapTexture& plane = textures_[std::size_t(found->second.textureNumber)];
    const std::int64_t columns = plane.matrixSize().width;
    const std::int64_t j = found->second.emojiNumber;
    // Tiles are numbered row by row from the top left: with 25 columns, tile 57 lies in column 7
    // of row 2. The constructor of the plane has checked that there are no more eids than tiles,
    // so the coordinate stays inside the grid.
    return plane.cg(qm::MatrixCoordinate(j % columns, j / columns));
}

ns::ImagePtr SpriteMap::nsImageFor(const EmojiIdentifier& eid) const {
    const auto tile = cgImageFor(eid);
    if (!tile) return nullptr;
    return ns::Image::make(tile, cg::Size(tile->width(), tile->height()));
}

std::string SpriteMap::description() const {
    // Counts distinct eids, as it asks the map and not the list.
    return fmt::format("SpriteMap(brand={}, emojis.count={}, textures.count={})", brandName_,
                       eid2textureIndexPaths_.size(), textures_.size());
}

// MARK: SpriteMapMruCache

SpriteMapMruCache& SpriteMapMruCache::si() {
    static SpriteMapMruCache shared;
    return shared;
}

// Looks in three places in turn: the front entry, which needs no reordering; the other entries,
// where a hit moves to the front; and the remembered failures. Only then are the planes read. Null
// means that the load failed, now or earlier with the same stamps.
SpriteMapPtr SpriteMapMruCache::spriteMap(const std::filesystem::path& url) {
    if (!mruCache_.empty() && mruCache_.front().url == url) return mruCache_.front().sm;
    for (std::size_t i = 1; i < mruCache_.size(); ++i) {
        if (mruCache_[i].url == url) {
            // The entry is moved out before the erase, which shifts the later entries down over
            // its place.
            Entry entry = std::move(mruCache_[i]);
            mruCache_.erase(mruCache_.begin() + std::ptrdiff_t(i));
            mruCache_.insert(mruCache_.begin(), std::move(entry));
            return mruCache_.front().sm;
        }
    }
    // Stamped before the load, so that a change made while it reads is tried again.
    auto stamps = SpriteMapPersistence::planeStamps(url);
    auto failed = std::find_if(failures_.begin(), failures_.end(), [&](const Failure& f) { return f.url == url; });
    // Unchanged stamps end the request without reading the planes or logging again. The iterator
    // stays valid for the uses below, since nothing in between changes failures_.
    if (failed != failures_.end() && failed->planes == stamps) return nullptr;
    // Load before evicting, so that a file that fails costs no cached sprite map.
    SpriteMapPtr loaded = SpriteMapPersistence::loadSpriteMap(url);
    if (!loaded) {
        // Overwriting the stamps keeps one record per URL and makes the next request compare with
        // the state of this attempt.
        if (failed != failures_.end()) failed->planes = std::move(stamps);
        else failures_.push_back(Failure{url, std::move(stamps)});
        return nullptr;
    }
    if (failed != failures_.end()) failures_.erase(failed);
    // Makes room before the insert, so the newest map is kept even with a maximum of 0, the
    // initial value: the cache then holds just that one. A map that is dropped lives on while a
    // caller still holds its pointer.
    if (!mruCache_.empty() && std::int64_t(mruCache_.size()) >= maximum_) mruCache_.pop_back();
    mruCache_.insert(mruCache_.begin(), Entry{url, loaded});
    return loaded;
}

std::vector<std::filesystem::path> SpriteMapMruCache::cachedUrls() const {
    std::vector<std::filesystem::path> urls;
    for (const auto& entry : mruCache_) urls.push_back(entry.url);
    return urls;
}

// MARK: SpriteMapPersistence

SpriteMapPersistence::Lrror::Lrror(std::string message)
    : qm::Error(composeProper("Lrror", "error(" + qm::debugQuoted(message) + ")", std::nullopt)),
      message_(std::move(message)) {}

SpriteMapPersistence::Lrror SpriteMapPersistence::Lrror::error(std::string message) { return Lrror(std::move(message)); }

std::string SpriteMapPersistence::Lrror::caseText() const { return "error(" + qm::debugQuoted(message_) + ")"; }

// Answers the error as text and leaves logging to the caller: _loadSpriteMapTexture logs it,
// problemWithoutDecoding passes it on silently. The image source stays in the header so that the
// loader can decode from it without opening the file again.
std::variant<SpriteMapPersistence::PlaneHeader, std::string> SpriteMapPersistence::_readPlaneHeader(
    const std::filesystem::path& from) {
    const std::string path = from.string();
    PlaneHeader header;
    // A sheet holds every emoji of a type, far more than one image may weigh.
    header.source = cg::ImageSource::create(from, spriteSheetReadLimit);
    if (!header.source) return "Error: Could not create image from " + path;
    const auto properties = header.source->properties(0);
    if (!properties) return "Error1: Could not get properties from " + path;
    // The image-I/O layer always answers a dictionary, so Error2 cannot arise; only PNG
    // images carry the PNG dictionary.
    if (header.source->type() != std::string(cg::kUTTypePNG)) return "Error3: Could not get properties from " + path;
    const auto& png = properties->png;
    // The pointer refers into the properties read above and is valid only while they live, which
    // is why the title is copied into the header.
    const auto text = [&](std::string_view key) -> const std::string* {
        const auto found = png.find(key);
        return found == png.end() ? nullptr : &found->second;
    };
    const std::string* author = text(cg::kImagePropertyPNGAuthor);
    if (!author) return "Error4: Could not get properties from " + path;
    const std::string* description = text(cg::kImagePropertyPNGDescription);
    if (!description) return "Error5: Could not get properties from " + path;
    // The Software text only has to be present; its value is not compared.
    if (!text(cg::kImagePropertyPNGSoftware)) return "Error6: Could not get properties from " + path;
    const std::string* title = text(cg::kImagePropertyPNGTitle);
    if (!title) return "Error7: Could not get properties from " + path;
    header.title = *title;

    // The position of a part is its tile number, so empty parts are not dropped: a doubled space
    // takes up a number of its own.
    for (const auto& part : splitAtByte(*description, ' ')) header.eids.push_back(EmojiIdentifier::fromString(part));

    const auto grid = splitAtByte(*author, 'x');
    // The Author text must be two numbers around one x: 25x20 means 25 columns and 20 rows, while
    // 25 or 25x20x2 ends in Error8. Numbers that are zero or too large for the image are left to
    // SpriteMapTexture::problem.
    const auto columns = grid.size() == 2 ? decimalInt(grid[0]) : std::nullopt;
    const auto rows = grid.size() == 2 ? decimalInt(grid[1]) : std::nullopt;
    if (!columns || !rows) return "Error8: Could not get properties from " + path;
    header.matrixSize = qm::MatrixSize(*columns, *rows);
    header.width = properties->pixelWidth;
    header.height = properties->pixelHeight;
    return header;
}

std::optional<SpriteMapTexture> SpriteMapPersistence::_loadSpriteMapTexture(const std::filesystem::path& from) {
    const std::string path = from.string();
    auto read = _readPlaneHeader(from);
    if (const auto* error = std::get_if<std::string>(&read)) {
        lok_persistence().error("%{public}s", *error);
        return std::nullopt;
    }
    auto& header = std::get<PlaneHeader>(read);
    // The first step that needs the pixels; all before it works from the header.
    auto image = header.source->createImage(0);
    if (!image) {
        lok_persistence().error("Error9: Could not instantiate image from %{public}s", path);
        return std::nullopt;
    }
    // Must come before the constructor below, which stops the process on the same findings; here a
    // bad file costs only a log line.
    if (const auto reason = SpriteMapTexture::problem(*image, header.matrixSize, header.eids)) {
        lok_persistence().error("☢️ Refusing the plane %{public}s: %{public}s", path, *reason);
        return std::nullopt;
    }
    return SpriteMapTexture(std::move(image), header.matrixSize, std::move(header.eids), header.title);
}

// Counts up to the first gap: with planes 0, 1 and 3 on disk the answer is 2, and plane 3 is
// ignored.
std::int64_t SpriteMapPersistence::_planeCount(const std::filesystem::path& fromIndexZeroPngUrl) {
    std::int64_t count = 0;
    while (count < kMaximumPlaneCount && qm::fileExists(qm::Fm(), planeFile(fromIndexZeroPngUrl, count))) ++count;
    return count;
}

// Goes through the same tests as loadSpriteMap in the same order and answers the first that fails.
// A plane whose header is sound but whose pixels cannot be decoded passes here and fails only in
// the load.
std::optional<std::string> SpriteMapPersistence::problemWithoutDecoding(const std::filesystem::path& fromIndexZeroPngUrl) {
    if (!endsWith(fromIndexZeroPngUrl.filename().string(), SpriteMapBasename::SuffixFirstPlane))
        return "Invalid filename suffix: " + fromIndexZeroPngUrl.string();
    const std::int64_t count = _planeCount(fromIndexZeroPngUrl);
    if (count == 0) return "texturesCount == 0";
    for (std::int64_t n = 0; n < count; ++n) {
        const auto plane = planeFile(fromIndexZeroPngUrl, n);
        auto read = _readPlaneHeader(plane);
        if (const auto* error = std::get_if<std::string>(&read)) return *error;
        const auto& header = std::get<PlaneHeader>(read);
        if (const auto reason = SpriteMapTexture::problem(header.width, header.height, header.matrixSize, header.eids))
            return "Refusing the plane " + plane.string() + ": " + *reason;
    }
    return std::nullopt;
}

std::vector<ns::FileStamp> SpriteMapPersistence::planeStamps(const std::filesystem::path& first) {
    // The first stamp is taken whether or not the file exists, so the list is never empty and
    // back() in the loop is valid.
    std::vector<ns::FileStamp> stamps{ns::FileStamp::of(first)};
    if (!endsWith(first.filename().string(), SpriteMapBasename::SuffixFirstPlane)) return stamps;
    // The stamp of the first absent plane is added before the loop ends: with planes 0 and 1
    // present there are three stamps, the last for plane 2. The upper limit matches that of
    // _planeCount.
    for (std::int64_t n = 1; stamps.back().exists && n < kMaximumPlaneCount; ++n)
        stamps.push_back(ns::FileStamp::of(planeFile(first, n)));
    return stamps;
}

SpriteMapPtr SpriteMapPersistence::loadSpriteMap(const std::filesystem::path& fromIndexZeroPngUrl) {
    const std::string name = fromIndexZeroPngUrl.filename().string();
    if (!endsWith(name, SpriteMapBasename::SuffixFirstPlane)) {
        lok().error("Invalid filename suffix: %{public}s", fromIndexZeroPngUrl.string());
        return nullptr;
    }
    const auto plane = [&](std::int64_t n) { return planeFile(fromIndexZeroPngUrl, n); };

    const std::int64_t count = _planeCount(fromIndexZeroPngUrl);
    if (count == 0) {
        lok().error("texturesCount == 0");
        return nullptr;
    }
    std::vector<SpriteMapTexture> textures;
    textures.reserve(std::size_t(count));
    for (std::int64_t n = 0; n < count; ++n) {
        auto texture = _loadSpriteMapTexture(plane(n));
        // One bad plane fails the whole map; the textures loaded so far are released on return,
        // and no partial map reaches the cache.
        if (!texture) {
            lok().error("cannot load texture from %{public}s", plane(n).string());
            return nullptr;
        }
        textures.push_back(std::move(*texture));
    }
    return std::make_shared<const SpriteMap>(std::move(textures));
}

}  // namespace emojis
