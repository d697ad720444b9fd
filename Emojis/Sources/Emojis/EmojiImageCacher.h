// The memory caches of the images that asset sources make, keyed by emoji type and eid,
// so that an emoji drawn many times is made once. The last cacher made is the shared
// one behind image(eid, type) and cgImage(eid, type). A source that claims an image and
// then yields none is logged and answered with none; nothing is cached for it.
#pragma once

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiType.h"
#include "coregraphics/Image.h"
#include "coregraphics/appkit/Image.h"
#include "foundation/Cache.h"

#include <cstddef>
#include <memory>
#include <string>

namespace emojis {

class EmojiImageCacher {
public:
    static constexpr std::size_t countLimit = 5000;
    static constexpr std::size_t totalCostLimit = 13429760;

    // A new cacher with empty caches, which becomes the shared one.
    static std::shared_ptr<EmojiImageCacher> make();
    // The cacher made last; stops the process when none has been made.
    static std::shared_ptr<EmojiImageCacher> shared();

    ns::ImagePtr image(const EmojiIdentifier& eid, const EmojiType& type);
    cg::ImagePtr cgImage(const EmojiIdentifier& eid, const EmojiType& type);

    // The type's code text, "-" and the eid's file-name form: "Apple_160-1f600".
    static std::string cacheKey(const EmojiIdentifier& eid, const EmojiType& type);
    // Points (each truncated) multiplied and divided by 100; pixels likewise.
    static std::size_t cost(const ns::Image& image);
    static std::size_t cost(const cg::Image& image);

    ns::Cache<std::string, ns::ImagePtr>& cache1() { return cache1_; }
    ns::Cache<std::string, cg::ImagePtr>& cache2() { return cache2_; }

private:
    EmojiImageCacher();

    ns::Cache<std::string, ns::ImagePtr> cache1_;
    ns::Cache<std::string, cg::ImagePtr> cache2_;
};

// The eid's image in the type, through the shared cacher.
ns::ImagePtr image(const EmojiIdentifier& eid, const EmojiType& type);
cg::ImagePtr cgImage(const EmojiIdentifier& eid, const EmojiType& type);

}  // namespace emojis
