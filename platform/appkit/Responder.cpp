/*
 * Each default handler calls the same handler on nextResponder(), until an override keeps the
 * event or the chain ends. For keys, the last responder then calls its own noResponderFor, so an
 * override there sees them; a key up makes no sound.
 */
#include "appkit/Responder.h"

#include "appkit/Sound.h"

#include <fmt/format.h>

namespace ns {

std::string Responder::description() const {
    return fmt::format("<ns::Responder: {}>", static_cast<const void*>(this));
}

void Responder::keyDown(const Event& event) {
    if (auto next = nextResponder()) next->keyDown(event);
    else noResponderFor(event);
}

void Responder::keyUp(const Event& event) {
    if (auto next = nextResponder()) next->keyUp(event);
    else noResponderFor(event);
}

void Responder::mouseDown(const Event& event) {
    if (auto next = nextResponder()) next->mouseDown(event);
}

void Responder::flagsChanged(const Event& event) {
    if (auto next = nextResponder()) next->flagsChanged(event);
}

void Responder::noResponderFor(const Event& event) {
    if (event.type() == EventType::keyDown) beep();
}

}  // namespace ns
