// A control in which the user records a keyboard shortcut: a click starts recording, the
// next valid combination becomes the shortcut, and a click on the hint strip at the right
// edge removes it or cancels recording. It draws itself with one button cell, refuses
// combinations the validator or the system's own hot keys rule out, and tells a delegate.
// Keys reach it only through a local event monitor while it records; at most one view of
// the process records at a time. Leaving its window ends recording.
#pragma once

#include "QuillmarkMacOS/AppKit/ShortcutView/Shortcut.h"

#include "appkit/ButtonCell.h"
#include "appkit/Event.h"
#include "appkit/View.h"
#include "foundation/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ns {
class LayoutConstraint;
}

namespace qmmac {

class ShortcutView;

class ShortcutViewDelegate {
public:
    virtual ~ShortcutViewDelegate() = default;
    // After the new shortcut has been assigned; replacing is the one it had.
    virtual void shortcutView(ShortcutView& sv, const Shortcut& didRecord, const std::optional<Shortcut>& replacing) = 0;
    // After the shortcut has been removed; didDelete is the one it had.
    virtual void shortcutView(ShortcutView& sv, const std::optional<Shortcut>& didDelete) = 0;
};

// Registers the recorder's texts with the internal localization under "ShortcutView";
// only the first call changes anything.
void registerLocalizations();

class ShortcutView : public ns::View {
public:
    enum class Style { roundRect, texturedRounded, rounded, flat };

    static constexpr double HintButtonWidth = 23;
    static constexpr double FontSize = 11;
    // Key down and flags changed.
    static constexpr std::uint64_t monitoredEvents = ns::EventTypeMask::keyDown | ns::EventTypeMask::flagsChanged;

    // init(shortcut:), the only way to make the view.
    static std::shared_ptr<ShortcutView> make(std::optional<Shortcut> shortcut);
    ~ShortcutView() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool recording() const { return recording_; }
    bool hinting() const { return hinting_; }
    const std::optional<Shortcut>& assignedShortcut() const { return assignedShortcut_; }
    void setAssignedShortcut(std::optional<Shortcut> shortcut);
    std::shared_ptr<ShortcutViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ShortcutViewDelegate>& delegate) { delegate_ = delegate; }
    Style style() const { return style_; }
    void setStyle(Style style);

    virtual void uidateCellStyle();
    const ns::ButtonCell& cell() const { return cell_; }
    const std::shared_ptr<ns::LayoutConstraint>& heightConstraint() const { return heightConstraint_; }
    // (shortcutRect, hintRect): the bounds divided at the style's hint width from the right.
    virtual std::pair<cg::Rect, cg::Rect> getRects() const;
    const std::shared_ptr<ns::TrackingArea>& hintArea() const { return hintArea_; }
    virtual void drawInRect(cg::Rect frame, const std::string& title, ns::TextAlignment alignment, bool light);
    const ns::EventMonitorHandle& eventMonitor() const { return eventMonitor_; }
    const std::optional<Shortcut>& currentlyPressedShortcut() const { return currentlyPressedShortcut_; }

    virtual void startRecording();
    virtual void stopRecording();
    virtual void keyboardSelectionDidChangeNotification(const ns::Notification& n);
    virtual void windowDidResignKeyNotification(const ns::Notification& n);

    bool acceptsFirstResponder() const override { return false; }
    bool isFlipped() const override { return true; }
    cg::Float baselineOffsetFromBottom() const override;
    void mouseDown(const ns::Event& event) override;
    void updateTrackingAreas() override;
    void mouseEntered(const ns::Event& event) override;
    void mouseExited(const ns::Event& event) override;
    void draw(cg::Rect dirtyRect) override;
    bool drawsContent() const override { return true; }
    void viewWillMoveToWindow(const std::shared_ptr<ns::Window>& newWindow) override;
    std::string className() const override { return "qmmac::ShortcutView"; }

    // The text shown for a shortcut: the modifier glyphs, then the key's symbol in upper case.
    static std::string keyText(const Shortcut& shortcut);
    // The one view of the process that records, if any.
    static std::shared_ptr<ShortcutView> currentlyRecording();

    struct Passkey {
    private:
        friend class ShortcutView;
        Passkey() = default;
    };
    ShortcutView(Passkey, std::optional<Shortcut> shortcut);

private:
    void setHinting(bool hinting);
    std::optional<ns::Event> handleKey(const ns::Event& event);
    double hintWidth() const;

    bool enabled_ = true;
    bool recording_ = false;
    bool hinting_ = false;
    std::optional<Shortcut> assignedShortcut_;
    std::weak_ptr<ShortcutViewDelegate> delegate_;
    Style style_ = Style::texturedRounded;
    ns::ButtonCell cell_;
    std::shared_ptr<ns::LayoutConstraint> heightConstraint_;
    std::shared_ptr<ns::TrackingArea> hintArea_;
    ns::EventMonitorHandle eventMonitor_;
    std::optional<Shortcut> currentlyPressedShortcut_;
    ns::NotificationCenter::Token resignKeyToken_;
    ns::NotificationCenter::Token keyboardToken_;
};

}  // namespace qmmac
