// Drops on views with registered dragged types, handed to their drop targets as GTK
// hands a finished drop.
#include "GtkTesting.h"

#include "appkit/Dragging.h"
#include "appkit/View.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Records each drop before giving its fixed answer, so a test can tell a drop the view refused
// from one it was never asked about.
class DropView : public ns::View {
public:
    DropView(cg::Rect frame, bool takes) : ns::View(frame), takes_(takes) {}
    bool drawsContent() const override { return true; }
    void draw(cg::Rect) override {}
    bool performDragOperation(const ns::DraggingInfo& info) override {
        drops.push_back(info);
        return takes_;
    }
    std::vector<ns::DraggingInfo> drops;

private:
    bool takes_;
};

// Searches the widget itself, then its children depth first, for a target stored under the
// "ns-drop-target" key, and returns null when the tree holds none.
GtkDropTarget* findDropTarget(GtkWidget* widget, int& seen) {
    if (auto* t = static_cast<GtkDropTarget*>(g_object_get_data(G_OBJECT(widget), "ns-drop-target"))) {
        ++seen;
        return t;
    }
    for (GtkWidget* c = gtk_widget_get_first_child(widget); c; c = gtk_widget_get_next_sibling(c))
        if (GtkDropTarget* t = findDropTarget(c, seen)) return t;
    return nullptr;
}

gboolean dropValue(GtkDropTarget* target, GValue* value) {
    gboolean taken = FALSE;
    // Emission is synchronous: once it returns, the view has recorded the drop and the handler's
    // answer is in taken. The two 5.0 values are the drop position.
    g_signal_emit_by_name(target, "drop", value, 5.0, 5.0, &taken);
    return taken;
}

gboolean dropFiles(GtkDropTarget* target, const std::vector<std::string>& paths) {
    GSList* files = nullptr;
    for (const auto& p : paths) files = g_slist_append(files, g_file_new_for_path(p.c_str()));
    GValue value = G_VALUE_INIT;
    g_value_init(&value, GDK_TYPE_FILE_LIST);
    // The new file list takes its own references, so the GSList and its files are released right
    // after. The value owns the boxed list, and g_value_unset frees it once the drop is over.
    g_value_take_boxed(&value, gdk_file_list_new_from_list(files));
    g_slist_free_full(files, g_object_unref);
    const gboolean taken = dropValue(target, &value);
    g_value_unset(&value);
    return taken;
}

gboolean dropText(GtkDropTarget* target, const char* text) {
    GValue value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_STRING);
    // The value holds a copy of the text, released by the unset below.
    g_value_set_string(&value, text);
    const gboolean taken = dropValue(target, &value);
    g_value_unset(&value);
    return taken;
}

class DropTargetTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // Returning from the base SetUp does not leave this one, so without this check a window
        // would be requested even when GTK is missing.
        if (gtkMissing()) return;
        window = ns::Window::make({0, 0, 200, 120}, ns::WindowStyleMask::titled);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that stopped early, when there is no window to close.
        if (window) window->close();
    }
    // The view's drop target once the window placed its widget; the view is the only one
    // in the window.
    GtkDropTarget* targetOf(const std::shared_ptr<DropView>& view) {
        // Works on a copy of the list, because removeFromSuperview changes the subviews while the
        // loop runs. Clearing the window first means a target found afterwards can only belong to
        // the new view.
        const auto old = window->contentView()->subviews();
        for (const auto& v : old) v->removeFromSuperview();
        window->contentView()->addSubview(view);
        window->displayIfNeeded();
        int seen = 0;
        return findDropTarget(gtk_window_get_child(GTK_WINDOW(window->gtkWindow())), seen);
    }
    std::shared_ptr<ns::Window> window;
};

TEST_F(DropTargetTest, droppedFilesArriveAsFileUrlsOnTheDragPasteboard) {
    auto view = std::make_shared<DropView>(cg::Rect{20, 20, 100, 60}, true);
    view->registerForDraggedTypes({std::string(ns::PasteboardType::fileURL)});
    auto keep = view;
    window->contentView()->addSubview(view);
    window->displayIfNeeded();
    int seen = 0;
    GtkDropTarget* target = findDropTarget(gtk_window_get_child(GTK_WINDOW(window->gtkWindow())), seen);
    ASSERT_NE(target, nullptr);
    // Placing again adds no second target.
    window->contentView()->setNeedsLayout(true);
    window->displayIfNeeded();
    seen = 0;
    findDropTarget(gtk_window_get_child(GTK_WINDOW(window->gtkWindow())), seen);
    EXPECT_EQ(seen, 1);

    // The space in the first path checks the trip through a file URL: path() has to give back the
    // plain name, not an escaped one.
    EXPECT_TRUE(dropFiles(target, {"/tmp/drop test/a b.png", "/tmp/c.txt"}));
    ASSERT_EQ(view->drops.size(), 1u);
    // This reference points into the vector, and a later drop may move its elements. Don't use it
    // after the next accepted drop; the checks at the end index the vector again.
    const auto& info = view->drops[0];
    EXPECT_EQ(info.draggingSource, std::nullopt);  // not a drag of this process
    EXPECT_GT(info.draggingSequenceNumber, 0);
    EXPECT_EQ(info.numberOfValidItemsForDrop, 2);
    std::vector<std::string> paths;
    info.enumerateDraggingItemsOfURLs([&](const ns::DraggingItem& item, std::int64_t) {
        // std::get throws if an item holds something other than a URL, so this also checks the
        // type that the enumeration delivers.
        paths.push_back(std::get<ns::URL>(item.item.value()).path());
    });
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/drop test/a b.png", "/tmp/c.txt"}));
    EXPECT_EQ(info.draggingPasteboard->readURLs().size(), 2u);

    // Text is not among the registered types: refused, and the view is not asked.
    EXPECT_FALSE(dropText(target, "hello"));
    EXPECT_EQ(view->drops.size(), 1u);
    // Each drop has its own sequence number.
    EXPECT_TRUE(dropFiles(target, {"/tmp/c.txt"}));
    ASSERT_EQ(view->drops.size(), 2u);
    EXPECT_GT(view->drops[1].draggingSequenceNumber, view->drops[0].draggingSequenceNumber);
}

TEST_F(DropTargetTest, textGoesToViewsThatTakeStringsAndARefusingViewFailsTheDrop) {
    auto text = std::make_shared<DropView>(cg::Rect{20, 20, 100, 60}, true);
    text->registerForDraggedTypes({std::string(ns::PasteboardType::string)});
    GtkDropTarget* target = targetOf(text);
    ASSERT_NE(target, nullptr);
    // The duck takes several bytes in UTF-8, so a conversion on the way to the pasteboard would
    // show up in the comparison.
    EXPECT_TRUE(dropText(target, "🦆 quack"));
    ASSERT_EQ(text->drops.size(), 1u);
    EXPECT_EQ(text->drops[0].numberOfValidItemsForDrop, 1);
    EXPECT_EQ(text->drops[0].draggingPasteboard->stringForType(ns::PasteboardType::string), "🦆 quack");
    EXPECT_FALSE(dropFiles(target, {"/tmp/c.txt"}));

    auto refusing = std::make_shared<DropView>(cg::Rect{20, 20, 100, 60}, false);
    // Registered for URL rather than fileURL, yet the file drop still reaches the view. The
    // recorded drop shows that the FALSE comes from performDragOperation and not from the type
    // check.
    refusing->registerForDraggedTypes({std::string(ns::PasteboardType::URL)});
    GtkDropTarget* other = targetOf(refusing);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(dropFiles(other, {"/tmp/c.txt"}));
    EXPECT_EQ(refusing->drops.size(), 1u);

    // Views without registered types get no drop target.
    auto plain = std::make_shared<DropView>(cg::Rect{20, 20, 100, 60}, true);
    EXPECT_EQ(targetOf(plain), nullptr);
}

}  // namespace
