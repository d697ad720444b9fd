/*
 * Makes a layer-backed view; a null colour leaves the layer's background as it was.
 */
#include "QuillmarkDummyView.h"

namespace qmmac {

QuillmarkDummyView::QuillmarkDummyView(const ns::ColorPtr& color) : View({}) {
    wantsLayer = true;
    if (color) layerBackgroundColor = color->cgColor();
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

}  // namespace qmmac
