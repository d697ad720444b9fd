// Turns the entries of a words text into monochrome bitmaps: words laid out in a bitmap
// font, pictures taken from the artwork registry by name.
#pragma once

#include "Emojis/BitmapFont.h"
#include "QuillmarkAll/grids/Matrix.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {
class ArtworkManager;
}

namespace saver {

struct UserWordsRenderScriptRenderObject {
    enum class Tybe { word, artwork };

    std::string name;
    Tybe tybe = Tybe::word;

    // Entries split at newlines and commas, each trimmed; "$name$" names an artwork,
    // everything else (empty pieces too) is a word.
    static std::vector<UserWordsRenderScriptRenderObject> from(std::string_view text);
    friend bool operator==(const UserWordsRenderScriptRenderObject&, const UserWordsRenderScriptRenderObject&) = default;
};

struct BlackAndWhiteBitmapFactory {
    std::shared_ptr<const emojis::ArtworkManager> artworkManager;
    emojis::BitmapFont font;

    // At most one bitmap per entry: an artwork not found is logged and skipped, an empty
    // word gives none, another word is its capitals in the font, on one line.
    std::vector<qm::Matrix<bool>> from(const std::vector<UserWordsRenderScriptRenderObject>& objects) const;
};

}  // namespace saver
