// Check boxes of the settings panel: a single untitled box (its title is the row's)
// and a pair of titled boxes centred as a group. Every click tells the delegate (held
// weakly) the current state(s); states written from code tell nobody.
#pragma once

#include "appkit/Button.h"
#include "appkit/View.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace saver {

class ZarpyCheckbox;
class ZarpyCheckboxPair;

class ZarpyCheckboxDelegate {
public:
    virtual ~ZarpyCheckboxDelegate() = default;
    virtual void zarpyCheckbox(ZarpyCheckbox& checkbox, bool value) = 0;
};

class ZarpyCheckboxPairDelegate {
public:
    virtual ~ZarpyCheckboxPairDelegate() = default;
    virtual void zarpyCheckboxPair(ZarpyCheckboxPair& checkbox, std::pair<bool, bool> value) = 0;
};

// A box's title baseline from the top of its control, which holds it one point down;
// 12 points, AppKit's, for a box that has no widget to measure.
cg::Float boxBaseline(const ns::Button& box);

class ZarpyCheckbox : public ns::View {
public:
    static std::shared_ptr<ZarpyCheckbox> make();
    ZarpyCheckbox() : View({}) {}
    std::weak_ptr<ZarpyCheckboxDelegate> delegate;
    // Kept, not shown.
    std::optional<std::string> suffix;
    bool value() const { return button_->state() == ns::ControlState::on; }
    void setValue(bool value) { button_->setState(value ? ns::ControlState::on : ns::ControlState::off); }
    // The box's own baseline (where its title would stand) one point down, as the box
    // sits; 12 without a widget to measure.
    cg::Float firstBaselineOffsetFromTop() const override { return boxBaseline(*button_); }
    const std::shared_ptr<ns::Button>& button() const { return button_; }

private:
    void build();
    std::shared_ptr<ns::Button> button_;
};

class ZarpyCheckboxPair : public ns::View {
public:
    static std::shared_ptr<ZarpyCheckboxPair> make();
    ZarpyCheckboxPair() : View({}) {}
    std::weak_ptr<ZarpyCheckboxPairDelegate> delegate;
    std::optional<std::string> suffix;
    std::vector<std::string> titles() const;
    // The first two entries, each followed by ":"; a shorter list leaves the other
    // titles as they are.
    void setTitles(const std::vector<std::string>& titles);
    // Two entries set the boxes; any other list clears both.
    std::vector<bool> valueArray() const { return {value().first, value().second}; }
    void setValueArray(const std::vector<bool>& values);
    std::pair<bool, bool> value() const;
    void setValue(std::pair<bool, bool> value);
    // The first box's title baseline, so that the row title stands on it.
    cg::Float firstBaselineOffsetFromTop() const override { return boxBaseline(*button0_); }
    const std::shared_ptr<ns::Button>& button0() const { return button0_; }
    const std::shared_ptr<ns::Button>& button1() const { return button1_; }

private:
    void build();
    std::shared_ptr<ns::Button> button0_, button1_;
};

}  // namespace saver
