/*
 * Flows items into rows from the top and returns the attributes whose frames meet a rectangle.
 * Each call lays out every item afresh, measuring a row in one pass and placing it in a second, so
 * sizeForItem must give the same size both times.
 */
#include "appkit/CollectionViewFlowLayout.h"

#include <algorithm>

namespace ns {

std::vector<CollectionViewLayoutAttributesPtr> CollectionViewFlowLayout::layoutAttributesForElements(cg::Rect rect) {
    const long count = std::max<long>(numberOfItems, 0);
    // Objects are kept by index, so attributes handed out earlier take on the new frame.
    attributes_.resize(std::size_t(count));
    auto sizeOf = [&](long i) { return sizeForItem ? sizeForItem(i) : itemSize; };
    const cg::Float available = collectionViewWidth - sectionInset.left - sectionInset.right;
    std::vector<CollectionViewLayoutAttributesPtr> result;
    cg::Float top = sectionInset.top;
    long first = 0;
    while (first < count) {
        // A row takes what fits at the minimum spacing, and at least one item.
        long end = first;
        cg::Float used = 0;
        cg::Float height = 0;
        while (end < count) {
            const cg::Size s = sizeOf(end);
            const cg::Float next = used + (end > first ? minimumInteritemSpacing : 0) + s.width;
            // Without end > first, an item wider than the row would leave the row empty and the
            // outer loop stuck.
            if (end > first && next > available) break;
            used = next;
            height = std::max(height, s.height);
            ++end;
        }
        const long n = end - first;
        const bool full = end < count;
        cg::Float spacing = minimumInteritemSpacing;
        // With 200 available, three items 50 wide use 170 at spacing 10; the spare 30 over two
        // gaps makes the spacing 25. The last row keeps the minimum.
        if (full && n > 1) spacing += (available - used) / cg::Float(n - 1);
        cg::Float x = sectionInset.left;
        for (long i = first; i < end; ++i) {
            const cg::Size s = sizeOf(i);
            const cg::Rect frame{x, top + (height - s.height) / 2, s.width, s.height};
            auto& a = attributes_[std::size_t(i)];
            if (!a) a = std::make_shared<CollectionViewLayoutAttributes>(i, frame);
            a->frame = frame;
            if (frame.intersects(rect)) result.push_back(a);
            x += s.width + spacing;
        }
        top += height + minimumLineSpacing;
        first = end;
    }
    return result;
}

}  // namespace ns
