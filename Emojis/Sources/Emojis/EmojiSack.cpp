/*
 * Narrows the bags for each brand once, in the SacksManager constructor, and afterwards answers
 * queries from the finished maps. A query tries the brand's sacks of the given bags, then its
 * all-sack, then gives an empty list with an error line. The maps are filled in the constructor
 * and read by const methods, so a query tests no images.
 */
#include "Emojis/EmojiSack.h"

#include "foundation/OSLog.h"

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "EmojiSack");
    return instance;
}

}  // namespace

std::string EmojiSack::description() const {
    std::string text = "EmojiSack(code:" + code_.value() + ", eids:";
    for (std::size_t i = 0; i < eids_.size(); ++i) {
        if (i) text += ",";
        text += eids_[i].string();
    }
    return text + ")";
}

// When two representatives share a brand, the later one replaces the earlier in all three maps.
SacksManager::SacksManager(const std::vector<EmojiBag>& bags, const std::vector<EmojiType>& types_brandRepresentatives,
                           const std::unordered_set<EmojiIdentifier>& eidsTruth) {
    for (const auto& type : types_brandRepresentatives) brands2masterTypes_.insert_or_assign(type.code().brand(), type);
    for (const auto& type : types_brandRepresentatives) {
        const Brand& brand = type.code().brand();
        const EidSet images = type.source().eids_set();
        std::unordered_map<EmojiBagCode, EmojiSack> sacks;
        for (const auto& bag : bags) {
            std::vector<EmojiIdentifier> kept;
            for (const auto& emoji : bag.emojis())
                if (images.contains(emoji.eid())) kept.push_back(emoji.eid());
            // A bag without a usable image gets no entry here, which is what lets sacks() come
            // back empty and the all-sack step in.
            if (!kept.empty()) sacks.insert_or_assign(bag.code(), EmojiSack(bag.code(), brand, std::move(kept), bag.ordered()));
        }
        brands2sacks_.insert_or_assign(brand, std::move(sacks));

        std::vector<EmojiIdentifier> all;
        // Walks the source's list, not its set, so the all-sack keeps the source's order although
        // it is marked as unordered.
        for (const auto& eid : type.source().eids())
            if (eidsTruth.contains(eid)) all.push_back(eid);
        allFoundImagesSacks_.insert_or_assign(brand, EmojiSack(EmojiBagCode("all-sack"), brand, std::move(all), false));
    }
}

// Goes through the brand's map and not through forBags, so a bag passed twice yields its sack
// once.
std::vector<EmojiSack> SacksManager::sacks(const std::vector<EmojiBag>& forBags, const Brand& andBrand) const {
    std::unordered_set<EmojiBagCode> codes;
    for (const auto& bag : forBags) codes.insert(bag.code());
    std::vector<EmojiSack> out;
    if (const auto it = brands2sacks_.find(andBrand); it != brands2sacks_.end())
        for (const auto& [code, sack] : it->second)
            if (codes.contains(code)) out.push_back(sack);
    return out;
}

std::vector<EmojiSack> SacksManager::sacksAtLeastAllSack(const std::vector<EmojiBag>& forBags, const Brand& andBrand) const {
    if (auto found = sacks(forBags, andBrand); !found.empty()) return found;
    if (const auto it = allFoundImagesSacks_.find(andBrand); it != allFoundImagesSacks_.end()) {
        // An empty sack would leave a feed with nothing to hand out.
        if (it->second.eids().empty()) {
            logger().error("SacksManager has no emoji with images for %{public}s", andBrand.description());
            return {};
        }
        return {it->second};
    }
    logger().error("SacksManager subscript for unknown brand: %{public}s", andBrand.description());
    return {};
}

}  // namespace emojis
