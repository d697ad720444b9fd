/*
 * Checks searching menus by action, changing and copying menu items, and the two debug printers
 * for a menu: an indented dump and Swift source text. Most tests start from a fresh Tree, a small
 * nested menu, so one test can change items without touching another. Printed output is captured
 * as lines and compared whole, which fixes the order of the walk as well as the wording. The walk
 * goes into a submenu where it meets it, before the items that follow.
 */
#include "QuillmarkMacOS/AppKit/NSMenu+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSMenuItem+Quillmark.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace F = ns::ModifierFlags;
using ns::Menu;
using ns::MenuItem;

// Only the selector name matters to these tests, so the handler is empty.
MenuItem::Action act(const std::string& selector) { return {selector, [](const std::shared_ptr<MenuItem>&) {}}; }

// File ▸ (New, Open Recent… ▸ (Clear), ———, Save), Quit.
struct Tree {
    std::shared_ptr<Menu> main = Menu::make("Main");
    std::shared_ptr<Menu> file = Menu::make("File");
    std::shared_ptr<Menu> recent = Menu::make("Open Recent\u2026");
    // Kept apart from the menus so that tests can compare the found item with it or give it a
    // target.
    std::shared_ptr<MenuItem> save;
    Tree() {
        // Items appear in the order they are added, and the expected texts below depend on that
        // order.
        qmmac::addItem(*file, "New", act("newDocument:"))->keyEquivalent = "n";
        qmmac::addItem(*recent, "Clear Menu", act("clearRecentDocuments:"));
        qmmac::addSubMenuItem(*file, recent);
        qmmac::addSeparatorItem(*file);
        save = qmmac::addItem(*file, "Save", act("saveDocument:"));
        save->keyEquivalent = "s";
        qmmac::addSubMenuItem(*main, file);
        qmmac::addItem(*main, "Quit", act("terminate:"))->keyEquivalent = "q";
    }
};

TEST(MenuTest, theSearchAnswersTheMenuThatHoldsTheItemAndFollowsTheTargetRules) {
    Tree tree;
    const auto found = qmmac::firstMatch(tree.main, "clearRecentDocuments:");
    ASSERT_TRUE(found);
    // The match is a pair of the menu that directly holds the item and the index in that menu, not
    // a position in the main menu. The selector lies two levels down.
    EXPECT_EQ(found->first, tree.recent);
    EXPECT_EQ(found->second, 0);
    EXPECT_EQ(qmmac::firstMatchingMenuItem(tree.main, "saveDocument:"), tree.save);
    EXPECT_FALSE(qmmac::firstMatch(tree.main, "nothing:"));

    // Another target is passed over; an item without a target matches any.
    auto asked = std::make_shared<ns::Responder>();
    auto other = std::make_shared<ns::Responder>();
    auto first = qmmac::addItem(*tree.main, "Twice", act("twice:"));
    qmmac::qmSetTarget(first, other);
    auto second = qmmac::addItem(*tree.main, "Twice", act("twice:"));
    // The first item belongs to another target and is skipped, while the second has no target and
    // so matches.
    EXPECT_EQ(qmmac::firstMatchingMenuItem(tree.main, "twice:", asked), second);
    EXPECT_EQ(qmmac::firstMatchingMenuItem(tree.main, "twice:", other), first);
    // When no target is asked for, targets are ignored and the first item with the selector wins.
    EXPECT_EQ(qmmac::firstMatchingMenuItem(tree.main, "twice:"), first);
}

TEST(MenuTest, settersChainAndTheCheckmarkSettlesAMixedState) {
    auto item = qmmac::makeMenuItem("Bold", act("bold:"));
    // Each setter returns the item it was given, so calls can be nested and the result is the same
    // pointer.
    EXPECT_EQ(qmmac::qmSetAlternate(qmmac::qmSetTag(item, 7), true), item);
    EXPECT_EQ(item->tag, 7);
    EXPECT_TRUE(item->isAlternate);
    // Starts from mixed both times, so that on and off are each reached by a real change.
    item->state = ns::ControlStateValue::mixed;
    qmmac::setCheckmark(*item, true);
    EXPECT_EQ(item->state, ns::ControlStateValue::on);
    item->state = ns::ControlStateValue::mixed;
    qmmac::setCheckmark(*item, false);
    EXPECT_EQ(item->state, ns::ControlStateValue::off);
}

TEST(MenuTest, copiesOfTheDataItemsKeepTheirListAndHaveTheDefaultMask) {
    auto target = std::make_shared<ns::Responder>();
    auto info = qmmac::NSMenuItemWithUserInfo::make("Save", act("save:"), "s");
    // Shift is added so that the copy's mask differs from the original, which shows that the mask
    // falls back to plain Command.
    info->keyEquivalentModifierMask = F::command | F::shift;
    info->userInfo["file"] = "a.txt";
    info->tag = 4;
    info->state = ns::ControlStateValue::on;
    info->setTarget(target);
    // The cast succeeds only if the copy is of the derived class. A plain menu item would have
    // lost the user info.
    const auto copy = std::dynamic_pointer_cast<qmmac::NSMenuItemWithUserInfo>(info->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->keyEquivalent, "s");
    EXPECT_EQ(copy->keyEquivalentModifierMask, F::command);
    // State and mask go back to their defaults, while key, tag, target and user info carry over.
    EXPECT_EQ(copy->state, ns::ControlStateValue::off);
    EXPECT_EQ(copy->tag, 4);
    EXPECT_EQ(copy->target(), target);
    EXPECT_EQ(copy->userInfo, info->userInfo);

    auto generic = qmmac::NSMenuItem_Generic<std::vector<int>>::make("Pick", act("pick:"), "p", {1, 2});
    const auto genericCopy = std::dynamic_pointer_cast<qmmac::NSMenuItem_Generic<std::vector<int>>>(generic->copy());
    ASSERT_TRUE(genericCopy);
    // The typed value must survive the copy just as the user info does.
    EXPECT_EQ(genericCopy->genericValue, (std::vector<int>{1, 2}));
    EXPECT_EQ(genericCopy->action->selector, "pick:");
}

TEST(MenuTest, theTreeDumpIndentsByDepth) {
    Tree tree;
    // The second argument is the starting depth. A line has as many # signs as its depth, and the
    // line that ends a menu adds the same number of ^ signs: Open Recent at depth 3 ends with
    // ###^^^.
    const auto lines = bvtest::printedLines([&] { qmmac::debug_PrintMenu(*tree.main, 1); });
    const std::vector<std::string> expected = {
        "#ItemArray with = 2 elements:",
        "# \"File\"",
        "##ItemArray with = 4 elements:",
        "## \"New\" Optional(newDocument:)",
        "## \"Open Recent\u2026\"",
        "###ItemArray with = 1 elements:",
        "### \"Clear Menu\" Optional(clearRecentDocuments:)",
        "###^^^",
        "##" + std::string(32, '-'),
        "## \"Save\" Optional(saveDocument:)",
        "##^^",
        "",
        "# \"Quit\" Optional(terminate:)",
        "#^",
    };
    EXPECT_EQ(lines, expected);

    // At depth 0 there are no # or ^ signs, so the item line starts with a blank and the closing
    // line is empty.
    const auto flat = bvtest::printedLines([&] { qmmac::debug_PrintMenu(*tree.recent, 0); });
    EXPECT_EQ(flat, (std::vector<std::string>{"ItemArray with = 1 elements:",
                                              " \"Clear Menu\" Optional(clearRecentDocuments:)", ""}));
}

TEST(MenuTest, theSourceTextRebuildsTheMenuWithEscapedTitles) {
    Tree tree;
    // Quotes and a backslash in the title, and a quote as the key, would break the generated
    // string literals if they were not escaped.
    auto bold = qmmac::addItem(*tree.file, "Say \"Hi\" \\ now", act("sayHi:"));
    bold->keyEquivalent = "\"";
    // Command is 1048576 and Option 524288, and their sum is the 1572864 in the expected text.
    // Items with plain Command get no modifier call, and items without a tag get no tag call.
    bold->keyEquivalentModifierMask = F::command | F::option;
    qmmac::qmSetTag(bold, 3);
    // This item must leave no trace in the output: the expected lines go straight from the Say
    // item to the return.
    qmmac::addItem(*tree.file, "Emoji & Symbols", act("orderFrontCharacterPalette:"));
    std::string name;
    const auto lines = bvtest::printedLines([&] { name = qmmac::debug_printCreateMenuCode(*tree.file, 1); });
    // The code is printed, and the variable name is the return value. Characters that can't stand
    // in a name become underscores, so the blank and the ellipsis in Open Recent… give
    // menu_Open_Recent_.
    EXPECT_EQ(name, "menu_File");
    const std::vector<std::string> expected = {
        "\tlet menu_File:NSMenu = {",
        "\t\tlet m = NSMenu(title:\"File\")",
        "\t\tm.addItem(withTitle:\"New\", action: #selector(MenuActionsClass.newDocument), keyEquivalent: \"n\")!",
        "\t\tlet menu_Open_Recent_:NSMenu = {",
        "\t\t\tlet m = NSMenu(title:\"Open Recent\u2026\")",
        "\t\t\tm.addItem(withTitle:\"Clear Menu\", action: #selector(MenuActionsClass.clearRecentDocuments), "
        "keyEquivalent: \"\")!",
        "\t\t\treturn m",
        "\t\t}()",
        "\t\tm.addSubMenuItem(menu_Open_Recent_)",
        "",
        "\t\tm.addSeparatorItem()",
        "\t\tm.addItem(withTitle:\"Save\", action: #selector(MenuActionsClass.saveDocument), keyEquivalent: \"s\")!",
        // Quotes and backslashes escaped; command with option gets its modifier call.
        "\t\tm.addItem(withTitle:\"Say \\\"Hi\\\" \\\\ now\", action: #selector(MenuActionsClass.sayHi), "
        "keyEquivalent: \"\\\"\")!.qmSetKeyEquivalentModifierMask(Int((NSEventModifierFlags(rawValue: 1572864) as "
        "NSEvent.ModifierFlags).rawValue)).qmSetTag(3)",
        "\t\treturn m",
        "\t}()",
    };
    EXPECT_EQ(lines, expected);
}

TEST(MenuTest, aTargetObjectIsReportedAndTheActionMethodsAreListed) {
    Tree tree;
    auto target = std::make_shared<ns::Responder>();
    qmmac::qmSetTarget(tree.save, target);
    // Printing starts at the main menu, though the item with the target sits in the File submenu,
    // so the report has to come from the walk down.
    const auto lines = bvtest::printedLines([&] { qmmac::debug_printCreateMenuCode(*tree.main, 1); });
    const auto report = std::find(lines.begin(), lines.end(), "Target for Save is not NSApp and not a NSWindow");
    ASSERT_NE(report, lines.end());
    // The line just before the report describes the target itself. Only its start is compared,
    // because an address follows.
    EXPECT_EQ((report - 1)->rfind("target is <ns::Responder: ", 0), 0u) << *(report - 1);

    // One empty method comes out for each action, in the order of the walk and without the
    // selector's colon. Submenu items and the separator give none.
    const auto methods = bvtest::printedLines([&] { qmmac::debug_printCreateMenuCode_MenuActionClass(*tree.main, 1); });
    EXPECT_EQ(methods, (std::vector<std::string>{
                           "private class MenuActionsClass {",
                           "\t@objc private func newDocument(sender:NSMenuItem) {}",
                           "\t@objc private func clearRecentDocuments(sender:NSMenuItem) {}",
                           "\t@objc private func saveDocument(sender:NSMenuItem) {}",
                           "\t@objc private func terminate(sender:NSMenuItem) {}",
                           "}",
                       }));
}

}  // namespace
