// DescDescribing: a type that derives from it gets desc(), its text form (its description
// when it has one).
#pragma once

#include <string>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

template <typename Self>
struct DescDescribing {
    std::string desc() const { return textForm(static_cast<const Self&>(*this)); }
};

}  // namespace qm
