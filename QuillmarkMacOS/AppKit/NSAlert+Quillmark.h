// Alert constructors and helpers that show alerts as sheets.
#pragma once

#include "appkit/Alert.h"
#include "appkit/TextField.h"
#include "appkit/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qmmac {

// The style only when one is given (else the alert's default, warning), the
// informative text only when given, one button per title in order.
std::shared_ptr<ns::Alert> makeAlert(const std::string& title, std::optional<ns::AlertStyle> style,
                                     std::optional<std::string> informativeText, const std::vector<std::string>& buttons);
std::shared_ptr<ns::Alert> makeAlert(const std::string& title, const std::string& informativeText);
// "Error" with the text as informative text, in the warning style.
std::shared_ptr<ns::Alert> makeErrorAlert(const std::string& errorText);

// A sheet on the window whose handler runs only when the first button (1000) ends it.
void beginSheetModalForWindowOnFirstButton(const std::shared_ptr<ns::Alert>& alert,
                                           const std::shared_ptr<ns::Window>& window,
                                           std::function<void()> completionHandler);

// The text as message, shown as a sheet on the main window. Without a main window (a
// screen saver's settings often have none) the alert runs app-modally instead, with
// the same handlers, after a log line.
void showAsSheet(const std::string& text);
// "OK" and "Cancel": 1000 calls onOK, any other answer onCancel.
void showAsSheet(const std::string& text, std::function<void()> onCancel, std::function<void()> onOK);

// Asks for one line of text in a sheet on the window (app-modally without one):
// "OK"/"Cancel" unless other titles are given, a field 300 points wide and one line
// high, pre-filled with the value. 1000 hands the field's text to onCompletion; any
// other answer calls onCancel when there is one. Returns the alert, for a caller that
// wants to look at it while it shows.
std::shared_ptr<ns::Alert> requestString(const std::shared_ptr<ns::Window>& window, std::optional<std::string> title,
                                         std::optional<std::string> informativeText,
                                         std::optional<std::string> okButtonText,
                                         std::optional<std::string> cancelButtonText,
                                         std::optional<std::string> placeholderString,
                                         std::optional<std::string> stringValue, std::function<void()> onCancel,
                                         std::function<void(const std::string&)> onCompletion);

}  // namespace qmmac
