// The development aids of View+Quillmark: flow layout and the printed dumps.
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include <fmt/format.h>

#include <cstdio>

namespace qm {

namespace {

// The flush hands over each line at once, so a dump stays complete up to its last line even if the
// process stops right after it.
void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A priority as Swift prints a Float: the shortest text that reads back, with ".0" for
// whole numbers.
std::string priorityText(ns::LayoutPriority p) {
    std::string text = fmt::format("{}", p);
    // A dot, an exponent's "e", or the "n" found in both "inf" and "nan" marks text that must stay
    // as it is: 750 becomes "750.0", while 250.5 is unchanged.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

std::string typeNameWithoutModule(const ns::View& view) {
    const std::string name = view.className();
    // Searching from the end drops every qualifier, so "a::b::C" gives "C".
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace

// Sets frame origins directly and makes no constraints. In a width of 100, three views of 60×20,
// 40×20 and 50×20 land at (0, 0), (60, 0) and (0, 20): the second fills the line exactly and
// stays, as only a sum above the width wraps.
void qmFlowLayoutSubviews(const ViewPtr& view) {
    cg::Float x = 0;
    cg::Float y = 0;
    const cg::Float width = view->frame().size.width;
    for (const auto& v : view->subviews()) {
        // A new line advances by the height of the view that starts it.
        if (x + v->bounds().size.width > width) {
            y += v->bounds().size.height;
            x = 0;
        }
        v->setFrameOrigin({x, y});
        x += v->frame().size.width;
    }
}

void qmRecursiveDescription(const ViewPtr& view, int depth) { qmPrintRecursiveDescription(view, depth); }

// Prints a view before its subviews, one dash per level. The block runs once per view and its text
// follows without a separator; none adds nothing.
void qmPrintRecursiveDescription(const ViewPtr& view, int depth,
                                 const std::function<std::optional<std::string>(const ViewPtr&)>& descriptionAdderBlock) {
    // A negative depth must be clamped before the cast, which would turn it into an enormous
    // length.
    std::string line(std::size_t(std::max(depth, 0)), '-');
    line += fmt::format("{}({}):{}, {}", typeNameWithoutModule(*view), static_cast<const void*>(view.get()),
                        view->frame().description(), view->bounds().origin.description());
    if (descriptionAdderBlock)
        if (auto extra = descriptionAdderBlock(view)) line += *extra;
    printLine(line);
    for (const auto& sub : view->subviews()) qmPrintRecursiveDescription(sub, depth + 1, descriptionAdderBlock);
}

void qmPrintIntrinsicContentSize(const ViewPtr& view) {
    using O = ns::LayoutOrientation;
    printLine(fmt::format("ics = {}, chp-H{}, chp-V{}, ccr-H{}, ccr-V{}", view->intrinsicContentSize().description(),
                          priorityText(view->contentHuggingPriority(O::horizontal)),
                          priorityText(view->contentHuggingPriority(O::vertical)),
                          priorityText(view->contentCompressionResistancePriority(O::horizontal)),
                          priorityText(view->contentCompressionResistancePriority(O::vertical))));
}

// Descends below unambiguous views too, since a subview can be ambiguous under a parent that is
// not.
void testAmbiguity(const ViewPtr& view) {
    if (view->hasAmbiguousLayout())
        printLine(fmt::format("hasAmbiguousLayout view {} (frame={})", view->description(),
                              view->frame().description()));
    for (const auto& sub : view->subviews()) testAmbiguity(sub);
}

}  // namespace qm
