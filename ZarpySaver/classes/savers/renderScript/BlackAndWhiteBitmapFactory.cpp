/*
 * Works in two passes: the text is first cut into tagged entries, then each entry becomes a bitmap
 * by lookup or by rendering. Order is kept in both passes. Since the second can drop entries, a
 * bitmap's index need not match its entry's.
 */
#include "ZarpySaver/classes/savers/renderScript/BlackAndWhiteBitmapFactory.h"

#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/Drawing/TextRenderTask.h"
#include "QuillmarkAll/text/String+Search.h"
#include "QuillmarkAll/text/String+Slicing.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "text/CaseMapping.h"
#include "text/CharacterSet.h"

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "UserWordsRenderScript");
    return instance;
}

}  // namespace

std::vector<UserWordsRenderScriptRenderObject> UserWordsRenderScriptRenderObject::from(std::string_view text) {
    static const auto separators = text::CharacterSet::newlines().unioned(text::CharacterSet::fromCharacters(","));
    std::vector<UserWordsRenderScriptRenderObject> out;
    // Empty pieces are kept, so "a,,b" gives three entries; the empty one is dropped only when the
    // bitmaps are made.
    for (const auto piece : qm::split(text, separators, std::numeric_limits<qm::Int>::max(), false)) {
        const std::string trimmed = qm::trimmingCharacters(piece, text::CharacterSet::whitespacesAndNewlines());
        // The length test keeps a lone "$" a word, as it would otherwise count as both marks. "$$"
        // is an artwork with an empty name.
        const bool dollars = trimmed.size() >= 2 && trimmed.front() == '$' && trimmed.back() == '$';
        if (dollars) {
            // Between the first and the last character, counted in characters.
            const auto inner = qm::safeSubstring(trimmed, 1, -1);
            out.push_back({std::string(inner.value_or("")), Tybe::artwork});
        } else {
            out.push_back({trimmed, Tybe::word});
        }
    }
    return out;
}

std::vector<qm::Matrix<bool>> BlackAndWhiteBitmapFactory::from(
    const std::vector<UserWordsRenderScriptRenderObject>& objects) const {
    // Checked before the loop, so a missing manager stops even a list of words only.
    if (!artworkManager) qm::fatal("The bitmap factory needs the artwork manager");
    std::vector<qm::Matrix<bool>> out;
    for (const auto& o : objects) {
        if (o.tybe == UserWordsRenderScriptRenderObject::Tybe::artwork) {
            // The name is looked up as written, while words are put in capitals before rendering.
            if (auto artwork = (*artworkManager)[o.name]) out.push_back(std::move(*artwork));
            else logger().log("Artwork named %s not found", o.name);
            continue;
        }
        if (o.name.empty()) continue;
        out.push_back(emojis::TextRenderTask::from(text::uppercased(o.name), font).bitmapped());
    }
    return out;
}

}  // namespace saver
