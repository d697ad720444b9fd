#include "NSAppearance+Quillmark.h"

namespace qmmac {

bool isDarkMode(const ns::Appearance& appearance) {
    const auto match = appearance.bestMatch({ns::AppearanceName::darkAqua, ns::AppearanceName::aqua});
    return match && *match == ns::AppearanceName::darkAqua;
}

}  // namespace qmmac
