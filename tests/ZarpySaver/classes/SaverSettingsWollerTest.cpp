// The configure sheet as the host shows it: asked of a preview wrapper view over a real
// coordinator, presented on a host window under Xvfb and driven through its widgets.
// OK stores what was edited on every mode shown and the running displays follow;
// Cancel leaves the store alone.
#include "tests/ZarpySaver/classes/SettingsSheetTestSupport.h"

#include "GtkTesting.h"

#include "ZarpySaver/classes/SaverSettingsWoller.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"
#include "ZarpySaver/sharedClasses/Constants.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/FilesCannotGrow.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectView.h"
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectViewCell.h"

#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"
#include "ZarpySaver/classes/settingsVollers/RangeSliders.h"
#include "ZarpySaver/classes/settingsVollers/ZarpyCheckbox.h"
#include "ZarpySaver/sharedClasses/LabeledStackView.h"

#include "appkit/PopUpButton.h"
#include "appkit/Screen.h"
#include "appkit/ScrollView.h"
#include "appkit/Window.h"
#include "appkit/Workspace.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ScreenSaverDefaults.h"
#include "text/Collation.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <system_error>

extern "C" int _nl_msg_cat_cntr;

namespace saver {
namespace {

TEST_F(SaverSettingsWollerTest, opensOnTheStoredModeAndShowsEveryOfferedModesPanel) {
    open("Speckle");
    EXPECT_EQ(shownCode(), "Speckle");
    const auto& modes = voller_->shownScreenSaverDescriptions();
    ASSERT_GT(modes.size(), 10u);
    EXPECT_EQ(modes.front()->code, "Random");
    for (const auto& mode : modes) EXPECT_NE(mode->code, "Blank");
    for (std::size_t i = 2; i < modes.size(); ++i)
        EXPECT_LT(text::localizedCompare(nameOf(modes[i - 1]->code), nameOf(modes[i]->code)), 0) << i;
    EXPECT_EQ(voller_->okButton()->title(), "OK");
    EXPECT_EQ(voller_->okButton()->keyEquivalent(), "\r");
    EXPECT_EQ(voller_->cancelButton()->keyEquivalent(), "\x1b");
    EXPECT_EQ(voller_->aboutButton()->title(), "About…");
    // OK and Cancel sit at the right, About… and Donate… at the left, all 15 from the bottom.
    const auto ok = gtktest::inWindow(*voller_->okButton()), cancel = gtktest::inWindow(*voller_->cancelButton());
    const auto about = gtktest::inWindow(*voller_->aboutButton()), donate = gtktest::inWindow(*voller_->donateButton());
    const double width = sheet_->contentView()->frame().size.width;
    EXPECT_NEAR(ok.maxX(), width - 15, 0.5);
    EXPECT_NEAR(cancel.maxX(), ok.minX() - 10, 0.5);
    EXPECT_NEAR(about.minX(), 15, 0.5);
    EXPECT_NEAR(donate.minX(), about.maxX() + 10, 0.5);

}

// The sheet of every offered mode, in English and German, as the user sees it. The modes
// are dealt out over a few tests so that each stays short, also under the sanitizers.
struct SheetModes {
    const char* language;
    int shard;
};
constexpr int sheetShards = 4;

// The preview view takes the user's language from LANGUAGE: one test's, with the
// user's own put back after it. The C library's messages (the reasons of a failed write)
// follow too: it keeps what it translated until it is told that the language changed.
class LanguageForTest {
public:
    explicit LanguageForTest(const char* language) {
        if (const char* users = std::getenv("LANGUAGE")) saved_ = users;
        ::setenv("LANGUAGE", language, 1);
        retranslateSystemMessages();
    }
    ~LanguageForTest() {
        if (saved_) ::setenv("LANGUAGE", saved_->c_str(), 1);
        else ::unsetenv("LANGUAGE");
        retranslateSystemMessages();
        qm::QuillmarkLocalization::setCurrentLanguage(qm::QuillmarkLocalization::defaultLanguage());
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
    }
    LanguageForTest(const LanguageForTest&) = delete;
    LanguageForTest& operator=(const LanguageForTest&) = delete;

private:
    // GNU gettext's way to make a new LANGUAGE known.
    static void retranslateSystemMessages() { ++_nl_msg_cat_cntr; }
    std::optional<std::string> saved_;
};

// A sheet test in the language that its parameter names.
template <typename Param>
class SaverSettingsInLanguageTest : public SaverSettingsWollerTest, public testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        language_.emplace(this->GetParam().language);
        SaverSettingsWollerTest::SetUp();
    }
    void TearDown() override {
        SaverSettingsWollerTest::TearDown();
        language_.reset();
    }

private:
    std::optional<LanguageForTest> language_;
};

class SaverSettingsSheetModesTest : public SaverSettingsInLanguageTest<SheetModes> {
protected:
    // This test's share of the offered modes, in the pop-up's order.
    std::vector<std::string> shardCodes() const {
        std::vector<std::string> codes;
        const auto& modes = voller_->shownScreenSaverDescriptions();
        for (std::size_t i = std::size_t(GetParam().shard); i < modes.size(); i += sheetShards) codes.push_back(modes[i]->code);
        return codes;
    }
    std::string pictureName(const std::string& code) const {
        return std::string("configure-sheet-") + GetParam().language + "-" + code;
    }
};

// Whether the view is the scroll view of a configure sheet's panel.
bool isPanelScroll(const ns::View& view) {
    auto window = view.window();
    auto voller = window ? std::dynamic_pointer_cast<SettingsVoller>(window->contentViewController()) : nullptr;
    return voller && voller->panelScrollView().get() == &view;
}

// The views a user sees as one control each: controls, and scroll views with all they
// hold. The panel, which scrolls as a whole, counts by its controls.
void collectControls(const std::shared_ptr<ns::View>& view, std::vector<std::shared_ptr<ns::View>>& out) {
    if (view->isHidden()) return;
    if (isPanelScroll(*view)) {
        if (auto document = std::static_pointer_cast<ns::ScrollView>(view)->documentView()) collectControls(document, out);
        return;
    }
    if (dynamic_cast<ns::Control*>(view.get()) || dynamic_cast<ns::ScrollView*>(view.get())) {
        out.push_back(view);
        return;
    }
    for (const auto& sub : view->subviews()) collectControls(sub, out);
}

std::string describeControl(const ns::View& view) {
    std::string text = view.className();
    if (auto* field = dynamic_cast<const ns::TextField*>(&view)) text += " \"" + field->stringValue() + "\"";
    if (auto* button = dynamic_cast<const ns::Button*>(&view)) text += " \"" + button->title() + "\"";
    return text + " " + gtktest::inWindow(view).description();
}

// What GTK draws of a control: its widget and every mapped widget inside it (labels,
// boxes, arrows, troughs), the list a drop-down opens left out. A scroll view's content
// moves under its clip, so only the scroll view itself counts.
void collectDrawnWidgets(GtkWidget* widget, bool descend, std::vector<GtkWidget*>& out) {
    if (!widget || GTK_IS_POPOVER(widget) || !gtk_widget_get_mapped(widget)) return;
    if (gtk_widget_get_width(widget) > 0 && gtk_widget_get_height(widget) > 0) out.push_back(widget);
    if (!descend) return;
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        collectDrawnWidgets(child, true, out);
}

std::string describeWidget(GtkWidget* widget) {
    std::string text = gtk_widget_get_css_name(widget);
    if (GTK_IS_LABEL(widget)) text += std::string(" \"") + gtk_label_get_text(GTK_LABEL(widget)) + "\"";
    return text;
}

// Every widget GTK draws for the control lies inside the control's laid-out frame and
// inside the area it may take (the window's shown content, or the panel that scrolls):
// no text or box runs out of its control or off the window, where the user would read
// it cut and could not click it. The panel is at its top.
void expectDrawnInsideTheControl(ns::Window& sheet, ns::View& control, cg::Rect area) {
    const cg::Rect frame = gtktest::inWindow(control);
    std::vector<GtkWidget*> drawn;
    collectDrawnWidgets(control.gtkWidget(), !dynamic_cast<ns::ScrollView*>(&control), drawn);
    ASSERT_FALSE(drawn.empty()) << "nothing drawn";
    for (GtkWidget* widget : drawn) {
        const auto r = gtktest::shownRect(sheet, widget);
        ASSERT_TRUE(r);
        SCOPED_TRACE(describeWidget(widget) + " at " + r->description());
        EXPECT_GE(r->minX(), std::max(area.minX(), frame.minX()) - 0.5);
        EXPECT_GE(r->minY(), std::max(area.minY(), frame.minY()) - 0.5);
        EXPECT_LE(r->maxX(), std::min(area.maxX(), frame.maxX()) + 0.5);
        EXPECT_LE(r->maxY(), std::min(area.maxY(), frame.maxY()) + 0.5);
    }
}

// The window is as large as its controls need, up to what the work area of the screen
// holds with a title bar, laid out and on screen: every control lies inside the window or
// inside the panel that scrolls in it, OK, Cancel and the scroll view inside the window,
// none overlaps another, all that GTK draws of each lies inside it, and every pop-up
// shows its whole selected title.
void expectSheetHoldsItsControls(ns::Window& sheet) {
    scrollPanelTo(sheet, 0);
    const cg::Size laid = sheet.contentView()->frame().size;
    GtkWidget* content = gtk_window_get_child(GTK_WINDOW(sheet.gtkWindow()));
    const double shownWidth = gtk_widget_get_width(content), shownHeight = gtk_widget_get_height(content);
    EXPECT_NEAR(shownWidth, laid.width, 1);
    EXPECT_NEAR(shownHeight, laid.height, 1);
    EXPECT_GE(gtk_widget_get_width(sheet.gtkWindow()), shownWidth);
    const auto screen = ns::Screen::mainScreen();
    ASSERT_TRUE(screen);
    EXPECT_LE(gtk_widget_get_height(sheet.gtkWindow()) + ns::Window::titleBarAllowance,
              screen->visibleFrame().size.height + 0.5);
    const cg::Rect window{0, 0, std::min(laid.width, shownWidth), std::min(laid.height, shownHeight)};
    const auto voller = std::dynamic_pointer_cast<SettingsVoller>(sheet.contentViewController());
    ASSERT_TRUE(voller);
    const auto document = voller->panelScrollView()->documentView();
    ASSERT_TRUE(document);
    const cg::Rect panel = gtktest::inWindow(*document), scroll = gtktest::inWindow(*voller->panelScrollView());
    EXPECT_GE(scroll.minY(), -0.5);
    EXPECT_LE(scroll.maxY(), window.maxY() + 0.5);
    EXPECT_NEAR(panel.minX(), window.minX(), 0.5);
    EXPECT_NEAR(panel.maxX(), window.maxX(), 0.5);
    std::vector<std::shared_ptr<ns::View>> controls;
    collectControls(sheet.contentView(), controls);
    ASSERT_GE(controls.size(), 5u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const cg::Rect r = gtktest::inWindow(*controls[i]);
        SCOPED_TRACE(describeControl(*controls[i]));
        const cg::Rect area = controls[i]->isDescendantOf(*document) ? panel : window;
        EXPECT_GE(r.minX(), area.minX() - 0.5);
        EXPECT_GE(r.minY(), area.minY() - 0.5);
        EXPECT_LE(r.maxX(), area.maxX() + 0.5);
        EXPECT_LE(r.maxY(), area.maxY() + 0.5);
        expectDrawnInsideTheControl(sheet, *controls[i], area);
        // The panel's controls pass under the scroll view's edges; the scroll view itself
        // stays clear of the controls around it.
        const bool inPanel = controls[i]->isDescendantOf(*document);
        if (!inPanel) {
            const double w = std::min(r.maxX(), scroll.maxX()) - std::max(r.minX(), scroll.minX());
            const double h = std::min(r.maxY(), scroll.maxY()) - std::max(r.minY(), scroll.minY());
            EXPECT_FALSE(w > 0.5 && h > 0.5) << "overlaps the panel's scroll view " << scroll.description();
        }
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[j]->isDescendantOf(*document) != inPanel) continue;
            const cg::Rect o = gtktest::inWindow(*controls[j]);
            const double w = std::min(r.maxX(), o.maxX()) - std::max(r.minX(), o.minX());
            const double h = std::min(r.maxY(), o.maxY()) - std::max(r.minY(), o.minY());
            EXPECT_FALSE(w > 0.5 && h > 0.5) << "overlaps " << describeControl(*controls[j]);
        }
        if (auto* popUp = dynamic_cast<ns::PopUpButton*>(controls[i].get())) {
            GtkWidget* label = gtktest::shownLabel(popUp->gtkWidget());
            ASSERT_TRUE(label);
            EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), popUp->titleOfSelectedItem().c_str());
            int minimum = 0, natural = 0;
            gtk_widget_measure(label, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
            EXPECT_GE(gtk_widget_get_width(label), natural) << popUp->titleOfSelectedItem();
        }
    }
}

// Whether the view lies wholly inside the part of the panel that the scroll shows (views
// outside the panel always do).
bool wholeInSight(const ns::Window& sheet, const ns::View& view) {
    const auto voller = std::dynamic_pointer_cast<SettingsVoller>(sheet.contentViewController());
    if (!voller || !view.isDescendantOf(*voller->panelScrollView())) return true;
    GtkAdjustment* along = panelScrolling(sheet);
    const double shift = along ? gtk_adjustment_get_value(along) : 0;
    const cg::Rect r = gtktest::inWindow(view), scroll = gtktest::inWindow(*voller->panelScrollView());
    return r.minY() - shift >= scroll.minY() - 0.5 && r.maxY() - shift <= scroll.maxY() + 0.5;
}

// The widget whose text stands on a row's baseline, for the rows that show one: a
// slider's value label, the first box's title of a pair, a pop-up's selected title.
GtkWidget* rowText(ns::View& control) {
    if (auto* slider = dynamic_cast<LabeledSliderBase*>(&control)) return slider->label()->gtkWidget();
    if (auto* range = dynamic_cast<RangeSliderBase*>(&control)) return range->label1()->gtkWidget();
    if (auto* pair = dynamic_cast<ZarpyCheckboxPair*>(&control)) return gtktest::shownLabel(pair->button0()->gtkWidget());
    if (auto* popUp = dynamic_cast<ns::PopUpButton*>(&control)) return gtktest::shownLabel(popUp->gtkWidget());
    return nullptr;
}

// The box a check button draws beside its title.
GtkWidget* boxIn(GtkWidget* checkButton) {
    for (GtkWidget* c = gtk_widget_get_first_child(checkButton); c; c = gtk_widget_get_next_sibling(c))
        if (g_strcmp0(gtk_widget_get_css_name(c), "check") == 0 && gtk_widget_get_mapped(c)) return c;
    return nullptr;
}

// Where a widget's text was drawn in the picture.
std::optional<gtktest::TextRows> drawnText(ns::Window& sheet, const cg::Image& picture, GtkWidget* text) {
    const auto rect = gtktest::shownRect(sheet, text);
    if (!rect) return std::nullopt;
    return gtktest::textRows(picture, *rect);
}

// Where the first letter of a text (a title's capital) was drawn: the inked columns from
// the first to the next blank one. It spans the capitals' height whatever letters
// follow, ascenders or accents.
std::optional<gtktest::TextRows> drawnFirstLetter(ns::Window& sheet, const cg::Image& picture, GtkWidget* text) {
    const auto rect = gtktest::shownRect(sheet, text);
    if (!rect) return std::nullopt;
    auto inked = [&](int x) { return gtktest::textRows(picture, {double(x), rect->minY(), 1, rect->size.height}).has_value(); };
    int x = int(rect->minX());
    while (x < int(rect->maxX()) && !inked(x)) ++x;
    const int start = x;
    while (x < int(rect->maxX()) && inked(x)) ++x;
    if (x == start) return std::nullopt;
    return gtktest::textRows(picture, {double(start), rect->minY(), double(x - start), rect->size.height});
}

std::string describeRows(const gtktest::TextRows& rows) {
    return "rows " + std::to_string(rows.top) + "-" + std::to_string(rows.bottom) + " on " + std::to_string(rows.baseline);
}

// In the picture, each row's title and its control's text stand on the same pixel row;
// a lone check box, which has no text, stands centred on its title's letters (between
// their top and their baseline); the two titles of a pair stand on one baseline.
// Counts the rows measured. Rows that the panel's scroll keeps wholly or partly out of
// sight wait for another picture: their indexes go to unseen, the others' to seen.
void expectRowsShareTheirBaselines(ns::Window& sheet, const cg::Image& picture, const LabeledStackView& stack,
                                   int& measured, std::set<std::size_t>& seen, std::set<std::size_t>& unseen) {
    const auto& titles = stack.labelsContainer()->subviews();
    const auto& views = stack.viewsContainer()->subviews();
    for (std::size_t i = 0; i < views.size() && i < titles.size(); ++i) {
        auto* title = dynamic_cast<ns::TextField*>(titles[i].get());
        if (!title) continue;
        if (!wholeInSight(sheet, *titles[i]) || !wholeInSight(sheet, *views[i])) {
            unseen.insert(i);
            continue;
        }
        seen.insert(i);
        SCOPED_TRACE(title->stringValue().empty() ? views[i]->className() : title->stringValue());
        const auto titleRows = title->stringValue().empty() ? std::nullopt : drawnText(sheet, picture, title->gtkWidget());
        if (!title->stringValue().empty()) {
            ASSERT_TRUE(titleRows) << "no title drawn";
        }
        if (auto* pair = dynamic_cast<ZarpyCheckboxPair*>(views[i].get())) {
            const auto first = drawnText(sheet, picture, gtktest::shownLabel(pair->button0()->gtkWidget()));
            const auto second = drawnText(sheet, picture, gtktest::shownLabel(pair->button1()->gtkWidget()));
            ASSERT_TRUE(first && second) << "a box title not drawn";
            EXPECT_LE(std::abs(first->baseline - second->baseline), 1)
                << "first box title " << describeRows(*first) << ", second " << describeRows(*second);
            ++measured;
        }
        if (!titleRows) continue;
        if (auto* lone = dynamic_cast<ZarpyCheckbox*>(views[i].get())) {
            const auto box = gtktest::shownRect(sheet, boxIn(lone->button()->gtkWidget()));
            ASSERT_TRUE(box) << "no box shown";
            const auto capital = drawnFirstLetter(sheet, picture, title->gtkWidget());
            ASSERT_TRUE(capital);
            // A capital has no descender: its last row is the baseline.
            const double middle = (capital->top + capital->bottom + 1) / 2.0;
            EXPECT_LE(std::abs(box->midY() - middle), 1)
                << "box " << box->description() << ", the title's first letter " << describeRows(*capital);
            ++measured;
            continue;
        }
        GtkWidget* text = rowText(*views[i]);
        if (!text) continue;
        const auto textRows = drawnText(sheet, picture, text);
        ASSERT_TRUE(textRows) << "no control text drawn";
        EXPECT_LE(std::abs(titleRows->baseline - textRows->baseline), 1)
            << "title " << describeRows(*titleRows) << ", control text " << describeRows(*textRows);
        ++measured;
    }
}

TEST_P(SaverSettingsSheetModesTest, theSheetOpenedOnEachModeHoldsItsControlsAndItsRowsShareTheirBaselines) {
    open("Random");
    const auto codes = shardCodes();
    ASSERT_FALSE(codes.empty());
    closeSheet();
    int rows = 0;
    for (const auto& code : codes) {
        SCOPED_TRACE(code);
        openOn(code);
        ASSERT_EQ(shownCode(), code);
        const auto panel = voller_->currentPanel();
        ASSERT_TRUE(panel);
        // Every row titled from the tables, never with a raw key.
        for (const auto& line : panel->lines())
            EXPECT_EQ(SettingsDataVoller::rowTitle(line).find("SaverSettings_"), std::string::npos) << line.key();
        // Spare height never goes to the mode pop-up.
        EXPECT_LT(gtktest::inWindow(*voller_->screenSaverCodePopUpButton()).size.height, 40);
        expectSheetHoldsItsControls(*sheet_);
        // A panel taller than the screen allows is looked at half a page at a time.
        GtkAdjustment* along = panelScrolling(*sheet_);
        ASSERT_TRUE(along);
        std::set<std::size_t> seen, unseen;
        for (int page = 0;; ++page) {
            const double step = gtk_adjustment_get_page_size(along) / 2;
            scrollPanelTo(*sheet_, page * step);
            const auto picture = sheet_->snapshot();
            ASSERT_TRUE(picture);
            EXPECT_NEAR(picture->width(), sheet_->contentView()->frame().size.width, 1);
            EXPECT_NEAR(picture->height(), sheet_->contentView()->frame().size.height, 1);
            expectRowsShareTheirBaselines(*sheet_, *picture, *panel->labeledStackView(), rows, seen, unseen);
            const std::string name = page == 0 ? pictureName(code) : pictureName(code) + "-scrolled-" + std::to_string(page);
            EXPECT_FALSE(gtktest::writeSnapshot(*sheet_, name).empty());
            if (gtk_adjustment_get_value(along) + gtk_adjustment_get_page_size(along) >= gtk_adjustment_get_upper(along) - 0.5)
                break;
            ASSERT_LT(page, 10);
        }
        for (std::size_t row : unseen) EXPECT_TRUE(seen.count(row)) << "row " << row << " never wholly in sight";
        closeSheet();
    }
    // Most panels have slider, check-box or pop-up rows.
    EXPECT_GT(rows, 0);
}

TEST_P(SaverSettingsSheetModesTest, switchingThePopUpGivesEachModeTheSizeItOpensWith) {
    open("Random");
    const auto codes = shardCodes();
    // What each mode's sheet measures before it is shown.
    std::map<std::string, cg::Size> opened;
    {
        auto preview = SaverWrapperView::make({0, 0, 296, 184}, true, brain_);
        for (const auto& code : codes) {
            brain_->saverSettings->setAndNotify(code);
            auto unshown = preview->configureSheet();
            ASSERT_TRUE(unshown);
            opened[code] = unshown->frame().size;
            unshown->close();
        }
    }
    for (const auto& code : codes) {
        SCOPED_TRACE(code);
        if (shownCode() != code) choose(code);
        GtkWidget* content = gtk_window_get_child(GTK_WINDOW(sheet_->gtkWindow()));
        const cg::Size size = opened.at(code);
        EXPECT_TRUE(gtktest::waitUntil([&] {
            return std::abs(gtk_widget_get_width(content) - size.width) <= 1 &&
                   std::abs(gtk_widget_get_height(content) - size.height) <= 1;
        })) << gtk_widget_get_width(content) << " x " << gtk_widget_get_height(content) << ", opened at " << size.description();
        EXPECT_EQ(sheet_->contentView()->frame().size, size);
        expectSheetHoldsItsControls(*sheet_);
    }
}

// A sheet taller than the screen (the private X server's is 800 pixels tall, a common
// laptop's 768) fits the work area with its title bar: the panel scrolls under the wheel
// down to its last row, while the pop-up, OK, Cancel and About… stay where the user sees
// them, and Cancel takes a click.
TEST_F(SaverSettingsWollerTest, aSheetTallerThanTheScreenScrollsItsPanelWhileItsButtonsStayInView) {
    const auto screen = ns::Screen::mainScreen();
    ASSERT_TRUE(screen);
    const double room = screen->visibleFrame().size.height;
    for (const char* code : {"PatternsInTheRain", "DuckSinus", "FlyingCubes"}) {
        SCOPED_TRACE(code);
        openOn(code);
        const auto panel = voller_->currentPanel();
        ASSERT_TRUE(panel);
        // The panel alone needs nearly all of the screen.
        ASSERT_GT(panel->view()->frame().size.height + 200, room);
        GtkWidget* content = gtk_window_get_child(GTK_WINDOW(sheet_->gtkWindow()));
        EXPECT_LE(gtk_widget_get_height(sheet_->gtkWindow()) + ns::Window::titleBarAllowance, room + 0.5);
        std::vector<std::shared_ptr<ns::View>> fixed{voller_->screenSaverCodePopUpButton(), voller_->okButton(),
                                                     voller_->cancelButton(), voller_->aboutButton()};
        std::vector<cg::Rect> places;
        for (const auto& view : fixed) {
            const auto r = gtktest::shownRect(*sheet_, view->gtkWidget());
            ASSERT_TRUE(r);
            EXPECT_GE(r->minY(), 0);
            EXPECT_LE(r->maxY(), gtk_widget_get_height(content));
            places.push_back(*r);
        }
        const auto last = panel->lineViews().back();
        std::shared_ptr<ns::View> lastTitle;
        const auto& titles = panel->labeledStackView()->labelsContainer()->subviews();
        for (auto it = titles.rbegin(); it != titles.rend() && !lastTitle; ++it)
            if (auto* title = dynamic_cast<ns::TextField*>(it->get()); title && !title->stringValue().empty()) lastTitle = *it;
        ASSERT_TRUE(lastTitle);
        EXPECT_FALSE(wholeInSight(*sheet_, *last));
        // In the margin left of the titles, where no control takes the wheel for itself.
        GtkWidget* scroll = voller_->panelScrollView()->gtkWidget();
        const double margin = 6.0 / gtk_widget_get_width(scroll);
        for (int turn = 0; turn < 20 && !wholeInSight(*sheet_, *last); ++turn)
            ASSERT_TRUE(gtktest::turnWheel(scroll, margin, 0.5, 5));
        EXPECT_TRUE(wholeInSight(*sheet_, *last));
        for (std::size_t i = 0; i < fixed.size(); ++i) {
            const auto r = gtktest::shownRect(*sheet_, fixed[i]->gtkWidget());
            ASSERT_TRUE(r);
            EXPECT_EQ(*r, places[i]) << describeControl(*fixed[i]);
        }
        // In the picture the last row's title and OK's title are drawn, each in its place.
        const auto picture = sheet_->snapshot();
        ASSERT_TRUE(picture);
        EXPECT_FALSE(gtktest::writeSnapshot(*sheet_, std::string("configure-sheet-scrolled-") + code).empty());
        for (GtkWidget* text : {lastTitle->gtkWidget(), gtktest::shownLabel(voller_->okButton()->gtkWidget())}) {
            const auto at = gtktest::shownRect(*sheet_, text);
            ASSERT_TRUE(at);
            EXPECT_LE(at->maxY(), picture->height());
            EXPECT_TRUE(gtktest::textRows(*picture, *at)) << "nothing drawn at " << at->description();
        }
        // Another tall mode's panel starts at its top.
        choose(code == std::string("FlyingCubes") ? "DuckSinus" : "FlyingCubes");
        EXPECT_EQ(gtk_adjustment_get_value(panelScrolling(*sheet_)), 0);
        EXPECT_TRUE(wholeInSight(*sheet_, *voller_->currentPanel()->lineViews().front()));
        ASSERT_TRUE(gtktest::clickWidget(voller_->cancelButton()->gtkWidget()));
        EXPECT_TRUE(gtktest::waitUntil([&] { return ended_.has_value(); }));
        EXPECT_EQ(ended_, std::optional<long>(ns::ModalResponse::cancel));
        closeSheet();
    }
}

// The item with the widest title that the user may choose, by GTK's measure; -1 when none.
long widestChoosableItem(const ns::PopUpButton& popUp) {
    GtkWidget* label = GTK_WIDGET(g_object_ref_sink(gtk_label_new(nullptr)));
    long widest = -1;
    int widestWidth = -1;
    for (long i = 0; i < popUp.numberOfItems(); ++i) {
        if (!popUp.canChooseItem(i)) continue;
        gtk_label_set_text(GTK_LABEL(label), popUp.item(i)->title().c_str());
        int minimum = 0, natural = 0;
        gtk_widget_measure(label, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
        if (natural > widestWidth) {
            widestWidth = natural;
            widest = i;
        }
    }
    g_object_unref(label);
    return widest;
}

// The arrow a drop-down draws after its title.
GtkWidget* arrowIn(GtkWidget* widget) {
    if (!widget || GTK_IS_POPOVER(widget) || !gtk_widget_get_mapped(widget)) return nullptr;
    if (g_strcmp0(gtk_widget_get_css_name(widget), "arrow") == 0) return widget;
    for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
        if (GtkWidget* found = arrowIn(c)) return found;
    return nullptr;
}

// Picks the pop-up's widest item as the user would; then the sheet still holds all it
// draws and the pop-up shows the whole title and its arrow.
void pickTheWidestItem(ns::Window& sheet, ns::PopUpButton& popUp, int& picks) {
    const long widest = widestChoosableItem(popUp);
    if (widest < 0) return;
    const std::string title = popUp.item(widest)->title();
    SCOPED_TRACE("picked " + title);
    scrollIntoView(sheet, popUp);
    ASSERT_TRUE(gtktest::pickFromDropDown(popUp.gtkWidget(), title.c_str()));
    sheet.displayIfNeeded();
    gtktest::settle();
    EXPECT_EQ(popUp.titleOfSelectedItem(), title);
    expectSheetHoldsItsControls(sheet);
    GtkWidget* label = gtktest::shownLabel(popUp.gtkWidget());
    ASSERT_TRUE(label);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), title.c_str());
    const auto frame = gtktest::inWindow(popUp);
    const auto arrow = gtktest::shownRect(sheet, arrowIn(popUp.gtkWidget())), text = gtktest::shownRect(sheet, label);
    ASSERT_TRUE(arrow && text) << "no arrow or title shown";
    EXPECT_LE(text->maxX(), arrow->minX()) << "the title runs under the arrow";
    EXPECT_LE(arrow->maxX(), frame.maxX() + 0.5);
    ++picks;
}

TEST_P(SaverSettingsSheetModesTest, theWidestPickOfEveryPopUpShowsItsWholeTitleAndItsArrow) {
    open("Random");
    const auto codes = shardCodes();
    closeSheet();
    int picks = 0;
    for (const auto& code : codes) {
        SCOPED_TRACE(code);
        openOn(code);
        const auto panel = voller_->currentPanel();
        ASSERT_TRUE(panel);
        for (const auto& view : panel->lineViews())
            if (auto popUp = std::dynamic_pointer_cast<ns::PopUpButton>(view)) pickTheWidestItem(*sheet_, *popUp, picks);
        EXPECT_FALSE(gtktest::writeSnapshot(*sheet_, pictureName(code) + "-widest-picks").empty());
        closeSheet();
    }
    // The modes' own pop-up, whose pick changes the panel too.
    open("Random");
    pickTheWidestItem(*sheet_, *voller_->screenSaverCodePopUpButton(), picks);
    EXPECT_GT(picks, int(codes.size()));
}

INSTANTIATE_TEST_SUITE_P(EveryMode, SaverSettingsSheetModesTest,
                         testing::Values(SheetModes{"en", 0}, SheetModes{"en", 1}, SheetModes{"en", 2}, SheetModes{"en", 3},
                                         SheetModes{"de", 0}, SheetModes{"de", 1}, SheetModes{"de", 2}, SheetModes{"de", 3}),
                         [](const testing::TestParamInfo<SheetModes>& info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.shard);
                         });

// The list the shown panel has for its line of the key's ending, or none.
std::shared_ptr<qmmac::MultiSelectView> listOfLine(const SettingsVoller& voller, const std::string& keyEnd) {
    const auto panel = voller.currentPanel();
    if (!panel) return nullptr;
    for (std::size_t i = 0; i < panel->lines().size(); ++i)
        if (panel->lines()[i].key().ends_with(keyEnd))
            return std::dynamic_pointer_cast<qmmac::MultiSelectView>(panel->lineViews()[i]);
    return nullptr;
}

// The drama list shows each entry as its actors, a tab and its name: in the picture
// every name starts at the same x, the tab stop, however many actors come first.
TEST_F(SaverSettingsWollerTest, theDramaListShowsEveryNameAtItsTabStop) {
    open("Drama");
    const auto list = listOfLine(*voller_, "_emojiActors");
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->entries().empty());
    const auto& firstRun = list->entries().front().title().runs().front();
    ASSERT_TRUE(firstRun.attributes.paragraphStyle && !firstRun.attributes.paragraphStyle->tabStops.empty());
    const double tabStop = firstRun.attributes.paragraphStyle->tabStops.front().location;
    const auto picture = sheet_->snapshot();
    ASSERT_TRUE(picture);
    EXPECT_FALSE(gtktest::writeSnapshot(*sheet_, "configure-sheet-drama-list").empty());
    std::vector<int> starts;
    std::vector<double> previewEnds;
    for (long row = 0; row < list->tableView()->numberOfRows(); ++row) {
        auto cell = std::dynamic_pointer_cast<qmmac::MultiSelectCell>(list->tableView()->view(0, row));
        if (!cell) continue;
        GtkWidget* label = gtktest::shownLabel(cell->checkbox()->gtkWidget());
        const auto rect = gtktest::shownRect(*sheet_, label);
        // Rows scrolled out of the list are not in the picture.
        if (!rect || rect->minY() < 0 || rect->maxY() > picture->height()) continue;
        const auto within = gtktest::shownRect(*sheet_, list->scrollView()->gtkWidget());
        ASSERT_TRUE(within);
        if (rect->minY() < within->minY() || rect->maxY() > within->maxY()) continue;
        SCOPED_TRACE(cell->checkbox()->title());
        // The name starts after the widest gap of the row: between the actors and the tab
        // stop (emoji and letters stand close, words a space apart).
        // What the list shows of the row, left of its scroll bar.
        const int x0 = int(rect->minX()), x1 = int(std::min(rect->maxX(), within->maxX() - 20));
        const int y0 = int(rect->minY()), y1 = int(rect->maxY());
        auto inked = [&](int x) {
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* p = picture->row(y).data() + std::size_t(x) * 4;
                const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
                if (hi < 200 || hi - lo > 60) return true;
            }
            return false;
        };
        int firstInk = -1, lastInk = -1, gapStart = -1, widest = 0, nameStart = -1;
        for (int x = x0; x < x1; ++x) {
            if (!inked(x)) {
                if (gapStart < 0) gapStart = x;
                continue;
            }
            if (firstInk < 0) firstInk = x;
            else if (gapStart >= 0 && x - gapStart > widest) {
                widest = x - gapStart;
                nameStart = x;
            }
            gapStart = -1;
            lastInk = x;
        }
        ASSERT_GE(firstInk, 0) << "nothing drawn";
        // Actors that run past the tab stop push their name on to the next, out of sight:
        // the row then has no gap wider than a space.
        if (nameStart < 0 || widest < 8 || lastInk - x0 < 200) continue;
        const int lastColoured = nameStart - widest;
        starts.push_back(nameStart - int(rect->minX()));
        previewEnds.push_back(lastColoured - x0);
    }
    ASSERT_GE(starts.size(), 6u);
    // Names stand in one column at the tab stop (202 points, or past the widest preview),
    // although the actors before them end at different places.
    EXPECT_GE(tabStop, 202);
    const auto [fewest, most] = std::minmax_element(previewEnds.begin(), previewEnds.end());
    EXPECT_GT(*most - *fewest, 20);
    for (int start : starts) {
        EXPECT_NEAR(start, starts.front(), 1);
        EXPECT_NEAR(start, tabStop, 3);
    }
}

// A row's pixels that are not the list's light background or its faint grid lines.
bool inkedColumn(const cg::Image& picture, int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* p = picture.row(y).data() + std::size_t(x) * 4;
        const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        if (hi < 200 || hi - lo > 60) return true;
    }
    return false;
}

// One row of the drama list as the picture shows it: the name after the tab lies whole
// inside the list's visible width, was drawn to its last letter, and stands apart from
// the last emoji of its preview.
void expectNameWholeAfterItsPreview(ns::Window& sheet, const cg::Image& picture, GtkWidget* label, const cg::Rect& seen) {
    const std::string title = gtk_label_get_text(GTK_LABEL(label));
    SCOPED_TRACE(title);
    const auto tab = title.find('\t');
    ASSERT_NE(tab, std::string::npos);
    const auto rect = gtktest::shownRect(sheet, label);
    ASSERT_TRUE(rect);
    int dx = 0, dy = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(label), &dx, &dy);
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
    PangoRectangle nameAt, ink;
    pango_layout_index_to_pos(layout, int(tab + 1), &nameAt);
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    const double origin = rect->minX() + dx;
    const int nameStart = int(std::lround(origin + double(nameAt.x) / PANGO_SCALE));
    const int nameEnd = int(std::ceil(origin + ink.x + ink.width));
    EXPECT_LE(nameEnd, seen.maxX()) << "the name ends at " << nameEnd << ", the list shows up to " << seen.maxX();
    const int y0 = int(rect->minY()), y1 = int(rect->maxY());
    const int x0 = int(std::max(rect->minX(), seen.minX())), x1 = int(std::min(seen.maxX(), double(picture.width())));
    int previewInkEnd = -1, nameInkStart = -1, nameInkEnd = -1;
    for (int x = x0; x < x1; ++x) {
        if (!inkedColumn(picture, x, y0, y1)) continue;
        if (x < nameStart) previewInkEnd = x;
        else {
            if (nameInkStart < 0) nameInkStart = x;
            nameInkEnd = x;
        }
    }
    ASSERT_GE(previewInkEnd, 0) << "no preview drawn";
    ASSERT_GE(nameInkStart, 0) << "no name drawn";
    EXPECT_GE(nameInkStart - previewInkEnd, 5) << "the preview's last emoji ends at " << previewInkEnd
                                               << ", the name starts at " << nameInkStart;
    EXPECT_GE(nameInkEnd, nameEnd - 3) << "the name's drawing stops at " << nameInkEnd << " of " << nameEnd;
}

// What the user sees of a focused widget: a check box's box and title (its widget stands
// a little over its row at the list's ends), any other widget whole.
std::vector<GtkWidget*> seenPartsOf(GtkWidget* focus) {
    if (!GTK_IS_CHECK_BUTTON(focus)) return {focus};
    std::vector<GtkWidget*> parts;
    if (GtkWidget* box = boxIn(focus)) parts.push_back(box);
    if (GtkWidget* title = gtktest::shownLabel(focus)) parts.push_back(title);
    return parts;
}

// Where the focused widget cannot be seen: off the window's content, or scrolled out of a
// scrolled window that holds it. Empty when it is in view.
std::string whereTheFocusHides(ns::Window& sheet, GtkWidget* focus) {
    GtkWidget* content = gtk_window_get_child(GTK_WINDOW(sheet.gtkWindow()));
    const auto parts = seenPartsOf(focus);
    if (parts.empty()) return "nothing of it shown";
    for (GtkWidget* part : parts) {
        const auto at = gtktest::shownRect(sheet, part);
        if (!at) return "not shown";
        if (at->minX() < -0.5 || at->minY() < -0.5 || at->maxX() > gtk_widget_get_width(content) + 0.5 ||
            at->maxY() > gtk_widget_get_height(content) + 0.5)
            return "at " + at->description() + ", off the window";
        for (GtkWidget* a = gtk_widget_get_parent(part); a; a = gtk_widget_get_parent(a)) {
            if (!GTK_IS_SCROLLED_WINDOW(a)) continue;
            const auto seen = gtktest::shownRect(sheet, gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(a)));
            if (!seen) return "in a scrolled window not shown";
            if (at->minY() < seen->minY() - 0.5 || at->maxY() > seen->maxY() + 0.5 || at->minX() < seen->minX() - 0.5 ||
                at->maxX() > seen->maxX() + 0.5)
                return "at " + at->description() + ", scrolled out of " + seen->description();
        }
    }
    return {};
}

// Tab goes round the sheets whose lists hold more rows than they show; whatever control
// or row has the focus is in view, the lists scrolled to it.
TEST_F(SaverSettingsWollerTest, theFocusedControlIsAlwaysInViewAlsoInLongLists) {
    struct Case {
        const char* language;
        const char* code;
    };
    for (const Case c : {Case{"de", "DuckDrops"}, Case{"en", "Random"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.code);
        LanguageForTest language(c.language);
        savertest::clearSaverStore();
        brain_.reset();
        if (host_) host_->close();
        host_.reset();
        open(c.code);
        ASSERT_EQ(shownCode(), c.code);
        GtkWidget* first = nullptr;
        int presses = 0, inLists = 0;
        for (; presses < 400; ++presses) {
            gtktest::pressKey(*sheet_, "Tab");
            GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(sheet_->gtkWindow()));
            ASSERT_TRUE(focus) << "after " << presses + 1 << " presses";
            if (focus == first) break;
            if (!first) first = focus;
            if (gtk_widget_get_ancestor(focus, GTK_TYPE_SCROLLED_WINDOW)) ++inLists;
            EXPECT_EQ(whereTheFocusHides(*sheet_, focus), "") << describeWidget(focus) << " after " << presses + 1
                                                             << " presses";
        }
        EXPECT_LT(presses, 400) << "the focus never came round";
        EXPECT_GT(inLists, 20);
        host_->endSheet(sheet_, ns::ModalResponse::cancel);
        gtktest::settle();
    }
}

// GTK's theme for one test, chosen as a user chooses it (GTK_THEME), with the user's own
// put back after it. GTK reads GTK_THEME again whenever its theme settings change.
class GtkThemeForTest {
public:
    explicit GtkThemeForTest(const char* theme) {
        ::setenv("GTK_THEME", theme, 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme", FALSE,
                     nullptr);
    }

private:
    gtktest::KeptTheme users_;
};

int luminance(const std::uint8_t* p) { return int(std::lround(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2])); }

// Each name that a list shows reads against the list's background, which is the theme's:
// in the picture the name's letters differ from the background behind them by at least
// 40 % of the luminance range, and that background is dark in a dark theme and light in
// a light one. Counts the names measured.
void expectListNamesReadable(ns::Window& sheet, const cg::Image& picture, const qmmac::MultiSelectView& list, bool dark,
                             int& names) {
    const auto within = gtktest::shownRect(sheet, list.scrollView()->gtkWidget());
    ASSERT_TRUE(within);
    for (long row = 0; row < list.tableView()->numberOfRows(); ++row) {
        auto cell = std::dynamic_pointer_cast<qmmac::MultiSelectCell>(list.tableView()->view(0, row));
        if (!cell) continue;
        GtkWidget* label = gtktest::shownLabel(cell->checkbox()->gtkWidget());
        const auto rect = gtktest::shownRect(sheet, label);
        // Rows scrolled out of the list are not in the picture.
        if (!rect || rect->minY() < within->minY() || rect->maxY() > within->maxY()) continue;
        const std::string title = gtk_label_get_text(GTK_LABEL(label));
        SCOPED_TRACE(title);
        // The name follows the tab, after the emoji of a preview; a title without one is
        // all name. The scroll bar takes the list's right edge.
        double nameStart = rect->minX();
        if (const auto tab = title.find('\t'); tab != std::string::npos) {
            int dx = 0, dy = 0;
            gtk_label_get_layout_offsets(GTK_LABEL(label), &dx, &dy);
            PangoRectangle at;
            pango_layout_index_to_pos(gtk_label_get_layout(GTK_LABEL(label)), int(tab + 1), &at);
            nameStart += dx + double(at.x) / PANGO_SCALE;
        }
        const int x0 = int(nameStart), x1 = int(std::min(rect->maxX(), within->maxX() - 20));
        const int y0 = int(rect->minY()), y1 = int(rect->maxY());
        // A preview that runs past the tab stop pushes its name out of sight.
        if (x1 - x0 < 10) continue;
        std::array<int, 256> histogram{};
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) ++histogram[std::size_t(luminance(picture.row(y).data() + std::size_t(x) * 4))];
        const int background = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
        int letters = 0, strongest = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = picture.row(y).data() + std::size_t(x) * 4;
                // Letters are grey, emoji coloured.
                if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60) continue;
                const int contrast = std::abs(luminance(p) - background);
                strongest = std::max(strongest, contrast);
                if (contrast * 100 >= 40 * 255) ++letters;
            }
        EXPECT_GE(letters, 10) << "background luminance " << background << ", strongest contrast " << strongest;
        EXPECT_EQ(background < 128, dark) << "background luminance " << background;
        ++names;
    }
}

TEST_F(SaverSettingsWollerTest, listNamesReadOnTheListsOfTheDarkAndTheLightTheme) {
    struct Theme {
        const char* gtkTheme;
        bool dark;
    };
    for (const Theme theme : {Theme{"Adwaita:dark", true}, Theme{"Adwaita", false}}) {
        SCOPED_TRACE(theme.gtkTheme);
        GtkThemeForTest chosen(theme.gtkTheme);
        for (const char* code : {"Drama", "Random"}) {
            SCOPED_TRACE(code);
            openOn(code);
            ASSERT_EQ(shownCode(), code);
            const auto picture = sheet_->snapshot();
            ASSERT_TRUE(picture);
            EXPECT_FALSE(
                gtktest::writeSnapshot(*sheet_, std::string("configure-sheet-") + (theme.dark ? "dark-" : "light-") + code)
                    .empty());
            int names = 0, lists = 0;
            for (const auto& view : voller_->currentPanel()->lineViews())
                if (auto list = std::dynamic_pointer_cast<qmmac::MultiSelectView>(view)) {
                    ++lists;
                    expectListNamesReadable(*sheet_, *picture, *list, theme.dark, names);
                }
            EXPECT_GE(lists, 1);
            EXPECT_GE(names, 3 * lists);
            closeSheet();
        }
    }
}

// Tab goes from control to control, as in AppKit's key-view loop, and never to a row's
// title, which only shows text.
TEST_F(SaverSettingsWollerTest, tabMovesFromControlToControlAndNeverToATitle) {
    open("Alphabet");
    std::vector<std::shared_ptr<ns::View>> controls;
    collectControls(sheet_->contentView(), controls);
    // The control whose widget holds the focused one.
    auto holding = [&](GtkWidget* focus) -> ns::View* {
        for (const auto& control : controls)
            if (GtkWidget* w = control->gtkWidget(); w && (focus == w || gtk_widget_is_ancestor(focus, w)))
                return control.get();
        return nullptr;
    };
    std::set<ns::View*> focused;
    GtkWidget* first = nullptr;
    for (int press = 0; press < 3 * int(controls.size()); ++press) {
        gtktest::pressKey(*sheet_, "Tab");
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(sheet_->gtkWindow()));
        ASSERT_TRUE(focus) << "after " << press + 1 << " presses";
        // Around once.
        if (focus == first) break;
        if (!first) first = focus;
        SCOPED_TRACE(describeWidget(focus));
        ns::View* control = holding(focus);
        ASSERT_TRUE(control) << "the focus is on no control";
        EXPECT_FALSE(dynamic_cast<LabelTextField*>(control)) << "a title has the focus: " << describeControl(*control);
        const bool onLabel = GTK_IS_LABEL(focus);
        EXPECT_FALSE(onLabel) << "a label has the focus";
        focused.insert(control);
    }
    // Every control the user works had the focus on the way: the pop-ups, the box, the
    // sliders and the buttons.
    std::size_t worked = 0;
    for (const auto& control : controls)
        if (!dynamic_cast<ns::TextField*>(control.get())) {
            ++worked;
            EXPECT_TRUE(focused.count(control.get())) << describeControl(*control) << " was passed over";
        }
    EXPECT_EQ(focused.size(), worked);

    // A click on a title still gives it the focus, so that its text can be selected and
    // copied; Tab then goes on to the next control.
    const auto& titles = voller_->currentPanel()->labeledStackView()->labelsContainer()->subviews();
    ASSERT_FALSE(titles.empty());
    GtkWidget* title = titles.front()->gtkWidget();
    ASSERT_TRUE(gtktest::clickWidget(title));
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(sheet_->gtkWindow())), title);
    gtktest::pressKey(*sheet_, "Tab");
    GtkWidget* next = gtk_window_get_focus(GTK_WINDOW(sheet_->gtkWindow()));
    ASSERT_TRUE(next);
    const bool onLabel = GTK_IS_LABEL(next);
    EXPECT_FALSE(onLabel) << describeWidget(next);
    EXPECT_TRUE(holding(next));
}

TEST_F(SaverSettingsWollerTest, aStoredModeThatIsNotOfferedOpensOnRandom) {
    for (const char* code : {"Blank", "NoSuchMode"}) {
        SCOPED_TRACE(code);
        savertest::clearSaverStore();
        brain_.reset();
        if (host_) host_->close();
        host_.reset();
        open(code);
        EXPECT_EQ(voller_->screenSaverCodePopUpButton()->indexOfSelectedItem(), 0);
        EXPECT_EQ(shownCode(), "Random");
        host_->endSheet(sheet_, ns::ModalResponse::cancel);
    }
}

TEST_F(SaverSettingsWollerTest, theSameModeKeepsItsPanelAndEditsSurviveASwitchAndBack) {
    open("Speckle");
    const auto first = voller_->currentPanel();
    const auto view = first->view();
    choose("Speckle");
    EXPECT_EQ(voller_->currentPanel(), first);
    EXPECT_EQ(voller_->currentPanel()->view(), view);

    auto eps = control<LabeledIntSlider>("Speckle_rotationDegrees");
    ASSERT_TRUE(eps);
    ASSERT_TRUE(gtktest::clickWidget(eps->sliders()[0]->gtkWidget(), 0.9));
    const auto edited = first->saverSettingsLinesData().int_values.at("Speckle_rotationDegrees");
    choose("DuckDrops");
    EXPECT_EQ(voller_->children().size(), 1u);
    choose("Speckle");
    EXPECT_NE(voller_->currentPanel(), first);
    EXPECT_EQ(control<LabeledIntSlider>("Speckle_rotationDegrees")->value(), edited);
    EXPECT_FALSE(storedValue("ssld_Speckle_rotationDegrees"));
}

TEST_F(SaverSettingsWollerTest, okStoresEveryShownModeTheRandomValuesAndTheModeAndTheDisplaysFollow) {
    // The main display registers first, as the host makes it before the preview.
    startBrain("Speckle");
    auto displays = savertest::makeDisplays(brain_, {{0, 0, 400, 250}});
    open("Speckle");
    const auto before = displays[0].view->canvasView();
    int notifications = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(SaverSettingsDidChangeNotificationName, nullptr,
                                                                     [&](const ns::Notification&) { ++notifications; });

    auto eps = control<LabeledIntSlider>("Speckle_rotationDegrees");
    ASSERT_TRUE(eps);
    ASSERT_TRUE(gtktest::clickWidget(eps->sliders()[0]->gtkWidget(), 0.9));
    const auto epsEdited = voller_->currentPanel()->saverSettingsLinesData().int_values.at("Speckle_rotationDegrees");
    choose("DuckDrops");
    auto circle = control<ZarpyCheckboxPair>("DuckDrops_dropBools");
    ASSERT_TRUE(circle);
    const bool wasOn = circle->value().first;
    ASSERT_TRUE(gtktest::clickWidget(circle->button0()->gtkWidget()));
    EXPECT_EQ(notifications, 0);
    gtktest::pressKey(*sheet_, "Return");
    ASSERT_TRUE(gtktest::waitUntil([&] { return ended_.has_value(); }));
    EXPECT_EQ(*ended_, ns::ModalResponse::OK);

    // Both modes' edits are stored, the Speckle one although its panel was gone.
    const auto epsStored = storedValue("ssld_Speckle_rotationDegrees");
    ASSERT_TRUE(epsStored);
    EXPECT_EQ(epsStored->integerValue(), epsEdited);
    SaverSettingsLinesData reread;
    brain_->saverSettings->enrich(reread, voller_->currentPanel()->lines());
    EXPECT_EQ(reread.boolArray_values.at("DuckDrops_dropBools").at(0), !wasOn);
    // Modes never shown are not touched.
    for (const auto& [key, value] : stored()) EXPECT_EQ(key.rfind("ssld_DuckZoomer_", 0), std::string::npos) << key;
    // The Random values and the mode.
    EXPECT_EQ(storedValue("multipleDisplayMode")->integerValue(), 0);
    ASSERT_TRUE(storedValue("repertoryCode") && storedValue("repertoryCode")->string());
    EXPECT_EQ(*storedValue("repertoryCode")->string(), "DuckDrops");
    EXPECT_EQ(notifications, 1);
    EXPECT_NE(displays[0].view->canvasView(), before);
    EXPECT_EQ(savertest::canvasCodes(displays), std::vector<std::string>{"DuckDrops"});
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(SaverSettingsWollerTest, cancelStoresNothingAndPostsNothing) {
    open("Speckle");
    const auto before = stored();
    int notifications = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserver(SaverSettingsDidChangeNotificationName, nullptr,
                                                                     [&](const ns::Notification&) { ++notifications; });
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledIntSlider>("Speckle_rotationDegrees")->sliders()[0]->gtkWidget(), 0.9));
    choose("Random");
    gtktest::pressKey(*sheet_, "Escape");
    ASSERT_TRUE(gtktest::waitUntil([&] { return ended_.has_value(); }));
    EXPECT_EQ(*ended_, ns::ModalResponse::cancel);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(notifications, 0);
    ns::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(SaverSettingsWollerTest, okWithNoRandomModeTickedStoresTheEmptyListAndTheSheetShowsNoneTickedAgain) {
    open("Random");
    auto modes = control<qmmac::MultiSelectView>("Global_randomSaverCodes");
    ASSERT_TRUE(modes);
    // All are ticked at first; an option click on a ticked box clears them all.
    ASSERT_TRUE(modes->entries().front().selected());
    auto cell = std::dynamic_pointer_cast<qmmac::MultiSelectCell>(modes->tableView()->view(0, 0));
    ASSERT_TRUE(cell);
    GtkWidget* box = cell->checkbox()->gtkWidget();
    graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at = GRAPHENE_POINT_INIT(-1, -1);
    ASSERT_TRUE(gtk_widget_compute_point(box, gtk_window_get_child(GTK_WINDOW(sheet_->gtkWindow())), &origin, &at));
    gtktest::clickAt(*sheet_, int(at.x) + 9, int(at.y) + gtk_widget_get_height(box) / 2, "Alt_L");
    gtktest::settle();
    ASSERT_TRUE(voller_->currentPanel()->saverSettingsLinesData().stringArray_values.at("Global_randomSaverCodes").empty());
    ASSERT_TRUE(gtktest::clickWidget(voller_->okButton()->gtkWidget()));
    ASSERT_TRUE(gtktest::waitUntil([&] { return ended_.has_value(); }));

    const auto codes = storedValue("selectedCodesForRandomSaver");
    ASSERT_TRUE(codes && codes->array());
    EXPECT_TRUE(codes->array()->empty());
    // The running saver then draws from every mode.
    EXPECT_EQ(brain_->randomPool(), brain_->repertory.codes_forAdvancingAndDefaultRandomAll());

    open("Random");
    for (const auto& entry : control<qmmac::MultiSelectView>("Global_randomSaverCodes")->entries())
        EXPECT_FALSE(entry.selected()) << entry.code();
}

// About… shows the About window, which loads WebKit: its test is in the web view tests.
TEST_F(SaverSettingsWollerTest, donateOpensTheDonationPage) {
    std::vector<std::string> opened;
    auto previous = ns::Workspace::setOpener([&](const std::string& uri, std::string&) {
        opened.push_back(uri);
        return true;
    });
    open("Speckle");
    ASSERT_TRUE(gtktest::clickWidget(voller_->donateButton()->gtkWidget()));
    EXPECT_EQ(opened, std::vector<std::string>{ZarpySaver_DonateUrl().absoluteString()});
    ns::Workspace::setOpener(previous);
}

// Every label's text under a widget.
std::string labelsUnder(GtkWidget* widget) {
    std::string out = GTK_IS_LABEL(widget) ? std::string(gtk_label_get_text(GTK_LABEL(widget))) + "\n" : "";
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        out += labelsUnder(child);
    return out;
}

TEST_F(SaverSettingsWollerTest, okThatCannotStoreSaysSoOnTheSheetAndTheValuesStayInForce) {
    startBrain("Speckle");
    auto displays = savertest::makeDisplays(brain_, {{0, 0, 400, 250}});
    open("Speckle");
    const auto file = ns::UserDefaults::fileForDomain(SaverSettingsModuleName);
    const auto onDisk = bvtest::readFile(file);
    choose("DuckDrops");
    {
        bvtest::FilesCannotGrow full;
        gtktest::pressKey(*sheet_, "Return");
        ASSERT_TRUE(gtktest::waitUntil([&] { return sheet_->attachedSheet() != nullptr; }));
    }
    // The sheet stays until the alert is read.
    EXPECT_FALSE(ended_);
    ASSERT_TRUE(voller_->notStoredReason());
    EXPECT_EQ(*voller_->notStoredReason(), "cannot write " + file.string() + " (File too large)");
    auto alert = sheet_->attachedSheet();
    gtktest::settle();
    const auto texts = labelsUnder(alert->gtkWindow());
    EXPECT_NE(texts.find("The settings could not be stored"), std::string::npos) << texts;
    EXPECT_NE(texts.find(*voller_->notStoredReason()), std::string::npos) << texts;
    gtktest::pressKey(*alert, "Return");
    ASSERT_TRUE(gtktest::waitUntil([&] { return ended_.has_value(); }));
    EXPECT_EQ(*ended_, ns::ModalResponse::OK);
    // Nothing reached the disk; the running saver shows the chosen mode all the same.
    EXPECT_EQ(bvtest::readFile(file), onDisk);
    EXPECT_EQ(brain_->saverSettings->repertoryCode(), "DuckDrops");
    EXPECT_EQ(savertest::canvasCodes(displays), std::vector<std::string>{"DuckDrops"});

    // A later OK that is stored says nothing of the earlier one.
    open("DuckDrops");
    gtktest::pressKey(*sheet_, "Return");
    ASSERT_TRUE(gtktest::waitUntil([&] { return ended_.has_value(); }));
    EXPECT_FALSE(voller_->notStoredReason());
    EXPECT_NE(bvtest::readFile(file), onDisk);
}

// The sheet in each language, with the title of its not-stored alert there and the
// reason of a full disk around the file's path (the system's cause stays as it is).
struct SheetLanguage {
    const char* language;
    const char* notStoredTitle;
    const char* cannotWriteBefore;
    const char* cannotWriteAfter;
};

class SaverSettingsLanguageTest : public SaverSettingsInLanguageTest<SheetLanguage> {};

// Every name of the drama list, each row scrolled into view, stands whole and clear of
// its preview, the longest German ones too.
TEST_P(SaverSettingsLanguageTest, everyDramaNameStandsWholeInTheListAndClearOfItsPreview) {
    open("Drama");
    const auto list = listOfLine(*voller_, "_emojiActors");
    ASSERT_TRUE(list);
    auto* scrolled = GTK_SCROLLED_WINDOW(list->scrollView()->gtkWidget());
    const auto seen = gtktest::shownRect(*sheet_, gtk_scrolled_window_get_child(scrolled));
    ASSERT_TRUE(seen);
    GtkAdjustment* vertical = gtk_scrolled_window_get_vadjustment(scrolled);
    const long rows = list->tableView()->numberOfRows();
    ASSERT_GE(rows, 10);
    std::set<long> measured;
    for (int page = 0; measured.size() < std::size_t(rows) && page < 2 * rows; ++page) {
        gtk_adjustment_set_value(vertical, page * gtk_adjustment_get_page_size(vertical) / 2);
        gtktest::settle();
        const auto picture = sheet_->snapshot();
        ASSERT_TRUE(picture);
        if (page == 0) {
            EXPECT_FALSE(gtktest::writeSnapshot(*sheet_, std::string("configure-sheet-drama-names-") + GetParam().language)
                             .empty());
        }
        for (long row = 0; row < rows; ++row) {
            if (measured.count(row)) continue;
            auto cell = std::dynamic_pointer_cast<qmmac::MultiSelectCell>(list->tableView()->view(0, row));
            ASSERT_TRUE(cell);
            GtkWidget* label = gtktest::shownLabel(cell->checkbox()->gtkWidget());
            const auto rect = gtktest::shownRect(*sheet_, label);
            if (!rect || rect->minY() < seen->minY() || rect->maxY() > seen->maxY()) continue;
            expectNameWholeAfterItsPreview(*sheet_, *picture, label, *seen);
            measured.insert(row);
        }
    }
    EXPECT_EQ(measured.size(), std::size_t(rows));
}

// Each box of a pair takes a click anywhere on its title, the long German ones too.
TEST_P(SaverSettingsLanguageTest, aClickAnywhereOnABoxTitleTogglesTheBox) {
    int clicks = 0;
    for (const char* code : {"DuckDrops", "FlyingCubes"}) {
        SCOPED_TRACE(code);
        openOn(code);
        for (const auto& view : voller_->currentPanel()->lineViews()) {
            auto pair = std::dynamic_pointer_cast<ZarpyCheckboxPair>(view);
            if (!pair) continue;
            for (const auto& box : {pair->button0(), pair->button1()}) {
                SCOPED_TRACE(box->title());
                GtkWidget* label = gtktest::shownLabel(box->gtkWidget());
                ASSERT_TRUE(label);
                // The title's first letters, its middle and its last.
                for (double along : {0.02, 0.5, 0.98}) {
                    const long before = box->state();
                    ASSERT_TRUE(gtktest::clickWidget(label, along));
                    EXPECT_NE(box->state(), before) << "a click at " << along << " of the title";
                    ++clicks;
                }
            }
        }
        closeSheet();
    }
    EXPECT_GE(clicks, 18);
}

// The alert of an OK that cannot store speaks the sheet's language and shows its whole
// text inside its window, above its button.
TEST_P(SaverSettingsLanguageTest, theNotStoredAlertShowsItsWholeTextInTheSheetsLanguage) {
    open("Speckle");
    {
        bvtest::FilesCannotGrow full;
        gtktest::pressKey(*sheet_, "Return");
        ASSERT_TRUE(gtktest::waitUntil([&] { return sheet_->attachedSheet() != nullptr; }));
    }
    auto alert = sheet_->attachedSheet();
    ASSERT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(alert->gtkWindow()); }));
    gtktest::settle();
    const auto picture = alert->snapshot();
    ASSERT_TRUE(picture);
    EXPECT_FALSE(gtktest::writeSnapshot(*alert, std::string("settings-not-stored-") + GetParam().language).empty());
    ASSERT_TRUE(voller_->notStoredReason());
    const auto file = ns::UserDefaults::fileForDomain(SaverSettingsModuleName);
    // The closing line's reason is English whatever the sheet's language; the cause is the system's.
    const std::string cause = std::make_error_code(std::errc::file_too_large).message();
    EXPECT_EQ(*voller_->notStoredReason(), "cannot write " + file.string() + " (" + cause + ")");
    const auto texts = labelsUnder(alert->gtkWindow());
    EXPECT_NE(texts.find(GetParam().notStoredTitle), std::string::npos) << texts;
    const std::string reason =
        GetParam().cannotWriteBefore + file.string() + GetParam().cannotWriteAfter + " (" + cause + ").";
    EXPECT_NE(texts.find(": " + reason), std::string::npos) << texts;
    EXPECT_EQ(texts.find("SaverSettings"), std::string::npos) << texts;

    std::vector<GtkWidget*> labels, buttons;
    std::function<void(GtkWidget*)> sort = [&](GtkWidget* w) {
        if (!gtk_widget_get_mapped(w)) return;
        if (GTK_IS_BUTTON(w)) {
            buttons.push_back(w);
            return;
        }
        if (GTK_IS_LABEL(w)) labels.push_back(w);
        for (GtkWidget* c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c)) sort(c);
    };
    sort(gtk_window_get_child(GTK_WINDOW(alert->gtkWindow())));
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_EQ(buttons.size(), 1u);
    const auto button = gtktest::shownRect(*alert, buttons.front());
    ASSERT_TRUE(button);
    for (GtkWidget* label : labels) {
        SCOPED_TRACE(gtk_label_get_text(GTK_LABEL(label)));
        const auto rect = gtktest::shownRect(*alert, label);
        ASSERT_TRUE(rect);
        // GTK gave the label the height its lines take at its width.
        int minimum = 0, natural = 0;
        gtk_widget_measure(label, GTK_ORIENTATION_VERTICAL, gtk_widget_get_width(label), &minimum, &natural, nullptr, nullptr);
        EXPECT_GE(gtk_widget_get_height(label), natural);
        EXPECT_GE(rect->minX(), 0);
        EXPECT_LE(rect->maxX(), picture->width());
        EXPECT_LE(rect->maxY(), button->minY());
        // And every line was drawn, above the button.
        const auto drawn = gtktest::textRows(*picture, *rect);
        ASSERT_TRUE(drawn);
        EXPECT_LT(drawn->bottom, button->minY());
    }
    gtktest::pressKey(*alert, "Return");
    ASSERT_TRUE(gtktest::waitUntil([&] { return ended_.has_value(); }));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SaverSettingsLanguageTest,
                         testing::Values(SheetLanguage{"en", "The settings could not be stored", "cannot write ", ""},
                                         SheetLanguage{"de", "Die Einstellungen konnten nicht gespeichert werden", "",
                                                       " kann nicht geschrieben werden"}),
                         [](const testing::TestParamInfo<SheetLanguage>& info) { return std::string(info.param.language); });

// Space ticks or unticks the focused row's box; the list's reload gives the row new
// views, and the focus stays on that row, in view, and Tab goes on to the next row.
TEST_F(SaverSettingsWollerTest, spaceOnAListRowKeepsTheFocusOnThatRow) {
    open("Drama");
    const auto list = listOfLine(*voller_, "_emojiActors");
    ASSERT_TRUE(list);
    const long row = 15;
    ASSERT_GT(list->tableView()->numberOfRows(), row + 1);
    auto boxOf = [&](long r) -> GtkWidget* {
        auto cell = std::dynamic_pointer_cast<qmmac::MultiSelectCell>(list->tableView()->view(0, r));
        return cell ? cell->checkbox()->gtkWidget() : nullptr;
    };
    auto focus = [&] { return gtk_window_get_focus(GTK_WINDOW(sheet_->gtkWindow())); };
    for (int presses = 0; focus() != boxOf(row) && presses < 100; ++presses) gtktest::pressKey(*sheet_, "Tab");
    ASSERT_EQ(focus(), boxOf(row)) << "Tab never came to the row";
    const bool before = list->entries()[row].selected();
    gtktest::pressKey(*sheet_, "space");
    EXPECT_NE(list->entries()[row].selected(), before);
    ASSERT_TRUE(focus());
    EXPECT_EQ(focus(), boxOf(row)) << describeWidget(focus());
    EXPECT_EQ(whereTheFocusHides(*sheet_, focus()), "");
    gtktest::pressKey(*sheet_, "Tab");
    EXPECT_EQ(focus(), boxOf(row + 1));
}

}  // namespace
}  // namespace saver
