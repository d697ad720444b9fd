/*
 * Turns a change of appearance into a script call on the page, made before the base class handles
 * the change. The update returns early until the constructor body has run and while a page is
 * loading; a change skipped that way is not stored for later.
 */
#include "ZarpySaver/classes/AppearanceSensitiveWKWebView.h"

#include "QuillmarkMacOS/AppKit/NSApplication+Quillmark.h"

#include <cstdio>
#include <iostream>

namespace saver {

AppearanceSensitiveWKWebView::AppearanceSensitiveWKWebView(cg::Rect frame, wk::WebViewConfiguration configuration)
    : wk::WebView(frame, std::move(configuration)) {
    didInitialize = true;
}

void AppearanceSensitiveWKWebView::viewDidChangeEffectiveAppearance() {
    updateContentForEffectiveAppearance();
    wk::WebView::viewDidChangeEffectiveAppearance();
}

void AppearanceSensitiveWKWebView::updateContentForEffectiveAppearance() {
    if (!didInitialize || isLoading()) return;
    const std::string function = qmmac::isDarkMode(ns::Application::shared()) ? "switchToDarkMode" : "switchToLightMode";
    // In JavaScript typeof gives "undefined" for an undeclared name instead of throwing, so a page
    // without the function reports no error.
    evaluateJavaScript("if (typeof(" + function + ") == 'function') { " + function + "(); }",
                       [](std::optional<std::string> result, std::optional<std::string> error) {
                           if (result) std::cout << "Javascript Result = " << *result << std::endl;
                           if (error) std::cout << "📮📮📮 Javascript error: " << *error << std::endl;
                       });
}

}  // namespace saver
