#include "QuillmarkAll/grids/GeometryExtensions.h"

#include <cmath>

namespace qm {

Int divide2(cg::Float total, cg::Float objectWidth, cg::Float paddingWidth, std::source_location where) {
    const cg::Float pitch = objectWidth + paddingWidth;
    const Int n = checkedIntFromDouble(std::floor(total / pitch), where);
    if (total >= double(n) * pitch + objectWidth) return checkedAdd(n, Int(1), where);
    return n;
}

}  // namespace qm
