// Stand-in for AppKit's NSMenu and NSMenuItem as models: titles, actions (a selector
// name with a callable), weak targets, key equivalents with their modifier mask, tags,
// states, alternates, indentation, the enabled flag, attributed titles, submenus,
// separators and copying. Items keep their menu weakly, and a menu its items.
// Not covered: showing menus on screen, validation, key-equivalent dispatch, images.
#pragma once

#include "appkit/Event.h"
#include "appkit/Responder.h"
#include "coregraphics/appkit/AttributedString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Menu;

// NSControl.StateValue.
enum class ControlStateValue : int { mixed = -1, off = 0, on = 1 };

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    struct Action {
        std::string selector;
        std::function<void(const std::shared_ptr<MenuItem>& sender)> perform;
    };

    // NSMenuItem(title:action:keyEquivalent:).
    static std::shared_ptr<MenuItem> make(std::string title, std::optional<Action> action = std::nullopt,
                                          std::string keyEquivalent = {});
    static std::shared_ptr<MenuItem> separatorItem();
    virtual ~MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::optional<Action> action;
    std::shared_ptr<Responder> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<Responder>& target) { target_ = target; }
    std::string keyEquivalent;
    // Command by default, as a new item has it.
    std::uint64_t keyEquivalentModifierMask = ModifierFlags::command;
    std::int64_t tag = 0;
    ControlStateValue state = ControlStateValue::off;
    bool isAlternate = false;
    std::int64_t indentationLevel = 0;
    bool isEnabled = true;
    std::optional<AttributedString> attributedTitle;

    const std::shared_ptr<Menu>& submenu() const { return submenu_; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    bool hasSubmenu() const { return submenu_ != nullptr; }
    bool isSeparatorItem() const { return isSeparator_; }
    std::shared_ptr<Menu> menu() const { return menu_.lock(); }

    // NSCopying: every property (the submenu copied too) in a new item outside any menu.
    virtual std::shared_ptr<MenuItem> copy() const;
    // "<NSMenuItem: 0x…, title="…", ke="…">".
    std::string description() const;

protected:
    MenuItem(std::string title, std::optional<Action> action, std::string keyEquivalent);
    // The properties that every copy takes over from its source.
    void copyProperties(const MenuItem& source);

private:
    friend class Menu;
    std::string title_;
    std::weak_ptr<Responder> target_;
    std::shared_ptr<Menu> submenu_;
    std::weak_ptr<Menu> menu_;
    bool isSeparator_ = false;
};

class Menu : public std::enable_shared_from_this<Menu> {
public:
    static std::shared_ptr<Menu> make(std::string title = {});
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return items_; }
    std::int64_t numberOfItems() const { return std::int64_t(items_.size()); }
    // An item belongs to one menu: adding it elsewhere first takes it out there.
    void addItem(const std::shared_ptr<MenuItem>& item);
    void insertItem(const std::shared_ptr<MenuItem>& item, std::int64_t index);
    void removeItem(const std::shared_ptr<MenuItem>& item);
    void removeAllItems();
    std::shared_ptr<MenuItem> item(std::int64_t index) const;
    std::int64_t indexOf(const std::shared_ptr<MenuItem>& item) const;
    // The item whose submenu this menu is.
    std::shared_ptr<MenuItem> supermenuItem() const { return supermenuItem_.lock(); }

private:
    explicit Menu(std::string title) : title_(std::move(title)) {}
    friend class MenuItem;
    std::string title_;
    std::vector<std::shared_ptr<MenuItem>> items_;
    std::weak_ptr<MenuItem> supermenuItem_;
};

}  // namespace ns
