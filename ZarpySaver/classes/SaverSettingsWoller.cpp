/*
 * Builds the content of the configure sheet, keeps one settings panel at a time in it and stores
 * the result. One index ties the parts together: the pop-up's items, the list of modes and
 * shownModeLines_ all use it. loadView lays out the controls and shows the first panel through
 * setContainerView; a later choice in the pop-up gets there through repertoryChangedAction, which
 * passes on the data of the panel being left. okAction hands that data to SaverSettings, and
 * endSheet then closes the sheet. The controller must be owned by a shared_ptr and its window
 * shown as a sheet.
 */
#include "ZarpySaver/classes/SaverSettingsWoller.h"

#include "ZarpySaver/classes/SaverSettings.h"
#include "ZarpySaver/classes/SboutWoller.h"
#include "ZarpySaver/sharedClasses/Constants.h"

#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkMacOS/AppKit/NSAlert+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSButton+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSClipView+Quillmark.h"

#include "appkit/Alert.h"
#include "appkit/Screen.h"
#include "appkit/Window.h"
#include "appkit/Workspace.h"
#include "foundation/Fatal.h"
#include "text/Collation.h"

#include <algorithm>

namespace saver {

// This overload hides the base class's close() without arguments, so the call has to name the
// base.
void SaverSettingsWoller::close(const std::shared_ptr<ns::Control>&) { ns::WindowController::close(); }

namespace {

// The key is looked up in the current language at construction. A key equivalent of "\r" is
// Return, "\x1b" is Escape, and an empty one gives the button no key.
std::shared_ptr<ns::Button> sheetButton(const char* key, const char* keyEquivalent) {
    return qmmac::roundedPushButton(qm::localize(key), keyEquivalent);
}

// From the table of mode names that Random's list reads too, so both name a mode alike.
std::string modeName(const ScreenSaverDescription& mode) {
    return qm::localize(mode.code, std::nullopt, nullptr, std::string("SaverName"));
}

}  // namespace

std::vector<std::shared_ptr<ScreenSaverDescription>> SettingsVoller::listedModes(const Repertory& repertory) {
    std::vector<std::shared_ptr<ScreenSaverDescription>> modes;
    for (const auto& mode : repertory.screenSaverDescriptions())
        if (!mode->options.contains(ScreenSaverDescription::Options::notInModePicker())) modes.push_back(mode);
    // Names are localized once and kept beside their modes, so that the sort compares finished
    // strings and does not look them up at every comparison.
    std::vector<std::pair<std::string, std::shared_ptr<ScreenSaverDescription>>> named;
    for (const auto& mode : modes) named.emplace_back(modeName(*mode), mode);
    // Stable, so two modes with equal names stay in the repertory's order.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        const bool aRandom = a.second->code == "Random", bRandom = b.second->code == "Random";
        // Only when exactly one of the two is Random does this decide. Otherwise the names do,
        // which keeps the ordering consistent even when an element is compared with itself.
        if (aRandom != bRandom) return aRandom;
        return text::localizedCompare(a.first, b.first) < 0;
    });
    modes.clear();
    for (auto& [name, mode] : named) modes.push_back(std::move(mode));
    return modes;
}

// The list of modes is taken once here, which keeps a pop-up index valid as a list index for the
// life of the sheet. The buttons and the pop-up exist from here on, but panelScrollView_ and
// heightLimit_ stay null until loadView.
SettingsVoller::SettingsVoller(emojis::EmojiManagers emojiManagers, const Repertory& repertory,
                               std::shared_ptr<SaverSettings> saverSettings)
    : emojiManagers_(std::move(emojiManagers)),
      saverSettings_(std::move(saverSettings)),
      shownScreenSaverDescriptions_(listedModes(repertory)),
      screenSaverCodePopUpButton_(qm::disableAutoresizingMasks(ns::PopUpButton::make())),
      okButton_(sheetButton("OK", "\r")),
      cancelButton_(sheetButton("Cancel", "\x1b")),
      aboutButton_(sheetButton("About…", "")),
      donateButton_(sheetButton("Donate…", "")),
      containerView_(qm::disableAutoresizingMasks(ns::View::make({0, 0, 300, 300}))) {
    // The menu items get no action of their own, so their enabled state must not be worked out
    // from one.
    screenSaverCodePopUpButton_->setAutoenablesItems(false);
    // Keeps the panel area from collapsing while it is empty or when a panel asks for less.
    qm::qmbRequireMinSize(containerView_, {100, 100});
}

// The view is set before anything else because limitHeightToScreen and setContainerView, both
// called from here, read view().
void SettingsVoller::loadView() {
    auto view = ns::View::make({});
    setView(view);
    auto& popUp = *screenSaverCodePopUpButton_;
    popUp.removeAllItems();
    // One item for each mode in list order: indexOfSelectedItem can then index
    // shownScreenSaverDescriptions_ directly.
    for (const auto& mode : shownScreenSaverDescriptions_) popUp.addMenuItem(ns::MenuItem::make(modeName(*mode)));

    // The panel scrolls when the screen has no room for all of it, and only the panel:
    // the pop-up, OK, Cancel and About… stay in view. The scroll view spans the sheet's
    // width, so that its scroller passes in the margin beside the panel.
    panelScrollView_ = qm::disableAutoresizingMasks(ns::ScrollView::make({0, 0, 330, 300}));
    // Flipped coordinates count from the top, so the panel is laid out from its upper edge
    // downwards.
    panelScrollView_->setContentView(std::make_shared<qmmac::FlippedClipView>());
    panelScrollView_->setHasVerticalScroller(true);
    // The width is the container's 300 plus the margin of 15 on both sides.
    auto document = qm::disableAutoresizingMasks(ns::View::make({0, 0, 330, 300}));
    panelScrollView_->setDocumentView(document);
    document->addSubview(containerView_);

    // The views must be in the tree before they are constrained, since a constraint between two
    // views needs a common ancestor.
    for (const auto& v : std::vector<std::shared_ptr<ns::View>>{screenSaverCodePopUpButton_, panelScrollView_, okButton_,
                                                                 cancelButton_, aboutButton_, donateButton_})
        view->addSubview(v);
    // An absent inset leaves that edge free. From top to bottom the fixed gaps are 15, 15, 20 and
    // 15, together 65; the rest of the sheet's height is shared by the pop-up, the scroll view and
    // the button row.
    qm::qmbPlace(view, screenSaverCodePopUpButton_, qm::PlaceInsets{15.0, 15.0, std::nullopt, 15.0});
    qm::qmbPlace(view, panelScrollView_, qm::PlaceInsets{std::nullopt, 0.0, std::nullopt, 0.0});
    qm::qmbAdjacentVertically(view, {screenSaverCodePopUpButton_, panelScrollView_}, 15);
    // The bottom edge is not tied to the scroll view: the document takes its height from the panel
    // and may be taller than what is visible, which is what makes it scroll.
    qm::qmbPlace(panelScrollView_, document, qm::PlaceInsets{0.0, 0.0, std::nullopt, 0.0});
    qm::qmbPlace(document, containerView_, qm::PlaceInsets{0.0, 15.0, 0.0, 15.0});
    // As tall as the panel, unless the screen is shorter; never so short that no row shows.
    // Wanting the panel's height gives way before the controls' compression resistance,
    // so that the scroll view shrinks and not the pop-up or the buttons, and still
    // outweighs the window's wish to keep its size.
    using ns::LayoutAttribute, ns::LayoutRelation;
    ns::LayoutConstraint::make(panelScrollView_, LayoutAttribute::height, LayoutRelation::lessThanOrEqual, document,
                               LayoutAttribute::height, 1, 0)
        ->setActive(true);
    auto panelHeight = ns::LayoutConstraint::make(panelScrollView_, LayoutAttribute::height, LayoutRelation::equal,
                                                  document, LayoutAttribute::height, 1, 0);
    // With AppKit's value of 750 for defaultHigh this gives 740, between the controls' usual
    // compression resistance of 750 and the 500 at which a window holds its size. It is set before
    // activation, while the constraint is not yet part of the layout.
    panelHeight->setPriority(ns::LayoutPriorityValue::defaultHigh - 10);
    panelHeight->setActive(true);
    qm::qmbRequireMinHeight(panelScrollView_, 100);
    // The constant of 0 is a placeholder and the constraint is still inactive; limitHeightToScreen
    // fills in the height and switches it on.
    heightLimit_ = ns::LayoutConstraint::make(view, LayoutAttribute::height, LayoutRelation::lessThanOrEqual, nullptr,
                                              LayoutAttribute::notAnAttribute, 1, 0);
    // Just under required: a screen too short even for the pop-up and the buttons gives
    // way quietly instead of breaking the layout.
    heightLimit_->setPriority(ns::LayoutPriorityValue::required - 1);
    limitHeightToScreen();
    qm::qmbPlace(view, okButton_, qm::PlaceInsets{std::nullopt, std::nullopt, 15.0, std::nullopt});
    qm::qmbAdjacentVertically(view, {panelScrollView_, okButton_}, 20);
    qm::qmbPlace(view, cancelButton_, qm::PlaceInsets{std::nullopt, std::nullopt, 15.0, std::nullopt});
    qm::qmbPlace(view, aboutButton_, qm::PlaceInsets{std::nullopt, std::nullopt, 15.0, std::nullopt});
    qm::qmbPlace(view, donateButton_, qm::PlaceInsets{std::nullopt, std::nullopt, 15.0, std::nullopt});
    // OK and Cancel form the group on the right, About… and Donate… the one on the left; the
    // constraint below depends on that arrangement.
    qm::qmbSpreadHorizontally(view, {okButton_, cancelButton_}, 15.0, 10, false);
    qm::qmbSpreadHorizontally(view, {aboutButton_, donateButton_}, 15.0, 10, true);
    // A narrow panel leaves the sheet as wide as its buttons need: the two groups never meet.
    ns::LayoutConstraint::make(cancelButton_, ns::LayoutAttribute::left, ns::LayoutRelation::greaterThanOrEqual,
                               donateButton_, ns::LayoutAttribute::right, 1, 20)
        ->setActive(true);

    // The buttons belong to this controller, so an action holding it strongly would keep both
    // alive for good. shared_from_this also means that the view cannot be loaded from the
    // constructor.
    std::weak_ptr<SettingsVoller> weak = std::static_pointer_cast<SettingsVoller>(shared_from_this());
    // The returned closure copies weak and method, so it outlives this function. The actions are
    // virtual, and a call through the member pointer still reaches a subclass's override. Once the
    // controller is gone, a press does nothing.
    auto action = [&](const char* selector, void (SettingsVoller::*method)(const std::shared_ptr<ns::Control>&)) {
        return ns::Control::Action{selector, [weak, method](const std::shared_ptr<ns::Control>& sender) {
                                       if (auto self = weak.lock()) ((*self).*method)(sender);
                                   }};
    };
    const auto self = shared_from_this();
    for (const auto& control : std::vector<std::shared_ptr<ns::Control>>{okButton_, cancelButton_, aboutButton_,
                                                                          donateButton_, screenSaverCodePopUpButton_})
        control->setTarget(self);
    okButton_->action = action("okAction:", &SettingsVoller::okAction);
    cancelButton_->action = action("cancelAction:", &SettingsVoller::cancelAction);
    aboutButton_->action = action("aboutAction:", &SettingsVoller::aboutAction);
    donateButton_->action = action("donateAction:", &SettingsVoller::donateAction);
    screenSaverCodePopUpButton_->action = action("repertoryChangedAction:", &SettingsVoller::repertoryChangedAction);

    // A stored code that is not in the list, such as that of a mode kept out of the picker, leaves
    // the index at 0, the first entry. An empty list is stopped by the precondition in
    // setContainerView.
    long index = 0;
    for (std::size_t i = 0; i < shownScreenSaverDescriptions_.size(); ++i)
        if (shownScreenSaverDescriptions_[i]->code == saverSettings_->repertoryCode()) {
            index = long(i);
            break;
        }
    popUp.selectItem(index);
    // The first panel is shown by a direct call, with no data since no panel came before it.
    setContainerView(index, std::nullopt);
}

// The sheet may have gained a window and a parent since loadView, so the limit worked out there is
// replaced.
void SettingsVoller::viewWillAppear() { limitHeightToScreen(); }

void SettingsVoller::limitHeightToScreen() {
    // Nothing to adjust before loadView has made the constraint.
    if (!heightLimit_) return;
    auto window = view()->window();
    std::shared_ptr<ns::Screen> screen;
    // A sheet is measured against its parent's screen, as it appears there whatever screen its own
    // window reports.
    if (window) screen = (window->sheetParent() ? window->sheetParent() : window)->screen();
    if (!screen) screen = ns::Screen::mainScreen();
    if (!screen) {
        // Without any screen there is no height to fit, so the sheet is left unlimited until a
        // later call finds one.
        heightLimit_->setActive(false);
        return;
    }
    // Before it has a window the sheet counts the title bar that the host gives it.
    const unsigned style = window ? window->styleMask() : ns::WindowStyleMask::titled | ns::WindowStyleMask::closable;
    // The frame around an empty content rectangle is as high as the window's decoration alone.
    // With a visible height of 800 and a decoration of 28, the content may be 772 high. The style
    // assumed without a window is the one SaverWrapperView::configureSheet uses.
    const cg::Float chrome = ns::Window::frameRectForContentRect({}, style).size.height;
    heightLimit_->setConstant(std::max<cg::Float>(screen->visibleFrame().size.height - chrome, 0));
    heightLimit_->setActive(true);
}

// setContainerView takes out the old child before it adds the new one, so the front child is the
// panel on show. A child of another type gives null, as does an empty list.
std::shared_ptr<SettingsDataVoller> SettingsVoller::currentPanel() const {
    return children().empty() ? nullptr : std::dynamic_pointer_cast<SettingsDataVoller>(children().front());
}

// Builds the new panel first and then swaps it in for the old one. The data comes by value, so it
// does not depend on the panel it was read from.
void SettingsVoller::setContainerView(long index, std::optional<SaverSettingsLinesData> linesDataFromPrevious) {
    // Choosing the mode already on show keeps its panel with the edits in it; the data passed in
    // is dropped.
    if (currentPanel() && currentContainerIndex_ == index) return;
    // Also catches the -1 that a pop-up without a selection reports.
    qm::precondition(index >= 0 && std::size_t(index) < shownScreenSaverDescriptions_.size(),
                     "mode index " + std::to_string(index) + " outside the listed modes");
    auto lines = shownScreenSaverDescriptions_[std::size_t(index)]->settingsLines(emojiManagers_);
    auto panel = std::make_shared<SettingsDataVoller>(emojiManagers_, *saverSettings_, lines,
                                                      std::move(linesDataFromPrevious));
    currentContainerIndex_ = index;
    // A mode shown again is not entered twice, so okAction stores it once. The lines may be moved
    // from here on, and must not be read further down.
    if (std::none_of(shownModeLines_.begin(), shownModeLines_.end(), [&](const auto& m) { return m.first == index; }))
        shownModeLines_.emplace_back(index, std::move(lines));

    // Both loops walk copies, because removal changes the lists that are being walked.
    for (const auto& subview : std::vector(containerView_->subviews())) subview->removeFromSuperview();
    for (const auto& child : std::vector(children())) child->removeFromParent();
    auto panelView = panel->view();
    panelView->wantsLayer = true;
    // From here currentPanel returns the new panel, which works only because the old child has
    // already left.
    addChild(panel);
    containerView_->addSubview(panelView);
    qm::qmbPlace(containerView_, panelView, 0.0);
    // Another mode's panel starts at its top, wherever the last one was scrolled to.
    if (panelScrollView_) panelScrollView_->scrollToTop();
    // The sheet takes the size its content asks for, smaller as well as larger.
    if (auto window = view()->window(); window && window->contentView() == view())
        window->contentSizeFollowsLayout(view()->fittingSize());
}

// The local pointer keeps the old panel alive while setContainerView removes it. Its data is read
// before the swap, since afterwards currentPanel would return the new panel.
void SettingsVoller::repertoryChangedAction(const std::shared_ptr<ns::Control>&) {
    auto panel = currentPanel();
    qm::precondition(panel != nullptr, "the configure sheet has no panel");
    setContainerView(screenSaverCodePopUpButton_->indexOfSelectedItem(), panel->saverSettingsLinesData());
}

// The order matters: the modes' values and the general settings go in first and setAndNotify comes
// last, so that whoever is notified finds them already set.
void SettingsVoller::okAction(const std::shared_ptr<ns::Control>&) {
    auto panel = currentPanel();
    qm::precondition(panel != nullptr, "the configure sheet has no panel");
    const auto& data = panel->saverSettingsLinesData();
    // The data carries the values of every mode shown in this sheet; each of those
    // modes is stored, the one on screen last.
    for (const auto& [index, lines] : shownModeLines_)
        if (index != currentContainerIndex_) saverSettings_->persist(data, lines);
    saverSettings_->persist(data, panel->lines());

    // Absent data leaves the stored setting alone, while a value that is not recognized falls back
    // to onlyMain.
    if (auto mode = data.multipleDisplayMode())
        saverSettings_->setMultipleDisplayMode(
            SaverSettings::multipleDisplayModeFrom(*mode).value_or(SaverSettings::MultipleDisplayMode::onlyMain));
    if (auto codes = data.randomSaverCodes()) {
        // Sorted, so the stored list does not depend on the order in which the codes were
        // gathered.
        std::sort(codes->begin(), codes->end());
        saverSettings_->setSelectedCodesForRandomSaver(std::move(codes));
    }
    // An interval of 0 is stored as none and any other value as it is; absent data changes
    // nothing.
    if (auto interval = data.effectChangeInterval())
        saverSettings_->setEffectChangeInterval(*interval == 0 ? std::nullopt : interval);

    // The code to record comes from the pop-up, again with -1 ruled out before it serves as an
    // index.
    const long selected = screenSaverCodePopUpButton_->indexOfSelectedItem();
    qm::precondition(selected >= 0 && std::size_t(selected) < shownScreenSaverDescriptions_.size(),
                     "no mode chosen in the configure sheet");
    saverSettings_->setAndNotify(shownScreenSaverDescriptions_[std::size_t(selected)]->code);
    // Asked after the last call that stores something. notStoredReason_ is overwritten on every
    // OK, so a failure from an earlier press does not linger.
    const auto failure = saverSettings_->defaults().writeFailure();
    notStoredReason_ = failure ? std::optional(failure->description()) : std::nullopt;
    if (!failure) {
        endSheet(ns::ModalResponse::OK);
        return;
    }
    // The values are in force for this process but will not be there next time: the
    // user hears of it before the sheet goes, not only the log, in the sheet's language
    // (the path and the system's cause as they are).
    const std::string reason =
        failure->kind == ns::UserDefaults::WriteFailure::Kind::damaged
            ? qm::formatLocalize("the settings file %@ is damaged and cannot be moved aside", std::nullopt,
                                 failure->file.string())
            : qm::formatLocalize("cannot write %@ (%@)", std::nullopt, failure->file.string(), failure->cause);
    auto alert = qmmac::makeAlert(
        qm::localize("The settings could not be stored"), ns::AlertStyle::critical,
        qm::formatLocalize("Blink Vista uses them until it ends, but will not find them again: %@.", std::nullopt,
                           reason),
        {qm::localize("OK")});
    // The sheet has to stay up while the alert hangs from its window, so it ends in the alert's
    // completion. The code is OK, as after a successful store.
    alert->beginSheetModal(view()->window(), [this](long) { endSheet(ns::ModalResponse::OK); });
}

// Nothing needs undoing, since this class passes edits to the settings only in okAction.
void SettingsVoller::cancelAction(const std::shared_ptr<ns::Control>&) { endSheet(ns::ModalResponse::cancel); }

// A sheet is ended by its parent, which also receives the return code. Both preconditions stop the
// process if the window is shown in any other way.
void SettingsVoller::endSheet(long returnCode) {
    auto window = view()->window();
    qm::precondition(window != nullptr, "the configure sheet has no window");
    auto parent = window->sheetParent();
    qm::precondition(parent != nullptr, "the configure sheet is not shown as a sheet");
    parent->endSheet(window, returnCode);
}

// Holds on to the returned controller, replacing the one from an earlier press.
void SettingsVoller::aboutAction(const std::shared_ptr<ns::Control>&) {
    sboutWoller_ = showAboutSheet(view()->window());
}

// The sheet stays open with its edits untouched.
void SettingsVoller::donateAction(const std::shared_ptr<ns::Control>&) {
    ns::Workspace::shared().open(ZarpySaver_DonateUrl());
}

}  // namespace saver
