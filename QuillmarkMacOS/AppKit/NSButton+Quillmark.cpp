#include "QuillmarkMacOS/AppKit/NSButton+Quillmark.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

namespace qmmac {

std::shared_ptr<ns::Button> roundedPushButton(const std::string& title, const std::string& keyEquivalent) {
    auto button = qm::disableAutoresizingMasks(ns::Button::make(title));
    button->bezelStyle = 1;  // rounded
    button->setButtonType(ns::ButtonType::momentaryPushIn);
    button->setKeyEquivalent(keyEquivalent);
    return button;
}

}  // namespace qmmac
