// The settings of one mode inside the configure sheet: one control per settings line,
// in labelled rows, showing the values of a lines data and writing every change the
// user makes back into it under the line's full key. It never stores anything: the
// sheet carries the data from panel to panel and persists it on OK.
#pragma once

#include "ZarpySaver/classes/settingsVollers/LabeledArraySliders.h"
#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"
#include "ZarpySaver/classes/settingsVollers/RangeSliders.h"
#include "ZarpySaver/classes/settingsVollers/SaverSettingsLinesData.h"
#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"
#include "ZarpySaver/classes/settingsVollers/ZarpyCheckbox.h"
#include "ZarpySaver/sharedClasses/LabeledStackView.h"

#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectView.h"

#include "Emojis/EmojiManagers.h"

#include "appkit/PopUpButton.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace saver {

class SaverSettings;

class SettingsDataVoller : public ns::ViewController,
                           public ns::TextViewDelegate,
                           public ns::TextFieldDelegate,
                           public qmmac::MultiSelectViewDelegate,
                           public ZarpyCheckboxDelegate,
                           public ZarpyCheckboxPairDelegate,
                           public LabeledIntSliderDelegate,
                           public LabeledIntSliderPairDelegate,
                           public LabeledIntSliderTripleDelegate,
                           public LabeledDoubleSliderDelegate,
                           public LabeledDoubleSliderPairDelegate,
                           public LabeledArraySliderDelegate,
                           public LabeledArraySliderPairDelegate,
                           public RangeIntSliderDelegate,
                           public RangeDoubleSliderDelegate {
public:
    // Without earlier data, the data starts from the three Random values of the stored
    // settings; then every line's missing value is filled from the store or its default.
    SettingsDataVoller(emojis::EmojiManagers emojiManagers, const SaverSettings& saverSettings,
                       std::vector<SettingsLine> lines, std::optional<SaverSettingsLinesData> previousLinesData);

    const SaverSettingsLinesData& saverSettingsLinesData() const { return saverSettingsLinesData_; }
    SaverSettingsLinesData& saverSettingsLinesData() { return saverSettingsLinesData_; }
    const std::vector<SettingsLine>& lines() const { return lines_; }
    const std::vector<std::shared_ptr<ns::View>>& lineViews() const { return lineViews_; }
    const std::shared_ptr<LabeledStackView>& labeledStackView() const { return labeledStackView_; }
    const emojis::EmojiManagers& emojiManagers() const { return emojiManagers_; }

    void loadView() override;
    // Sets every control from the data; tells no delegate.
    virtual void uidate();

    // The controls' callbacks: each stores the sender's new value under its line's key.
    void multiSelectViewDidSelectIndex(qmmac::MultiSelectView& msv, long index) override;
    void multiSelectViewDidDeselectIndex(qmmac::MultiSelectView& msv, long index) override;
    void multiSelectViewDidSelectAll(qmmac::MultiSelectView& msv) override;
    void multiSelectViewDidSelectNone(qmmac::MultiSelectView& msv) override;
    void labeledArraySlider(ns::View& slider, long index) override;
    void labeledArraySliderPair(ns::View& slider, std::pair<long, long> indexes) override;
    void labeledIntSlider(LabeledIntSlider& slider, long value) override;
    void labeledIntSliderPair(LabeledIntSliderPair& slider) override;
    void labeledIntSliderTriple(LabeledIntSliderTriple& slider) override;
    void labeledDoubleSlider(LabeledDoubleSlider& slider, double value) override;
    void labeledDoubleSliderPair(LabeledDoubleSliderPair& slider) override;
    void rangeIntSlider(RangeIntSlider& slider, long min, long max) override;
    void rangeDoubleSlider(RangeDoubleSlider& slider, double min, double max) override;
    void textDidChange(ns::TextView& view) override;
    void controlTextDidChange(ns::TextField& field) override;
    void zarpyCheckbox(ZarpyCheckbox& checkbox, bool value) override;
    void zarpyCheckboxPair(ZarpyCheckboxPair& checkbox, std::pair<bool, bool> value) override;
    virtual void popUpButtonLineChangedAction(const std::shared_ptr<ns::Control>& sender);

    // The row title of a line: empty for a hidden title, else its localized text and ":".
    static std::string rowTitle(const SettingsLine& line);

    std::string className() const override { return "saver::SettingsDataVoller"; }

private:
    std::shared_ptr<ns::View> makeControl(const SettingsLine& line);
    void wire(const SettingsLine& line, const std::shared_ptr<ns::View>& control);
    void show(const SettingsLine& line, ns::View& control);
    // The list's ticked codes, in entry order, under its line's key.
    void storeSelection(qmmac::MultiSelectView& msv);
    // Calls the body for every line whose control is the sender.
    template <typename Body> void forLinesOf(const ns::View& sender, Body body);

    emojis::EmojiManagers emojiManagers_;
    SaverSettingsLinesData saverSettingsLinesData_;
    std::vector<SettingsLine> lines_;
    std::vector<std::shared_ptr<ns::View>> lineViews_;
    std::shared_ptr<ns::View> contentView_;
    std::shared_ptr<LabeledStackView> labeledStackView_;
};

}  // namespace saver
