// Stands in for AppKit's drag-and-drop values as models: the operation mask, the
// dragging info a drop gives (source, sequence number, the drag pasteboard, the number
// of valid items and the items with their URL values), dragging items and
// dragging-image components. In GTK windows a drop target on the widget of a view with
// registered dragged types fills a DraggingInfo for performDragOperation.
// Not covered: drag sessions, drag images on screen, dragging updates and exits.
#pragma once

#include "appkit/Pasteboard.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/appkit/Image.h"
#include "coreservices/ItemProvider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

// NSDragOperation raw values.
namespace DragOperation {
inline constexpr std::uint64_t none = 0;
inline constexpr std::uint64_t copy = 1;
inline constexpr std::uint64_t link = 2;
inline constexpr std::uint64_t generic = 4;
inline constexpr std::uint64_t private_ = 8;
inline constexpr std::uint64_t move = 16;
inline constexpr std::uint64_t delete_ = 32;
inline constexpr std::uint64_t every = ~std::uint64_t(0);
}  // namespace DragOperation

class DraggingImageComponent {
public:
    explicit DraggingImageComponent(std::string key) : key(std::move(key)) {}
    std::string key;
    ImagePtr contents;
    cg::Rect frame;
};

class DraggingItem {
public:
    explicit DraggingItem(SecureCodingItem item) : item(std::move(item)) {}
    SecureCodingItem item;
    cg::Rect draggingFrame;
    // "<NSDraggingItem: 0x…>".
    std::string description() const;
};

class DraggingInfo {
public:
    // The source's text form; none for a drag from another process.
    std::optional<std::string> draggingSource;
    std::int64_t draggingSequenceNumber = 0;
    std::shared_ptr<Pasteboard> draggingPasteboard = Pasteboard::withName(PasteboardName::drag);
    std::int64_t numberOfValidItemsForDrop = 0;
    // The dropped URLs, one item each.
    std::vector<std::shared_ptr<DraggingItem>> items;

    // Visits the items whose value is a URL (the URL class is the only one asked for).
    void enumerateDraggingItemsOfURLs(const std::function<void(const DraggingItem&, std::int64_t index)>& visit) const;
};

}  // namespace ns
