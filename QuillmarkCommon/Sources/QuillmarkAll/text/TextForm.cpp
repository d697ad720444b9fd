#include "QuillmarkAll/text/TextForm.h"

namespace qm::detail {

std::string floatingTextForm(double value) {
    std::string s = fmt::format("{}", value);
    // Swift writes whole numbers with ".0"; fmt leaves the fraction out.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

}  // namespace qm::detail
