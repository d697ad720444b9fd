// Every emoji bag of the process, read once from a folder of bag files: lookups by
// code, the bags the user may choose, the user's codes turned into bags with a
// fallback, and the fixed bags the lettering modes always use. Without any bag file it
// holds one built-in bag. Built once at start-up and only read afterwards.
#pragma once

#include "Emojis/EmojiBag.h"

#include <filesystem>
#include <vector>

namespace emojis {

class EmojiBagManager {
public:
    // The fixed bags, each the manager's first bag of its code.
    class AlwaysBags {
    public:
        explicit AlwaysBags(const EmojiBagManager& bm) : bm_(&bm) {}
        const EmojiBagManager& bm() const { return *bm_; }

        // A code the folder lacks is logged and answered with the built-in bag, so the
        // lettering modes always get emoji.
        const EmojiBag& _foreground() const { return bag("_foreground"); }
        const EmojiBag& _background() const { return bag("_background"); }
        const EmojiBag& signature() const { return bag("signature"); }
        const EmojiBag& colored_blue() const { return bag("colored_blue"); }
        const EmojiBag& colored_green() const { return bag("colored_green"); }
        const EmojiBag& colored_yellow() const { return bag("colored_yellow"); }
        const EmojiBag& colored_red() const { return bag("colored_red"); }

        // The built-in bag "_private_signature_bag", made once on first use.
        static const EmojiBag& _signature();

    private:
        const EmojiBag& bag(const char* code) const;
        const EmojiBagManager* bm_;
    };

    // Reads every bag file of the folder. Files that cannot be read or decoded are
    // logged and skipped; `moreBags` join the folder's bags but not `allDto`.
    explicit EmojiBagManager(const std::filesystem::path& emojiBagsUrl, const std::vector<EmojiBagDto>& moreBags = {});
    virtual ~EmojiBagManager() = default;
    EmojiBagManager(const EmojiBagManager&) = delete;
    EmojiBagManager& operator=(const EmojiBagManager&) = delete;

    virtual const std::vector<EmojiBagDto>& allDto() const { return allDto_; }
    virtual void setAllDto(std::vector<EmojiBagDto> records) { allDto_ = std::move(records); }
    // The bags whose codes do not begin with "_", in the order of `all`.
    virtual std::vector<EmojiBag> all_userFacing() const;
    // Every bag, sorted by code (stable: equal codes keep their reading order).
    const std::vector<EmojiBag>& all() const { return all_; }

    // The first bag with the code, or null.
    virtual const EmojiBag* operator[](const EmojiBagCode& code) const;
    // The enabled bags, or every enabled bag (private ones included) when none is.
    virtual std::vector<EmojiBag> enabledBagsFor_fallbackToAll(const std::vector<EmojiBagCode>& codes) const;
    // For each code in order its first bag; unknown codes are left out, repeats repeat.
    virtual std::vector<EmojiBag> enabledBagsFor(const std::vector<EmojiBagCode>& codes) const;
    virtual bool isDisabled(const EmojiBag& bag) const;
    virtual AlwaysBags alwaysBags() const { return AlwaysBags(*this); }

private:
    std::vector<EmojiBagDto> allDto_;
    std::vector<EmojiBag> all_;
};

// Two collections of emoji side by side under two names, for reports by hand.
class EmojiComparison {
public:
    template <typename L, typename R>
    EmojiComparison(const L& left, std::optional<std::string> leftName, const R& right, std::optional<std::string> rightName)
        : EmojiComparison(std::vector<Emoji>(std::begin(left), std::end(left)), std::move(leftName),
                          std::vector<Emoji>(std::begin(right), std::end(right)), std::move(rightName)) {}
    EmojiComparison(const std::vector<Emoji>& left, std::optional<std::string> leftName, const std::vector<Emoji>& right,
                    std::optional<std::string> rightName);
    virtual ~EmojiComparison() = default;

    const std::string& leftName() const { return leftName_; }
    const std::string& rightName() const { return rightName_; }

    virtual EmojiSet onlyLeft() const;
    virtual EmojiSet onlyRight() const;
    virtual EmojiSet intersection() const;
    virtual EmojiSet unionSet() const;
    virtual std::unordered_set<EmojiIdentifier> onlyLeft_eid() const;
    virtual std::unordered_set<EmojiIdentifier> onlyRight_eid() const;
    virtual std::unordered_set<EmojiIdentifier> intersection_Eid() const;
    virtual std::unordered_set<EmojiIdentifier> union_eid() const;
    // The counts of each side and of the four sets, on standard output.
    virtual void printReport() const;

private:
    std::string leftName_, rightName_;
    EmojiSet left_, right_;
    std::unordered_set<EmojiIdentifier> leftEid_, rightEid_;
};

}  // namespace emojis
