// Auto Layout of a settings form: 40 rows of a label and a field, about 400 constraints.
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "appkit/Window.h"

#include <benchmark/benchmark.h>

namespace {

// Times the constraint layout of a form in a window, once from nothing and once after a change of
// width. Measured stands in for real controls by reporting a fixed intrinsic size, so no text
// measuring enters the figures. makeForm hands back the window, which the second benchmark
// resizes, and its content view, on which both call for layout; the form is that view's only
// subview.
class Measured : public ns::View {
public:
    explicit Measured(cg::Size size) : View({}), size_(size) {}
    cg::Size intrinsicContentSize() const override { return size_; }

private:
    cg::Size size_;
};

struct Form {
    std::shared_ptr<ns::Window> window;
    std::shared_ptr<ns::View> root;
};

// The form fills a window's content view, as the configure sheet does.
Form makeForm(int rows) {
    auto window = ns::Window::make({0, 0, 600, 1200});
    auto form = qm::disableAutoresizingMasks(ns::View::make({0, 0, 600, 1200}));
    auto root = ns::View::make({0, 0, 600, 1200});
    window->setContentView(root);
    root->addSubview(form);
    qm::qmbPlace(root, form, 0.0);
    qm::Views labels, fields;
    for (int i = 0; i < rows; ++i) {
        // Label widths run from 80 to 134 in steps of 9 and repeat every seven rows, so row 6 has
        // 134 and row 7 has 80 again.
        auto label = qm::disableAutoresizingMasks(std::make_shared<Measured>(cg::Size{80.0 + i % 7 * 9, 17}));
        auto field = qm::disableAutoresizingMasks(std::make_shared<Measured>(cg::Size{120, 22}));
        qm::addSubviews(form, {label, field});
        qm::qmbPlaceLeft(form, label, 20);
        qm::qmbConnectHorizontally(form, label, field, 8);
        qm::qmbPlaceRight(form, field, 20);
        qm::qmbRequireMinWidth(field, 100);
        qm::qmbSame(label, ns::LayoutAttribute::centerY, field);
        // A lower hugging priority than AppKit's usual 250 lets the field, not the label, take up
        // spare width.
        field->setContentHuggingPriority(200, ns::LayoutOrientation::horizontal);
        labels.push_back(label);
        fields.push_back(field);
    }
    qm::qmbSame(form, ns::LayoutAttribute::left, fields, 300.0f);
    qm::qmbSpreadVertically(form, fields, 20.0, 6, true, 20.0);
    return {window, root};
}

void BM_LayoutFormFromNothing(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop, so creating the views and constraints is timed along with the
        // first layout.
        auto form = makeForm(40);
        form.root->layoutSubtreeIfNeeded();
        benchmark::DoNotOptimize(form.root->subviews().front()->frame());
    }
}
BENCHMARK(BM_LayoutFormFromNothing)->Unit(benchmark::kMillisecond);

void BM_LayoutFormAfterWidthChange(benchmark::State& state) {
    auto form = makeForm(40);
    // The first full layout is done here, untimed, so the loop measures only the adjustment.
    form.root->layoutSubtreeIfNeeded();
    double width = 600;
    for (auto _ : state) {
        // Starting from the 600 that makeForm uses, the first pass sets 720 and the next 600, so
        // no pass lays out an unchanged width.
        width = width == 600 ? 720 : 600;
        form.window->setFrame({0, 0, width, 1200});
        form.root->layoutSubtreeIfNeeded();
        benchmark::DoNotOptimize(form.root->subviews().front()->frame());
    }
}
BENCHMARK(BM_LayoutFormAfterWidthChange)->Unit(benchmark::kMicrosecond);

}  // namespace
