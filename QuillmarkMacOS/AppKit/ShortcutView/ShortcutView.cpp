/*
 * Draws the recorder with one button cell and turns clicks and monitored key events into an
 * assigned, replaced or removed shortcut. make builds the view and subscribes it to notifications;
 * a click goes through mouseDown to startRecording, which installs the event monitor that feeds
 * handleKey. In a living view recording ends through stopRecording, which clears recording_, the
 * process-wide weak pointer and the monitor together, and is fatal when nothing is being recorded.
 * draw picks its texts from the recording and hinting flags and the two shortcuts, so a change to
 * these needs only setNeedsDisplay.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutView.h"

#include "QuillmarkMacOS/AppKit/ShortcutView/HotKeyHelper.h"
#include "QuillmarkMacOS/AppKit/ShortcutView/QuillmarkInternalLocalization.h"
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutHelper.h"
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutValidator.h"

#include "QuillmarkMacOS/AppKit/NSAlert+Quillmark.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkAll/text/String+Statics+Quillmark.h"

#include "appkit/LayoutConstraint.h"
#include "appkit/Sound.h"
#include "appkit/Window.h"
#include "foundation/Fatal.h"
#include "text/CaseMapping.h"

#include <map>

namespace qmmac {

namespace {

constexpr const char* keyboardSelectionDidChange = "NSTextInputContextKeyboardSelectionDidChangeNotification";

// Weak: a view that goes away while recording must not be kept alive by being the one
// that records.
std::weak_ptr<ShortcutView>& global_currentlyRecordingShortcutView() {
    static std::weak_ptr<ShortcutView> view;
    return view;
}

std::string localize(const std::string& key) { return QuillmarkInternalLocalization::si().localize(key); }

// Virtual key codes, which name positions on the keyboard and not the letters typed there.
constexpr std::int64_t keyTab = 48, keyQ = 12, keyW = 13, keyDelete = 51, keyForwardDelete = 117, keyEscape = 53,
                       keyCommand = 55;

}  // namespace

// The keys of both tables must stay the same, since the lookup does not know the language. They
// are stored with the prefix, so "Record Shortcut" is looked up as "ShortcutView_Record Shortcut".
// "%@" has to survive translation because the shortcut's text is put in its place.
void registerLocalizations() {
    static const std::map<std::string, std::string> english = {
        {"Record Shortcut", "Record Shortcut"},
        {"Delete Shortcut", "Delete Shortcut"},
        {"Type New Shortcut", "Type New Shortcut"},
        {"Type Shortcut", "Type Shortcut"},
        {"Use Old Shortcut", "Use Old Shortcut"},
        {"Shortcut \"%@\" already used in operating system.", "Shortcut \"%@\" already used in operating system."},
    };
    static const std::map<std::string, std::string> german = {
        {"Record Shortcut", "Aufnehmen"},
        {"Delete Shortcut", "Löschen"},
        {"Type New Shortcut", "Kurzbefehl eingeben"},
        {"Type Shortcut", "Neuen eingeben"},
        {"Use Old Shortcut", "Alten verwenden"},
        {"Shortcut \"%@\" already used in operating system.",
         "Der Kurzbefehl \"%@\" wird bereits vom Betriebssystem verwendet."},
    };
    auto& si = QuillmarkInternalLocalization::si();
    si.registerMap(si.language() == QuillmarkInternalLocalizationLanguage::german ? german : english, "ShortcutView");
}

ShortcutView::ShortcutView(Passkey, std::optional<Shortcut> shortcut)
    : ns::View(cg::Rect{}), assignedShortcut_(std::move(shortcut)), cell_(ns::ButtonType::onOff) {
    registerLocalizations();
    cell_.font = ct::Font::systemFont(FontSize, cell_.font.weight());
}

// The steps that need a shared owner, such as the weak pointer for the observers, cannot run in
// the constructor and are done here. The height constraint must exist before uidateCellStyle,
// which dereferences it; the 100 is replaced at once by 25, the height of the default style.
std::shared_ptr<ShortcutView> ShortcutView::make(std::optional<Shortcut> shortcut) {
    auto view = std::make_shared<ShortcutView>(Passkey{}, std::move(shortcut));
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->heightConstraint_ = qm::qmbConstrainHeight(view, 100);
    qm::qmbRequireMinWidth(view, 150);
    view->uidateCellStyle();
    std::weak_ptr<ShortcutView> weak = view;
    auto& center = ns::NotificationCenter::defaultCenter();
    // The view has no window yet, so every window's notification arrives.
    view->resignKeyToken_ = center.addObserver(ns::WindowDidResignKeyNotification, view->window().get(),
                                               [weak](const ns::Notification& n) {
                                                   // The observers hold the view weakly, so a
                                                   // subscription does not keep it alive.
                                                   if (auto v = weak.lock()) v->windowDidResignKeyNotification(n);
                                               });
    view->keyboardToken_ = center.addObserver(keyboardSelectionDidChange, nullptr, [weak](const ns::Notification& n) {
        if (auto v = weak.lock()) v->keyboardSelectionDidChangeNotification(n);
    });
    return view;
}

// A view may be destroyed while it records, so the monitor is removed here too. The process-wide
// weak pointer needs no reset, as it expires with the view.
ShortcutView::~ShortcutView() {
    auto& center = ns::NotificationCenter::defaultCenter();
    center.removeObserver(resignKeyToken_);
    center.removeObserver(keyboardToken_);
    if (eventMonitor_) ns::EventMonitors::removeMonitor(eventMonitor_);
}

std::shared_ptr<ShortcutView> ShortcutView::currentlyRecording() { return global_currentlyRecordingShortcutView().lock(); }

void ShortcutView::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A disabled view has no hint area, so the tracking area is taken away or put back here.
    updateTrackingAreas();
    setNeedsDisplay();
}

void ShortcutView::setHinting(bool hinting) {
    if (hinting_ == hinting) return;
    hinting_ = hinting;
    setNeedsDisplay();
}

// Assigning from code neither checks the shortcut with the validator nor tells the delegate; both
// belong to recording by the user.
void ShortcutView::setAssignedShortcut(std::optional<Shortcut> shortcut) {
    assignedShortcut_ = std::move(shortcut);
    setNeedsDisplay();
}

void ShortcutView::setStyle(Style style) {
    style_ = style;
    uidateCellStyle();
    setNeedsDisplay();
}

void ShortcutView::uidateCellStyle() {
    switch (style_) {
    case Style::roundRect:
        cell_.bezelStyle = ns::BezelStyle::roundRect;
        heightConstraint_->setConstant(19);
        break;
    case Style::texturedRounded:
        cell_.bezelStyle = ns::BezelStyle::texturedRounded;
        heightConstraint_->setConstant(25);
        cell_.backgroundColor = ns::Color::colorWithRed(0, 1, 0, 1);
        break;
    case Style::rounded:
        cell_.bezelStyle = ns::BezelStyle::rounded;
        heightConstraint_->setConstant(43);
        cell_.backgroundColor = ns::Color::colorWithRed(1, 0, 0, 1);
        break;
    // Sets no height, so the previous style's stays in force: 25 if the view had its default style
    // before.
    case Style::flat:
        wantsLayer = true;
        cell_.backgroundColor = ns::Color::colorWithRed(0, 0, 0, 0);
        cell_.isBordered = false;
        break;
    }
}

double ShortcutView::hintWidth() const {
    switch (style_) {
    case Style::roundRect: return HintButtonWidth;
    case Style::texturedRounded: return HintButtonWidth + 2;
    case Style::rounded: return HintButtonWidth + 3;
    // The cell's font is made at FontSize, so the bracket comes to 11 - 11 + 8 and the width to
    // 31.
    case Style::flat: return HintButtonWidth + (FontSize - cell_.font.pointSize() + 8);
    }
    return HintButtonWidth;
}

cg::Float ShortcutView::baselineOffsetFromBottom() const {
    switch (style_) {
    case Style::roundRect: return 6;
    case Style::texturedRounded: return 7;
    case Style::rounded: return 19;
    case Style::flat: return 8;
    }
    return 0;
}

std::pair<cg::Rect, cg::Rect> ShortcutView::getRects() const {
    const cg::Rect b = bounds();
    // Limits the strip to the view's width, so that the shortcut part never gets a negative one.
    // At a width of 150 and a hint of 25 the parts are 125 and 25 wide; at a width of 20 they are
    // 0 and 20.
    const double hint = std::min(hintWidth(), double(b.size.width));
    const cg::Rect shortcutRect{b.origin.x, b.origin.y, b.size.width - hint, b.size.height};
    const cg::Rect hintRect{b.origin.x + b.size.width - hint, b.origin.y, hint, b.size.height};
    return {shortcutRect, hintRect};
}

// The one cell is reused for each part of the picture, so title, alignment and state are set anew
// before each drawing. light selects the cell's off state; the title drawn while recording uses
// the on state.
void ShortcutView::drawInRect(cg::Rect frame, const std::string& title, ns::TextAlignment alignment, bool light) {
    cell_.title = title;
    cell_.alignment = alignment;
    cell_.state = light ? ns::ControlState::off : ns::ControlState::on;
    cell_.isEnabled = enabled_;
    if (style_ == Style::texturedRounded || style_ == Style::rounded) frame.origin.y += 1;
    cell_.drawWithFrame(frame, *this);
}

std::string ShortcutView::keyText(const Shortcut& shortcut) {
    std::string text = asSymbolsString(shortcut.modifierFlags);
    if (const auto key = ShortcutHelper::symbolsStringForKeyCode(shortcut.keyCode)) text += text::uppercased(*key);
    return text;
}

void ShortcutView::draw(cg::Rect) {
    const auto [shortcutRect, hintRect] = getRects();
    const cg::Rect all = bounds();
    if (!recording_) {
        if (!assignedShortcut_) {
            drawInRect(all, localize("ShortcutView_Record Shortcut"), ns::TextAlignment::center, true);
            return;
        }
        // The hint glyph is drawn first, over the full bounds and aligned right; the title then
        // covers only shortcutRect and leaves the glyph visible at the right edge.
        drawInRect(all, rawValue(SpecialGlyphs::deleteLeft), ns::TextAlignment::right, true);
        drawInRect(shortcutRect,
                   hinting_ ? localize("ShortcutView_Delete Shortcut") : keyText(*assignedShortcut_),
                   ns::TextAlignment::center, true);
        return;
    }
    drawInRect(all, rawValue(SpecialGlyphs::escape), ns::TextAlignment::right, true);
    std::string title;
    if (hinting_) {
        title = assignedShortcut_ ? localize("ShortcutView_Use Old Shortcut") : localize("Cancel");
    } else if (std::string pressed = currentlyPressedShortcut_ ? keyText(*currentlyPressedShortcut_) : std::string();
               !pressed.empty()) {
        title = std::move(pressed);
    } else {
        title = assignedShortcut_ ? localize("ShortcutView_Type New Shortcut") : localize("ShortcutView_Type Shortcut");
    }
    drawInRect(shortcutRect, title, ns::TextAlignment::center, false);
}

// While recording, only the hint strip reacts, and it cancels. Otherwise a click outside the
// shortcut part removes an assigned shortcut; with none assigned, a click anywhere starts
// recording, the strip included.
void ShortcutView::mouseDown(const ns::Event& event) {
    if (!enabled_) {
        ns::View::mouseDown(event);
        return;
    }
    cg::Point p = convertFromWindow(event.locationInWindow());
    p.y = frame().size.height - p.y;  // flipped
    const auto [shortcutRect, hintRect] = getRects();
    if (recording_) {
        if (hintRect.contains(p)) stopRecording();
        return;
    }
    if (assignedShortcut_ && !shortcutRect.contains(p)) {
        const auto removed = assignedShortcut_;
        assignedShortcut_.reset();
        if (auto d = delegate()) d->shortcutView(*this, removed);
        setNeedsDisplay();
        return;
    }
    startRecording();
}

// The area is tied to the bounds and hint width at the time of the call, so the old one is removed
// and a new one made each time. shared_from_this requires that a shared pointer already owns the
// view.
void ShortcutView::updateTrackingAreas() {
    ns::View::updateTrackingAreas();
    if (hintArea_) removeTrackingArea(hintArea_);
    hintArea_.reset();
    if (!enabled_) return;
    hintArea_ = std::make_shared<ns::TrackingArea>(
        getRects().second,
        ns::TrackingAreaOptions::mouseEnteredAndExited | ns::TrackingAreaOptions::activeAlways |
            ns::TrackingAreaOptions::assumeInside,
        shared_from_this());
    addTrackingArea(hintArea_);
}

void ShortcutView::mouseEntered(const ns::Event&) { setHinting(true); }

void ShortcutView::mouseExited(const ns::Event&) { setHinting(false); }

void ShortcutView::startRecording() {
    // Stopping the other view comes first because stopRecording clears the process-wide pointer,
    // which is set to this view afterwards. If this view is itself the current one, it is stopped
    // and starts afresh, so the check below passes.
    if (auto current = global_currentlyRecordingShortcutView().lock()) current->stopRecording();
    global_currentlyRecordingShortcutView() = std::static_pointer_cast<ShortcutView>(shared_from_this());
    if (recording_) qm::fatal("Already recording.");
    currentlyPressedShortcut_.reset();
    recording_ = true;
    setNeedsDisplay();
    std::weak_ptr<ShortcutView> weak = std::static_pointer_cast<ShortcutView>(shared_from_this());
    // The monitor holds the view weakly and passes events on untouched when the view is gone or no
    // longer recording. Otherwise handleKey decides what becomes of the event.
    eventMonitor_ = ns::EventMonitors::addLocalMonitor(monitoredEvents, [weak](const ns::Event& e) -> std::optional<ns::Event> {
        auto view = weak.lock();
        if (!view || !view->recording_) return e;
        return view->handleKey(e);
    });
    if (!eventMonitor_) qm::fatal("Could not install local event monitor with mask " + std::to_string(monitoredEvents));
}

// Callers have to make sure that recording is on. The assigned shortcut is left as it is, so
// stopping without a new one amounts to cancelling.
void ShortcutView::stopRecording() {
    if (!recording_) qm::fatal("Cannot stop() when not recording.");
    recording_ = false;
    setNeedsDisplay();
    global_currentlyRecordingShortcutView().reset();
    if (eventMonitor_) ns::EventMonitors::removeMonitor(eventMonitor_);
    eventMonitor_.reset();
}

// Returning the event lets the application handle it; returning nothing swallows it. The keys that
// end recording are tested first, so Tab, plain Escape and the plain delete keys cannot become
// shortcuts, while Command-Escape goes on to be judged like any other combination.
std::optional<ns::Event> ShortcutView::handleKey(const ns::Event& event) {
    namespace F = ns::ModifierFlags;
    const std::int64_t keyCode = event.keyCode();
    if (keyCode == keyTab) {
        stopRecording();
        return event;
    }
    // Other flags, such as Caps Lock, must be masked out, or the exact comparisons with command
    // and with 0 below would fail while it is on.
    const ModifierFlags flags = event.modifierFlags() & (F::shift | F::control | F::option | F::command);
    if (flags == F::command && (keyCode == keyQ || keyCode == keyW)) {
        stopRecording();
        return event;
    }
    // The delegate is told even if no shortcut was assigned; removed is then empty. The redraw
    // comes from stopRecording.
    if (flags == 0 && (keyCode == keyDelete || keyCode == keyForwardDelete)) {
        const auto removed = assignedShortcut_;
        assignedShortcut_.reset();
        if (auto d = delegate()) d->shortcutView(*this, removed);
        stopRecording();
        return std::nullopt;
    }
    if (flags == 0 && keyCode == keyEscape) {
        stopRecording();
        return std::nullopt;
    }
    currentlyPressedShortcut_ = Shortcut(keyCode, flags);
    // A key without a symbol completes nothing: only the modifiers held so far are shown, and
    // recording goes on.
    if (const auto symbols = ShortcutHelper::symbolsStringForKeyCode(keyCode); !symbols || symbols->empty()) {
        setNeedsDisplay();
        return std::nullopt;
    }
    // A refused combination, such as Shift with a letter, does not end recording. Replacing the
    // key code takes the refused key's symbol out of the title and keeps the modifiers.
    if (!ShortcutValidator::isShortcutValid(*currentlyPressedShortcut_)) {
        ns::beep();
        currentlyPressedShortcut_->keyCode = keyCommand;
        setNeedsDisplay();
        return std::nullopt;
    }
    const Shortcut recorded = *currentlyPressedShortcut_;
    if (HotKeyHelper::isShortcutAlreadyTakenBySystem(recorded) == HotKeyHelper::HotKeyHelperError::alreadyUsed) {
        // Recording ends before the modal alert, since the monitor would otherwise swallow the
        // keys meant for the alert. The assigned shortcut stays unchanged.
        stopRecording();
        const std::string title =
            qm::withFormat(localize("ShortcutView_Shortcut \"%@\" already used in operating system."), {keyText(recorded)});
        auto alert = makeAlert(title, std::nullopt, std::nullopt, {});
        alert->alertStyle = ns::AlertStyle::critical;
        alert->runModal();
        return std::nullopt;
    }
    // The old shortcut is copied before it is overwritten because the delegate receives both. It
    // is called after the assignment, so assignedShortcut() already returns the new one.
    const auto old = assignedShortcut_;
    assignedShortcut_ = recorded;
    setNeedsDisplay();
    if (auto d = delegate()) d->shortcutView(*this, recorded, old);
    stopRecording();
    return std::nullopt;
}

// The stored key code stays the same, but the symbol the layout gives for it may differ now.
void ShortcutView::keyboardSelectionDidChangeNotification(const ns::Notification&) { setNeedsDisplay(); }

void ShortcutView::windowDidResignKeyNotification(const ns::Notification&) {
    // Notifications also arrive while the view is idle, when stopRecording would be fatal.
    if (recording_) stopRecording();
}

// Removal from a window passes a null newWindow, which differs from the current one and so ends
// recording too.
void ShortcutView::viewWillMoveToWindow(const std::shared_ptr<ns::Window>& newWindow) {
    ns::View::viewWillMoveToWindow(newWindow);
    // Its monitor would otherwise go on taking the application's keys.
    if (recording_ && newWindow != window()) stopRecording();
}

}  // namespace qmmac
