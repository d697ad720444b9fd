#include "appkit/Pasteboard.h"

#include "appkit/Gtk.h"
#include "coreservices/TypeDatabase.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/PropertyList.h"

#include <fmt/format.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "Pasteboard");
    return l;
}

constexpr std::string_view uriList = "text/uri-list";

GdkClipboard* clipboard() {
    if (!gtk::start()) return nullptr;
    GdkDisplay* display = gdk_display_get_default();
    return display ? gdk_display_get_clipboard(display) : nullptr;
}

std::vector<std::string> clipboardMimeTypes(GdkClipboard* board) {
    gsize count = 0;
    const char* const* mimes = gdk_content_formats_get_mime_types(gdk_clipboard_get_formats(board), &count);
    std::vector<std::string> out;
    for (gsize i = 0; i < count; ++i) out.emplace_back(mimes[i]);
    return out;
}

// One read of the clipboard, answered through the main loop; the state outlives a
// read that timed out, since GTK may still answer.
struct Read {
    bool done = false;
    std::optional<Data> bytes;
    GdkClipboard* board = nullptr;
};

void spliced(GObject* source, GAsyncResult* result, gpointer data) {
    auto* read = static_cast<std::shared_ptr<Read>*>(data);
    GError* error = nullptr;
    if (g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, &error) >= 0) {
        GBytes* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(source));
        gsize size = 0;
        const auto* p = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
        guarded(logger(), "The clipboard's read", [&] { (*read)->bytes = Data(p, p + size); });
        g_bytes_unref(bytes);
    } else {
        logger().error("☢️ The clipboard could not be read: %{public}s", error ? error->message : "");
        g_clear_error(&error);
    }
    (*read)->done = true;
    g_object_unref(source);
    delete read;
}

void opened(GObject* source, GAsyncResult* result, gpointer data) {
    auto* read = static_cast<std::shared_ptr<Read>*>(data);
    GError* error = nullptr;
    GInputStream* in = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, nullptr, &error);
    if (in == nullptr) {
        g_clear_error(&error);
        (*read)->done = true;
        delete read;
        return;
    }
    GOutputStream* out = g_memory_output_stream_new_resizable();
    g_output_stream_splice_async(out, in,
                                 GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                          G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                                 G_PRIORITY_DEFAULT, nullptr, spliced, read);
    g_object_unref(in);
}

std::optional<Data> readMime(GdkClipboard* board, const std::string& mime) {
    auto read = std::make_shared<Read>();
    const char* mimes[] = {mime.c_str(), nullptr};
    gdk_clipboard_read_async(board, mimes, G_PRIORITY_DEFAULT, nullptr, opened, new std::shared_ptr<Read>(read));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!read->done && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    if (!read->done) logger().error("☢️ The clipboard gave no %{public}s in two seconds", mime);
    return read->bytes;
}

std::string joinedFileURLs(const std::vector<URL>& urls) {
    std::string list;
    for (const auto& url : urls) list += url.absoluteString() + "\r\n";
    return list;
}

}  // namespace

std::string NSCreateFilenamePboardType(std::string_view fileExtension) {
    return "NSTypedFilenamesPboardType:" + std::string(fileExtension);
}

std::string NSCreateFileContentsPboardType(std::string_view fileExtension) {
    return "NSTypedFileContentsPboardType:" + std::string(fileExtension);
}

std::vector<std::string> PasteboardItem::types() const {
    auto types = board_->types();
    return types ? *types : std::vector<std::string>{};
}

std::optional<Data> PasteboardItem::dataForType(std::string_view type) const { return board_->dataForType(type); }

std::optional<std::string> PasteboardItem::stringForType(std::string_view type) const {
    return board_->stringForType(type);
}

std::optional<PropertyValue> PasteboardItem::propertyListForType(std::string_view type) const {
    return board_->propertyListForType(type);
}

std::string PasteboardItem::description() const {
    return fmt::format("<NSPasteboardItem: {}>", static_cast<const void*>(this));
}

std::shared_ptr<Pasteboard> Pasteboard::general() { return withName(PasteboardName::general); }

std::shared_ptr<Pasteboard> Pasteboard::withName(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<Pasteboard>, std::less<>> boards;
    std::lock_guard guard(lock);
    auto it = boards.find(name);
    if (it == boards.end())
        it = boards.emplace(std::string(name), std::shared_ptr<Pasteboard>(new Pasteboard(std::string(name)))).first;
    return it->second;
}

std::string Pasteboard::mimeTypeForType(std::string_view type) {
    if (type == PasteboardType::fileURL || type == PasteboardType::URL) return std::string(uriList);
    if (auto mime = cs::UTTypeCopyPreferredTagWithClass(type, cs::kUTTagClassMIMEType)) return *mime;
    // A type without a MIME type goes as its own text, which no MIME type resembles.
    return std::string(type);
}

std::string Pasteboard::typeForMimeType(std::string_view mimeType) {
    if (mimeType == uriList) return std::string(PasteboardType::fileURL);
    if (mimeType.find('/') == std::string_view::npos) return std::string(mimeType);
    return cs::UTTypeCreatePreferredIdentifierForTag(cs::kUTTagClassMIMEType, mimeType, std::nullopt);
}

std::int64_t Pasteboard::clearContents() {
    contents_.clear();
    publish();
    return ++changeCount_;
}

bool Pasteboard::setData(Data data, std::string_view type) {
    const auto it = std::find_if(contents_.begin(), contents_.end(), [&](const auto& c) { return c.first == type; });
    if (it != contents_.end()) it->second = std::move(data);
    else contents_.emplace_back(std::string(type), std::move(data));
    publish();
    return !isClipboard() || clipboard() != nullptr;
}

bool Pasteboard::setString(std::string_view string, std::string_view type) {
    return setData(Data(string.begin(), string.end()), type);
}

bool Pasteboard::setPropertyList(const PropertyValue& propertyList, std::string_view type) {
    return setData(PropertyListSerialization::binaryData(propertyList), type);
}

bool Pasteboard::writeURLs(const std::vector<URL>& urls) {
    return setString(joinedFileURLs(urls), PasteboardType::fileURL);
}

void Pasteboard::publish() {
    if (!isClipboard()) return;
    GdkClipboard* board = clipboard();
    if (board == nullptr) return;
    if (contents_.empty()) {
        gdk_clipboard_set_content(board, nullptr);
        return;
    }
    std::vector<GdkContentProvider*> providers;
    for (const auto& [type, data] : contents_) {
        GBytes* bytes = g_bytes_new(data.data(), data.size());
        providers.push_back(gdk_content_provider_new_for_bytes(mimeTypeForType(type).c_str(), bytes));
        g_bytes_unref(bytes);
    }
    GdkContentProvider* content = gdk_content_provider_new_union(providers.data(), providers.size());
    gdk_clipboard_set_content(board, content);
    g_object_unref(content);
}

std::optional<std::vector<std::string>> Pasteboard::types() const {
    std::vector<std::string> types;
    if (!isClipboard()) {
        for (const auto& [type, data] : contents_) types.push_back(type);
        return types;
    }
    GdkClipboard* board = clipboard();
    if (board == nullptr) return std::nullopt;
    for (const auto& mime : clipboardMimeTypes(board)) {
        const std::string type = typeForMimeType(mime);
        if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    }
    return types;
}

std::optional<std::vector<std::shared_ptr<PasteboardItem>>> Pasteboard::pasteboardItems() const {
    const auto all = types();
    if (!all) return std::nullopt;
    std::vector<std::shared_ptr<PasteboardItem>> items;
    if (!all->empty()) items.push_back(std::shared_ptr<PasteboardItem>(new PasteboardItem(shared_from_this())));
    return items;
}

std::optional<Data> Pasteboard::dataForType(std::string_view type) const {
    if (!isClipboard()) {
        const auto it = std::find_if(contents_.begin(), contents_.end(), [&](const auto& c) { return c.first == type; });
        return it != contents_.end() ? std::optional(it->second) : std::nullopt;
    }
    GdkClipboard* board = clipboard();
    if (board == nullptr) return std::nullopt;
    for (const auto& mime : clipboardMimeTypes(board))
        if (typeForMimeType(mime) == type) return readMime(board, mime);
    return std::nullopt;
}

std::optional<std::string> Pasteboard::stringForType(std::string_view type) const {
    const auto data = dataForType(type);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::optional<PropertyValue> Pasteboard::propertyListForType(std::string_view type) const {
    const auto data = dataForType(type);
    if (!data || data->size() < 8 || std::string_view(reinterpret_cast<const char*>(data->data()), 6) != "bplist")
        return std::nullopt;
    try {
        return PropertyListSerialization::propertyList(*data);
    } catch (const PropertyListError& e) {
        logger().error("☢️ The pasteboard's %{public}s is no property list: %{public}s", std::string(type),
                       std::string(e.what()));
        return std::nullopt;
    }
}

std::vector<URL> Pasteboard::readURLs() const {
    std::vector<URL> urls;
    const auto list = stringForType(PasteboardType::fileURL);
    if (!list) return urls;
    std::size_t at = 0;
    while (at < list->size()) {
        std::size_t end = list->find('\n', at);
        if (end == std::string::npos) end = list->size();
        std::string line = list->substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comment lines start with "#" in a URI list.
        if (!line.empty() && line.front() != '#')
            if (auto url = URL::from(line)) urls.push_back(*url);
        at = end + 1;
    }
    return urls;
}

std::string Pasteboard::description() const {
    return fmt::format("<NSPasteboard: {}> name={}", static_cast<const void*>(this), name_);
}

}  // namespace ns
