// The rest of the library's named character sets (the file-name and base32 sets are with
// the text extensions), the union of the platform's URL sets, a set's members in order,
// and a print-out of the URL sets. Each set is built once and shared.
#pragma once

#include "QuillmarkAll/text/CharacterSet+Quillmark.h"
#include "text/CharacterSet.h"

#include <string>
#include <vector>

namespace qm {

// # ! ` ( ) : / \ % | " < > ? + &
const text::CharacterSet& qmInvalidForBashCharacterSet();
// a-z A-Z 0-9 - _
const text::CharacterSet& qmPortableForFilesystemCharacterSet();
// A-Z a-z 0-9 + / =
const text::CharacterSet& base64();
// 0-9 a-f A-F
const text::CharacterSet& hex();

// The platform's URL sets of allowed characters (as Foundation defines them).
const text::CharacterSet& urlUserAllowed();
const text::CharacterSet& urlPasswordAllowed();
const text::CharacterSet& urlHostAllowed();
const text::CharacterSet& urlPathAllowed();
const text::CharacterSet& urlQueryAllowed();
const text::CharacterSet& urlFragmentAllowed();
// A new set: the union of the six, in the order user, password, host, path, query, fragment.
text::CharacterSet URLQuillmarkAllCombinedAllowed();

// The set's members as characters, in ascending code-point order, without surrogates.
std::vector<std::string> allCharacters(const text::CharacterSet& set);

// One line per URL set: its name padded to 30 characters, " is --> ", its members, " <--".
void debug_PrintUrlCharacterSets();

}  // namespace qm
