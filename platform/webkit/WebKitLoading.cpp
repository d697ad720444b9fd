/*
 * Opens the WebKitGTK library with dlopen on first use and finds its functions by name with dlsym.
 * webKitFunction asks webKitHandle for the library, so it is open before a lookup. The exported
 * type functions take the same path through typeFunction and keep the pointer they get in a
 * static.
 */
#include "webkit/WebKitLoading.h"

#include "foundation/Fatal.h"

#include <dlfcn.h>

#include <string>

namespace wk::detail {

namespace {

// The package's library; its media, speech and JavaScript libraries come with it.
constexpr const char* webKitLibrary = "libwebkitgtk-6.0.so.4";

void* webKitHandle() {
    // The static is initialised once, even if threads arrive together. The handle is not closed,
    // so function pointers kept by callers stay valid.
    static void* const handle = [] {
        void* h = ::dlopen(webKitLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = ::dlerror();
            qm::fatal(std::string("WebKitGTK cannot be loaded (") + webKitLibrary + "): " + (why ? why : "unknown"));
        }
        return h;
    }();
    return handle;
}

}  // namespace

void* webKitFunction(const char* name) {
    void* function = ::dlsym(webKitHandle(), name);
    if (!function) qm::fatal(std::string("WebKitGTK has no function ") + name);
    return function;
}

}  // namespace wk::detail

namespace {

template <typename F>
F typeFunction(const char* name) {
    return reinterpret_cast<F>(wk::detail::webKitFunction(name));
}

}  // namespace

extern "C" {

GType webkit_web_view_get_type(void) {
    static const auto function = typeFunction<GType (*)()>("webkit_web_view_get_type");
    return function();
}

GType webkit_policy_decision_get_type(void) {
    static const auto function = typeFunction<GType (*)()>("webkit_policy_decision_get_type");
    return function();
}

GType webkit_navigation_policy_decision_get_type(void) {
    static const auto function = typeFunction<GType (*)()>("webkit_navigation_policy_decision_get_type");
    return function();
}

}  // extern "C"
