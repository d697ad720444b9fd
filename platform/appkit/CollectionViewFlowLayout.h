// Stand-in for AppKit's NSCollectionViewFlowLayout as a model, with no collection view:
// the number of items and the width they flow in are given to it. Items of itemSize (or
// of the size sizeForItem gives) fill rows from the section inset's left, the rows'
// spare width spread evenly between the items of full rows; each item is centred
// vertically in its row's height, rows lie minimumLineSpacing apart.
// Also NSCollectionViewItem.HighlightState.
// Not covered: sections beyond one, headers and footers, horizontal scrolling,
// invalidation, supplementary views.
#pragma once

#include "coregraphics/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace ns {

// NSCollectionViewLayoutAttributes: an item's index and frame.
class CollectionViewLayoutAttributes {
public:
    CollectionViewLayoutAttributes(long item, cg::Rect frame) : frame(frame), item_(item) {}
    long item() const { return item_; }
    cg::Rect frame;

private:
    long item_;
};
using CollectionViewLayoutAttributesPtr = std::shared_ptr<CollectionViewLayoutAttributes>;

class CollectionViewFlowLayout {
public:
    virtual ~CollectionViewFlowLayout() = default;

    cg::Size itemSize{50, 50};
    cg::EdgeInsets sectionInset{};
    cg::Float minimumInteritemSpacing = 10;
    cg::Float minimumLineSpacing = 10;
    // What the collection view would give: its item count and its width.
    long numberOfItems = 0;
    cg::Float collectionViewWidth = 0;
    // The delegate's size of an item; itemSize without one.
    std::function<cg::Size(long item)> sizeForItem;

    // The attributes of the items whose frames meet the rectangle, in item order; the
    // same objects on every call until the layout's values change.
    virtual std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElements(cg::Rect rect);

private:
    std::vector<CollectionViewLayoutAttributesPtr> attributes_;
};

struct CollectionViewItem {
    // NSCollectionViewItem.HighlightState raw values.
    enum class HighlightState : long { none = 0, forSelection = 1, forDeselection = 2, asDropTarget = 3 };
};

}  // namespace ns
