/*
 * Builds the catalogue text by reading the bases, expanding them, comparing the expansion with the
 * file's own sequences, filtering, serialising and encoding. The comparison must see the full
 * expansion, before catalogueEntries drops anything, because the file lists components and
 * two-person forms too.
 */
#include "Emojis/tooling/CatalogueText.h"

#include "Emojis/BasesContainer.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/tooling/UnicodeEmojiTest.h"

#include <set>

namespace emojis::CatalogueText {

std::vector<EmojiInfo3> catalogueEntries(const std::vector<EmojiInfo3>& expanded) {
    std::vector<EmojiInfo3> out;
    out.reserve(expanded.size());
    for (const auto& e : expanded) {
        if (e.status() == EmojiInfo3::Status::component || e.group() == "Component") continue;
        // Looks at the tones recorded on the entry and at those of its emoji; more than one in
        // either leaves it out.
        if (e.skinTones().size() > 1 || e.emoji().skinTones().size() > 1) continue;
        out.push_back(e);
    }
    return out;
}

std::string messageBytes(const std::vector<EmojiInfo3>& entries) {
    JovuEmojiInfos3Array array;
    array.mutable_emojiinfos3()->Reserve(int(entries.size()));
    for (const auto& e : entries) *array.add_emojiinfos3() = makeJovuEmojiInfo3(e);
    return encode(array);
}

std::string wrappedBase64(std::string_view bytes) {
    const std::string flat = base64Encode(bytes);
    std::string out;
    // Leaves room for the line feeds: 300 characters make two lines of 301 bytes in all, and 303
    // are reserved.
    out.reserve(flat.size() + flat.size() / lineLength + 1);
    for (std::size_t i = 0; i < flat.size(); i += lineLength) {
        if (i) out += '\n';
        out.append(flat, i, lineLength);
    }
    return out;
}

std::string fromEmojiTest(std::string_view emojiTestText) {
    const BasesContainer container(UnicodeEmojiTest::bases(emojiTestText));
    const auto expanded = container.createEmojiInfos();

    // The rules must give back exactly what the standard lists, or the names and
    // numbers of the catalogue would belong to the wrong sequences.
    std::set<UInt32s> made, listed;
    for (const auto& e : expanded) made.insert(e.emoji().uint32s());
    for (auto& s : UnicodeEmojiTest::listedSequences(emojiTestText)) listed.insert(std::move(s));
    // A set swallows repeats, so fewer elements than entries means a duplicate, which comparing
    // the two sets could not reveal.
    if (made.size() != expanded.size()) throw BaseListError("The expansion makes the same sequence twice");
    if (made != listed) {
        for (const auto& s : listed)
            if (!made.contains(s)) throw BaseListError("The expansion misses " + scalarsHexBracketed(s));
        for (const auto& s : made)
            if (!listed.contains(s)) throw BaseListError("The expansion makes the unlisted " + scalarsHexBracketed(s));
    }
    return wrappedBase64(messageBytes(catalogueEntries(expanded)));
}

}  // namespace emojis::CatalogueText
