#include "NSAlert+Quillmark.h"

#include "appkit/Application.h"
#include "appkit/Button.h"
#include "foundation/OSLog.h"

namespace qmmac {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.quillmark.common", "NSAlert+Quillmark");
    return l;
}

// The main window, or none after a line saying the alert shows without one.
std::shared_ptr<ns::Window> mainWindowFor(const std::string& text) {
    auto window = ns::Application::shared().mainWindow();
    if (!window) logger().info("No main window for the alert \"%{public}s\": it shows on its own", text);
    return window;
}

}  // namespace

std::shared_ptr<ns::Alert> makeAlert(const std::string& title, std::optional<ns::AlertStyle> style,
                                     std::optional<std::string> informativeText, const std::vector<std::string>& buttons) {
    auto alert = ns::Alert::make();
    alert->messageText = title;
    if (style) alert->alertStyle = *style;
    if (informativeText) alert->informativeText = *informativeText;
    for (const auto& b : buttons) alert->addButton(b);
    return alert;
}

std::shared_ptr<ns::Alert> makeAlert(const std::string& title, const std::string& informativeText) {
    auto alert = ns::Alert::make();
    alert->messageText = title;
    alert->informativeText = informativeText;
    return alert;
}

std::shared_ptr<ns::Alert> makeErrorAlert(const std::string& errorText) {
    auto alert = ns::Alert::make();
    alert->messageText = "Error";
    alert->informativeText = errorText;
    alert->alertStyle = ns::AlertStyle::warning;
    return alert;
}

void beginSheetModalForWindowOnFirstButton(const std::shared_ptr<ns::Alert>& alert,
                                           const std::shared_ptr<ns::Window>& window,
                                           std::function<void()> completionHandler) {
    alert->beginSheetModal(window, [handler = std::move(completionHandler)](long response) {
        if (response == ns::ModalResponse::firstButtonReturn && handler) handler();
    });
}

void showAsSheet(const std::string& text) {
    auto alert = ns::Alert::make();
    alert->messageText = text;
    alert->beginSheetModal(mainWindowFor(text));
}

void showAsSheet(const std::string& text, std::function<void()> onCancel, std::function<void()> onOK) {
    auto alert = ns::Alert::make();
    alert->messageText = text;
    alert->addButton("OK");
    alert->addButton("Cancel");
    alert->beginSheetModal(mainWindowFor(text), [onCancel = std::move(onCancel), onOK = std::move(onOK)](long response) {
        if (response == ns::ModalResponse::firstButtonReturn) {
            if (onOK) onOK();
        } else if (onCancel) {
            onCancel();
        }
    });
}

std::shared_ptr<ns::Alert> requestString(const std::shared_ptr<ns::Window>& window, std::optional<std::string> title,
                                         std::optional<std::string> informativeText,
                                         std::optional<std::string> okButtonText,
                                         std::optional<std::string> cancelButtonText,
                                         std::optional<std::string> placeholderString,
                                         std::optional<std::string> stringValue, std::function<void()> onCancel,
                                         std::function<void(const std::string&)> onCompletion) {
    auto alert = ns::Alert::make();
    if (title) alert->messageText = *title;
    if (informativeText) alert->informativeText = *informativeText;
    alert->addButton(okButtonText.value_or("OK"));
    alert->addButton(cancelButtonText.value_or("Cancel"));
    // One line high at the field's own height for a sample text, 300 points wide.
    auto field = ns::TextField::make({0, 0, 300, 50});
    field->setStringValue("SizingText");
    // Measured by GTK's entry when there is a display, so that it is drawn whole.
    field->gtkWidget();
    const cg::Size fitted = field->intrinsicContentSize();
    const cg::Float height = fitted.height > 0 ? fitted.height : 22;
    field->setFrame({0, 0, 300, height});
    field->setPlaceholderString(placeholderString.value_or(""));
    field->setStringValue(stringValue.value_or(""));
    alert->accessoryView = field;
    alert->beginSheetModal(window, [field, onCancel = std::move(onCancel), onCompletion = std::move(onCompletion)](
                                       long response) {
        if (response == ns::ModalResponse::firstButtonReturn) {
            if (onCompletion) onCompletion(field->stringValue());
        } else if (onCancel) {
            onCancel();
        }
    });
    return alert;
}

}  // namespace qmmac
