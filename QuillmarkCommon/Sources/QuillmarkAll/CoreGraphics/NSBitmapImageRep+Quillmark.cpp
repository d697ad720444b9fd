/*
 * Crops by way of the representation's CGImage, so a caller may get the same shared object back,
 * and reads sizes in pixels, not points.
 */
#include "QuillmarkAll/CoreGraphics/NSBitmapImageRep+Quillmark.h"

namespace qm {

ns::BitmapImageRepPtr cropToRect(const ns::BitmapImageRepPtr& rep, cg::Rect rect) {
    auto image = rep->cgImage();
    auto cropped = image ? image->cropping(rect) : nullptr;
    if (!cropped) return rep;
    return ns::BitmapImageRep::make(std::move(cropped));
}

IntSize pixelsSize(const ns::ImageRep& rep) { return {Int(rep.pixelsWide()), Int(rep.pixelsHigh())}; }

}  // namespace qm
