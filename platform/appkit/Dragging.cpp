/*
 * Prints a dragging item by its address and visits the URL items of a drop.
 */
#include "appkit/Dragging.h"

#include <fmt/format.h>

namespace ns {

std::string DraggingItem::description() const {
    return fmt::format("<NSDraggingItem: {}>", static_cast<const void*>(this));
}

void DraggingInfo::enumerateDraggingItemsOfURLs(
    const std::function<void(const DraggingItem&, std::int64_t index)>& visit) const {
    // Counts URL items only: text, URL, URL gives 0 and 1.
    std::int64_t index = 0;
    for (const auto& item : items)
        if (std::holds_alternative<URL>(item->item.value())) visit(*item, index++);
}

}  // namespace ns
