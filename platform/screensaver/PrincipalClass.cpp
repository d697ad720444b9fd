/*
 * Keeps one process-wide map from class names to view factories behind a mutex; a lookup returns a
 * copy, so the factory is called without the lock held.
 */
#include "screensaver/PrincipalClass.h"

#include <map>
#include <mutex>

namespace ss {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, PrincipalClassFactory> factories;
};

Registry& registry() {
    // Built on first use, so registering works even from another file's static initialisers.
    static Registry r;
    return r;
}

}  // namespace

void registerPrincipalClass(const std::string& name, PrincipalClassFactory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.factories[name] = std::move(factory);
}

PrincipalClassFactory principalClass(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.factories.find(name);
    return it == r.factories.end() ? PrincipalClassFactory{} : it->second;
}

}  // namespace ss
