/*
 * Shows a text in a label centred on a green, layer-backed view. The constructor stores the text
 * and creates the label; make() then adds and centres it and fills it through uidateText, the same
 * path setLabelText takes later.
 */
#include "EmptyStateView.h"

#include "../NSTextField+Quillmark.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

namespace qmmac {

namespace {

std::shared_ptr<ns::TextField> makeLabel() {
    auto label = setupAsLabel(ns::TextField::make());
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setFont(ct::Font::systemFont(20));
    label->setTextColor(cg::Color::white());
    return label;
}

}  // namespace

EmptyStateView::EmptyStateView(std::string text)
    : View({0, 0, 100, 100}), labelText_(std::move(text)), textLabel_(makeLabel()) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    wantsLayer = true;
    layerBackgroundColor = cg::Color{0, 1, 0, 1};
}

std::shared_ptr<EmptyStateView> EmptyStateView::make(const std::string& text) {
    auto view = std::make_shared<EmptyStateView>(text);
    view->addSubview(view->textLabel_);
    qm::qmbPlaceInCenter(view, view->textLabel_, cg::Point{0, 0});
    view->uidateText();
    return view;
}

void EmptyStateView::setLabelText(std::optional<std::string> text) {
    labelText_ = std::move(text);
    uidateText();
}

void EmptyStateView::uidateText() {
    // After "A" and then an absent text, labelText() is empty while the label still shows "A".
    if (labelText_) textLabel_->setStringValue(*labelText_);
}

}  // namespace qmmac
