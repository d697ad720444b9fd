// The two-column form of the settings panel: one row per element, its title in a left
// column of right-aligned labels and its control in the right column, rows stacked
// from the top. Titles line up with their control's first baseline (one point lower
// for text fields), or with its top for the controls that mark themselves top-aligned
// (scroll views, multi-select lists, image views). Built once; never changed after.
#pragma once

#include "ZarpySaver/sharedClasses/GlueSide.h"

#include "appkit/TextField.h"
#include "appkit/View.h"
#include "coregraphics/appkit/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace saver {

// One row: the control, its title shown unchanged (may be empty) and its glue.
struct LabeledStackViewElement {
    LabeledStackViewElement(std::shared_ptr<ns::View> view, std::string label, GlueSide glueSide)
        : view(std::move(view)), label(std::move(label)), glueSide(glueSide) {}
    // The title first.
    LabeledStackViewElement(std::string title, std::shared_ptr<ns::View> view, GlueSide glueSide)
        : view(std::move(view)), label(std::move(title)), glueSide(glueSide) {}

    std::shared_ptr<ns::View> view;
    std::string label;
    GlueSide glueSide;
};

// Controls whose title belongs at their top rather than on their baseline.
class LabeledStackViewTopAligner {
public:
    virtual ~LabeledStackViewTopAligner() = default;
};

// True for the marked controls and for scroll views, multi-select lists and image
// views, which are top-aligned without knowing it.
bool alignsTitleWithTop(const ns::View& view);

// A row title: a selectable label whose alignment rectangle is its frame.
class LabelTextField : public ns::TextField {
public:
    explicit LabelTextField(cg::Rect frame = {});
    cg::EdgeInsets alignmentRectInsets() const override { return {}; }
    std::string className() const override { return "saver::LabelTextField"; }
};

class LabeledStackView : public ns::View {
public:
    // The finished view, placed by its caller's constraints. An empty list gives an
    // empty view of no height.
    static std::shared_ptr<LabeledStackView> make(std::vector<LabeledStackViewElement> elements,
                                                  double horizontalSpacing, double verticalSpacing);
    LabeledStackView();

    const std::shared_ptr<ns::View>& labelsContainer() const { return labelsContainer_; }
    const std::shared_ptr<ns::View>& viewsContainer() const { return viewsContainer_; }
    std::string className() const override { return "saver::LabeledStackView"; }

private:
    void build(double horizontalSpacing, double verticalSpacing);

    std::shared_ptr<ns::View> labelsContainer_;
    std::shared_ptr<ns::View> viewsContainer_;
    std::vector<LabeledStackViewElement> elements_;
};

// A plain view filled with one colour.
class LummyView : public ns::View {
public:
    static std::shared_ptr<LummyView> make(const ns::ColorPtr& color);
    LummyView() : View({}) {}
    std::string className() const override { return "saver::LummyView"; }
};

}  // namespace saver
