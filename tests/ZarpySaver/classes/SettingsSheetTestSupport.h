// The configure sheet as the host shows it, for the sheet's tests: the stored mode, a
// real coordinator over a small folder of emoji art, the preview wrapper view and its
// sheet presented on a host window under Xvfb.
#pragma once

#include "GtkTesting.h"

#include "ZarpySaver/classes/SaverSettingsWoller.h"
#include "ZarpySaver/classes/SaverWrapperView.h"
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"
#include "ZarpySaver/sharedClasses/Constants.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "appkit/PopUpButton.h"
#include "appkit/ScrollView.h"
#include "appkit/Window.h"
#include "foundation/ScreenSaverDefaults.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

namespace saver {

// GTK's vertical position of the sheet's panel, which scrolls when the screen is too
// short for it; nullptr for a window that is no configure sheet.
inline GtkAdjustment* panelScrolling(const ns::Window& sheet) {
    auto voller = std::dynamic_pointer_cast<SettingsVoller>(sheet.contentViewController());
    if (!voller || !voller->panelScrollView() || !voller->panelScrollView()->gtkWidget()) return nullptr;
    return gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(voller->panelScrollView()->gtkWidget()));
}

inline void scrollPanelTo(const ns::Window& sheet, double value) {
    GtkAdjustment* along = panelScrolling(sheet);
    if (!along) return;
    gtk_adjustment_set_value(along, value);
    gtktest::settle();
}

// Scrolls the panel as little as shows the whole view, when the view is on the panel.
inline void scrollIntoView(const ns::Window& sheet, const ns::View& view) {
    auto voller = std::dynamic_pointer_cast<SettingsVoller>(sheet.contentViewController());
    GtkAdjustment* along = panelScrolling(sheet);
    if (!voller || !along) return;
    const auto document = voller->panelScrollView()->documentView();
    if (!document || !view.isDescendantOf(*document)) return;
    const cg::Rect r = gtktest::inWindow(view), d = gtktest::inWindow(*document);
    const double top = r.minY() - d.minY(), bottom = r.maxY() - d.minY();
    double value = gtk_adjustment_get_value(along);
    const double page = gtk_adjustment_get_page_size(along);
    if (top < value) value = top;
    else if (bottom > value + page) value = bottom - page;
    scrollPanelTo(sheet, value);
}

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

    // Opens the sheet on the mode, stored as the user's choice.
    void openOn(const std::string& code) {
        if (brain_) brain_->saverSettings->setAndNotify(code);
        open(code);
    }
    void closeSheet() {
        if (host_ && sheet_ && host_->attachedSheet() == sheet_) host_->endSheet(sheet_, ns::ModalResponse::cancel);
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

}  // namespace saver
