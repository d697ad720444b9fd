// Menu items built in one expression (chaining setters), a check-mark switch, and two
// items that carry data: one a text dictionary, one a value of any type.
#pragma once

#include "appkit/Menu.h"

#include "foundation/Fatal.h"

#include <map>
#include <memory>
#include <string>

namespace qmmac {

// NSMenuItem(submenu:): a plain item with the menu as its submenu, titled as the menu.
std::shared_ptr<ns::MenuItem> makeMenuItem(const std::shared_ptr<ns::Menu>& submenu);
// NSMenuItem(title:action:) with an empty key equivalent.
std::shared_ptr<ns::MenuItem> makeMenuItem(std::string title, ns::MenuItem::Action action);

// The setters return the item, so that calls chain.
const std::shared_ptr<ns::MenuItem>& qmSetTag(const std::shared_ptr<ns::MenuItem>& item, std::int64_t tag);
const std::shared_ptr<ns::MenuItem>& qmSetTarget(const std::shared_ptr<ns::MenuItem>& item,
                                                 const std::shared_ptr<ns::Responder>& target);
const std::shared_ptr<ns::MenuItem>& qmSetAlternate(const std::shared_ptr<ns::MenuItem>& item, bool alternate);
const std::shared_ptr<ns::MenuItem>& qmSetKeyEquivalentModifierMask(const std::shared_ptr<ns::MenuItem>& item,
                                                                    std::uint64_t mask);
// True sets the state on, false off; a mixed state becomes either.
void setCheckmark(ns::MenuItem& item, bool on);

// Copies keep the title, action, target, alternate flag, indentation, key equivalent,
// enabled flag, tag and attributed title; the rest is a new item's.
class NSMenuItemWithUserInfo : public ns::MenuItem {
public:
    static std::shared_ptr<NSMenuItemWithUserInfo> make(std::string title, std::optional<Action> action = std::nullopt,
                                                        std::string keyEquivalent = {});
    std::map<std::string, std::string> userInfo;
    std::shared_ptr<ns::MenuItem> copy() const override;

private:
    using MenuItem::MenuItem;
};

template <typename T>
class NSMenuItem_Generic : public ns::MenuItem {
public:
    static std::shared_ptr<NSMenuItem_Generic> make(std::string title, Action action, std::string keyEquivalent,
                                                    T genericValue) {
        return std::shared_ptr<NSMenuItem_Generic>(
            new NSMenuItem_Generic(std::move(title), std::move(action), std::move(keyEquivalent), std::move(genericValue)));
    }
    T genericValue;

    // A copy needs the action: one cleared after construction stops the process.
    std::shared_ptr<ns::MenuItem> copy() const override {
        if (!action) qm::fatal("NSMenuItem_Generic copied without an action");
        auto item = make(title(), *action, keyEquivalent, genericValue);
        item->copyProperties(*this);
        return item;
    }

private:
    NSMenuItem_Generic(std::string title, Action action, std::string keyEquivalent, T value)
        : MenuItem(std::move(title), std::move(action), std::move(keyEquivalent)), genericValue(std::move(value)) {}
};

}  // namespace qmmac
