// A green panel with a white message in its middle, for places with nothing to show.
// Laid out with Auto Layout (it does not translate its autoresizing mask).
#pragma once

#include "appkit/TextField.h"
#include "appkit/View.h"

#include <memory>
#include <optional>
#include <string>

namespace qmmac {

class EmptyStateView : public ns::View {
public:
    static std::shared_ptr<EmptyStateView> make(const std::string& text);

    const std::optional<std::string>& labelText() const { return labelText_; }
    // An absent text keeps what the label shows.
    void setLabelText(std::optional<std::string> text);
    void uidateText();

    const std::shared_ptr<ns::TextField>& textLabel() const { return textLabel_; }

    // Only make() builds one: the label joins the view after it is shared.
    explicit EmptyStateView(std::string text);

private:
    std::optional<std::string> labelText_;
    std::shared_ptr<ns::TextField> textLabel_;
};

}  // namespace qmmac
