// The base class of every mode's view: the mode code, the managers, the canvas type,
// the running flag with its pause and resume hooks, the canvas keys, the screenshot
// hook and the info label in the lower right corner. Canvases are made with
// makeCanvas, which finishes their set-up once every constructor has run (Swift calls
// overridden methods from init; C++ constructors cannot).
#pragma once

#include "ZarpySaver/classes/CanvasUpdateCheck.h"
#include "ZarpySaver/classes/MTLTexture+Quillmark.h"

#include "Emojis/EmojiManagers.h"
#include "QuillmarkAll/os/MiscPlain.h"

#include "appkit/TextField.h"
#include "foundation/OSLog.h"
#include "coregraphics/Color.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mtk {
class View;
}

namespace saver {

enum class CanvasViewType { screenSaverPreview, screenSaverRegular, glowShow };

enum class CanvasKey {
    renderingData,
    versionInfo,
    nextBrand,
    nextSack,
    orientation,
    resetAverages,
    digit1,
    digit2,
    digit3,
    digit4,
    digit5,
    digit6,
    digit7,
    digit8,
    digit9,
    digit0,
};

// CanvasKey.from: the key whose character is exactly the text ("d", "i", "b", "n",
// "o", "R", "1" to "9", "0"), none for anything else.
std::optional<CanvasKey> canvasKeyFrom(std::string_view text);

class CanvasViewDelegate {
public:
    virtual ~CanvasViewDelegate() = default;
    virtual void canvasFrameChanged(cg::Rect frame) = 0;
};

// The info label's text and visibility. On screen it is a read-only, selectable text
// field without bezel or background drawing, on a layer of colour F3C04E, pinned to the
// canvas's bottom and right edges (infoLabelField).
struct InfoLabel {
    std::string text;
    bool hidden = true;

    static constexpr double fontSize = 20;  // system font, monospaced digits, regular
    static cg::Color layerBackgroundColor() { return cg::Color::fromHex("F3C04E"); }
    // The system red with its brightness halved.
    static cg::Color textColor() { return {1.0 * 0.5, 59.0 / 255 * 0.5, 48.0 / 255 * 0.5, 1}; }
};

// The same site in capital letters, as the lettering modes write it on the board.
inline constexpr const char* saverWebAddressInCapitals = "BLINKVISTA.EU";

class CanvasView : public std::enable_shared_from_this<CanvasView> {
public:
    CanvasView(cg::Rect frame, CanvasViewType canvasViewType, std::string saverCode,
               emojis::EmojiManagers emojiManagers, std::shared_ptr<mtk::View> animationView);
    virtual ~CanvasView();
    CanvasView(const CanvasView&) = delete;
    CanvasView& operator=(const CanvasView&) = delete;

    // The trace line of the canvas, from a topic and a message.
    virtual void _sslog(std::string_view topic, std::string_view message);
    virtual bool isRunning();
    virtual void pauseMe();
    virtual void unpauseMe();
    virtual void cv_pauseCanvasAnimation();
    virtual void cv_unpauseCanvasAnimation();
    virtual bool cv_canvasKeyPressed(CanvasKey key);
    virtual void cv_cgImageForScreenshot(std::function<void(cg::ImagePtr)> onCompletion);
    virtual std::optional<std::vector<std::string>> cv_getInfoLabelStrings();
    virtual void triggerInfoLabelUpdate(double time, const std::optional<std::vector<std::string>>& infoLabelStrings);
    virtual std::optional<std::string> getUpdateInfoText(double time);

    virtual std::shared_ptr<CanvasViewDelegate> delegate() const { return delegate_; }
    virtual void setDelegate(std::shared_ptr<CanvasViewDelegate> delegate) { delegate_ = std::move(delegate); }
    virtual const InfoLabel& infoLabel() const { return infoLabel_; }
    virtual InfoLabel& infoLabel() { return infoLabel_; }
    // The label on screen: a subview of the animation view, showing infoLabel(). It is
    // laid out again only when its text changes.
    const std::shared_ptr<ns::TextField>& infoLabelField() const { return infoLabelField_; }
    virtual bool flag_drawRenderingData() const { return flag_drawRenderingData_; }
    virtual void setFlag_drawRenderingData(bool on) { flag_drawRenderingData_ = on; }
    virtual bool flag_drawVersionInfo() const { return flag_drawVersionInfo_; }
    virtual void setFlag_drawVersionInfo(bool on) { flag_drawVersionInfo_ = on; }
    virtual bool flag_isUpdateCheckEnabled() const { return flag_isUpdateCheckEnabled_; }
    virtual void setFlag_isUpdateCheckEnabled(bool on) { flag_isUpdateCheckEnabled_ = on; }

    bool isOpaque() const { return true; }
    bool wantsDefaultClipping() const { return false; }
    bool mouseDownCanMoveWindow() const { return true; }

    cg::Rect frame() const { return frame_; }
    // Sets the size (the animation view follows), then tells the delegate.
    void setFrameSize(cg::Size size);
    const std::shared_ptr<mtk::View>& animationView() const { return animationView_; }

    const ModelledColor zarpySaverBackgroundColor{cg::Color::fromRgb(0x000000, 1), ColorSpaceModel::rgb};
    const std::string saverCode;
    const emojis::EmojiManagers emojiManagers;
    const CanvasViewType canvasViewType;
    // Milliseconds per tick of the monotonic clock (machAbsoluteTime).
    const double mach_factor;
    qm::QmAtomic<bool> flag2_isRunning{false};

    // Runs the set-up steps that call overridable operations; makeCanvas calls it.
    virtual void finishInit();
    bool isInitFinished() const { return initFinished_; }

private:
    cg::Rect frame_;
    std::shared_ptr<mtk::View> animationView_;
    // The label field over the animation view: shows the text and pins the field to the
    // lower right corner, growing leftwards and upwards.
    void showInfoLabel();

    std::shared_ptr<CanvasViewDelegate> delegate_;
    InfoLabel infoLabel_;
    std::shared_ptr<ns::TextField> infoLabelField_;
    bool flag_drawRenderingData_ = false;
    bool flag_drawVersionInfo_ = false;
    bool flag_isUpdateCheckEnabled_ = true;
    bool initFinished_ = false;
};

// The logger of the canvas files: subsystem "eu.blinkvista", category "CanvasView".
const oslog::Logger& canvasLogger();

// The host's monotonic clock in ticks (mach_absolute_time); one tick is a nanosecond.
std::uint64_t machAbsoluteTime();

// The only way to make a canvas: constructs it, then finishes its set-up.
template <typename T, typename... A>
std::shared_ptr<T> makeCanvas(A&&... arguments) {
    auto canvas = std::make_shared<T>(std::forward<A>(arguments)...);
    canvas->finishInit();
    return canvas;
}

}  // namespace saver
