/*
 * Compares canonically the lower-cased copies of both texts, so spellings that differ only by case
 * tie.
 */
#include "Emojis/detail/TextCase.h"

#include "text/CaseMapping.h"
#include "text/Normalization.h"

namespace emojis::detail {

bool caseInsensitiveLess(std::string_view a, std::string_view b) {
    return text::canonicalCompare(text::lowercased(a), text::lowercased(b)) < 0;
}

}  // namespace emojis::detail
