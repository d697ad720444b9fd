// Stand-in for AppKit's NSBox, as the separator: a GtkSeparator, horizontal when the box
// is wider than tall. Not covered: titled and custom boxes.
#pragma once

#include "appkit/View.h"

namespace ns {

// NSBox.BoxType raw values.
namespace BoxType {
inline constexpr long primary = 0;
inline constexpr long separator = 2;
inline constexpr long custom = 4;
}  // namespace BoxType

class Box : public View {
public:
    static std::shared_ptr<Box> separator();
    explicit Box(cg::Rect frame);
    ~Box() override;
    long boxType = BoxType::separator;

    _GtkWidget* gtkWidget() const override { return widget_; }
    // A separator is one point thick across and has no intrinsic length.
    cg::Size intrinsicContentSize() const override;

protected:
    void viewDidChangeGeometry() override;

private:
    _GtkWidget* widget_ = nullptr;
};

}  // namespace ns
