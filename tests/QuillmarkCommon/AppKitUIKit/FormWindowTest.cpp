// A settings form in a real GTK window, laid out only with the library's builders.
#include "GtkTesting.h"

#include "QuillmarkAll/AppKitUIKit/Screen+Quillmark.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "appkit/Box.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

using A = ns::LayoutAttribute;

class FormWindowTest : public gtktest::GtkTest {};

// A coloured tile for the matrix.
class Tile : public ns::View {
public:
    explicit Tile(cg::Color c) : View({}) {
        // The view draws nothing itself, so it needs a layer to show its background colour.
        wantsLayer = true;
        layerBackgroundColor = c;
    }
};

// Gives the widget's bounds relative to the window's content widget, with the origin at the top
// left and y growing downwards as GTK has it. The result is the null rectangle if GTK cannot
// relate the two widgets.
cg::Rect allocation(const ns::Window& window, _GtkWidget* widget) {
    GtkWidget* content = gtk_window_get_child(GTK_WINDOW(window.gtkWindow()));
    graphene_rect_t b;
    if (!gtk_widget_compute_bounds(widget, content, &b)) return cg::Rect::null();
    return {b.origin.x, b.origin.y, b.size.width, b.size.height};
}

TEST_F(FormWindowTest, builtOnlyWithBuildersEveryWidgetSitsAtItsSolvedFrame) {
    auto window = ns::Window::make({0, 0, 420, 360}, ns::WindowStyleMask::titled | ns::WindowStyleMask::closable);
    ASSERT_TRUE(window);
    window->setTitle("Settings");
    auto content = window->contentView();

    // A column of labelled rows: a label with a field or a button.
    struct Row {
        std::shared_ptr<ns::TextField> label;
        std::shared_ptr<ns::Control> control;
    };
    std::vector<Row> rows{{ns::TextField::labelWithString("Name:"), ns::TextField::textFieldWithString("Blinkvista")},
                          {ns::TextField::labelWithString("Speed:"), ns::TextField::textFieldWithString("60")},
                          {ns::TextField::labelWithString("Emoji:"), ns::Button::checkbox("Show flags")},
                          {ns::TextField::labelWithString("Reset:"), ns::Button::make("Defaults")}};
    qm::Views labels, controls;
    for (auto& r : rows) {
        // Both views have to be in the content before the qmb calls below, because those activate
        // their constraints at once and active constraints need a common ancestor.
        qm::addSubviews(content, {qm::disableAutoresizingMasks(r.label), qm::disableAutoresizingMasks(r.control)});
        labels.push_back(r.label);
        controls.push_back(r.control);
        r.label->setAlignment(ns::TextAlignment::right);
        qm::qmbConnectHorizontally(content, r.label, r.control, 8);
        qm::qmbPlaceRight(content, r.control, 20);
        qm::qmbSame(r.label, A::centerY, r.control);
    }
    // Only the controls are spread down the window. The labels follow through the centre lines set
    // in the loop, so spreading them as well would fix their vertical position twice.
    qm::qmbSpreadVertically(content, controls, 20.0, 10, true, std::nullopt, A::left);
    // Equal widths and a shared left edge, together with the gap of 8 after each label, make all
    // the controls start at the same x. The widest label sets the column.
    qm::qmbSame(content, A::width, labels);
    qm::qmbPlaceLeft(content, labels.front(), 20);
    qm::qmbSame(content, A::left, labels);

    auto line = qm::disableAutoresizingMasks(ns::Box::separator());
    content->addSubview(line);
    qm::qmbPlaceHorizontal(content, line, 20, 20);
    qm::qmbConnectVertically(content, controls.back(), line, 12);

    // A 3 × 2 matrix of tiles in a container.
    auto matrix = qm::disableAutoresizingMasks(ns::View::make({}));
    content->addSubview(matrix);
    qm::Views tiles;
    const cg::Color colours[] = {{0.9, 0.2, 0.2}, {0.2, 0.7, 0.2}, {0.2, 0.3, 0.9},
                                 {0.9, 0.7, 0.1}, {0.6, 0.2, 0.8}, {0.1, 0.7, 0.8}};
    for (const auto& c : colours) {
        auto t = qm::disableAutoresizingMasks(std::make_shared<Tile>(c));
        matrix->addSubview(t);
        tiles.push_back(t);
    }
    qm::qmbSpreadAsMatrix2(matrix, tiles, qm::Columns{3}, {6, 6}, {4, 4, 4, 4});
    // Only the first tile gets a size. The matrix builder makes the other tiles match it, and the
    // container's size follows from the tiles, gaps and padding.
    qm::qmbConstrainSize(tiles.front(), cg::Size{36, 24});
    qm::qmbPlaceLeft(content, matrix, 20);
    qm::qmbConnectVertically(content, line, matrix, 12);

    // A right-to-left row of buttons at the bottom.
    auto ok = ns::Button::make("OK");
    // Return as the key equivalent makes this the window's default button.
    ok->setKeyEquivalent("\r");
    auto cancel = ns::Button::make("Cancel");
    auto help = ns::Button::make("Help");
    qm::Views buttons{qm::disableAutoresizingMasks(ok), qm::disableAutoresizingMasks(cancel),
                      qm::disableAutoresizingMasks(help)};
    qm::addSubviews(content, buttons);
    // The false asks for right to left, so the first view, OK, ends 20 from the right edge and the
    // others follow on its left. They share its centre line, so placing OK at the bottom places
    // the whole row.
    qm::qmbSpreadHorizontally(content, buttons, 20.0, 12, false, std::nullopt, A::centerY);
    qm::qmbPlaceBottom(content, ok, 20);
    qm::qmbSame(ok, A::width, cancel);

    window->makeKeyAndOrderFront();
    // GTK gives widgets their final places only once the window is shown, so the test waits for it
    // to be mapped and to settle before it reads any bounds.
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window->gtkWindow()); }));
    gtktest::settle();
    const auto path = gtktest::writeSnapshot(*window, "FormWindowTest-form");
    ASSERT_FALSE(path.empty());

    testing::internal::CaptureStdout();
    // It reports on standard output, so silence means that no view was found with an ambiguous
    // layout.
    qm::testAmbiguity(content);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const double h = content->frame().size.height;
    for (const auto& v : content->subviews()) {
        if (!v->gtkWidget()) continue;
        SCOPED_TRACE(v->description());
        const cg::Rect f = v->frame();
        // View frames count y upwards from the bottom left and GTK counts down from the top left,
        // so y is turned over. In a content 360 high, a view 24 high at y 20 starts at 360 - 20 -
        // 24 = 316 from the top.
        EXPECT_EQ(allocation(*window, v->gtkWidget()), cg::Rect(f.origin.x, h - f.origin.y - f.size.height, f.size.width, f.size.height));
    }
    // The rows line up: labels share one width and left edge, fields start after them.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label->frame().size.width, rows[0].label->frame().size.width);
        EXPECT_EQ(rows[i].control->frame().origin.x, rows[0].control->frame().origin.x);
        // With y growing upwards, a later row has the smaller y.
        EXPECT_LT(rows[i].control->frame().origin.y, rows[i - 1].control->frame().origin.y);
    }
    // Right to left: OK at the right, Cancel left of it, Help left of that.
    EXPECT_EQ(ok->frame().origin.x + ok->frame().size.width, 420 - 20);
    // Each button ends 12, the gap of the row, before the left edge of the one to its right.
    EXPECT_EQ(cancel->frame().origin.x + cancel->frame().size.width, ok->frame().origin.x - 12);
    EXPECT_EQ(help->frame().origin.x + help->frame().size.width, cancel->frame().origin.x - 12);
    // The matrix: three tiles a row, two rows, with the padding around them.
    EXPECT_EQ(matrix->frame().size, cg::Size(4 + 3 * 36 + 2 * 6 + 4, 4 + 2 * 24 + 6 + 4));
    // Tiles fill the upper row first. The third tile ends that row at x = 4 + 2 * 42 = 88 and y =
    // 34, above the lower row, and the fourth starts the lower row at the padding corner.
    EXPECT_EQ(tiles[2]->frame().origin, cg::Point(4 + 2 * (36 + 6), 4 + 24 + 6));
    EXPECT_EQ(tiles[3]->frame().origin, cg::Point(4, 4));
    window->close();
}

TEST_F(FormWindowTest, labelsReportTheirMeasuredSizeAndScreensTheirScale) {
    auto label = ns::TextField::labelWithString("Speed:");
    const cg::Size size = label->intrinsicContentSize();
    // Text size depends on the installed font, so only lower bounds are checked, and the expected
    // text below reuses the measured size.
    EXPECT_GT(size.width, 10);
    EXPECT_GT(size.height, 5);
    testing::internal::CaptureStdout();
    qm::qmPrintIntrinsicContentSize(label);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ics = " + size.description() + ", chp-H250.0, chp-V250.0, ccr-H750.0, ccr-V750.0\n");

    auto screen = qm::quillmark_mainScreen();
    // These values hold only on a display of 1280 × 800 at scale 1, so the tests have to run on
    // one set up that way.
    EXPECT_EQ(screen->frame(), cg::Rect(0, 0, 1280, 800));
    EXPECT_EQ(qm::quillmark_backingScaleFactor(*screen), 1);
}

TEST_F(FormWindowTest, aLabelHasAnIntrinsicSizeSoTheSizeStandInStops) {
    auto label = ns::TextField::labelWithString("Label");
    // This builder is meant for views without an intrinsic size. A label has one, so the call ends
    // the process. The plus sign is escaped because the pattern is a regular expression.
    EXPECT_DEATH(qm::qmbConstrainSizeHuggingAndCompressionResistance(label, {10, 10}, 250, 750, 250, 750),
                 "View\\+Quillmark");
}

}  // namespace
