// The configure sheet: a pop-up of the modes, the chosen mode's settings panel, and
// OK, Cancel, About… and Donate…. Edits move from panel to panel when the mode
// changes; OK stores the settings of every mode whose panel was shown, records the
// chosen mode and tells the running saver (when the store cannot write them, an alert on
// the sheet says so first); Cancel drops every edit. The sheet fits the work area of its
// screen: a panel taller than the room left scrolls, while the pop-up and the buttons
// stay in view.
#pragma once

#include "ZarpySaver/classes/Repertory.h"
#include "ZarpySaver/classes/settingsVollers/GenericSettingsDataVoller.h"

#include "Emojis/EmojiManagers.h"

#include "appkit/Button.h"
#include "appkit/LayoutConstraint.h"
#include "appkit/PopUpButton.h"
#include "appkit/ScrollView.h"
#include "appkit/ViewController.h"
#include "appkit/WindowController.h"

#include <memory>
#include <optional>
#include <vector>

namespace saver {

class SaverSettings;
class SboutWoller;

class SaverSettingsWoller : public ns::WindowController {
public:
    explicit SaverSettingsWoller(std::shared_ptr<ns::Window> window) : ns::WindowController(std::move(window)) {}
    std::optional<emojis::EmojiManagers> emojiManagers;
    // The "close:" action.
    virtual void close(const std::shared_ptr<ns::Control>& sender);
};

class SettingsVoller : public ns::ViewController {
public:
    SettingsVoller(emojis::EmojiManagers emojiManagers, const Repertory& repertory,
                   std::shared_ptr<SaverSettings> saverSettings);

    void loadView() override;
    // Fits the sheet to the screen it is shown on, its parent's.
    void viewWillAppear() override;
    // Shows the panel of the listed mode at the index, starting from the given data.
    virtual void setContainerView(long toScreenSaveratIndex, std::optional<SaverSettingsLinesData> linesDataFromPrevious);

    virtual void repertoryChangedAction(const std::shared_ptr<ns::Control>& sender);
    virtual void okAction(const std::shared_ptr<ns::Control>& sender);
    virtual void cancelAction(const std::shared_ptr<ns::Control>& sender);
    virtual void aboutAction(const std::shared_ptr<ns::Control>& sender);
    virtual void donateAction(const std::shared_ptr<ns::Control>& sender);

    // The modes the pop-up offers: Random first, then by localized name; modes marked
    // as not in the picker are left out.
    static std::vector<std::shared_ptr<ScreenSaverDescription>> listedModes(const Repertory& repertory);

    const std::vector<std::shared_ptr<ScreenSaverDescription>>& shownScreenSaverDescriptions() const {
        return shownScreenSaverDescriptions_;
    }
    const std::shared_ptr<ns::PopUpButton>& screenSaverCodePopUpButton() const { return screenSaverCodePopUpButton_; }
    const std::shared_ptr<ns::Button>& okButton() const { return okButton_; }
    const std::shared_ptr<ns::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ns::Button>& aboutButton() const { return aboutButton_; }
    const std::shared_ptr<ns::Button>& donateButton() const { return donateButton_; }
    const std::shared_ptr<ns::View>& containerView() const { return containerView_; }
    // The scroll view between the pop-up and the buttons; its document holds containerView.
    const std::shared_ptr<ns::ScrollView>& panelScrollView() const { return panelScrollView_; }
    std::optional<long> currentContainerIndex() const { return currentContainerIndex_; }
    // The panel shown, or none before the view loads.
    std::shared_ptr<SettingsDataVoller> currentPanel() const;
    // The About window's controller once About… was pressed.
    const std::shared_ptr<SboutWoller>& sboutWoller() const { return sboutWoller_; }
    // Why the values of the last OK did not reach the disk (they were told in an alert on
    // the sheet, which then ended with OK); none when they were stored.
    const std::optional<std::string>& notStoredReason() const { return notStoredReason_; }

    std::string className() const override { return "saver::SettingsVoller"; }

private:
    void endSheet(long returnCode);
    // The sheet's tallest content on the screen of its window (or its parent), or on the
    // main screen before it has one.
    void limitHeightToScreen();

    emojis::EmojiManagers emojiManagers_;
    std::shared_ptr<SaverSettings> saverSettings_;
    std::vector<std::shared_ptr<ScreenSaverDescription>> shownScreenSaverDescriptions_;
    std::shared_ptr<ns::PopUpButton> screenSaverCodePopUpButton_;
    std::shared_ptr<ns::Button> okButton_, cancelButton_, aboutButton_, donateButton_;
    std::shared_ptr<ns::View> containerView_;
    std::shared_ptr<ns::ScrollView> panelScrollView_;
    std::shared_ptr<ns::LayoutConstraint> heightLimit_;
    std::optional<long> currentContainerIndex_;
    // Every mode whose panel this sheet showed, with its lines, in the order first shown:
    // OK stores each of them, so that edits on an earlier panel are not lost.
    std::vector<std::pair<long, std::vector<SettingsLine>>> shownModeLines_;
    std::shared_ptr<SboutWoller> sboutWoller_;
    std::optional<std::string> notStoredReason_;
};

}  // namespace saver
