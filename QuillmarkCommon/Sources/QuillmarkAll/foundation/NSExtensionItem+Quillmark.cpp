/*
 * Lets callers name a type by a TypeIdentifierEnum case: value(type) turns the case into the
 * identifier text, and the provider does the query or load. The list functions flatten the
 * attachments of several extension items and filter them by type, while the report functions
 * return text lines instead of printing. The item-level loadItem goes through an item's
 * attachments and starts the loads, and the helpers in detail supply the errors and kind names for
 * the typed template in the header. Nothing is kept between calls.
 */
#include "QuillmarkAll/foundation/NSExtensionItem+Quillmark.h"

#include "QuillmarkAll/text/String+Search.h"

#include <fmt/format.h>

#include <stdexcept>

namespace qm {

namespace {

// Every white space and line break taken out.
std::string squeezed(std::string_view text) {
    // The pieces between separators are joined with nothing in between, so "a b\n c" becomes
    // "abc".
    std::string out;
    for (std::string_view piece : split(text, text::CharacterSet::whitespacesAndNewlines())) out += piece;
    return out;
}

// fmt formats void pointers but rejects pointers to other object types, hence the parameter type.
// The text is an address, so it differs from run to run.
std::string identity(const void* object) { return fmt::format("{}", object); }

}  // namespace

bool hasItemConformingToTypeIdentifier(const ns::ItemProvider& provider, TypeIdentifierEnum type) {
    return provider.hasItemConformingToTypeIdentifier(value(type));
}

bool hasRepresentationConforming(const ns::ItemProvider& provider, TypeIdentifierEnum type, ns::FileOptions options) {
    return provider.hasRepresentationConforming(value(type), options);
}

std::shared_ptr<ns::Progress> loadDataRepresentation(const ns::ItemProvider& provider, TypeIdentifierEnum type,
                                                     ns::ItemProvider::DataHandler handler) {
    return provider.loadDataRepresentation(value(type), std::move(handler));
}

std::shared_ptr<ns::Progress> loadFileRepresentation(const ns::ItemProvider& provider, TypeIdentifierEnum type,
                                                     ns::ItemProvider::FileHandler handler) {
    return provider.loadFileRepresentation(value(type), std::move(handler));
}

std::shared_ptr<ns::Progress> loadInPlaceFileRepresentation(const ns::ItemProvider& provider, TypeIdentifierEnum type,
                                                            ns::ItemProvider::InPlaceHandler handler) {
    return provider.loadInPlaceFileRepresentation(value(type), std::move(handler));
}

void loadItem(const ns::ItemProvider& provider, TypeIdentifierEnum type,
              const std::optional<ns::PropertyValue::Dictionary>& options, ns::ItemProvider::ItemHandler handler) {
    provider.loadItem(value(type), options, std::move(handler));
}

// Items without attachments are skipped. The providers are shared, not cloned, and one attached
// twice is listed twice.
ItemProviders itemProviders(const ExtensionItems& items) {
    ItemProviders providers;
    for (const auto& item : items)
        if (item->attachments) providers.insert(providers.end(), item->attachments->begin(), item->attachments->end());
    return providers;
}

// The order is that of the items, then of their attachments; null means that no provider conforms.
std::shared_ptr<ns::ItemProvider> firstItemProviderWithRepresentationConfirming(const ExtensionItems& items,
                                                                                TypeIdentifierEnum type) {
    for (const auto& provider : itemProviders(items))
        if (hasRepresentationConforming(*provider, type)) return provider;
    return nullptr;
}

ItemProviders itemProviders(const ExtensionItems& items, TypeIdentifierEnum type) {
    ItemProviders found;
    for (const auto& provider : itemProviders(items))
        if (hasRepresentationConforming(*provider, type)) found.push_back(provider);
    return found;
}

// Walks the items itself instead of using itemProviders, because the lines need both indexes. A
// skipped item still counts: if item 0 has no attachments, the first line can start with "Item 1,
// attachment 0".
std::vector<std::string> renderAvailabilityOf(const ExtensionItems& items, const std::vector<TypeIdentifierEnum>& types,
                                              const std::optional<std::string>&) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]->attachments) continue;
        const auto& attachments = *items[i]->attachments;
        for (std::size_t j = 0; j < attachments.size(); ++j)
            for (TypeIdentifierEnum type : types)
                if (hasRepresentationConforming(*attachments[j], type))
                    lines.push_back(fmt::format("Item {}, attachment {} has representation \"{}\"", i, j, value(type)));
    }
    return lines;
}

std::vector<std::string> prefixingLinesWith(const std::vector<std::string>& lines, const std::optional<std::string>& prefix) {
    std::vector<std::string> out = lines;
    prefixLinesWith(out, prefix);
    return out;
}

// Works in place; without a prefix the lines stay untouched. prefixingLinesWith runs this on a
// copy.
void prefixLinesWith(std::vector<std::string>& lines, const std::optional<std::string>& prefix) {
    if (!prefix) return;
    for (auto& line : lines) line = *prefix + line;
}

std::vector<std::string> render(const ns::ExtensionItem& item, const std::optional<std::string>& prefix) {
    // The same address stands in the header and the END line, so that the two can be paired when
    // several reports follow one another.
    const std::string id = identity(&item);
    std::vector<std::string> lines;
    lines.push_back("NSExtensionItem " + id + " ---------------------------:");
    if (item.attachments) {
        lines.push_back(fmt::format("-> .attachments (count={}):", item.attachments->size()));
        for (std::size_t k = 0; k < item.attachments->size(); ++k) {
            const auto& a = *(*item.attachments)[k];
            std::string types;
            // The separator goes in front of an identifier once the text has content, which leaves
            // no trailing comma.
            for (const auto& t : a.registeredTypeIdentifiers()) types += (types.empty() ? "" : ", ") + t;
            lines.push_back(fmt::format("    #{} {}: {} suggestedName:{}", k, types, squeezed(a.debugDescription()),
                                        a.suggestedName ? *a.suggestedName : "nil"));
        }
    }
    if (item.attributedTitle) lines.push_back("-> .attributedTitle: \"" + *item.attributedTitle + "\"");
    if (item.attributedContentText)
        lines.push_back("-> .attributedContentText: \"" + *item.attributedContentText + "\"");
    if (!item.userInfo.empty()) {
        lines.push_back(fmt::format("-> .userInfo dictionary ({} entries):", item.userInfo.size()));
        // Inside this loop the name value means the dictionary entry and hides the function
        // value(type).
        for (const auto& [key, value] : item.userInfo) {
            const std::string text = value.description();
            // The attachments entry is squeezed onto one line; other entries keep their spaces and
            // line breaks.
            lines.push_back("    " + key + ": " + (key == "NSExtensionItemAttachmentsKey" ? squeezed(text) : text));
        }
    }
    lines.push_back("/\\ -- END " + id + " " + std::string(34, '-'));
    // Prefixing comes last so that the header and END lines get the prefix too.
    prefixLinesWith(lines, prefix);
    return lines;
}

// The result tells whether an attachment conforms, not whether a load succeeded; outcomes reach
// the handler.
bool loadItem(const ns::ExtensionItem& item, TypeIdentifierEnum type,
              const std::optional<ns::PropertyValue::Dictionary>& options, ns::ItemProvider::ItemHandler handler) {
    bool found = false;
    if (!item.attachments) return false;
    for (const auto& attachment : *item.attachments) {
        if (!hasItemConformingToTypeIdentifier(*attachment, type)) continue;
        // One load starts per registered identifier, so an attachment with three identifiers
        // starts three loads with the same handler. The handler is therefore passed on without
        // being moved from, and an empty one is replaced by a callable that does nothing.
        for (const auto& id : attachment->registeredTypeIdentifiers())
            attachment->loadItem(id, options, handler ? handler : [](std::optional<ns::SecureCodingItem>, std::exception_ptr) {});
        found = true;
    }
    return found;
}

namespace detail {

// The error is built as a value and nothing is thrown here, so the typed loadItem can hand it to
// its handler as a failure.
AnyError notOfType(const ns::SecureCodingItem& item, std::string_view wanted) {
    return std::make_exception_ptr(std::runtime_error(fmt::format("The item is a {}, not a {}", item.typeName(), wanted)));
}

AnyError neitherItemNorError() {
    return std::make_exception_ptr(std::runtime_error("The load brought neither an item nor an error"));
}

// The overload is picked by the pointer's type and the pointer is not read, so the typed loadItem
// can pass a null one. A new T for that template needs an overload here.
std::string_view kindName(const ns::Data*) { return "Data"; }
std::string_view kindName(const std::string*) { return "String"; }
std::string_view kindName(const ns::URL*) { return "URL"; }
std::string_view kindName(const ns::PropertyValue*) { return "PropertyValue"; }

}  // namespace detail

}  // namespace qm
