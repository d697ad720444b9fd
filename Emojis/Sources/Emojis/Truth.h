// A diagnostic report over a manager bundle: a summary of its types, bags and dramas,
// and a check that the images of chosen types cover every emoji the bags and dramas
// use. Misses known for a brand are set apart; only unexpected ones fail the check.
// Everything goes to standard output.
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/EmojiType.h"
#include "Emojis/EmojiUtilizer.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace qm {
class PrintWrap;
}

namespace emojis {

class TypeManager;
class EmojiInfoManager;
class EmojiBagManager;
class EmojiDramaManager;

// The emoji known to lack an image in a brand; a brand without a key knows nothing.
const std::map<Brand, std::set<EmojiIdentifier>>& KnownToFailEids();

// What the check reads of a bag or a drama.
struct TruthUtilizer {
    std::string info;
    const EmojiUtilizer* utilizer;
};

class Truth {
public:
    explicit Truth(const EmojiManagers& emojiManagers);

    const std::shared_ptr<TypeManager> tm;
    const std::shared_ptr<const EmojiInfoManager> eim;
    const std::shared_ptr<EmojiBagManager> bm;
    const std::shared_ptr<EmojiDramaManager> dm;
    bool verbose = false;
    // Every bag or drama with misses also gets a table of the missing catalogue entries.
    bool verbose2 = false;

    void printInfo() const;
    // True when no chosen type misses an image unexpectedly. Throws SimpleError
    // "Cannot find type <code>" before printing anything when a code names no type.
    bool testImageAvailability(const std::optional<std::vector<EmojiType::Code>>& typeCodes, bool testBags,
                               bool testDramas) const;
    bool _testImageAvailabilityFor(const std::vector<EmojiType>& types, const std::vector<TruthUtilizer>& utilizers) const;
    EmojiSet _testType(qm::PrintWrap& pw, const EmojiType& et, const std::vector<TruthUtilizer>& utilizers) const;

private:
    // The text of a miss: its catalogue entry's emoji, or its own text without one.
    std::string missText(const Emoji& miss) const;
};

}  // namespace emojis
