// A flow layout that starts every row at the left section inset and puts the row's items
// at exactly the minimum spacing, keeping the rows and sizes the base layout gave.
#pragma once

#include "appkit/CollectionViewFlowLayout.h"

namespace qmmac {

class NSCollectionViewFlowLayoutLeft : public ns::CollectionViewFlowLayout {
public:
    // The base layout's attributes, moved in place. A row is recognised only by an
    // exactly equal frame origin y.
    std::vector<ns::CollectionViewLayoutAttributesPtr> layoutAttributesForElements(cg::Rect rect) override;
};

}  // namespace qmmac
