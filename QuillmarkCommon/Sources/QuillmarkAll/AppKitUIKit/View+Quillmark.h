// The view constraint builders, in pairs (qcc builds and returns, qmb builds the same
// constraints in the same order, installs them and returns them), the two operations
// every hand-built view calls first, and development aids: a frame-based flow layout
// and dumps of a view tree, its intrinsic sizes and its ambiguous layouts on standard
// output. The receiver comes first; where a builder relates only its arguments the
// receiver takes no part in the constraints.
#pragma once

#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "appkit/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

using ViewPtr = std::shared_ptr<ns::View>;
using Views = std::vector<ViewPtr>;
using Priority = std::optional<ns::LayoutPriority>;

// Turns the mask translation off and returns the view.
template <typename V> const std::shared_ptr<V>& disableAutoresizingMasks(const std::shared_ptr<V>& view) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}
// Adds the views in list order, skipping absent ones.
void addSubviews(const ViewPtr& view, const Views& subviews);

// Size of the receiver.
Constraints qccConstrainSize(const ViewPtr& v, cg::Size size);
Constraints qmbConstrainSize(const ViewPtr& v, cg::Size size);
Constraints qccConstrainSize(const ViewPtr& v, std::optional<double> width, std::optional<double> height);
Constraints qmbConstrainSize(const ViewPtr& v, std::optional<double> width, std::optional<double> height);
Constraint qccConstrainWidth(const ViewPtr& v, double width);
Constraint qmbConstrainWidth(const ViewPtr& v, double width);
Constraint qccConstrainHeight(const ViewPtr& v, double height);
Constraint qmbConstrainHeight(const ViewPtr& v, double height);
Constraint qccRequireMinWidth(const ViewPtr& v, double width);
Constraint qmbRequireMinWidth(const ViewPtr& v, double width);
Constraint qccRequireMinHeight(const ViewPtr& v, double height);
Constraint qmbRequireMinHeight(const ViewPtr& v, double height);
Constraints qccRequireMinSize(const ViewPtr& v, cg::Size size);
Constraints qmbRequireMinSize(const ViewPtr& v, cg::Size size);
Constraint qccLimitWidthTo(const ViewPtr& v, double width);
Constraint qmbLimitWidthTo(const ViewPtr& v, double width);
Constraint qccLimitHeightTo(const ViewPtr& v, double height);
Constraint qmbLimitHeightTo(const ViewPtr& v, double height);
Constraints qccLimitSizeTo(const ViewPtr& v, cg::Size size);
Constraints qmbLimitSizeTo(const ViewPtr& v, cg::Size size);
Constraints qccConstrainWidthBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum);
Constraints qmbConstrainWidthBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum);
Constraints qccConstrainHeightBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum);
Constraints qmbConstrainHeightBetween(const ViewPtr& v, std::optional<double> minimum, std::optional<double> maximum);
// width = height × ratio
Constraint qccAspectRatio(const ViewPtr& v, double ratio);
Constraint qmbAspectRatio(const ViewPtr& v, double ratio);
// Stands in for an intrinsic size; stops the process for a view that has one.
Constraints qccConstrainSizeHuggingAndCompressionResistance(const ViewPtr& v, cg::Size size,
                                                            ns::LayoutPriority horizontalHuggingPriority,
                                                            ns::LayoutPriority horizontalCompressionResistancePriority,
                                                            ns::LayoutPriority verticalHuggingPriority,
                                                            ns::LayoutPriority verticalCompressionResistancePriority);
Constraints qmbConstrainSizeHuggingAndCompressionResistance(const ViewPtr& v, cg::Size size,
                                                            ns::LayoutPriority horizontalHuggingPriority,
                                                            ns::LayoutPriority horizontalCompressionResistancePriority,
                                                            ns::LayoutPriority verticalHuggingPriority,
                                                            ns::LayoutPriority verticalCompressionResistancePriority);

// Two views; the receiver takes no part.
Constraint qccConnectHorizontally(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);
Constraint qmbConnectHorizontally(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);
Constraint qccConnectVertically(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);
Constraint qmbConnectVertically(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);
Constraint qccLinkCentersHorizontally(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);
Constraint qmbLinkCentersHorizontally(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);
Constraint qccLinkCentersVertically(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);
Constraint qmbLinkCentersVertically(const ViewPtr& receiver, const ViewPtr& a, const ViewPtr& b, double spacing);

// A subview against the receiver. Attach takes left, right, top or bottom only and
// stops the process for any other edge.
Constraint qccAttach(const ViewPtr& c, const ViewPtr& v, ns::LayoutAttribute edge, double inset);
Constraint qmbAttach(const ViewPtr& c, const ViewPtr& v, ns::LayoutAttribute edge, double inset);
Constraints qccAttachViews(const ViewPtr& c, const Views& views, ns::LayoutAttribute edge, double inset);
Constraints qmbAttachViews(const ViewPtr& c, const Views& views, ns::LayoutAttribute edge, double inset);
Constraints qccPlaceInCenter(const ViewPtr& c, const ViewPtr& v, double dx, double dy);
Constraints qmbPlaceInCenter(const ViewPtr& c, const ViewPtr& v, double dx, double dy);
Constraints qccPlaceInCenter(const ViewPtr& c, const ViewPtr& v, cg::Point offset = {});
Constraints qmbPlaceInCenter(const ViewPtr& c, const ViewPtr& v, cg::Point offset = {});
Constraint qccPlaceInCenterX(const ViewPtr& c, const ViewPtr& v, double offset = 0);
Constraint qmbPlaceInCenterX(const ViewPtr& c, const ViewPtr& v, double offset = 0);
Constraint qccPlaceInCenterX(const ViewPtr& c, const ViewPtr& v, const ViewPtr& of, double offset = 0);
Constraint qmbPlaceInCenterX(const ViewPtr& c, const ViewPtr& v, const ViewPtr& of, double offset = 0);
Constraint qccPlaceInCenterY(const ViewPtr& c, const ViewPtr& v, double offset = 0, double multiplier = 1);
Constraint qmbPlaceInCenterY(const ViewPtr& c, const ViewPtr& v, double offset = 0, double multiplier = 1);
Constraint qccPlaceInCenterY(const ViewPtr& c, const ViewPtr& v, const ViewPtr& of, double offset = 0,
                             double multiplier = 1);
Constraint qmbPlaceInCenterY(const ViewPtr& c, const ViewPtr& v, const ViewPtr& of, double offset = 0,
                             double multiplier = 1);
Constraint qmbPlaceInCenterHorizontally(const ViewPtr& c, const ViewPtr& v, double offset = 0);
Constraint qmbPlaceInCenterVertically(const ViewPtr& c, const ViewPtr& v, double offset = 0);

// Equal attributes: c.a = v.a + constant.
Constraint qccSame(const ViewPtr& c, ns::LayoutAttribute a, const ViewPtr& with, Priority priority = {},
                   std::optional<double> constant = {});
Constraint qmbSame(const ViewPtr& c, ns::LayoutAttribute a, const ViewPtr& with, Priority priority = {},
                   std::optional<double> constant = {});
Constraints qccSame(const ViewPtr& c, const std::vector<ns::LayoutAttribute>& attributes, const ViewPtr& with,
                    Priority priority = {}, std::optional<double> constant = {});
Constraints qmbSame(const ViewPtr& c, const std::vector<ns::LayoutAttribute>& attributes, const ViewPtr& with,
                    Priority priority = {}, std::optional<double> constant = {});
// first.a = v.a + constant for each later view (the receiver takes no part).
Constraints qccSame(const ViewPtr& receiver, ns::LayoutAttribute a, const Views& views, Priority priority = {},
                    std::optional<double> constant = {});
Constraints qmbSame(const ViewPtr& receiver, ns::LayoutAttribute a, const Views& views, Priority priority = {},
                    std::optional<double> constant = {});
// For each later view (outer) and each attribute (inner).
Constraints qccSame(const ViewPtr& receiver, const std::vector<ns::LayoutAttribute>& attributes, const Views& views,
                    Priority priority = {}, std::optional<double> constant = {});
Constraints qmbSame(const ViewPtr& receiver, const std::vector<ns::LayoutAttribute>& attributes, const Views& views,
                    Priority priority = {}, std::optional<double> constant = {});
// views[i].a = views[i+1].a + constant; an empty list gives an empty list.
Constraints qccEqual(const ViewPtr& receiver, ns::LayoutAttribute a, const Views& views, double constant);
Constraints qmbEqual(const ViewPtr& receiver, ns::LayoutAttribute a, const Views& views, double constant);
// c.a1 r v.a2 × multiplier − constant for each view: the constant enters with its sign
// reversed, as the library has always done; callers rely on it.
Constraints qccRelation(const ViewPtr& c, ns::LayoutAttribute a1, ns::LayoutRelation r, const Views& views,
                        ns::LayoutAttribute a2, double multiplier = 1, double constant = 0, Priority priority = {});
Constraints qmbRelation(const ViewPtr& c, ns::LayoutAttribute a1, ns::LayoutRelation r, const Views& views,
                        ns::LayoutAttribute a2, double multiplier = 1, double constant = 0, Priority priority = {});
// w.a = v.a × multiplier + constant. The priority is accepted and not applied, as the
// library has always done; the constraint stays required.
Constraint qccRelate(const ViewPtr& receiver, const ViewPtr& v, ns::LayoutAttribute a, double multiplyBy,
                     double constant, const ViewPtr& to, Priority priority = {});
Constraint qmbRelate(const ViewPtr& receiver, const ViewPtr& v, ns::LayoutAttribute a, double multiplyBy,
                     double constant, const ViewPtr& to, Priority priority = {});

// Rows and columns. An empty list gives an empty list, also with an end inset.
using Pipe = std::optional<ns::LayoutAttribute>;
Constraints qccSpreadHorizontally(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                  bool leftToRight = true, Inset endInset = {}, Pipe pipeBy = {});
Constraints qmbSpreadHorizontally(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                  bool leftToRight = true, Inset endInset = {}, Pipe pipeBy = {});
Constraints qccSpreadVertically(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                bool topToBottom = true, Inset endInset = {}, Pipe pipeBy = {});
Constraints qmbSpreadVertically(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                bool topToBottom = true, Inset endInset = {}, Pipe pipeBy = {});
Constraints qccLinkCentersHorizontally(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                       bool rightToLeft = false, Inset endInset = {}, Pipe pipeBy = {});
Constraints qmbLinkCentersHorizontally(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                       bool rightToLeft = false, Inset endInset = {}, Pipe pipeBy = {});
Constraints qccLinkCentersVertically(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                     bool bottomToTop = false, Inset endInset = {}, Pipe pipeBy = {});
Constraints qmbLinkCentersVertically(const ViewPtr& c, const Views& views, Inset inset = {}, double spacing = 0,
                                     bool bottomToTop = false, Inset endInset = {}, Pipe pipeBy = {});
Constraints qccAdjacentVertically(const ViewPtr& receiver, const Views& views, double spacing);
Constraints qmbAdjacentVertically(const ViewPtr& receiver, const Views& views, double spacing);
Constraints qccAdjacentVerticallyBottomUp(const ViewPtr& receiver, const Views& views, double spacing);
Constraints qmbAdjacentVerticallyBottomUp(const ViewPtr& receiver, const Views& views, double spacing);
Constraints qccAdjacentHorizontally(const ViewPtr& receiver, const Views& views, double spacing);
Constraints qmbAdjacentHorizontally(const ViewPtr& receiver, const Views& views, double spacing);
Constraints qccAdjacentHorizontallyRTL(const ViewPtr& receiver, const Views& views, double spacing);
Constraints qmbAdjacentHorizontallyRTL(const ViewPtr& receiver, const Views& views, double spacing);

// Matrices. The group length or count must be at least 1 (and, for SpreadAsMatrix2, at
// most the number of views); the process stops otherwise.
Constraints qccSpreadAsMatrix(const ViewPtr& c, const Views& views, int columns, Inset startInset, double spacing,
                              Inset endInset);
Constraints qmbSpreadAsMatrix(const ViewPtr& c, const Views& views, int columns, Inset startInset, double spacing,
                              Inset endInset);
struct Columns {
    int count;
};
struct Rows {
    int count;
};
// spacing: (width between columns, height between rows); padding: top, left, bottom, right.
Constraints qccSpreadAsMatrix2(const ViewPtr& c, const Views& views, Columns columns, cg::Size spacing,
                               cg::EdgeInsets padding);
Constraints qmbSpreadAsMatrix2(const ViewPtr& c, const Views& views, Columns columns, cg::Size spacing,
                               cg::EdgeInsets padding);
Constraints qccSpreadAsMatrix2(const ViewPtr& c, const Views& views, Rows rows, cg::Size spacing,
                               cg::EdgeInsets padding);
Constraints qmbSpreadAsMatrix2(const ViewPtr& c, const Views& views, Rows rows, cg::Size spacing,
                               cg::EdgeInsets padding);

// Lists of views.
std::vector<Constraints> qccConstrainSize(const Views& views, std::optional<double> width,
                                          std::optional<double> height);
std::vector<Constraints> qmbConstrainSize(const Views& views, std::optional<double> width,
                                          std::optional<double> height);
Constraints qccConstrainWidth(const Views& views, double width);
Constraints qmbConstrainWidth(const Views& views, double width);
Constraints qccConstrainHeight(const Views& views, double height);
Constraints qmbConstrainHeight(const Views& views, double height);
void removeFromSuperviews(const Views& views);

// Development aids; the dumps go to standard output.
// Left-to-right lines of subviews that wrap at the receiver's width.
void qmFlowLayoutSubviews(const ViewPtr& view);
void qmRecursiveDescription(const ViewPtr& view, int depth = 0);
void qmPrintRecursiveDescription(const ViewPtr& view, int depth = 0,
                                 const std::function<std::optional<std::string>(const ViewPtr&)>& descriptionAdderBlock = {});
void qmPrintIntrinsicContentSize(const ViewPtr& view);
void testAmbiguity(const ViewPtr& view);

}  // namespace qm
