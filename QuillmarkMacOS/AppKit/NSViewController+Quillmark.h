// Walking up the view-controller tree.
#pragma once

#include "appkit/ViewController.h"

#include <memory>

namespace qmmac {

// The first controller of type T among the parent, its parent and so on; never the
// controller itself.
template <typename T> std::shared_ptr<T> firstParent(const ns::ViewController& controller) {
    for (auto p = controller.parent(); p; p = p->parent())
        if (auto match = std::dynamic_pointer_cast<T>(p)) return match;
    return nullptr;
}

}  // namespace qmmac
