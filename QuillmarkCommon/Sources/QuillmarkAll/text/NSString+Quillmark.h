// Ranges in the units of the platform's text-attribute interfaces (UTF-16 code units),
// and file-name edits of the last path component.
#pragma once

#include <string>
#include <string_view>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// NSRange: a location and a length in UTF-16 code units.
struct NsRange {
    Int location = 0;
    Int length = 0;
    friend bool operator==(const NsRange&, const NsRange&) = default;
};

Int utf16Length(std::string_view text);
// (0, length).
NsRange fullNsRange(std::string_view text);
// (location, length - location); a location past the end gives (length, 0), never a
// negative length.
NsRange rangeStartingAt(std::string_view text, Int location);

// "/data/photo.JPG" with "_2" gives "/data/photo_2.JPG". A name without extension gets the
// suffix at its end; a path without a name ("" or "/") is returned unchanged.
std::string qmAppendSuffixAtEndOfNameAndBeforeExtension(std::string_view path, std::string_view suffix);
// "/data/Photo.JPG" gives "/data/Photo.jpg"; a name without extension stays as it is.
std::string qmStringWithLowercasedExtension(std::string_view path);
// "/data/photo.JPG" with "png" gives "/data/photo.png"; a name without extension gets it;
// a path the platform refuses to extend ("" or "/", an extension with "/") is returned unchanged.
std::string qmStringByReplacingPathExtension(std::string_view path, std::string_view extension);

}  // namespace qm
