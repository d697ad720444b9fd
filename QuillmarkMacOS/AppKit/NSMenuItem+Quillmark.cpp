/*
 * Creates menu items and changes single properties of them, with setters that pass the item
 * through so that calls can be nested. The item with a dictionary is built through its own
 * factory, which its copy operation uses too.
 */
#include "QuillmarkMacOS/AppKit/NSMenuItem+Quillmark.h"

namespace qmmac {

std::shared_ptr<ns::MenuItem> makeMenuItem(const std::shared_ptr<ns::Menu>& submenu) {
    // Without a submenu the item gets an empty title.
    auto item = ns::MenuItem::make(submenu ? submenu->title() : std::string());
    item->setSubmenu(submenu);
    return item;
}

std::shared_ptr<ns::MenuItem> makeMenuItem(std::string title, ns::MenuItem::Action action) {
    return ns::MenuItem::make(std::move(title), std::move(action), "");
}

// Returns the caller's own reference, not a new pointer. When the argument is a temporary, store
// the result in a shared_ptr by value, since a reference to it would dangle after the statement.
const std::shared_ptr<ns::MenuItem>& qmSetTag(const std::shared_ptr<ns::MenuItem>& item, std::int64_t tag) {
    item->tag = tag;
    return item;
}

const std::shared_ptr<ns::MenuItem>& qmSetTarget(const std::shared_ptr<ns::MenuItem>& item,
                                                 const std::shared_ptr<ns::Responder>& target) {
    item->setTarget(target);
    return item;
}

const std::shared_ptr<ns::MenuItem>& qmSetAlternate(const std::shared_ptr<ns::MenuItem>& item, bool alternate) {
    item->isAlternate = alternate;
    return item;
}

const std::shared_ptr<ns::MenuItem>& qmSetKeyEquivalentModifierMask(const std::shared_ptr<ns::MenuItem>& item,
                                                                    std::uint64_t mask) {
    item->keyEquivalentModifierMask = mask;
    return item;
}

void setCheckmark(ns::MenuItem& item, bool on) {
    const auto wanted = on ? ns::ControlStateValue::on : ns::ControlStateValue::off;
    // An item already in the wanted state is not written to.
    if (item.state != wanted) item.state = wanted;
}

std::shared_ptr<NSMenuItemWithUserInfo> NSMenuItemWithUserInfo::make(std::string title, std::optional<Action> action,
                                                                     std::string keyEquivalent) {
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<NSMenuItemWithUserInfo>(
        new NSMenuItemWithUserInfo(std::move(title), std::move(action), std::move(keyEquivalent)));
}

std::shared_ptr<ns::MenuItem> NSMenuItemWithUserInfo::copy() const {
    auto item = make(title(), action, keyEquivalent);
    item->copyProperties(*this);
    // The dictionary is copied by value; later changes to one item's entries do not show in the
    // other.
    item->userInfo = userInfo;
    return item;
}

}  // namespace qmmac
