// A web view that tells its page of light and dark: on every appearance change, while
// no page is loading, it calls the page's switchToDarkMode or switchToLightMode, if the
// page defines it.
#pragma once

#include "webkit/WebView.h"

namespace saver {

class AppearanceSensitiveWKWebView : public wk::WebView {
public:
    AppearanceSensitiveWKWebView(cg::Rect frame, wk::WebViewConfiguration configuration);

    bool didInitialize = false;
    virtual void updateContentForEffectiveAppearance();
    void viewDidChangeEffectiveAppearance() override;
};

}  // namespace saver
