// Searching a menu tree by action and target, short ways to add items, and three
// developer printers: the indented tree, source text that rebuilds the menu with these
// operations, and the empty action methods that text needs.
#pragma once

#include "appkit/Menu.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qmmac {

// Depth first in item order; an item with a submenu is searched, never matched itself.
// Matches the selector, and the target by identity unless none is asked for or the item
// has none. The pair is the matching item's own menu and its index there.
std::optional<std::pair<std::shared_ptr<ns::Menu>, std::int64_t>> firstMatch(
    const std::shared_ptr<ns::Menu>& menu, std::string_view selector,
    const std::shared_ptr<ns::Responder>& target = nullptr);
std::shared_ptr<ns::MenuItem> firstMatchingMenuItem(const std::shared_ptr<ns::Menu>& menu, std::string_view selector,
                                                    const std::shared_ptr<ns::Responder>& target = nullptr);

std::shared_ptr<ns::MenuItem> addSeparatorItem(ns::Menu& menu);
std::shared_ptr<ns::MenuItem> addItem(ns::Menu& menu, std::string title, ns::MenuItem::Action action);
std::shared_ptr<ns::MenuItem> addSubMenuItem(ns::Menu& menu, const std::shared_ptr<ns::Menu>& submenu);
void addItems(ns::Menu& menu, const std::vector<std::shared_ptr<ns::MenuItem>>& items);

// The printers write to standard output. Titles and key equivalents in the source text
// are escaped, so that a quote or backslash in a title still prints valid source.
void debug_PrintMenu(const ns::Menu& menu, int depth = 1);
// Returns the variable name that the text gives this menu.
std::string debug_printCreateMenuCode(const ns::Menu& menu, int depth = 1);
void debug_printCreateMenuCode_MenuActionClass(const ns::Menu& menu, int depth = 1);

}  // namespace qmmac
