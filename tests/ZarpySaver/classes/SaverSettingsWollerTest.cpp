// The configure sheet as the host shows it: asked of a preview wrapper view over a real
// coordinator, presented on a host window under Xvfb and driven through its widgets.
// OK stores what was edited on every mode shown and the running displays follow;
// Cancel leaves the store alone.
#include "GtkTesting.h"

#include "ZarpySaver/classes/SaverSettingsWoller.h"
#include "ZarpySaver/classes/SboutWoller.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"
#include "ZarpySaver/sharedClasses/Constants.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectViewCell.h"

#include "appkit/Window.h"
#include "appkit/Workspace.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ScreenSaverDefaults.h"
#include "text/Collation.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <csignal>
#include <sys/resource.h>

namespace saver {
namespace {

class SaverSettingsWollerTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        gtktest::GtkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        savertest::clearSaverStore();
        assets_ = savertest::smallEmojiAssets(dir_);
    }
    void TearDown() override {
        if (host_) {
            if (sheet_ && host_->attachedSheet() == sheet_) host_->endSheet(sheet_, ns::ModalResponse::cancel);
            host_->close();
        }
        savertest::clearSaverStore();
    }

    // The stored mode, then the coordinator, the preview view and its sheet on a host window.
    void startBrain(const std::string& storedCode) {
        auto s = ss::ScreenSaverDefaults(SaverSettingsModuleName);
        qm::qmSetInt(s, 60, "buildNumber");
        qm::qmSetString(s, storedCode, "repertoryCode");
        // No display asks the maker's site for updates.
        qm::qmSetBool(s, false, "updateCheck");
        s.synchronize();
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{assets_});
    }
    void open(const std::string& storedCode) {
        if (!brain_) startBrain(storedCode);
        preview_ = SaverWrapperView::make({0, 0, 296, 184}, true, brain_);
        ASSERT_TRUE(preview_->hasConfigureSheet());
        sheet_ = preview_->configureSheet();
        ASSERT_TRUE(sheet_);
        ASSERT_TRUE(preview_->_retained_saverSettingsWoller);
        EXPECT_EQ(preview_->_retained_saverSettingsWoller->window(), sheet_);
        EXPECT_EQ(sheet_->styleMask(), 3u);
        voller_ = std::dynamic_pointer_cast<SettingsVoller>(sheet_->contentViewController());
        ASSERT_TRUE(voller_);
        EXPECT_EQ(voller_->title, "$Never Visible$");
        if (!host_) {
            // Large enough that the sheet, centred on it, lies on the screen, where clicks reach it.
            host_ = ns::Window::make({0, 0, 1100, 790}, ns::WindowStyleMask::titled);
            host_->makeKeyAndOrderFront();
        }
        ended_.reset();
        host_->beginSheet(sheet_, [this](long code) { ended_ = code; });
        ASSERT_TRUE(gtktest::waitUntil([&] { return sheet_->isVisible() && gtk_widget_get_mapped(sheet_->gtkWindow()); }));
        gtktest::settle();
        sheet_->displayIfNeeded();
        gtktest::settle();
    }

    std::string shownCode() const {
        return voller_->shownScreenSaverDescriptions().at(std::size_t(*voller_->currentContainerIndex()))->code;
    }
    static std::string nameOf(const std::string& code) {
        return qm::localize(code, std::nullopt, nullptr, std::string("SaverName"));
    }
    void choose(const std::string& code) {
        ASSERT_TRUE(gtktest::pickFromDropDown(voller_->screenSaverCodePopUpButton()->gtkWidget(), nameOf(code).c_str()));
        ASSERT_EQ(shownCode(), code);
        sheet_->displayIfNeeded();
        gtktest::settle();
    }
    // The panel's control of the line with the full key.
    template <typename C> std::shared_ptr<C> control(const std::string& key) {
        auto panel = voller_->currentPanel();
        for (std::size_t i = 0; i < panel->lines().size(); ++i)
            if (panel->lines()[i].key() == key) return std::dynamic_pointer_cast<C>(panel->lineViews()[i]);
        ADD_FAILURE() << "no line " << key << " on " << shownCode();
        return nullptr;
    }
    ns::UserDefaults::Dictionary stored() {
        return ss::ScreenSaverDefaults(SaverSettingsModuleName).persistentDomain(SaverSettingsModuleName).value_or(
            ns::UserDefaults::Dictionary{});
    }
    std::optional<ns::PropertyValue> storedValue(const std::string& key) {
        auto all = stored();
        auto it = all.find(key);
        return it == all.end() ? std::nullopt : std::optional(it->second);
    }

    bvtest::TempDir dir_;
    std::filesystem::path assets_;
    std::shared_ptr<SaversBrain> brain_;
    std::shared_ptr<SaverWrapperView> preview_;
    std::shared_ptr<ns::Window> sheet_, host_;
    std::shared_ptr<SettingsVoller> voller_;
    std::optional<long> ended_;
};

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

    // One picture per offered mode, each mode's panel chosen in the pop-up as a user would.
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode->code);
        if (shownCode() != mode->code) choose(mode->code);
        const auto panel = voller_->currentPanel();
        ASSERT_TRUE(panel);
        // Every row titled from the tables, never with a raw key.
        for (const auto& line : panel->lines())
            EXPECT_EQ(SettingsDataVoller::rowTitle(line).find("SaverSettings_"), std::string::npos) << line.key();
        // Spare height never goes to the mode pop-up.
        EXPECT_LT(gtktest::inWindow(*voller_->screenSaverCodePopUpButton()).size.height, 40);
        EXPECT_FALSE(gtktest::writeSnapshot(*sheet_, "configure-sheet-" + mode->code).empty());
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

TEST_F(SaverSettingsWollerTest, donateOpensTheDonationPageAndAboutShowsTheAboutWindowOverTheSheet) {
    std::vector<std::string> opened;
    auto previous = ns::Workspace::setOpener([&](const std::string& uri, std::string&) {
        opened.push_back(uri);
        return true;
    });
    open("Speckle");
    ASSERT_TRUE(gtktest::clickWidget(voller_->donateButton()->gtkWidget()));
    EXPECT_EQ(opened, std::vector<std::string>{ZarpySaver_DonateUrl().absoluteString()});
    ns::Workspace::setOpener(previous);

    ASSERT_TRUE(gtktest::clickWidget(voller_->aboutButton()->gtkWidget()));
    auto about = std::dynamic_pointer_cast<SboutWindow>(sheet_->attachedSheet());
    ASSERT_TRUE(about);
    EXPECT_EQ(voller_->sboutWoller()->window(), about);
    EXPECT_EQ(about->styleMask(), 11u);
    EXPECT_FALSE(ended_);
    sheet_->endSheet(about, ns::ModalResponse::cancel);
    gtktest::settle();
}

// Every label's text under a widget.
std::string labelsUnder(GtkWidget* widget) {
    std::string out = GTK_IS_LABEL(widget) ? std::string(gtk_label_get_text(GTK_LABEL(widget))) + "\n" : "";
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        out += labelsUnder(child);
    return out;
}

// Every file write fails (EFBIG) while alive: a store that cannot write, as a full disk or
// a read-only folder is, also for root.
class FilesCannotGrow {
public:
    FilesCannotGrow() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FilesCannotGrow() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SaverSettingsWollerTest, okThatCannotStoreSaysSoOnTheSheetAndTheValuesStayInForce) {
    startBrain("Speckle");
    auto displays = savertest::makeDisplays(brain_, {{0, 0, 400, 250}});
    open("Speckle");
    const auto file = ns::UserDefaults::fileForDomain(SaverSettingsModuleName);
    const auto onDisk = bvtest::readFile(file);
    choose("DuckDrops");
    {
        FilesCannotGrow full;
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
