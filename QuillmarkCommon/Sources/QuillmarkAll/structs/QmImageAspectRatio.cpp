#include "QuillmarkAll/structs/QmImageAspectRatio.h"

#include <fmt/format.h>

#include <cmath>

namespace qm {

std::string name(QmImageAspect aspect) {
    switch (aspect) {
        case QmImageAspect::vertical: return "vertical";
        case QmImageAspect::square: return "square";
        case QmImageAspect::horizontal: return "horizontal";
    }
    return "horizontal";
}

QmImageAspectRatio::QmImageAspectRatio(cg::Size size) : sourceSize(size), value(size.width / size.height) {}

QmImageAspectRatio QmImageAspectRatio::fromRatio(double ratio) {
    QmImageAspectRatio r(ratio > 0 ? cg::Size(100 * ratio, 100) : cg::Size(100, 100 * ratio));
    // Overwrites the quotient the constructor computed from the size. For -2 the size is (100,
    // -200), whose quotient is -0.5, so without this line the given ratio would be lost.
    r.value = ratio;
    return r;
}

QmImageAspect QmImageAspectRatio::aspect() const {
    if (value == 1) return QmImageAspect::square;
    if (value < 1) return QmImageAspect::vertical;
    // A NaN fails both comparisons above and so ends here.
    return QmImageAspect::horizontal;
}

std::string QmImageAspectRatio::description() const {
    // 0 ÷ 0 is a NaN with its sign bit set on this hardware; the text shows no sign.
    return fmt::format("QmImageAspectRatio({:.2f}, {})", std::isnan(value) ? std::abs(value) : value, name(aspect()));
}

}  // namespace qm
