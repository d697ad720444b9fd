/*
 * Provides what the canvases share: key handling, pausing, trace lines and the info label. Keys
 * only flip flags; triggerInfoLabelUpdate later reads them, composes the text in the InfoLabel and
 * has showInfoLabel bring the on-screen field into line with it. Pausing and resuming go through
 * flag2_isRunning, which decides whether a hook runs. The update check is shared by all canvases
 * behind a mutex: finishInit asks it to query, and getUpdateInfoText reads the answer.
 */
#include "ZarpySaver/classes/CanvasView.h"

#include "ZarpySaver/classes/CanvasPlainView.h"
#include "ZarpySaver/classes/SaverBundle.h"
#include "ZarpySaver/sharedClasses/Constants.h"

#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkAll/grids/NumberTexts.h"
#include "QuillmarkAll/text/Optional+Quillmark.h"

#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "metal/mtk/View.h"
#include "text/LogQuoting.h"

#include <mutex>

namespace saver {

namespace {

std::mutex updateCheckMutex;
std::shared_ptr<CanvasUpdateCheck> installedUpdateCheck;

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, so counting the other bytes counts code
// points: "é" takes two bytes and counts once.
std::size_t codePointCount(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// cfBundleShortVersionStringAndBundleVersionString of the saver's bundle.
std::string saverVersionText() {
    auto bundle = saverBundleIfOpen();
    if (!bundle) qm::fatalMachineFault(std::string("No bundle with the identifier ") + SaverBundleIdentifier);
    return qm::cfBundleShortVersionStringAndBundleVersionString(*bundle);
}

}  // namespace

void setCanvasUpdateCheck(std::shared_ptr<CanvasUpdateCheck> check) {
    std::lock_guard lock(updateCheckMutex);
    installedUpdateCheck = std::move(check);
}

// Returns a shared pointer copied under the lock, so the caller's check stays alive even if
// another one is installed meanwhile.
std::shared_ptr<CanvasUpdateCheck> canvasUpdateCheck() {
    std::lock_guard lock(updateCheckMutex);
    return installedUpdateCheck;
}

const oslog::Logger& canvasLogger() {
    static const oslog::Logger logger("eu.blinkvista", "CanvasView");
    return logger;
}

std::uint64_t machAbsoluteTime() { return std::uint64_t(dispatch::now().count()); }

// The comparison is exact and case matters: "R" resets the averages, while "r" matches nothing.
std::optional<CanvasKey> canvasKeyFrom(std::string_view text) {
    static const std::pair<std::string_view, CanvasKey> keys[] = {
        {"d", CanvasKey::renderingData}, {"i", CanvasKey::versionInfo}, {"b", CanvasKey::nextBrand},
        {"n", CanvasKey::nextSack},      {"o", CanvasKey::orientation}, {"R", CanvasKey::resetAverages},
        {"1", CanvasKey::digit1},        {"2", CanvasKey::digit2},      {"3", CanvasKey::digit3},
        {"4", CanvasKey::digit4},        {"5", CanvasKey::digit5},      {"6", CanvasKey::digit6},
        {"7", CanvasKey::digit7},        {"8", CanvasKey::digit8},      {"9", CanvasKey::digit9},
        {"0", CanvasKey::digit0},
    };
    for (const auto& [character, key] : keys)
        if (text == character) return key;
    return std::nullopt;
}

CanvasView::CanvasView(cg::Rect frame, CanvasViewType type, std::string code,
                       emojis::EmojiManagers managers, std::shared_ptr<mtk::View> animationView)
    : saverCode(std::move(code)), emojiManagers(std::move(managers)), canvasViewType(type),
      // One tick of machAbsoluteTime is a nanosecond: a time base of 1/1.
      mach_factor(1.0 / 1.0 * 0.000001), frame_(frame), animationView_(std::move(animationView)) {
    auto field = ns::TextField::make();
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    field->setBezeled(false);
    field->setEditable(false);
    field->setDrawsBackground(false);
    field->setSelectable(true);
    field->wantsLayer = true;
    field->layerBackgroundColor = InfoLabel::layerBackgroundColor();
    field->setFont(ct::Font::monospacedDigitSystemFont(InfoLabel::fontSize));
    field->setTextColor(InfoLabel::textColor());
    field->setHidden(true);
    // Pinned to the bottom and right: the left and top margins take the size changes.
    field->autoresizingMask = ns::AutoresizingMask::minXMargin | ns::AutoresizingMask::maxYMargin;
    infoLabelField_ = std::move(field);
    // Without an animation view the field has no superview yet. The derived canvas cannot be asked
    // for its plain view while this constructor runs, so showInfoLabel attaches the field later.
    if (animationView_) animationView_->addSubview(infoLabelField_);
}

// A virtual call from a destructor reaches this class's own _sslog, not an override in a derived
// canvas.
CanvasView::~CanvasView() { _sslog("deinit", ""); }

// An override that calls this first still has its own steps to run when isInitFinished() already
// answers true.
void CanvasView::finishInit() {
    _sslog("init", "");
    if (auto check = canvasUpdateCheck()) check->queryForUpdate(5);
    initFinished_ = true;
}

void CanvasView::_sslog(std::string_view topic, std::string_view message) {
    std::string line(topic);
    const std::size_t width = codePointCount(topic);
    // Pads the topic to 15 code points so the messages line up: "init" gets 11 spaces, a topic of
    // 15 or more gets none.
    if (width < 15) line.append(15 - width, ' ');
    const qm::ObjectIdentifier id(static_cast<const void*>(this));
    line += "🍊🍊 eu.blinkvista.Blinkvista#std, " + id.last(5) + id.emojify() + "-CV";
    line += message;
    canvasLogger().log("%s", line);
}

bool CanvasView::isRunning() { return flag2_isRunning.get(); }

// The hook runs inside modify, before the flag changes, and only on a real transition: pausing a
// paused canvas does nothing. unpauseMe mirrors this.
void CanvasView::pauseMe() {
    flag2_isRunning.modify([&](bool& running) {
        if (!running) return;
        cv_pauseCanvasAnimation();
        running = false;
    });
}

void CanvasView::unpauseMe() {
    flag2_isRunning.modify([&](bool& running) {
        if (running) return;
        cv_unpauseCanvasAnimation();
        running = true;
    });
}

void CanvasView::cv_pauseCanvasAnimation() {}
void CanvasView::cv_unpauseCanvasAnimation() {}

// Returns true only for a key it handled, so an override can pass on the keys it does not know.
// The label itself changes at the next triggerInfoLabelUpdate.
bool CanvasView::cv_canvasKeyPressed(CanvasKey key) {
    switch (key) {
        case CanvasKey::renderingData:
            setFlag_drawRenderingData(!flag_drawRenderingData());
            return true;
        case CanvasKey::versionInfo:
            setFlag_drawVersionInfo(!flag_drawVersionInfo());
            return true;
        default:
            return false;
    }
}

void CanvasView::cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion) { onCompletion(nullptr); }

std::optional<std::vector<std::string>> CanvasView::cv_getInfoLabelStrings() { return std::nullopt; }

// The update note and then the saver code are inserted at the front, so the final order is code,
// note, the canvas's own strings, time, the caller's strings, version. Parts that are off or
// absent drop out, and the rest are joined with "|".
void CanvasView::triggerInfoLabelUpdate(double time, const std::optional<std::vector<std::string>>& infoLabelStrings) {
    std::vector<std::string> lines = cv_getInfoLabelStrings().value_or(std::vector<std::string>{});
    if (flag_drawRenderingData()) lines.push_back(qm::qNice1(time) + " secs");
    if (infoLabelStrings) lines.insert(lines.end(), infoLabelStrings->begin(), infoLabelStrings->end());
    if (flag_drawVersionInfo()) lines.push_back("Version " + saverVersionText());
    if (auto note = getUpdateInfoText(time)) lines.insert(lines.begin(), *note);
    if (flag_drawRenderingData()) lines.insert(lines.begin(), saverCode);
    auto& label = infoLabel();
    if (!lines.empty()) {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "|" : "") + lines[i];
        label.text = std::move(text);
        label.hidden = false;
    } else {
        if (!label.text.empty()) label.text.clear();
        label.hidden = true;
    }
    showInfoLabel();
}

void CanvasView::showInfoLabel() {
    const auto& label = infoLabel();
    auto& field = *infoLabelField_;
    if (field.superview() == nullptr) {
        if (auto* plain = dynamic_cast<const CanvasPlainView*>(this))
            if (auto view = plain->plainScreenView()) view->addSubview(infoLabelField_);
    }
    const cg::Rect f = field.frame();
    // Lays out again when the text or the canvas's right edge has moved. With a canvas 800 wide
    // and a label 120 wide, x is 680; if the canvas becomes 1000 wide and the field still ends at
    // 800, it is placed anew.
    if (label.text != field.stringValue() || f.origin.x + f.size.width != frame_.size.width) {
        field.setStringValue(label.text);
        field.setPreferredMaxLayoutWidth(frame_.size.width);
        const cg::Size size = field.fittingSize();
        field.setFrame({frame_.size.width - size.width, 0, size.width, size.height});
    }
    field.setHidden(label.hidden);
}

std::optional<std::string> CanvasView::getUpdateInfoText(double time) {
    if (canvasViewType != CanvasViewType::screenSaverRegular) return std::nullopt;
    if (!flag_isUpdateCheckEnabled()) return std::nullopt;
    // Written as a negation so that a NaN time gives no note either; exactly 10 still shows it.
    if (!(time <= 10.0)) return std::nullopt;
    auto check = canvasUpdateCheck();
    if (!check) return std::nullopt;
    auto version = check->availableVersion();
    if (!version) return std::nullopt;
    // One short line whatever the check hands over: laying out a long text stalls the frame.
    return qm::formatLocalize("New version %@ available at %@", std::string("UpdateInfo"),
                              text::escapedForLog(*version, maximumVersionLength),
                              ZarpySaver_DownloadUrl().absoluteString());
}

// The animation view is resized only if its mask has both the width bit (2) and the height bit
// (16). The delegate is told last, when the canvas and that view already have the new size.
void CanvasView::setFrameSize(cg::Size size) {
    frame_.size = size;
    // The animation view resizes with its canvas (flexible width and height).
    if (animationView_ && (animationView_->autoresizingMask & 18u) == 18u) animationView_->setFrame({0, 0, size.width, size.height});
    if (auto d = delegate()) d->canvasFrameChanged(frame_);
}

}  // namespace saver
