// Stand-in for AppKit's NSImageView: shows an image in its bounds, scaled by its
// scaling mode and centred. In a GTK window it is drawn through a drawing area.
// Not covered: frames and bezels, editing by drops, animation, symbol images.
#pragma once

#include "appkit/View.h"
#include "coregraphics/appkit/Image.h"

#include <memory>

namespace ns {

// NSImageScaling raw values.
enum class ImageScaling : int { proportionallyDown = 0, axesIndependently = 1, none = 2, proportionallyUpOrDown = 3 };

class ImageView : public View {
public:
    explicit ImageView(cg::Rect frame = {}) : View(frame) {}
    // NSImageView(image:).
    static std::shared_ptr<ImageView> make(ImagePtr image);

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    ImageScaling imageScaling() const { return scaling_; }
    void setImageScaling(ImageScaling scaling);

    // Where the image lands in the bounds.
    cg::Rect imageRect() const;
    // The image's size.
    cg::Size intrinsicContentSize() const override;
    bool drawsContent() const override { return image_ != nullptr; }
    void draw(cg::Rect dirtyRect) override;

private:
    void changed();

    ImagePtr image_;
    ImageScaling scaling_ = ImageScaling::proportionallyDown;
};

}  // namespace ns
