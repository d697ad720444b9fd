// Stand-in for AppKit's NSButton: push buttons (GtkButton) and switch buttons, the
// check boxes (GtkCheckButton), with a title or an attributed title, the state
// on/off/mixed and a key equivalent ("\r" for Return, "\x1b" for Escape) that the
// window offers key-downs to before anything else. Bezel style, button type and image
// position are kept as their numbers.
// Not covered: images, radio groups, sounds, alternate titles.
#pragma once

#include "appkit/Control.h"
#include "coregraphics/appkit/AttributedString.h"

namespace ns {

// NSControl.StateValue raw values.
namespace ControlState {
inline constexpr long mixed = -1;
inline constexpr long off = 0;
inline constexpr long on = 1;
}  // namespace ControlState

// NSButton.ButtonType raw values used by name.
namespace ButtonType {
inline constexpr long momentaryLight = 0;
inline constexpr long pushOnPushOff = 1;
inline constexpr long toggle = 2;
inline constexpr long switchButton = 3;
inline constexpr long radio = 4;
inline constexpr long onOff = 6;
inline constexpr long momentaryPushIn = 7;
}  // namespace ButtonType

class Button : public Control {
public:
    // NSButton(title:target:action:): a push button (rounded bezel, momentary push-in).
    static std::shared_ptr<Button> make(const std::string& title, std::optional<Action> action = {});
    // NSButton(checkboxWithTitle:target:action:): a switch button.
    static std::shared_ptr<Button> checkbox(const std::string& title, std::optional<Action> action = {});
    Button(cg::Rect frame, long buttonType);
    ~Button() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const AttributedString& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(const AttributedString& title);

    long state() const { return state_; }
    // Sets the state without sending the action.
    void setState(long state);
    bool allowsMixedState = false;

    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(const std::string& key) { keyEquivalent_ = key; }
    unsigned keyEquivalentModifierMask = 0;

    long bezelStyle = 1;
    long buttonType() const { return buttonType_; }
    // Switching between a push button and a switch button changes the widget.
    void setButtonType(long type);
    // NSControl.ImagePosition; a check box shows its box after the title for imageRight.
    static constexpr long imageRight = 3;
    long imagePosition() const { return imagePosition_; }
    void setImagePosition(long position);

    // A click as the user makes it: a switch button changes its state, then the action
    // is sent. Nothing happens while disabled.
    void performClick();
    bool performKeyEquivalent(const Event& event) override;

    std::string stringValue() const override { return title_; }
    void setStringValue(const std::string& value) override { setTitle(value); }

protected:
    void applyFont() override;
    void applyStringValue() override;

private:
    bool isSwitch() const { return buttonType_ == ButtonType::switchButton || buttonType_ == ButtonType::radio; }
    _GtkWidget* makeWidget();
    void disconnect();
    void showState();
    void showImagePosition();

    std::string title_;
    AttributedString attributedTitle_;
    long state_ = ControlState::off;
    std::string keyEquivalent_;
    long buttonType_;
    long imagePosition_ = 0;
    unsigned long handler_ = 0;
    bool showing_ = false;
    unsigned eventFlags_ = 0;
    void* events_ = nullptr;  // the controller that sees them  // of the last click or key GTK gave the widget
};

}  // namespace ns
