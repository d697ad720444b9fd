// A placeholder view controller for trying out layouts: a coloured 500 × 500 view with
// a white label in its middle, and a tag for the view (10 unless one is given).
#pragma once

#include "appkit/TextField.h"
#include "appkit/ViewController.h"
#include "coregraphics/appkit/Color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qmmac {

class QuillmarkDummyVoller : public ns::ViewController {
public:
    QuillmarkDummyVoller(ns::ColorPtr color, std::optional<std::string> text, std::optional<long> tag);
    // Prints "deinit of " and the description.
    ~QuillmarkDummyVoller() override;

    ns::ColorPtr color;
    std::optional<long> tag;
    const std::shared_ptr<ns::TextField> textLabel;

    virtual const std::optional<std::string>& labelText() const { return labelText_; }
    // An absent text keeps what the label shows.
    virtual void setLabelText(std::optional<std::string> text);
    virtual void modifyLabelText(const std::function<void(std::optional<std::string>&)>& change);
    virtual void uidateText();

    void loadView() override;

private:
    std::optional<std::string> labelText_;
};

}  // namespace qmmac
