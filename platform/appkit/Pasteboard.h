// Stands in for AppKit's NSPasteboard and NSPasteboardItem. The general pasteboard is
// the display's clipboard through GTK (GdkClipboard): its MIME types map to type
// identifiers and back through the type database, and a read runs the main loop until
// GTK answers, for at most two seconds. The other named pasteboards (font, ruler, find,
// drag) live in the process. The constants have the platform's published values.
// Not covered: lazy data providers, promises, pasteboard reading of arbitrary classes
// (only URLs are read as objects), the primary selection.
#pragma once

#include "foundation/PropertyValue.h"
#include "foundation/URL.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

namespace PasteboardName {
inline constexpr std::string_view general = "Apple CFPasteboard general";
inline constexpr std::string_view font = "Apple CFPasteboard font";
inline constexpr std::string_view ruler = "Apple CFPasteboard ruler";
inline constexpr std::string_view find = "Apple CFPasteboard find";
inline constexpr std::string_view drag = "Apple CFPasteboard drag";
}  // namespace PasteboardName

namespace PasteboardType {
inline constexpr std::string_view string = "public.utf8-plain-text";
inline constexpr std::string_view pdf = "com.adobe.pdf";
inline constexpr std::string_view tiff = "public.tiff";
inline constexpr std::string_view png = "public.png";
inline constexpr std::string_view rtf = "public.rtf";
inline constexpr std::string_view rtfd = "com.apple.flat-rtfd";
inline constexpr std::string_view html = "public.html";
inline constexpr std::string_view tabularText = "public.utf8-tab-separated-values-text";
inline constexpr std::string_view font = "com.apple.cocoa.pasteboard.character-formatting";
inline constexpr std::string_view ruler = "com.apple.cocoa.pasteboard.paragraph-formatting";
inline constexpr std::string_view color = "com.apple.cocoa.pasteboard.color";
inline constexpr std::string_view sound = "com.apple.cocoa.pasteboard.sound";
inline constexpr std::string_view multipleTextSelection = "com.apple.cocoa.pasteboard.multiple-text-selection";
inline constexpr std::string_view textFinderOptions = "com.apple.cocoa.pasteboard.find-panel-search-options";
inline constexpr std::string_view URL = "public.url";
inline constexpr std::string_view fileURL = "public.file-url";
inline constexpr std::string_view fileContents = "NSFileContentsPboardType";
}  // namespace PasteboardType

std::string NSCreateFilenamePboardType(std::string_view fileExtension);
std::string NSCreateFileContentsPboardType(std::string_view fileExtension);

class Pasteboard;

// One item of a pasteboard: on the clipboard, its whole content.
class PasteboardItem {
public:
    std::vector<std::string> types() const;
    std::optional<Data> dataForType(std::string_view type) const;
    std::optional<std::string> stringForType(std::string_view type) const;
    std::optional<PropertyValue> propertyListForType(std::string_view type) const;
    // "<NSPasteboardItem: 0x…>".
    std::string description() const;

private:
    friend class Pasteboard;
    explicit PasteboardItem(std::shared_ptr<const Pasteboard> board) : board_(std::move(board)) {}
    std::shared_ptr<const Pasteboard> board_;
};

class Pasteboard : public std::enable_shared_from_this<Pasteboard> {
public:
    static std::shared_ptr<Pasteboard> general();
    static std::shared_ptr<Pasteboard> withName(std::string_view name);

    const std::string& name() const { return name_; }
    std::int64_t changeCount() const { return changeCount_; }
    // Empties the pasteboard; the new change count.
    std::int64_t clearContents();
    // Adds one representation to the current contents.
    bool setData(Data data, std::string_view type);
    bool setString(std::string_view string, std::string_view type);
    bool setPropertyList(const PropertyValue& propertyList, std::string_view type);
    // The URLs as one list of file URLs (text/uri-list on the clipboard).
    bool writeURLs(const std::vector<URL>& urls);

    // None when the clipboard cannot be read (no display, no answer in time).
    std::optional<std::vector<std::string>> types() const;
    std::optional<std::vector<std::shared_ptr<PasteboardItem>>> pasteboardItems() const;
    std::optional<Data> dataForType(std::string_view type) const;
    std::optional<std::string> stringForType(std::string_view type) const;
    // Binary property lists read as values; other data as none.
    std::optional<PropertyValue> propertyListForType(std::string_view type) const;
    // readObjects(forClasses: [NSURL.self], options: nil).
    std::vector<URL> readURLs() const;

    // "<NSPasteboard: 0x…> name=…".
    std::string description() const;

    // The MIME type that a type goes to the clipboard as, and the type of a MIME type.
    static std::string mimeTypeForType(std::string_view type);
    static std::string typeForMimeType(std::string_view mimeType);

private:
    explicit Pasteboard(std::string name) : name_(std::move(name)) {}
    bool isClipboard() const { return name_ == PasteboardName::general; }
    void publish();

    std::string name_;
    std::int64_t changeCount_ = 0;
    // In order of setting; on the clipboard what was last published.
    std::vector<std::pair<std::string, Data>> contents_;
};

}  // namespace ns
