// Names of the ASCII characters that cannot be seen: the controls, the space and DEL.
#pragma once

#include <string>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

class AsciiCode {
public:
    AsciiCode(Int code, std::string name, std::string description)
        : int_(code), name_(std::move(name)), description_(std::move(description)) {}
    Int code() const { return int_; }
    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }

    // 0 to 31, 32 ("SPA") and 127, in that order.
    static const std::vector<AsciiCode>& nonVisibles();

private:
    Int int_;
    std::string name_;
    std::string description_;
};

}  // namespace qm
