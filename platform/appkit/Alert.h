// Stand-in for AppKit's NSAlert: a message, an informative text, a style, buttons and an
// accessory view, shown in a GTK window of its own, laid out by the constraint solver:
// the message in bold, the informative text below it, the accessory view, and the
// buttons in a row at the bottom right, the first one rightmost. The first button
// answers 1000 (NSApplication.ModalResponse.alertFirstButtonReturn), the next 1001 and
// so on; the first one is the default (Return), a button titled "Cancel" answers Escape.
// An alert without buttons shows an "OK" button of its own, which answers 1000.
// runModal runs the main context nested until a button ends it; beginSheetModal(for:)
// shows the alert as a sheet of the window and hands the answer to the handler.
// Closing the alert's window counts as its Escape button; without one it stays.
// The style shows as the icon theme's warning, information or error icon at the left.
// Not covered: the application's icon, help buttons, the suppression check box, alert
// sounds.
#pragma once

#include "appkit/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ns {

class Button;
class View;

// NSAlert.Style raw values.
enum class AlertStyle : long { warning = 0, informational = 1, critical = 2 };

class Alert : public WindowDelegate, public std::enable_shared_from_this<Alert> {
public:
    static std::shared_ptr<Alert> make();
    Alert() = default;
    ~Alert() override;

    std::string messageText;
    std::string informativeText;
    AlertStyle alertStyle = AlertStyle::warning;
    // Shown between the texts and the buttons at its frame's size.
    std::shared_ptr<View> accessoryView;

    // Adds a push button with the title; its answer is 1000 plus its place.
    std::shared_ptr<Button> addButton(const std::string& title);
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    // The alert's window, made and laid out on first use; none without a display.
    // Showing the alert lays it out again for the current texts, buttons and accessory.
    std::shared_ptr<Window> window();
    void layout();

    // Shows the alert app-modally and returns the answer of the button that ended it.
    long runModal();
    // Shows the alert as a sheet on the window; the handler gets the answer. Without a
    // window (or without a display for the alert) it runs app-modally instead, and the
    // handler gets that answer.
    void beginSheetModal(const std::shared_ptr<Window>& window, std::function<void(long response)> handler = {});

    // The icon theme's name of the style's icon.
    std::string iconName() const;

    // The alert ends with the answer, as its button would end it.
    void finish(long response);

    bool windowShouldClose(Window& window) override;

private:
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Button> defaultButton_;
    std::shared_ptr<Window> window_;
};

}  // namespace ns
