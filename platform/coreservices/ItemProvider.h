// Stands in for Foundation's NSItemProvider and NSExtensionItem as in-process models:
// registered type identifiers with their data, file and in-place file representations
// or plain items, a suggested name, a debug description, conformance through the type
// database, and loads whose call-backs arrive on a background queue.
// Not covered: progress reporting beyond a finished flag, visibility, secure coding of
// arbitrary classes (an item is one of a few value kinds).
#pragma once

#include "foundation/PropertyValue.h"
#include "foundation/URL.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ns {

// An item as loadItem delivers it: data, a text, a URL or a property list.
class SecureCodingItem {
public:
    using Value = std::variant<Data, std::string, URL, PropertyValue>;
    SecureCodingItem(Value value) : value_(std::move(value)) {}
    const Value& value() const { return value_; }
    // "Data", "String", "URL" or "PropertyValue".
    std::string typeName() const;
    std::string description() const;

private:
    Value value_;
};

// NSItemProviderFileOptions.
enum class FileOptions : unsigned { none = 0, openInPlace = 1 };

// NSProgress, as far as a load reports it.
struct Progress {
    bool finished = false;
};

class ItemProvider : public std::enable_shared_from_this<ItemProvider> {
public:
    using DataHandler = std::function<void(std::optional<Data>, std::exception_ptr)>;
    using FileHandler = std::function<void(std::optional<URL>, std::exception_ptr)>;
    using InPlaceHandler = std::function<void(std::optional<URL>, bool openedInPlace, std::exception_ptr)>;
    using ItemHandler = std::function<void(std::optional<SecureCodingItem>, std::exception_ptr)>;

    static std::shared_ptr<ItemProvider> make();
    // NSItemProvider(item:typeIdentifier:).
    static std::shared_ptr<ItemProvider> make(SecureCodingItem item, std::string typeIdentifier);

    void registerDataRepresentation(std::string typeIdentifier, std::function<std::optional<Data>()> load);
    void registerFileRepresentation(std::string typeIdentifier, FileOptions options,
                                    std::function<std::optional<URL>()> load);
    void registerItem(std::string typeIdentifier, std::function<std::optional<SecureCodingItem>()> load);

    // In the order registered, each once.
    std::vector<std::string> registeredTypeIdentifiers() const;
    bool hasItemConformingToTypeIdentifier(std::string_view typeIdentifier) const;
    // A representation whose type conforms and, when in place is asked for, opens in place.
    bool hasRepresentationConforming(std::string_view typeIdentifier, FileOptions options = FileOptions::none) const;

    // The handlers run later on a background queue; a type that nothing conforms to
    // gives an error.
    std::shared_ptr<Progress> loadDataRepresentation(std::string_view typeIdentifier, DataHandler handler) const;
    std::shared_ptr<Progress> loadFileRepresentation(std::string_view typeIdentifier, FileHandler handler) const;
    std::shared_ptr<Progress> loadInPlaceFileRepresentation(std::string_view typeIdentifier,
                                                            InPlaceHandler handler) const;
    void loadItem(std::string_view typeIdentifier, const std::optional<PropertyValue::Dictionary>& options,
                  ItemHandler handler) const;

    std::optional<std::string> suggestedName;
    // "<NSItemProvider: 0x…> {types = (\n    "public.png"\n)}".
    std::string debugDescription() const;

private:
    ItemProvider() = default;
    struct Representation {
        std::string typeIdentifier;
        std::function<std::optional<Data>()> data;
        std::function<std::optional<URL>()> file;
        FileOptions fileOptions = FileOptions::none;
        std::function<std::optional<SecureCodingItem>()> item;
    };
    const Representation* conforming(std::string_view typeIdentifier) const;
    std::vector<Representation> representations_;
};

// NSExtensionItem.
class ExtensionItem {
public:
    static std::shared_ptr<ExtensionItem> make() { return std::shared_ptr<ExtensionItem>(new ExtensionItem()); }
    std::optional<std::vector<std::shared_ptr<ItemProvider>>> attachments;
    std::optional<std::string> attributedTitle;
    std::optional<std::string> attributedContentText;
    PropertyValue::Dictionary userInfo;

private:
    ExtensionItem() = default;
};

}  // namespace ns
