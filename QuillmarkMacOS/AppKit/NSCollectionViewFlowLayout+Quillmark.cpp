#include "NSCollectionViewFlowLayout+Quillmark.h"

#include <cmath>

namespace qmmac {

std::vector<ns::CollectionViewLayoutAttributesPtr> NSCollectionViewFlowLayoutLeft::layoutAttributesForElements(cg::Rect rect) {
    auto attributes = CollectionViewFlowLayout::layoutAttributesForElements(rect);
    std::vector<ns::CollectionViewLayoutAttributesPtr> result;
    if (attributes.empty()) return result;
    cg::Float x = sectionInset.left;
    cg::Float rowY = attributes.front()->frame.origin.y;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        auto& a = attributes[i];
        const cg::Float y = a->frame.origin.y;
        // NaN compares unequal, so it starts a row too.
        if (!(y == rowY)) {
            x = sectionInset.left;
            rowY = y;
        }
        a->frame = {x, y, a->frame.size.width, a->frame.size.height};
        result.push_back(a);
        if (i + 1 < attributes.size()) x += a->frame.size.width + minimumInteritemSpacing;
    }
    return result;
}

}  // namespace qmmac
