/*
 * Keeps a list of loaders, each under a type identifier, and serves a request from the first entry
 * whose type conforms to the one asked for. Registering appends an entry with one kind of loader:
 * data, file or item. A load looks up the entry during the call, copies its loader into a closure
 * and runs loader and handler on a background queue; the handler gets either a value or an error.
 * The closure does not refer to the provider or its list, so both may change or go away before it
 * runs.
 */
#include "coreservices/ItemProvider.h"

#include "coreservices/TypeDatabase.h"
#include "foundation/Dispatch.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace ns {

namespace {

std::exception_ptr cannotLoad(std::string_view typeIdentifier) {
    return std::make_exception_ptr(
        std::runtime_error(fmt::format("Cannot load representation of type {}", typeIdentifier)));
}

void later(dispatch::Queue::Work work) { dispatch::Queue::global(dispatch::Qos::userInitiated).async(std::move(work)); }

}  // namespace

std::string SecureCodingItem::typeName() const {
    // The cases follow the order of the alternatives in Value, so reordering those means changing
    // these.
    switch (value_.index()) {
        case 0: return "Data";
        case 1: return "String";
        case 2: return "URL";
        default: return "PropertyValue";
    }
}

std::string SecureCodingItem::description() const {
    if (const auto* data = std::get_if<Data>(&value_)) return PropertyValue(*data).description();
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    if (const auto* url = std::get_if<URL>(&value_)) return url->absoluteString();
    return std::get<PropertyValue>(value_).description();
}

std::shared_ptr<ItemProvider> ItemProvider::make() { return std::shared_ptr<ItemProvider>(new ItemProvider()); }

std::shared_ptr<ItemProvider> ItemProvider::make(SecureCodingItem item, std::string typeIdentifier) {
    auto provider = make();
    // The closure owns a copy of the item, and each load returns another copy of it.
    provider->registerItem(std::move(typeIdentifier), [item] { return std::optional(item); });
    return provider;
}

void ItemProvider::registerDataRepresentation(std::string typeIdentifier, std::function<std::optional<Data>()> load) {
    // The values are positional: type, data loader, file loader, file options, item loader. The
    // loads test which loader is empty to learn what an entry can give.
    representations_.push_back({std::move(typeIdentifier), std::move(load), {}, FileOptions::none, {}});
}

void ItemProvider::registerFileRepresentation(std::string typeIdentifier, FileOptions options,
                                              std::function<std::optional<URL>()> load) {
    representations_.push_back({std::move(typeIdentifier), {}, std::move(load), options, {}});
}

void ItemProvider::registerItem(std::string typeIdentifier, std::function<std::optional<SecureCodingItem>()> load) {
    representations_.push_back({std::move(typeIdentifier), {}, {}, FileOptions::none, std::move(load)});
}

std::vector<std::string> ItemProvider::registeredTypeIdentifiers() const {
    std::vector<std::string> ids;
    // Compares exact spelling, so two letter cases of one identifier are both listed, although
    // conforming() treats them alike.
    for (const auto& r : representations_)
        if (std::find(ids.begin(), ids.end(), r.typeIdentifier) == ids.end()) ids.push_back(r.typeIdentifier);
    return ids;
}

// The registered type must conform to the requested one: a registered public.png answers a request
// for public.image, not the reverse. The first match wins, so registration order is preference.
// The pointer leads into representations_ and must not be used after another registration, which
// can move the entries.
const ItemProvider::Representation* ItemProvider::conforming(std::string_view typeIdentifier) const {
    for (const auto& r : representations_)
        if (cs::UTTypeConformsTo(r.typeIdentifier, typeIdentifier)) return &r;
    return nullptr;
}

bool ItemProvider::hasItemConformingToTypeIdentifier(std::string_view typeIdentifier) const {
    return conforming(typeIdentifier) != nullptr;
}

bool ItemProvider::hasRepresentationConforming(std::string_view typeIdentifier, FileOptions options) const {
    for (const auto& r : representations_) {
        if (!cs::UTTypeConformsTo(r.typeIdentifier, typeIdentifier)) continue;
        // A match that cannot open in place is passed over, and the search goes on to later
        // entries.
        if (options == FileOptions::openInPlace && !(r.file && r.fileOptions == FileOptions::openInPlace)) continue;
        return true;
    }
    return false;
}

std::shared_ptr<Progress> ItemProvider::loadDataRepresentation(std::string_view typeIdentifier,
                                                               DataHandler handler) const {
    auto progress = std::make_shared<Progress>();
    const Representation* r = conforming(typeIdentifier);
    std::function<std::optional<Data>()> load;
    if (r && r->data) load = r->data;
    else if (r && r->item) load = [item = r->item]() -> std::optional<Data> {
        // An item serves as data if it holds data or a text, whose bytes are copied unchanged; a
        // URL or property list ends in the error.
        const auto value = item();
        if (value) {
            if (const auto* data = std::get_if<Data>(&value->value())) return *data;
            if (const auto* text = std::get_if<std::string>(&value->value())) return Data(text->begin(), text->end());
        }
        return std::nullopt;
    };
    // The identifier is copied into a string because the caller's view may be gone when the
    // closure runs.
    later([load, handler = std::move(handler), progress, id = std::string(typeIdentifier)] {
        auto data = load ? load() : std::nullopt;
        // Set before the handler is called, so the handler sees a finished load, and set on
        // failure too.
        progress->finished = true;
        if (data) handler(std::move(data), nullptr);
        else handler(std::nullopt, cannotLoad(id));
    });
    return progress;
}

std::shared_ptr<Progress> ItemProvider::loadFileRepresentation(std::string_view typeIdentifier,
                                                               FileHandler handler) const {
    auto progress = std::make_shared<Progress>();
    const Representation* r = conforming(typeIdentifier);
    // Only a file loader will do: an entry with data or an item leaves load empty, and the handler
    // gets the error.
    auto load = r ? r->file : nullptr;
    later([load, handler = std::move(handler), progress, id = std::string(typeIdentifier)] {
        auto url = load ? load() : std::nullopt;
        progress->finished = true;
        if (url) handler(std::move(url), nullptr);
        else handler(std::nullopt, cannotLoad(id));
    });
    return progress;
}

std::shared_ptr<Progress> ItemProvider::loadInPlaceFileRepresentation(std::string_view typeIdentifier,
                                                                      InPlaceHandler handler) const {
    auto progress = std::make_shared<Progress>();
    const Representation* r = conforming(typeIdentifier);
    auto load = r ? r->file : nullptr;
    // Read now, while r is still valid. A file registered without openInPlace is delivered all the
    // same, with false as the flag.
    const bool inPlace = r && r->fileOptions == FileOptions::openInPlace;
    later([load, inPlace, handler = std::move(handler), progress, id = std::string(typeIdentifier)] {
        auto url = load ? load() : std::nullopt;
        progress->finished = true;
        if (url) handler(std::move(url), inPlace, nullptr);
        else handler(std::nullopt, false, cannotLoad(id));
    });
    return progress;
}

void ItemProvider::loadItem(std::string_view typeIdentifier, const std::optional<PropertyValue::Dictionary>&,
                            ItemHandler handler) const {
    if (!handler) return;
    const Representation* r = conforming(typeIdentifier);
    std::function<std::optional<SecureCodingItem>()> load;
    // Prefers the item loader, then data, then file; results of the last two are wrapped as an
    // item holding data or a URL.
    if (r && r->item) load = r->item;
    else if (r && r->data) load = [data = r->data]() -> std::optional<SecureCodingItem> {
        auto d = data();
        return d ? std::optional<SecureCodingItem>(std::move(*d)) : std::nullopt;
    };
    else if (r && r->file) load = [file = r->file]() -> std::optional<SecureCodingItem> {
        auto u = file();
        return u ? std::optional<SecureCodingItem>(std::move(*u)) : std::nullopt;
    };
    later([load, handler = std::move(handler), id = std::string(typeIdentifier)] {
        auto item = load ? load() : std::nullopt;
        if (item) handler(std::move(item), nullptr);
        else handler(std::nullopt, cannotLoad(id));
    });
}

std::string ItemProvider::debugDescription() const {
    std::string types;
    // Each type starts its own line, so without types only the closing line break stands between
    // the parentheses.
    for (const auto& id : registeredTypeIdentifiers()) types += fmt::format("\n    \"{}\"", id);
    return fmt::format("<NSItemProvider: {}> {{types = ({}\n)}}", static_cast<const void*>(this), types);
}

}  // namespace ns
