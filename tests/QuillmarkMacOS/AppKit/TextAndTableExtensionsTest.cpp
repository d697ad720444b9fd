// Links in text views (named links, found addresses), the text storage's ranges and
// batches, a text view and a table in a real GTK window, and row reloads of a table.
#include "QuillmarkMacOS/AppKit/NSTableView+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSTextView+Quillmark.h"

#include "GtkTesting.h"
#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "appkit/ScrollView.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

using qmmac::NamedLink2;

// Dereferences the parse result without a check, so pass only text that ns::URL::from accepts.
ns::URL url(const char* text) { return *ns::URL::from(text); }

// (text, link or "") per run.
std::vector<std::pair<std::string, std::string>> runsOf(const ns::TextView& view) {
    // A run without a link is paired with "", so linked and plain runs can be compared in one
    // list, in text order.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& run : view.textStorage().attributedString().runs())
        out.emplace_back(run.text, run.attributes.link ? run.attributes.link->absoluteString() : "");
    return out;
}

TEST(TextViewLinksTest, namedLinksAreNamesWithLinksAndPlainSeparators) {
    auto view = ns::TextView::make({0, 0, 300, 100});
    // Text set beforehand has to vanish: the run list below starts with "Home", which shows that
    // setNamedLinks replaces the content and does not append to it.
    view->setString("old text");
    // Three links give five runs, because the separator stands between two links and not after the
    // last one.
    qmmac::setNamedLinks(*view,
                         {NamedLink2("Home", url("https://a.example")), NamedLink2("Help", url("https://b.example/help")),
                          NamedLink2("Mail", url("mailto:me@c.example"))},
                         ns::LineBreakMode::byTruncatingTail, ", ");
    EXPECT_EQ(runsOf(*view), (std::vector<std::pair<std::string, std::string>>{{"Home", "https://a.example"},
                                                                               {", ", ""},
                                                                               {"Help", "https://b.example/help"},
                                                                               {", ", ""},
                                                                               {"Mail", "mailto:me@c.example"}}));
    EXPECT_EQ(view->string(), "Home, Help, Mail");
    // A line break mode was passed, yet no run carries a paragraph style. In this respect
    // setNamedLinks differs from setStringAndHighlightLinks, which the next test covers.
    for (const auto& run : view->textStorage().attributedString().runs()) EXPECT_FALSE(run.attributes.paragraphStyle);
    // The storage must not be left inside an edit batch once the call returns.
    EXPECT_FALSE(view->textStorage().isEditing());
    // With no links there is no separator either, so the view ends up empty.
    qmmac::setNamedLinks(*view, {}, ns::LineBreakMode::byWordWrapping, ", ");
    EXPECT_EQ(view->string(), "");
}

TEST(TextViewLinksTest, foundAddressesBecomeLinksUnderOneParagraphStyle) {
    auto view = ns::TextView::make({0, 0, 300, 100});
    // The two accented letters take two bytes each in UTF-8 but one unit each in a storage range,
    // so byte offsets would put both links two places too far right.
    const std::string text = "Ünïcode first, then https://blinkvista.example/a and www.example.org.";
    qmmac::setStringAndHighlightLinks(*view, text, ns::LineBreakMode::byCharWrapping);
    EXPECT_EQ(view->string(), text);
    std::vector<std::pair<long, long>> links;
    int styled = 0;
    long styledLength = 0;
    // Spans carry location and length, which runs do not show here; both are needed to check where
    // the links lie.
    for (const auto& span : view->textStorage().attributedString().spans()) {
        if (span.attributes.link) links.emplace_back(span.location, span.length);
        if (span.attributes.paragraphStyle) {
            ++styled;
            styledLength += span.length;
            EXPECT_EQ(span.attributes.paragraphStyle->lineBreakMode, int(ns::LineBreakMode::byCharWrapping));
        }
    }
    // "Ünïcode first, then " is 20 units long, so the first link starts at 20. It is 28 long and
    // ends at 48; " and " adds 5, which puts the second at 53. Its length of 15 leaves out the
    // full stop that ends the sentence.
    EXPECT_EQ(links, (std::vector<std::pair<long, long>>{{20, 28}, {53, 15}}));
    // The style lies over every run, so over the whole text.
    EXPECT_EQ(styled, int(view->textStorage().attributedString().spans().size()));
    // The count above shows that no span lacks the style; the summed lengths show that the spans
    // leave no part of the text out.
    EXPECT_EQ(styledLength, view->textStorage().length());
}

TEST(TextViewLinksTest, anAbsentStringEmptiesTheView) {
    auto view = ns::TextView::make({0, 0, 300, 100});
    // Fills the view with a link first, so that the next call has both text and attributes to
    // remove.
    qmmac::setStringAndHighlightLinks(*view, "see www.example.org", ns::LineBreakMode::byWordWrapping);
    qmmac::setStringAndHighlightLinks(*view, std::nullopt, ns::LineBreakMode::byWordWrapping);
    EXPECT_EQ(view->string(), "");
    EXPECT_TRUE(view->textStorage().attributedString().runs().empty());
}

TEST(AttributedStringRangesTest, addingOverARangeSplitsRunsAtItsEnds) {
    // The emoji takes two UTF-16 units, so this string has length 6 and the appended "ef" brings
    // it to 8.
    ns::AttributedString s("ab😀cd");
    s.append(ns::AttributedString("ef"));
    ASSERT_EQ(s.length(), 8);
    // The arguments are location and length: units 1 to 3 are "b" and both halves of the emoji, so
    // the range ends exactly before "c".
    s.addAttributes(1, 3, [](ns::StringAttributes& a) { a.foregroundColor = cg::Color(1, 0, 0); });
    std::vector<std::string> texts;
    for (const auto& run : s.runs()) texts.push_back(run.text + (run.attributes.foregroundColor ? "*" : ""));
    // "cd" and "ef" stay two runs although neither is coloured: appending does not merge
    // neighbours with equal attributes.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b😀*", "cd", "ef"}));
    // A range that ends inside the emoji stops before it; one past the end is clamped.
    ns::AttributedString t("x😀");
    // Unit 0 is "x" and unit 1 is the first half of the emoji. Half a character cannot carry a
    // link, so the range shrinks to "x".
    t.addAttributes(0, 2, [](ns::StringAttributes& a) { a.link = ns::URL::from("https://a.example"); });
    EXPECT_EQ(t.runs().front().text, "x");
    // The text has 3 units, so a length of 99 from location 1 is cut to 2, which is the whole
    // emoji.
    t.addAttributes(1, 99, [](ns::StringAttributes& a) { a.foregroundColor = cg::Color(0, 0, 1); });
    EXPECT_EQ(t.runs().back().text, "😀");
    EXPECT_TRUE(t.runs().back().attributes.foregroundColor);
}

// One cell view per row and column, counting the questions.
class Rows : public ns::TableViewDataSource, public ns::TableViewDelegate {
public:
    long count = 4;
    std::vector<std::pair<long, std::string>> asked;
    long numberOfRows(ns::TableView&) override { return count; }
    // Returns a new cell at each call, so comparing pointers tells whether a cell was rebuilt or
    // kept.
    std::shared_ptr<ns::View> viewFor(ns::TableView&, const std::shared_ptr<ns::TableColumn>& column, long row) override {
        asked.emplace_back(row, column->identifier());
        return std::make_shared<ns::TableCellView>();
    }
};

TEST(TableReloadTest, reloadingRowsAsksForTheFirstColumnOfThoseRowsOnly) {
    auto table = ns::TableView::make({0, 0, 200, 100});
    table->addTableColumn(std::make_shared<ns::TableColumn>("a"));
    table->addTableColumn(std::make_shared<ns::TableColumn>("b"));
    auto rows = std::make_shared<Rows>();
    table->setDataSourceAndDelegate(rows);
    table->reloadData();
    // Four rows times two columns, asked during reloadData itself, without a window.
    EXPECT_EQ(rows->asked.size(), 8u);
    // view takes the column first and then the row: this is column "b" of row 2.
    const auto keptB = table->view(1, 2);
    const auto oldA = table->view(0, 2);
    rows->asked.clear();
    // Row 9 is beyond the four rows and is skipped without a question. Row 2 is asked for column
    // "a" alone, so its cell in "b" stays the same object.
    qmmac::reloadData(*table, {2, 9});
    EXPECT_EQ(rows->asked, (std::vector<std::pair<long, std::string>>{{2, "a"}}));
    EXPECT_NE(table->view(0, 2), oldA);
    EXPECT_EQ(table->view(1, 2), keptB);
    EXPECT_EQ(table->row(*table->view(0, 2)), 2);
    // The replaced cell must leave the view tree, and looking up its row then gives -1 instead of
    // the row it used to stand in.
    EXPECT_EQ(oldA->superview(), nullptr);
    EXPECT_EQ(table->row(*oldA), -1);
}

class TextViewWindowTest : public gtktest::GtkTest {};

class Edits : public ns::TextViewDelegate {
public:
    std::vector<std::string> seen;
    void textDidChange(ns::TextView& view) override { seen.push_back(view.string()); }
};

TEST_F(TextViewWindowTest, linksShowUnderlinedAndTypingTellsTheDelegate) {
    auto window = ns::Window::make({0, 0, 360, 120}, ns::WindowStyleMask::titled);
    ASSERT_TRUE(window);
    auto scroll = ns::ScrollView::make({10, 10, 340, 100});
    auto view = ns::TextView::make({0, 0, 340, 100});
    scroll->setDocumentView(view);
    window->contentView()->addSubview(scroll);
    auto edits = std::make_shared<Edits>();
    // Set before the text changes below, so that the test can show that a change made from code
    // does not reach the delegate.
    view->delegate = edits;
    window->makeKeyAndOrderFront();
    ASSERT_TRUE(gtktest::waitUntil([&] { return view->gtkWidget() && gtk_widget_get_mapped(view->gtkWidget()); }));
    // Read after the widget is mapped, so that showings during the window's setup do not count.
    const int before = view->shownCount();
    qmmac::setStringAndHighlightLinks(*view, "Read https://blinkvista.example/about now", ns::LineBreakMode::byWordWrapping);
    // One batch: the view shows the text once for the string and once for the links.
    EXPECT_EQ(view->shownCount(), before + 2);
    EXPECT_TRUE(edits->seen.empty());
    gtktest::settle();
    ASSERT_FALSE(gtktest::writeSnapshot(*window, "TextViewWindowTest-links").empty());
    // The link's tag is underlined; the word before it is not.
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view->gtkWidget()));
    // Offsets count characters. The tag list belongs to the caller and is freed, but the tags in
    // it belong to the buffer and are not released.
    auto underlinedAt = [&](int offset) {
        GtkTextIter it;
        gtk_text_buffer_get_iter_at_offset(buffer, &it, offset);
        GSList* tags = gtk_text_iter_get_tags(&it);
        bool underlined = false;
        for (GSList* t = tags; t; t = t->next) {
            int u = 0;
            g_object_get(t->data, "underline", &u, nullptr);
            underlined = underlined || u == PANGO_UNDERLINE_SINGLE;
        }
        g_slist_free(tags);
        return underlined;
    };
    // "Read " takes offsets 0 to 4 and the 32 characters of the address 5 to 36. Offset 1 is
    // therefore before the link, 10 inside it and 39 in "now".
    EXPECT_FALSE(underlinedAt(1));
    EXPECT_TRUE(underlinedAt(10));
    EXPECT_FALSE(underlinedAt(39));
    // The user types at the end.
    gtk_widget_grab_focus(view->gtkWidget());
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    // A typed key goes in at the cursor, so the cursor must stand at the end for "x" to follow
    // "now".
    gtk_text_buffer_place_cursor(buffer, &end);
    gtktest::pressKey(*window, "x");
    // An assertion and not an expectation, because back() on an empty vector is undefined.
    ASSERT_FALSE(edits->seen.empty());
    EXPECT_EQ(edits->seen.back(), "Read https://blinkvista.example/about nowx");
    EXPECT_EQ(view->string(), "Read https://blinkvista.example/about nowx");
    window->close();
}

}  // namespace
