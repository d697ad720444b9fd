/*
 * Orders text through the localised, case-insensitive comparison, copying both views into strings
 * for it.
 */
#include "QuillmarkAll/text/Comparable+Quillmark.h"

#include "QuillmarkAll/text/String+Comparisons.h"

namespace qm {

ComparisonResult triCompare(std::string_view a, std::string_view b) {
    return localizedCaseInsensitiveCompare(std::string(a), std::string(b));
}

}  // namespace qm
