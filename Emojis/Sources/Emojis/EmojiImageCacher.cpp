/*
 * Looks up emoji images through two caches, one per image class, and has the type's source make
 * what is absent. A lookup asks the source whether it has the emoji, then tries the cache, then
 * makes the image and stores it with a cost taken from its size. The free functions go through the
 * shared cacher, so make() has to run before them. The mutex guards only the pointer to that
 * cacher.
 */
#include "Emojis/EmojiImageCacher.h"

#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <cmath>
#include <mutex>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "EmojiImageCacher");
    return instance;
}

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<EmojiImageCacher>& sharedCacher() {
    static std::shared_ptr<EmojiImageCacher> cacher;
    return cacher;
}

// Converting NaN, an infinity or a negative size such as -5 to std::size_t is undefined, so these
// become 0 before the cast, and the image's cost is then 0.
std::size_t truncated(double v) { return std::isfinite(v) && v > 0 ? std::size_t(v) : 0; }

}  // namespace

EmojiImageCacher::EmojiImageCacher() {
    cache1_.setName("ZarpyImageCache1");
    cache1_.setCountLimit(countLimit);
    cache1_.setTotalCostLimit(totalCostLimit);
    cache2_.setName("ZarpyImageCache2");
    cache2_.setCountLimit(countLimit);
    cache2_.setTotalCostLimit(totalCostLimit);
}

std::shared_ptr<EmojiImageCacher> EmojiImageCacher::make() {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<EmojiImageCacher> cacher(new EmojiImageCacher());
    std::lock_guard lock(sharedMutex());
    sharedCacher() = cacher;
    return cacher;
}

// Returns a copy taken under the lock, so the caller's cacher stays alive if make() replaces the
// shared one meanwhile.
std::shared_ptr<EmojiImageCacher> EmojiImageCacher::shared() {
    std::lock_guard lock(sharedMutex());
    if (!sharedCacher()) qm::fatal("No EmojiImageCacher has been made (the type manager makes it)");
    return sharedCacher();
}

std::string EmojiImageCacher::cacheKey(const EmojiIdentifier& eid, const EmojiType& type) {
    return type.code().value() + "-" + eid.filename();
}

// 160.9 by 160 points gives 160 * 160 / 100 = 256; 9 by 9 gives 81 / 100 = 0.
std::size_t EmojiImageCacher::cost(const ns::Image& image) {
    return truncated(image.size().width) * truncated(image.size().height) / 100;
}

std::size_t EmojiImageCacher::cost(const cg::Image& image) {
    return std::size_t(image.width()) * std::size_t(image.height()) / 100;
}

ns::ImagePtr EmojiImageCacher::image(const EmojiIdentifier& eid, const EmojiType& type) {
    if (!type.source().hasImage(eid)) return nullptr;
    const auto key = cacheKey(eid, type);
    if (auto cached = cache1_.object(key)) return *cached;
    auto made = type.source().image(eid);
    if (!made) {
        logger().error("☢️ No image for key %{public}s although the source has one", "\"" + key + "\"");
        return nullptr;
    }
    cache1_.setObject(made, key, cost(*made));
    return made;
}

cg::ImagePtr EmojiImageCacher::cgImage(const EmojiIdentifier& eid, const EmojiType& type) {
    if (!type.source().hasImage(eid)) return nullptr;
    const auto key = cacheKey(eid, type);
    if (auto cached = cache2_.object(key)) return *cached;
    auto made = type.source().cgImage(eid);
    if (!made) {
        logger().error("☢️ No image for key %{public}s although the source has one", "\"" + key + "\"");
        return nullptr;
    }
    cache2_.setObject(made, key, cost(*made));
    return made;
}

ns::ImagePtr image(const EmojiIdentifier& eid, const EmojiType& type) {
    return EmojiImageCacher::shared()->image(eid, type);
}

cg::ImagePtr cgImage(const EmojiIdentifier& eid, const EmojiType& type) {
    return EmojiImageCacher::shared()->cgImage(eid, type);
}

}  // namespace emojis
