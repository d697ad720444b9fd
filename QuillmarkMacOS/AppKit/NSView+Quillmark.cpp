/*
 * Handles a view's background colour, its dragged types and a picture of its window. The colour
 * functions all switch the layer on first and keep the colour in the view's layer background,
 * where an empty value means none is set.
 */
#include "NSView+Quillmark.h"

#include "appkit/Window.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace qmmac {

ns::ColorPtr qmBackgroundColor(ns::View& view) {
    view.wantsLayer = true;
    // A view without a colour reads as opaque cyan, not as null.
    if (!view.layerBackgroundColor) return ns::Color::colorWithRed(0, 1, 1, 1);
    return std::make_shared<const ns::Color>(*view.layerBackgroundColor);
}

void setQmBackgroundColor(ns::View& view, const ns::ColorPtr& color) {
    view.wantsLayer = true;
    if (color)
        view.layerBackgroundColor = color->cgColor();
    else
        view.layerBackgroundColor.reset();
}

// Reads, changes and writes back, even when the callback does nothing; an unset colour thus
// becomes cyan. A callback that sets the pointer to null clears the background.
void modifyQmBackgroundColor(ns::View& view, const std::function<void(ns::ColorPtr&)>& change) {
    ns::ColorPtr color = qmBackgroundColor(view);
    change(color);
    setQmBackgroundColor(view, color);
}

void qmBackgroundColorReset(ns::View& view) {
    view.wantsLayer = true;
    view.layerBackgroundColor.reset();
}

void setRegisteredDraggedTypes(ns::View& view, const std::vector<std::string>& types) {
    const auto& registered = view.registeredDraggedTypes();
    const std::set<std::string> given(types.begin(), types.end());
    const std::set<std::string> present(registered.begin(), registered.end());
    // Any type no longer wanted forces a full new registration: with a and b present and b and c
    // given, all are dropped, then b and c registered. With only a present and a and b given, just
    // b is added.
    if (std::any_of(present.begin(), present.end(), [&](const std::string& t) { return !given.count(t); })) {
        view.unregisterDraggedTypes();
        view.registerForDraggedTypes(types);
        return;
    }
    std::vector<std::string> missing;
    for (const auto& t : types)
        if (!present.count(t)) missing.push_back(t);
    if (!missing.empty()) view.registerForDraggedTypes(missing);
}

// The picture is the window's snapshot, sized by the content view's bounds; the view serves to
// find the window.
ns::ImagePtr capture(ns::View& view) {
    auto window = view.window();
    auto content = window ? window->contentView() : nullptr;
    if (!content) {
        std::fputs(("Cannot capture " + view.description() + ": it is in no window\n").c_str(), stdout);
        std::fflush(stdout);
        return nullptr;
    }
    auto picture = window->snapshot();
    if (!picture) {
        std::fputs(("Cannot capture " + view.description() + ": its window gives no picture\n").c_str(), stdout);
        std::fflush(stdout);
        return nullptr;
    }
    return ns::Image::make(picture, content->bounds().size);
}

}  // namespace qmmac
