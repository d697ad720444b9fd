/*
 * Prints a responder and then its successors by following nextResponder until there is none.
 */
#include "NSResponder+Quillmark.h"

#include "appkit/View.h"
#include "appkit/Window.h"

#include <fmt/format.h>

#include <cstdio>

namespace qmmac {

namespace {

// Picks the description by the object's run-time type; a responder that is neither view nor window
// is identified by its address.
std::string describe(const ns::Responder& r) {
    if (auto* v = dynamic_cast<const ns::View*>(&r)) return v->description();
    if (auto* w = dynamic_cast<const ns::Window*>(&r)) return w->description();
    return fmt::format("<ns::Responder: {}>", static_cast<const void*>(&r));
}

}  // namespace

void qmPrintAll(const ns::Responder& responder) {
    std::fputs(("chain NSResponder " + describe(responder) + ")\n").c_str(), stdout);
    for (auto next = responder.nextResponder(); next; next = next->nextResponder())
        std::fputs(("chain NSResponder " + describe(*next) + ")\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace qmmac
