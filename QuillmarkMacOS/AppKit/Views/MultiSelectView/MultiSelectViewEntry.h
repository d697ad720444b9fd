// One row of the multi-select list: the code it stands for, its tick, its title and
// whether it can be clicked.
#pragma once

#include "coregraphics/appkit/AttributedString.h"

#include <string>

namespace qmmac {

class MultiSelectViewEntry {
public:
    MultiSelectViewEntry(std::string code, bool selected, ns::AttributedString title, bool disabled)
        : code_(std::move(code)), selected_(selected), title_(std::move(title)), disabled_(disabled) {}

    const std::string& code() const { return code_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    const ns::AttributedString& title() const { return title_; }
    bool disabled() const { return disabled_; }

    // The title and the disabled flag are left out on purpose: the text names the row.
    std::string description() const {
        return "MultiSelectViewEntry(" + code_ + ", " + (selected_ ? "true" : "false") + ")";
    }

private:
    std::string code_;
    bool selected_;
    ns::AttributedString title_;
    bool disabled_;
};

}  // namespace qmmac
