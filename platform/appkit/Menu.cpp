#include "appkit/Menu.h"

#include <fmt/format.h>

#include <algorithm>

namespace ns {

MenuItem::MenuItem(std::string title, std::optional<Action> action, std::string keyEquivalent)
    : action(std::move(action)), keyEquivalent(std::move(keyEquivalent)), title_(std::move(title)) {}

std::shared_ptr<MenuItem> MenuItem::make(std::string title, std::optional<Action> action, std::string keyEquivalent) {
    return std::shared_ptr<MenuItem>(new MenuItem(std::move(title), std::move(action), std::move(keyEquivalent)));
}

std::shared_ptr<MenuItem> MenuItem::separatorItem() {
    auto item = make({});
    item->isSeparator_ = true;
    item->isEnabled = false;
    return item;
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
    if (submenu_) submenu_->supermenuItem_.reset();
    submenu_ = std::move(submenu);
    if (submenu_) submenu_->supermenuItem_ = weak_from_this();
}

void MenuItem::copyProperties(const MenuItem& source) {
    target_ = source.target_;
    isAlternate = source.isAlternate;
    indentationLevel = source.indentationLevel;
    keyEquivalent = source.keyEquivalent;
    isEnabled = source.isEnabled;
    tag = source.tag;
    attributedTitle = source.attributedTitle;
}

std::shared_ptr<MenuItem> MenuItem::copy() const {
    auto item = make(title_, action, keyEquivalent);
    item->copyProperties(*this);
    item->keyEquivalentModifierMask = keyEquivalentModifierMask;
    item->state = state;
    item->isSeparator_ = isSeparator_;
    if (submenu_) {
        auto menu = Menu::make(submenu_->title());
        for (const auto& child : submenu_->items()) menu->addItem(child->copy());
        item->setSubmenu(menu);
    }
    return item;
}

std::string MenuItem::description() const {
    if (isSeparator_) return fmt::format("<NSMenuItem: {}, separator>", static_cast<const void*>(this));
    return fmt::format("<NSMenuItem: {}, title=\"{}\", ke=\"{}\">", static_cast<const void*>(this), title_,
                       keyEquivalent);
}

std::shared_ptr<Menu> Menu::make(std::string title) { return std::shared_ptr<Menu>(new Menu(std::move(title))); }

void Menu::addItem(const std::shared_ptr<MenuItem>& item) { insertItem(item, numberOfItems()); }

void Menu::insertItem(const std::shared_ptr<MenuItem>& item, std::int64_t index) {
    if (!item) return;
    if (auto old = item->menu()) old->removeItem(item);
    index = std::clamp<std::int64_t>(index, 0, numberOfItems());
    items_.insert(items_.begin() + index, item);
    item->menu_ = weak_from_this();
}

void Menu::removeItem(const std::shared_ptr<MenuItem>& item) {
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    (*it)->menu_.reset();
    items_.erase(it);
}

void Menu::removeAllItems() {
    for (const auto& item : items_) item->menu_.reset();
    items_.clear();
}

std::shared_ptr<MenuItem> Menu::item(std::int64_t index) const {
    return index >= 0 && index < numberOfItems() ? items_[std::size_t(index)] : nullptr;
}

std::int64_t Menu::indexOf(const std::shared_ptr<MenuItem>& item) const {
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : std::int64_t(it - items_.begin());
}

}  // namespace ns
