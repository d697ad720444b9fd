/*
 * Each set is a function-local static made from a literal, so racing first calls still build it
 * once and the returned reference lasts until program exit.
 */
#include "QuillmarkAll/text/CharacterSet+Quillmark.h"

namespace qm {

const text::CharacterSet& qmInvalidForFilesystem() {
    static const auto set = text::CharacterSet::fromCharacters("():/\\%|\"<>?+&");
    return set;
}

const text::CharacterSet& qmInvalidForFilesystem_weaker() {
    // Allows ( ) % and &, which the stricter set above refuses.
    static const auto set = text::CharacterSet::fromCharacters(":/\\|\"<>?+");
    return set;
}

const text::CharacterSet& base32() {
    static const auto set = text::CharacterSet::fromCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    return set;
}

}  // namespace qm
