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
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectViewCell.h"

#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"
#include "ZarpySaver/classes/settingsVollers/RangeSliders.h"
#include "ZarpySaver/classes/settingsVollers/ZarpyCheckbox.h"
#include "ZarpySaver/sharedClasses/LabeledStackView.h"

#include "appkit/PopUpButton.h"
#include "appkit/ScrollView.h"
#include "appkit/Window.h"
#include "appkit/Workspace.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ScreenSaverDefaults.h"
#include "text/Collation.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <map>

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

class SaverSettingsSheetModesTest : public SaverSettingsWollerTest, public testing::WithParamInterface<SheetModes> {
protected:
    void SetUp() override {
        const char* language = std::getenv("LANGUAGE");
        savedLanguage_ = language ? std::optional<std::string>(language) : std::nullopt;
        // The preview view takes the user's language.
        ::setenv("LANGUAGE", GetParam().language, 1);
        SaverSettingsWollerTest::SetUp();
    }
    void TearDown() override {
        SaverSettingsWollerTest::TearDown();
        if (savedLanguage_) ::setenv("LANGUAGE", savedLanguage_->c_str(), 1);
        else ::unsetenv("LANGUAGE");
        qm::QuillmarkLocalization::setCurrentLanguage(qm::QuillmarkLocalization::defaultLanguage());
        ns::UserDefaults::standard().removeObject("QuillmarkLocalization_CurrentLanguageKey");
    }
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
    void closeSheet() {
        if (host_ && sheet_ && host_->attachedSheet() == sheet_) host_->endSheet(sheet_, ns::ModalResponse::cancel);
        gtktest::settle();
    }

    std::optional<std::string> savedLanguage_;
};

// The views a user sees as one control each: controls, and scroll views with all they hold.
void collectControls(const std::shared_ptr<ns::View>& view, std::vector<std::shared_ptr<ns::View>>& out) {
    if (view->isHidden()) return;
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

// The window is as large as its controls need, laid out and on screen: every control, OK
// and Cancel too, lies inside, none overlaps another, and every pop-up shows its whole
// selected title.
void expectSheetHoldsItsControls(ns::Window& sheet) {
    const cg::Size laid = sheet.contentView()->frame().size;
    GtkWidget* content = gtk_window_get_child(GTK_WINDOW(sheet.gtkWindow()));
    const double shownWidth = gtk_widget_get_width(content), shownHeight = gtk_widget_get_height(content);
    EXPECT_NEAR(shownWidth, laid.width, 1);
    EXPECT_NEAR(shownHeight, laid.height, 1);
    EXPECT_GE(gtk_widget_get_width(sheet.gtkWindow()), shownWidth);
    std::vector<std::shared_ptr<ns::View>> controls;
    collectControls(sheet.contentView(), controls);
    ASSERT_GE(controls.size(), 5u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const cg::Rect r = gtktest::inWindow(*controls[i]);
        SCOPED_TRACE(describeControl(*controls[i]));
        EXPECT_GE(r.minX(), -0.5);
        EXPECT_GE(r.minY(), -0.5);
        EXPECT_LE(r.maxX(), std::min(laid.width, shownWidth) + 0.5);
        EXPECT_LE(r.maxY(), std::min(laid.height, shownHeight) + 0.5);
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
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

// The widget whose text stands on a row's baseline, for the rows that show one: a
// slider's value label, a check box's title, a pop-up's selected title.
GtkWidget* rowText(ns::View& control) {
    if (auto* slider = dynamic_cast<LabeledSliderBase*>(&control)) return slider->label()->gtkWidget();
    if (auto* range = dynamic_cast<RangeSliderBase*>(&control)) return range->label1()->gtkWidget();
    if (auto* pair = dynamic_cast<ZarpyCheckboxPair*>(&control)) return gtktest::shownLabel(pair->button0()->gtkWidget());
    if (auto* popUp = dynamic_cast<ns::PopUpButton*>(&control)) return gtktest::shownLabel(popUp->gtkWidget());
    return nullptr;
}

// In the picture, each row's title and its control's text stand on the same pixel row.
// Counts the rows measured.
void expectRowsShareTheirBaselines(ns::Window& sheet, const cg::Image& picture, const LabeledStackView& stack,
                                   int& measured) {
    const auto& titles = stack.labelsContainer()->subviews();
    const auto& views = stack.viewsContainer()->subviews();
    for (std::size_t i = 0; i < views.size() && i < titles.size(); ++i) {
        auto* title = dynamic_cast<ns::TextField*>(titles[i].get());
        GtkWidget* text = rowText(*views[i]);
        if (!title || title->stringValue().empty() || !text) continue;
        SCOPED_TRACE(title->stringValue());
        const auto titleRect = gtktest::shownRect(sheet, title->gtkWidget()), textRect = gtktest::shownRect(sheet, text);
        ASSERT_TRUE(titleRect && textRect);
        const auto titleRows = gtktest::textRows(picture, *titleRect), textRows = gtktest::textRows(picture, *textRect);
        ASSERT_TRUE(titleRows && textRows) << "no text drawn";
        EXPECT_LE(std::abs(titleRows->baseline - textRows->baseline), 1)
            << "title rows " << titleRows->top << "-" << titleRows->bottom << ", control text rows " << textRows->top << "-"
            << textRows->bottom;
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
        brain_->saverSettings->setAndNotify(code);
        open(code);
        ASSERT_EQ(shownCode(), code);
        const auto panel = voller_->currentPanel();
        ASSERT_TRUE(panel);
        // Every row titled from the tables, never with a raw key.
        for (const auto& line : panel->lines())
            EXPECT_EQ(SettingsDataVoller::rowTitle(line).find("SaverSettings_"), std::string::npos) << line.key();
        // Spare height never goes to the mode pop-up.
        EXPECT_LT(gtktest::inWindow(*voller_->screenSaverCodePopUpButton()).size.height, 40);
        expectSheetHoldsItsControls(*sheet_);
        const auto picture = sheet_->snapshot();
        ASSERT_TRUE(picture);
        EXPECT_NEAR(picture->width(), sheet_->contentView()->frame().size.width, 1);
        EXPECT_NEAR(picture->height(), sheet_->contentView()->frame().size.height, 1);
        expectRowsShareTheirBaselines(*sheet_, *picture, *panel->labeledStackView(), rows);
        EXPECT_FALSE(gtktest::writeSnapshot(*sheet_, pictureName(code)).empty());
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

INSTANTIATE_TEST_SUITE_P(EveryMode, SaverSettingsSheetModesTest,
                         testing::Values(SheetModes{"en", 0}, SheetModes{"en", 1}, SheetModes{"en", 2}, SheetModes{"en", 3},
                                         SheetModes{"de", 0}, SheetModes{"de", 1}, SheetModes{"de", 2}, SheetModes{"de", 3}),
                         [](const testing::TestParamInfo<SheetModes>& info) {
                             return std::string(info.param.language) + "_" + std::to_string(info.param.shard);
                         });

// The drama list shows each entry as its actors, a tab and its name: in the picture
// every name starts at the same x, the tab stop, however many actors come first.
TEST_F(SaverSettingsWollerTest, theDramaListShowsEveryNameAtItsTabStop) {
    open("Drama");
    std::shared_ptr<qmmac::MultiSelectView> list;
    const auto panel = voller_->currentPanel();
    for (std::size_t i = 0; i < panel->lines().size(); ++i)
        if (panel->lines()[i].key().ends_with("_emojiActors"))
            list = std::dynamic_pointer_cast<qmmac::MultiSelectView>(panel->lineViews()[i]);
    ASSERT_TRUE(list);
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
    // Names stand in one column at the tab stop (202 points), although the actors before
    // them end at different places.
    const auto [fewest, most] = std::minmax_element(previewEnds.begin(), previewEnds.end());
    EXPECT_GT(*most - *fewest, 20);
    for (int start : starts) {
        EXPECT_NEAR(start, starts.front(), 1);
        EXPECT_NEAR(start, 202, 3);
    }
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

}  // namespace
}  // namespace saver
