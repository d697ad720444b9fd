// Every drama of the process, read once from a folder of drama files in listing order.
// Without any drama file it holds the built-in drama "thunder".
#pragma once

#include "Emojis/EmojiDrama.h"

#include <filesystem>
#include <string>
#include <vector>

namespace emojis {

class EmojiDramaManager {
public:
    // A manager without any drama, not even the built-in one.
    EmojiDramaManager() = default;
    // Reads every drama file of the folder; files that cannot be read or decoded are
    // logged and skipped. An averageNumberOfRepetitions below 1 is logged and read as 1,
    // since the drama mode divides by it.
    explicit EmojiDramaManager(const std::filesystem::path& baseUrl);
    virtual ~EmojiDramaManager() = default;
    EmojiDramaManager(const EmojiDramaManager&) = delete;
    EmojiDramaManager& operator=(const EmojiDramaManager&) = delete;

    const std::vector<EmojiDrama>& all() const { return all_; }

    // The first drama with the code, or null.
    virtual const EmojiDrama* operator[](const EmojiDramaCode& code) const;
    // The dramas whose codes are among the texts, in the order of `all`.
    virtual std::vector<EmojiDrama> operator[](const std::vector<std::string>& codes) const;
    // Stops with "Cannot find drama with code \"...\"" when there is none.
    virtual const EmojiDrama& forced(const EmojiDramaCode& code) const;
    virtual bool isDisabled(const EmojiDramaCode& code) const;

    // "thunder": ⛈️ and 🌩️ every quarter second, ten repetitions on average.
    static const EmojiDrama& builtInDrama();

private:
    std::vector<EmojiDrama> all_;
};

}  // namespace emojis
