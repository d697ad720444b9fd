#include "coregraphics/appkit/AttributedString.h"

namespace ns {

AttributedString::AttributedString(std::string text, StringAttributes attributes) {
    if (!text.empty()) runs_.push_back(Run{std::move(text), std::move(attributes)});
}

std::string AttributedString::string() const {
    std::string out;
    for (const auto& run : runs_) out += run.text;
    return out;
}

bool AttributedString::empty() const {
    return runs_.empty();
}

void AttributedString::append(const AttributedString& other) {
    runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
}

}  // namespace ns
