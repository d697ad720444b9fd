// Stand-in for AppKit's NSResponder, just far enough for key events: a key that a
// responder does not handle goes to its next responder (a view's superview, then its
// window); at the end of the chain noResponderFor(event) beeps for a key down, as
// AppKit does, unless the window was given a handler for unhandled keys.
// A left mouse down and a flags change go the same way and are dropped at the end of
// the chain; mouse entered and exited are sent to a tracking area's owner only.
// Not covered: other mouse and action messages, the undo manager, error presentation.
#pragma once

#include "appkit/Event.h"

#include <memory>
#include <string>

namespace ns {

class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;
    Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }
    // "<ns::Responder: 0x…>"; views and windows say more.
    virtual std::string description() const;
    virtual bool acceptsFirstResponder() const { return false; }

    // The base versions pass the event on to the next responder.
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    virtual void mouseDown(const Event& event);
    virtual void flagsChanged(const Event& event);
    // Empty: the owner of a tracking area takes these itself.
    virtual void mouseEntered(const Event&) {}
    virtual void mouseExited(const Event&) {}

    // Called when no responder of the chain took the event.
    virtual void noResponderFor(const Event& event);
};

}  // namespace ns
