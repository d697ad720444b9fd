/*
 * Writes type names with dots and keeps objects alive in a registry until their token is released.
 */
#include "QuillmarkAll/os/MiscPlain.h"

#include "foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace qm::detail {

std::string qualifiedTypeName(const std::type_info& type) {
    const std::string name = ns::demangled(type);
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Both colons become one dot, so "a::b" gives "a.b"; a lone colon is copied unchanged.
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace qm::detail

namespace qm {

const std::shared_ptr<RetainContainer>& RetainContainer::si() {
    static const std::shared_ptr<RetainContainer> shared = make();
    return shared;
}

ns::UUID RetainContainer::registerObject(std::shared_ptr<void> object) {
    ns::UUID token;
    registry[token] = std::move(object);
    return token;
}

std::shared_ptr<RetainContainer::Disposable> RetainContainer::register2(std::shared_ptr<void> object) {
    const ns::UUID token = registerObject(std::move(object));
    // The block keeps the container alive but holds only the token, not the object, so releasing
    // the entry drops the registry's hold on it.
    return std::make_shared<Disposable>([self = shared_from_this(), token] { self->release(token); });
}

void RetainContainer::release(const ns::UUID& token) { registry.erase(token); }

}  // namespace qm
