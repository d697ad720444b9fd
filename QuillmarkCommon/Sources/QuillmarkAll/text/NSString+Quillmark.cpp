/*
 * Measures UTF-8 text in UTF-16 code units and edits the name or extension at the end of a path.
 * Both range builders rest on utf16Length, which walks the whole text on each call. The path edits
 * take the path apart with the path helpers and join it again.
 */
#include "QuillmarkAll/text/NSString+Quillmark.h"

#include "text/CaseMapping.h"
#include "text/PathString.h"
#include "text/Utf8.h"

#include <algorithm>

namespace qm {

namespace p = text::path;

Int utf16Length(std::string_view text) {
    Int units = 0;
    // A scalar above 0xFFFF needs a surrogate pair, so "a😀" counts 1 + 2 = 3 units.
    for (const text::Scalar s : text::scalars(text)) units += s > 0xFFFF ? 2 : 1;
    return units;
}

NsRange fullNsRange(std::string_view text) { return {0, utf16Length(text)}; }

NsRange rangeStartingAt(std::string_view text, Int location) {
    const Int length = utf16Length(text);
    // A negative location becomes 0, so -2 in a text of 5 units gives (0, 5).
    const Int start = std::clamp<Int>(location, 0, length);
    return {start, length - start};
}

std::string qmAppendSuffixAtEndOfNameAndBeforeExtension(std::string_view path, std::string_view suffix) {
    const std::string name = p::lastPathComponent(path);
    if (name.empty() || name == "/") return std::string(path);
    const std::string extension = p::pathExtension(name);
    const std::string directory = p::deletingLastPathComponent(path);
    const std::string newName = *p::appendingPathExtension(p::deletingPathExtension(name) + std::string(suffix), extension);
    // A bare file name has no directory to join, so the new name is the whole result.
    return directory.empty() ? newName : p::appendingPathComponent(directory, newName);
}

std::string qmStringWithLowercasedExtension(std::string_view path) {
    return p::appendingPathExtension(p::deletingPathExtension(path), text::lowercased(p::pathExtension(path)))
        .value_or(std::string(path));
}

std::string qmStringByReplacingPathExtension(std::string_view path, std::string_view extension) {
    return p::appendingPathExtension(p::deletingPathExtension(path), extension).value_or(std::string(path));
}

}  // namespace qm
