/*
 * Lays out rows of title and control in two columns by Auto Layout constraints, set in one pass.
 * make moves the elements in and calls build, which makes the titles, puts everything into the
 * view tree, then ties the columns to each other, the controls to their column and each title to
 * its control. titles[i] belongs to elements_[i] throughout, so both lists must keep one order.
 */
#include "ZarpySaver/sharedClasses/LabeledStackView.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSView+Quillmark.h"
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectView.h"

#include "appkit/ImageView.h"
#include "appkit/ScrollView.h"

namespace saver {

namespace {

using A = ns::LayoutAttribute;

// The two columns, named so that a dump of the tree tells them apart.
class LabelsContainer : public ns::View {
public:
    LabelsContainer() : View({}) {}
    std::string className() const override { return "saver::LabelsContainer"; }
};

class ViewsContainer : public ns::View {
public:
    ViewsContainer() : View({}) {}
    std::string className() const override { return "saver::ViewsContainer"; }
};

std::shared_ptr<LabelTextField> titleLabel(const std::string& text) {
    auto label = qm::disableAutoresizingMasks(std::make_shared<LabelTextField>());
    label->setAlignment(ns::TextAlignment::right);
    // No colour of its own: the theme's label colour follows dark mode.
    label->setAttributedStringValue(ns::AttributedString(text, {ct::Font::systemFont(12), std::nullopt, std::nullopt}));
    label->setAlignment(ns::TextAlignment::right);
    // Below AppKit's default low priority of 250, so a title stretches before a view that keeps
    // the default.
    label->setContentHuggingPriority(200, ns::LayoutOrientation::horizontal);
    return label;
}

}  // namespace

// The marker class has no tie to ns::View, so the first test is a cross-cast that succeeds for
// controls deriving from both.
bool alignsTitleWithTop(const ns::View& view) {
    return dynamic_cast<const LabeledStackViewTopAligner*>(&view) || dynamic_cast<const ns::ScrollView*>(&view) ||
           dynamic_cast<const qmmac::MultiSelectView*>(&view) || dynamic_cast<const ns::ImageView*>(&view);
}

LabelTextField::LabelTextField(cg::Rect frame) : TextField(frame, false) {
    setBezeled(false);
    setEditable(false);
    setDrawsBackground(false);
    setSelectable(true);
}

LabeledStackView::LabeledStackView() : View({}) {}

// build calls shared_from_this, which throws while no shared_ptr owns the view; it therefore runs
// here and not in the constructor. A view constructed without make has null containers.
std::shared_ptr<LabeledStackView> LabeledStackView::make(std::vector<LabeledStackViewElement> elements,
                                                         double horizontalSpacing, double verticalSpacing) {
    auto view = std::make_shared<LabeledStackView>();
    view->elements_ = std::move(elements);
    view->build(horizontalSpacing, verticalSpacing);
    return view;
}

void LabeledStackView::build(double horizontalSpacing, double verticalSpacing) {
    labelsContainer_ = qm::disableAutoresizingMasks(std::static_pointer_cast<ns::View>(std::make_shared<LabelsContainer>()));
    viewsContainer_ = qm::disableAutoresizingMasks(std::static_pointer_cast<ns::View>(std::make_shared<ViewsContainer>()));
    std::vector<std::shared_ptr<ns::View>> titles, views;
    for (const auto& element : elements_) titles.push_back(titleLabel(element.label));
    setTranslatesAutoresizingMaskIntoConstraints(false);

    // AppKit refuses a constraint between views without a common ancestor, so the tree is complete
    // before the first one.
    addSubview(labelsContainer_);
    addSubview(viewsContainer_);
    for (const auto& title : titles) labelsContainer_->addSubview(title);
    for (const auto& element : elements_) {
        views.push_back(element.view);
        viewsContainer_->addSubview(element.view);
    }

    auto self = std::static_pointer_cast<ns::View>(shared_from_this());
    // The labels column leaves its right edge open and the controls column its left; the call
    // between them joins those edges at horizontalSpacing.
    qm::qmbPlace(self, labelsContainer_, 0.0, 0.0, 0.0, qm::Inset{});
    qm::qmbAdjacentHorizontally(self, {labelsContainer_, viewsContainer_}, horizontalSpacing);
    qm::qmbPlace(self, viewsContainer_, 0.0, qm::Inset{}, 0.0, 0.0);
    // Without rows there is nothing to stack; the columns then have no height.
    if (views.empty()) return;

    // The controls alone set the vertical spacing; titles are pinned to their column's sides next
    // and get their vertical position in the last loop.
    qm::qmbSpreadVertically(viewsContainer_, views, 0.0, verticalSpacing, true, 0.0);
    for (const auto& title : titles) qm::qmbPlace(labelsContainer_, title, qm::Inset{}, 0.0, qm::Inset{}, 0.0);

    for (const auto& element : elements_) {
        switch (element.glueSide) {
        case GlueSide::left: qm::qmbAttach(viewsContainer_, element.view, A::left, 0); break;
        case GlueSide::right: qm::qmbAttach(viewsContainer_, element.view, A::right, 0); break;
        case GlueSide::both:
            qm::qmbAttach(viewsContainer_, element.view, A::left, 0);
            qm::qmbAttach(viewsContainer_, element.view, A::right, 0);
            break;
        case GlueSide::none: qm::qmbPlaceInCenterX(viewsContainer_, element.view, 0); break;
        }
    }

    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const auto& view = elements_[i].view;
        const auto& title = titles[i];
        // The order of the tests matters: a text field that also carries the top marker is aligned
        // by its top. The constraints go through self because title and control sit in different
        // columns.
        if (alignsTitleWithTop(*view))
            qm::qmbSame(self, A::top, std::vector<std::shared_ptr<ns::View>>{title, view});
        else if (dynamic_cast<const ns::TextField*>(view.get()))
            qm::qmbSame(self, A::firstBaseline, std::vector<std::shared_ptr<ns::View>>{title, view}, {}, 1.0);
        else
            qm::qmbSame(self, A::firstBaseline, std::vector<std::shared_ptr<ns::View>>{title, view});
    }
}

// The fill brings no size, and with autoresizing off the caller must place the view by
// constraints.
std::shared_ptr<LummyView> LummyView::make(const ns::ColorPtr& color) {
    auto view = qm::disableAutoresizingMasks(std::make_shared<LummyView>());
    qmmac::setQmBackgroundColor(*view, color);
    return view;
}

}  // namespace saver
