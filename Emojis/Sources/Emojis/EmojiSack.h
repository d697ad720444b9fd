// Sacks: bags narrowed for one brand to the emoji that the brand has images for, built
// once at start-up so that no frame has to test images. Each brand also has an
// all-sack of every catalogue emoji it has an image for.
#pragma once

#include "Emojis/Brand.h"
#include "Emojis/EmojiBag.h"
#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiType.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace emojis {

class EmojiSack {
public:
    EmojiSack(EmojiBagCode code, Brand brand, std::vector<EmojiIdentifier> eids, bool hasOrder)
        : code_(std::move(code)), brand_(std::move(brand)), eids_(std::move(eids)), hasOrder_(hasOrder) {}

    // The bag's code, or "all-sack".
    const EmojiBagCode& code() const { return code_; }
    const Brand& brand() const { return brand_; }
    // In bag order; never empty for a bag's sack.
    const std::vector<EmojiIdentifier>& eids() const { return eids_; }
    bool hasOrder() const { return hasOrder_; }

    // "EmojiSack(code:animals, eids:🐶,🐱)"
    std::string description() const;

    friend bool operator==(const EmojiSack& a, const EmojiSack& b) { return a.code_ == b.code_; }

private:
    EmojiBagCode code_;
    Brand brand_;
    std::vector<EmojiIdentifier> eids_;
    bool hasOrder_;
};

class SacksManager {
public:
    // The coordinator passes the user-facing bags, one representative type per brand
    // and the catalogue's identifiers.
    SacksManager(const std::vector<EmojiBag>& bags, const std::vector<EmojiType>& types_brandRepresentatives,
                 const std::unordered_set<EmojiIdentifier>& eidsTruth);
    virtual ~SacksManager() = default;

    // The brand's sacks of those bags, in no particular order; when none of them has a
    // sack, the brand's all-sack alone. Never an empty sack: a brand whose all-sack is
    // empty, or that the manager does not know, gets the empty list with a log line, and
    // the feed falls back to the catalogue.
    virtual std::vector<EmojiSack> sacksAtLeastAllSack(const std::vector<EmojiBag>& forBags, const Brand& andBrand) const;

    const std::unordered_map<Brand, std::unordered_map<EmojiBagCode, EmojiSack>>& brands2sacks() const { return brands2sacks_; }
    const std::unordered_map<Brand, EmojiSack>& allFoundImagesSacks() const { return allFoundImagesSacks_; }
    const std::unordered_map<Brand, EmojiType>& brands2masterTypes() const { return brands2masterTypes_; }

private:
    std::vector<EmojiSack> sacks(const std::vector<EmojiBag>& forBags, const Brand& andBrand) const;

    std::unordered_map<Brand, std::unordered_map<EmojiBagCode, EmojiSack>> brands2sacks_;
    std::unordered_map<Brand, EmojiSack> allFoundImagesSacks_;
    std::unordered_map<Brand, EmojiType> brands2masterTypes_;
};

}  // namespace emojis

template <>
struct std::hash<emojis::EmojiSack> {
    std::size_t operator()(const emojis::EmojiSack& s) const noexcept { return std::hash<emojis::EmojiBagCode>{}(s.code()); }
};
