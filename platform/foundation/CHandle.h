// Move-only owners for the handles of C libraries, one deleter template for all of them.
#pragma once

#include <memory>

namespace ns {

template <auto destroy>
struct CDeleter {
    void operator()(auto* p) const noexcept { destroy(p); }
};
template <typename T, auto destroy>
using CHandle = std::unique_ptr<T, CDeleter<destroy>>;

}  // namespace ns
