// Typed forms of the item-provider queries and loads (a case of the type-identifier
// catalogue instead of an identifier text), the attachments of lists of extension
// items, an availability report, a multi-line report of one extension item, and two
// ways to load its items.
#pragma once

#include "QuillmarkAll/CoreServices/TypeIdentifierEnum.h"
#include "QuillmarkAll/os/errors/Results.h"

#include "coreservices/ItemProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

using ExtensionItems = std::vector<std::shared_ptr<ns::ExtensionItem>>;
using ItemProviders = std::vector<std::shared_ptr<ns::ItemProvider>>;

bool hasItemConformingToTypeIdentifier(const ns::ItemProvider& provider, TypeIdentifierEnum type);
bool hasRepresentationConforming(const ns::ItemProvider& provider, TypeIdentifierEnum type,
                                 ns::FileOptions options = ns::FileOptions::none);
std::shared_ptr<ns::Progress> loadDataRepresentation(const ns::ItemProvider& provider, TypeIdentifierEnum type,
                                                     ns::ItemProvider::DataHandler handler);
std::shared_ptr<ns::Progress> loadFileRepresentation(const ns::ItemProvider& provider, TypeIdentifierEnum type,
                                                     ns::ItemProvider::FileHandler handler);
std::shared_ptr<ns::Progress> loadInPlaceFileRepresentation(const ns::ItemProvider& provider, TypeIdentifierEnum type,
                                                            ns::ItemProvider::InPlaceHandler handler);
void loadItem(const ns::ItemProvider& provider, TypeIdentifierEnum type,
              const std::optional<ns::PropertyValue::Dictionary>& options, ns::ItemProvider::ItemHandler handler);

// Every item's attachments, item by item.
ItemProviders itemProviders(const ExtensionItems& items);
std::shared_ptr<ns::ItemProvider> firstItemProviderWithRepresentationConfirming(const ExtensionItems& items,
                                                                                TypeIdentifierEnum type);
ItemProviders itemProviders(const ExtensionItems& items, TypeIdentifierEnum type);
// "Item i, attachment j has representation \"<type>\"" per conforming request; the text
// is not used.
std::vector<std::string> renderAvailabilityOf(const ExtensionItems& items, const std::vector<TypeIdentifierEnum>& types,
                                              const std::optional<std::string>& unused = std::nullopt);

std::vector<std::string> prefixingLinesWith(const std::vector<std::string>& lines, const std::optional<std::string>& prefix);
void prefixLinesWith(std::vector<std::string>& lines, const std::optional<std::string>& prefix);

// The header, the attachments, title, content text and user info, and the END line.
std::vector<std::string> render(const ns::ExtensionItem& item, const std::optional<std::string>& prefix = std::nullopt);

// Loads every registered identifier of every attachment that conforms; false when none
// does. An item of another kind than T, or a call-back with neither item nor error,
// arrives as a failure that says so.
template <typename T>
bool loadItem(const ns::ExtensionItem& item, TypeIdentifierEnum type, std::function<void(Result<T>)> handler);
bool loadItem(const ns::ExtensionItem& item, TypeIdentifierEnum type,
              const std::optional<ns::PropertyValue::Dictionary>& options, ns::ItemProvider::ItemHandler handler);

namespace detail {
AnyError notOfType(const ns::SecureCodingItem& item, std::string_view wanted);
AnyError neitherItemNorError();
std::string_view kindName(const ns::Data*);
std::string_view kindName(const std::string*);
std::string_view kindName(const ns::URL*);
std::string_view kindName(const ns::PropertyValue*);
}  // namespace detail

template <typename T>
bool loadItem(const ns::ExtensionItem& item, TypeIdentifierEnum type, std::function<void(Result<T>)> handler) {
    return loadItem(item, type, std::nullopt,
                    [handler = std::move(handler)](std::optional<ns::SecureCodingItem> value, std::exception_ptr error) {
                        if (value) {
                            if (const T* typed = std::get_if<T>(&value->value()))
                                handler(Result<T>::success(*typed));
                            else
                                handler(Result<T>::failure(detail::notOfType(*value, detail::kindName(static_cast<const T*>(nullptr)))));
                        } else {
                            handler(Result<T>::failure(error ? error : detail::neitherItemNorError()));
                        }
                    });
}

}  // namespace qm
