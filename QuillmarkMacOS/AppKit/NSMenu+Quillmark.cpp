/*
 * Searches a menu tree, appends items to menus and prints menus for developers. The search walks
 * submenus recursively and hands back the matching item's own menu with the index in it, from
 * which the item itself is then fetched. The adding functions build an item, append it and return
 * the same shared item, so a caller can go on setting it up. The printers recurse with a depth
 * that starts at 1; it sets the indentation and marks the outermost call, which alone prints
 * certain lines. Source text for a submenu comes out before the parent's line that uses it.
 */
#include "QuillmarkMacOS/AppKit/NSMenu+Quillmark.h"

#include "QuillmarkMacOS/AppKit/NSMenuItem+Quillmark.h"

#include "text/Characters.h"
#include "text/Utf8.h"

#include <fmt/format.h>

#include <cstdio>

namespace qmmac {

namespace {

// Writes by length, so a zero byte inside a title does not cut the line short.
void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// The selector without its last character: "save:" is the method "save".
std::string actionName(const ns::MenuItem& item) {
    if (!item.action || item.action->selector.empty()) return {};
    return item.action->selector.substr(0, item.action->selector.size() - 1);
}

// Maps each character outside the allowed set to one underscore, however many bytes it has: "Save
// As…" gives "menu_Save_As_".
std::string variableName(const std::string& title) {
    static constexpr std::string_view allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    std::string name = "menu_";
    for (std::string_view character : text::characterViews(title))
        name += character.size() == 1 && allowed.find(character[0]) != std::string_view::npos ? character
                                                                                               : std::string_view("_");
    return name;
}

// A string literal's contents: backslash, quote and control characters escaped.
std::string literal(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // nextScalar moves the position forward, which is what ends the loop.
        const text::Scalar scalar = text::nextScalar(text, at);
        switch (scalar) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case 0: out += "\\0"; break;
            default:
                if (scalar < 0x20 || scalar == 0x7F) out += fmt::format("\\u{{{:x}}}", std::uint32_t(scalar));
                else text::appendScalar(out, scalar);
        }
    }
    return out;
}

// Expects names as actionName returns them, with the last character already cut off; a full
// selector with its colon would not match.
bool skippedByTheSourceText(const std::string& name) {
    return name == "orderFrontCharacterPalette" || name == "startDictation" || name == "makeKeyAndOrderFront";
}

}  // namespace

// A null menu counts as no match. The index in the result holds only as long as that menu's items
// do not change.
std::optional<std::pair<std::shared_ptr<ns::Menu>, std::int64_t>> firstMatch(const std::shared_ptr<ns::Menu>& menu,
                                                                              std::string_view selector,
                                                                              const std::shared_ptr<ns::Responder>& target) {
    if (!menu) return std::nullopt;
    for (std::int64_t i = 0; i < menu->numberOfItems(); ++i) {
        const auto& item = menu->items()[std::size_t(i)];
        if (item->hasSubmenu()) {
            // A match found below already carries the inner menu, so it is passed up unchanged. A
            // submenu without a match does not end the search; the next sibling follows.
            if (auto found = firstMatch(item->submenu(), selector, target)) return found;
            continue;
        }
        if (!item->action || item->action->selector != selector) continue;
        const auto itemTarget = item->target();
        // An item with a different target of its own is passed over, and the search goes on to
        // later items with the same selector.
        if (!target || !itemTarget || itemTarget == target) return std::pair(menu, i);
    }
    return std::nullopt;
}

std::shared_ptr<ns::MenuItem> firstMatchingMenuItem(const std::shared_ptr<ns::Menu>& menu, std::string_view selector,
                                                    const std::shared_ptr<ns::Responder>& target) {
    const auto found = firstMatch(menu, selector, target);
    // The index counts within the returned menu, which may be a submenu, so it must not be applied
    // to the menu the search began with.
    return found ? found->first->item(found->second) : nullptr;
}

std::shared_ptr<ns::MenuItem> addSeparatorItem(ns::Menu& menu) {
    auto item = ns::MenuItem::separatorItem();
    menu.addItem(item);
    return item;
}

// The item starts without a key equivalent; the returned pointer is the one to set it on.
std::shared_ptr<ns::MenuItem> addItem(ns::Menu& menu, std::string title, ns::MenuItem::Action action) {
    auto item = makeMenuItem(std::move(title), std::move(action));
    menu.addItem(item);
    return item;
}

// The new item takes its title from the submenu.
std::shared_ptr<ns::MenuItem> addSubMenuItem(ns::Menu& menu, const std::shared_ptr<ns::Menu>& submenu) {
    auto item = makeMenuItem(submenu);
    menu.addItem(item);
    return item;
}

void addItems(ns::Menu& menu, const std::vector<std::shared_ptr<ns::MenuItem>>& items) {
    for (const auto& item : items) menu.addItem(item);
}

void debug_PrintMenu(const ns::Menu& menu, int depth) {
    // The lower bound of 0 matters: a negative depth cast to an unsigned size would ask for a huge
    // string. Depth 2 gives "##", and the closing line is then "##^^".
    const std::string prefix(std::size_t(std::max(depth, 0)), '#');
    printLine(fmt::format("{}ItemArray with = {} elements:", prefix, menu.numberOfItems()));
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem()) {
            printLine(prefix + std::string(32, '-'));
        } else if (item->hasSubmenu()) {
            printLine(fmt::format("{} \"{}\"", prefix, item->title()));
            debug_PrintMenu(*item->submenu(), depth + 1);
            // Only the outermost level puts a blank line after a submenu, which sets the top menus
            // apart.
            if (depth == 1) printLine("");
        } else {
            std::string line = fmt::format("{} \"{}\" {}", prefix, item->title(),
                                           item->action ? "Optional(" + item->action->selector + ")" : "nil");
            if (auto target = item->target()) line += " of target " + target->description();
            printLine(line);
        }
    }
    printLine(prefix + std::string(std::size_t(std::max(depth, 0)), '^'));
    std::fflush(stdout);
}

// Prints a closure that builds the menu and is called on the spot, so the variable holds the
// finished menu. The name is returned because the calling level needs it to add this menu to its
// own.
std::string debug_printCreateMenuCode(const ns::Menu& menu, int depth) {
    const std::string indent(std::size_t(std::max(depth, 0)), '\t');
    const std::string name = variableName(menu.title());
    printLine(indent + "let " + name + ":NSMenu = {");
    printLine(indent + "\tlet m = NSMenu(title:\"" + literal(menu.title()) + "\")");
    constexpr std::uint64_t four = ns::ModifierFlags::command | ns::ModifierFlags::option |
                                   ns::ModifierFlags::control | ns::ModifierFlags::shift;
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem()) {
            printLine(indent + "\tm.addSeparatorItem()");
            continue;
        }
        if (item->hasSubmenu()) {
            // The recursive call prints the submenu's whole declaration inside this menu's
            // closure, so its variable exists before the next line refers to it. One more level of
            // depth lines it up with this closure's body.
            const std::string sub = debug_printCreateMenuCode(*item->submenu(), depth + 1);
            printLine(indent + "\tm.addSubMenuItem(" + sub + ")");
            if (depth == 1) printLine("");
            continue;
        }
        const std::string action = actionName(*item);
        // Tested before anything of the line is printed, so such an item leaves no trace in the
        // text.
        if (skippedByTheSourceText(action)) continue;
        std::string line = indent + "\tm.addItem(withTitle:\"" + literal(item->title()) + "\", action: " +
                           (item->action ? "#selector(MenuActionsClass." + action + ")" : std::string("nil")) +
                           ", keyEquivalent: \"" + literal(item->keyEquivalent) + "\")!";
        // Only the four standard modifiers decide whether a mask call is needed, so other bits
        // alone add none. Plain command and no modifier print no call either; for the rest the
        // printed number is the full mask, not the reduced one.
        const std::uint64_t modifiers = item->keyEquivalentModifierMask & four;
        if (modifiers != 0 && modifiers != ns::ModifierFlags::command)
            line += fmt::format(
                ".qmSetKeyEquivalentModifierMask(Int((NSEventModifierFlags(rawValue: {}) as NSEvent.ModifierFlags).rawValue))",
                item->keyEquivalentModifierMask);
        // The text cannot name a target object: report it and go on with the next item.
        if (auto target = item->target()) {
            printLine(line);
            printLine("target is " + target->description() + ", mi = " + item->description());
            printLine("Target for " + item->title() + " is not NSApp and not a NSWindow");
            continue;
        }
        // Reached only by items without a target. A tag of 0 and a false alternate flag print
        // nothing.
        if (item->tag != 0) line += fmt::format(".qmSetTag({})", item->tag);
        if (item->isAlternate) line += ".qmSetAlternate(true)";
        printLine(line);
    }
    printLine(indent + "\treturn m");
    printLine(indent + "}()");
    std::fflush(stdout);
    return name;
}

// Collects the methods of the whole tree into one class: only the call at depth 1 prints the
// opening and closing lines, and nested calls add methods between them. Started at another depth,
// it prints bare methods.
void debug_printCreateMenuCode_MenuActionClass(const ns::Menu& menu, int depth) {
    if (depth == 1) printLine("private class MenuActionsClass {");
    for (const auto& item : menu.items()) {
        if (item->isSeparatorItem()) continue;
        if (item->hasSubmenu()) {
            // An item with a submenu contributes its submenu's actions, not its own.
            debug_printCreateMenuCode_MenuActionClass(*item->submenu(), depth + 1);
            continue;
        }
        if (item->action) printLine("\t@objc private func " + actionName(*item) + "(sender:NSMenuItem) {}");
    }
    if (depth == 1) printLine("}");
    std::fflush(stdout);
}

}  // namespace qmmac
