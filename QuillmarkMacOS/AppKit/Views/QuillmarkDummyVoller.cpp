/*
 * Makes the label at construction and the root view in loadView, which adds the label, centres it
 * and fills in its text. The text is kept in labelText_ and reaches the label through uidateText,
 * so it can be set before or after the view loads. The colour and tag are read only in loadView;
 * changing them later does not alter a view already built.
 */
#include "QuillmarkDummyVoller.h"

#include "foundation/Fatal.h"

#include <cstdio>

namespace qmmac {

namespace {

// The controller's view: it keeps a tag, 10 from the start.
class QuillmarkDummyVollerView : public ns::View {
public:
    explicit QuillmarkDummyVollerView(cg::Rect frame) : View(frame) {}
    long tag() const override { return tag_; }
    void setTag(long tag) { tag_ = tag; }

private:
    long tag_ = 10;
};

std::shared_ptr<ns::TextField> makeLabel() {
    auto label = ns::TextField::make();
    label->setBezeled(false);
    label->setEditable(false);
    label->setDrawsBackground(false);
    label->setSelectable(true);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setFont(ct::Font::systemFont(20));
    label->setTextColor(cg::Color::white());
    return label;
}

}  // namespace

QuillmarkDummyVoller::QuillmarkDummyVoller(ns::ColorPtr color, std::optional<std::string> text, std::optional<long> tag)
    : color(std::move(color)), tag(tag), textLabel(makeLabel()), labelText_(std::move(text)) {}

QuillmarkDummyVoller::~QuillmarkDummyVoller() {
    std::fputs(("deinit of " + description() + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void QuillmarkDummyVoller::setLabelText(std::optional<std::string> text) {
    labelText_ = std::move(text);
    if (labelText_) uidateText();
}

void QuillmarkDummyVoller::modifyLabelText(const std::function<void(std::optional<std::string>&)>& change) {
    // The callback edits a copy, so if it throws, the stored text is unchanged. The result goes
    // through setLabelText, so an override of that sees this path too.
    auto text = labelText_;
    change(text);
    setLabelText(std::move(text));
}

void QuillmarkDummyVoller::uidateText() {
    if (labelText_) textLabel->setStringValue(*labelText_);
}

void QuillmarkDummyVoller::loadView() {
    auto view = std::make_shared<QuillmarkDummyVollerView>(cg::Rect{0, 0, 500, 500});
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->wantsLayer = true;
    if (color) view->layerBackgroundColor = color->cgColor();
    if (tag) view->setTag(*tag);
    setView(view);
    view->addSubview(textLabel);
    using A = ns::LayoutAttribute;
    // Only the centres are tied together, which leaves the label's size to its own content.
    for (auto a : {A::centerX, A::centerY})
        ns::LayoutConstraint::make(view, a, ns::LayoutRelation::equal, textLabel, a, 1, 0)->setActive(true);
    uidateText();
}

}  // namespace qmmac
