/*
 * Supplies the out-of-line half of the core helpers: sample constants, pointer texts, associated
 * values, fatal stops for failed casts and blocks, and error objects that name their origin. The
 * header's typed association templates pack a value into an AssociatedValue, and the functions
 * here store or fetch it in one process-wide table guarded by a mutex. Each access that gets past
 * its receiver check first moves the entries of destroyed receivers out, and whatever was moved
 * out is released only after the mutex is unlocked.
 */
#include "QuillmarkAll/os/Quillmark.h"

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

namespace qm {

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source file.
const char* const QuillmarkCommonBundleIdentifier = "eu.quillmark.Quillmark";

const std::string_view LoremIpsum =
    "Lorem ipsum dolor sit amet, consectetuer adipiscing elit. Aenean commodo ligula eget dolor. Aenean massa. "
    "Cum sociis natoque penatibus et magnis dis parturient montes, nascetur ridiculus mus. Donec quam felis, "
    "ultricies nec, pellentesque eu, pretium quis, sem. Nulla consequat massa quis enim. Donec pede justo, "
    "fringilla vel, aliquet nec, vulputate eget, arcu. In enim justo, rhoncus ut, imperdiet a, venenatis vitae, "
    "justo. Nullam dictum felis eu pede mollis pretium. Integer tincidunt. Cras dapibus. Vivamus elementum semper "
    "nisi. Aenean vulputate eleifend tellus. Aenean leo ligula, porttitor eu, consequat vitae, eleifend ac, enim. "
    "Aliquam lorem ante, dapibus in, viverra quis, feugiat a, tellus. Phasellus viverra nulla ut metus varius "
    "laoreet. Quisque rutrum. Aenean imperdiet. Etiam ultricies nisi vel augue. Curabitur ullamcorper ultricies "
    "nisi. Nam eget dui. Etiam rhoncus. Maecenas tempus, tellus eget condimentum rhoncus, sem quam semper libero, "
    "sit amet adipiscing sem neque sed ipsum. Nam quam nunc, blandit vel, luctus pulvinar, hendrerit id, lorem. "
    "Maecenas nec odio et ante tincidunt tempus. Donec vitae sapien ut libero venenatis faucibus. Nullam quis "
    "ante. Etiam sit amet orci eget eros faucibus tincidunt. Duis leo. Sed fringilla mauris sit amet nibh. Donec "
    "sodales sagittis magna. Sed consequat, leo eget bibendum sodales, augue velit cursus nunc.";

// size() counts bytes, not letters: in UTF-8 the ü of "über" takes two.
const std::string_view LoremIpsum_short = "Der braune Fuchs springt hurtig über den faulen Hund.";

// Unlike the literals above, this vector is built by code at startup, so static initialisers in
// other source files cannot rely on it being filled.
const std::vector<std::string> QmNames = {"Anna", "Ben",  "Clara", "David", "Emma", "Finn", "Greta",
                                          "Hugo", "Ida",  "Jonas", "Karla", "Lukas", "Mia", "Noah"};

std::string MemoryAddress::description() const {
    char buffer[32];
    // The unsigned conversion prints a negative intValue as its two's complement bits. The text is
    // 18 characters plus the terminator, so it fits the buffer.
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, std::uint64_t(intValue));
    return buffer;
}

std::string asEmoji(const void* pointer) {
    const auto hash = std::int64_t(std::hash<const void*>{}(pointer));
    // The remainder keeps the sign of the hash, so the offset runs from -78 to 78: a hash of -80
    // leaves -1 and gives U+1F600.
    const auto scalar = std::uint32_t(0x1F601 + hash % 79);
    // Every scalar here needs four UTF-8 bytes.
    std::string out;
    // The scalar is split into 3, 6, 6 and 6 bits behind the UTF-8 lead and continuation markers;
    // U+1F601 becomes F0 9F 98 81.
    out += char(0xF0 | (scalar >> 18));
    out += char(0x80 | ((scalar >> 12) & 0x3F));
    out += char(0x80 | ((scalar >> 6) & 0x3F));
    out += char(0x80 | (scalar & 0x3F));
    return out;
}

// Different pointers can share an emoji, so the address in front is what tells them apart.
std::string asEmojiPointer(const void* pointer) { return MemoryAddress(pointer).description() + asEmoji(pointer); }

namespace detail {

namespace {
using Associations = std::map<const void*, AssociatedValue>;
using AssociationEntries = std::map<std::weak_ptr<const void>, Associations, std::owner_less<>>;

// Hold mutex for every access to entries, including the call to takeDeadReceivers, which does not
// lock by itself. The weak keys keep their place in the order after their receiver has gone,
// because owner_less compares control blocks rather than addresses.
struct AssociationTable {
    std::mutex mutex;
    AssociationEntries entries;

    // What a destroyed receiver held goes with it; the caller lets it go outside the lock,
    // since a value's destructor may use the table itself.
    AssociationEntries takeDeadReceivers() {
        AssociationEntries dead;
        for (auto it = entries.begin(); it != entries.end();) {
            // The iterator steps on before extract takes its node out of the map. The node moves
            // whole into dead, so no held value is copied or destroyed here.
            if (it->first.expired()) dead.insert(entries.extract(it++));
            else ++it;
        }
        return dead;
    }
};

AssociationTable& associationTable() {
    static auto* table = new AssociationTable();  // used until the process ends
    return *table;
}
}  // namespace

void setAssociated(const std::shared_ptr<const void>& receiver, const void* key, std::optional<AssociatedValue> value) {
    if (!receiver) fatal("rtm_setAssociated on no object");
    // replaced and dead are declared before the lock guard on purpose: locals are destroyed in
    // reverse order, so the mutex is free again when old values are released, on the early returns
    // too. Moved below the guard, a value destructor that uses the table would lock the same mutex
    // twice.
    std::optional<AssociatedValue> replaced;
    AssociationEntries dead;
    auto& table = associationTable();
    std::lock_guard lock(table.mutex);
    dead = table.takeDeadReceivers();
    auto found = table.entries.find(std::weak_ptr<const void>(receiver));
    if (!value) {
        // Removing from a receiver that holds nothing ends here, before an entry could be created
        // for it.
        if (found == table.entries.end()) return;
        if (auto at = found->second.find(key); at != found->second.end()) {
            replaced = std::move(at->second);
            found->second.erase(at);
        }
        // A receiver's entry goes with its last value, so later scans for dead receivers need not
        // visit it.
        if (found->second.empty()) table.entries.erase(found);
        return;
    }
    if (found == table.entries.end()) found = table.entries.emplace(receiver, Associations{}).first;
    // For a new key, operator[] first makes an empty AssociatedValue, and that is what replaced
    // then receives.
    replaced = std::exchange(found->second[key], std::move(*value));
}

std::optional<AssociatedValue> getAssociated(const std::shared_ptr<const void>& receiver, const void* key) {
    if (!receiver) return std::nullopt;
    AssociationEntries dead;
    auto& table = associationTable();
    std::lock_guard lock(table.mutex);
    dead = table.takeDeadReceivers();
    const auto found = table.entries.find(std::weak_ptr<const void>(receiver));
    if (found == table.entries.end()) return std::nullopt;
    const auto at = found->second.find(key);
    if (at == found->second.end()) return std::nullopt;
    // The result is copied while the lock is held; a strong pointer in it keeps the value alive
    // even if another thread removes the association straight afterwards.
    return at->second;
}

void optionalCastFailed(const std::type_info& wanted, const std::type_info& actual) {
    fatal("optionalCast<" + shortTypeName(wanted) + ">(instanceSome) failed. Is of type: " + shortTypeName(actual));
}

void throwingStopped(const std::string& fatalErrorMessage, const std::exception_ptr& error) {
    fatal(fatalErrorMessage + ": " + localizedDescription(error));
}

}  // namespace detail

NSError qNSErrorInDomainCurrentClass(std::int64_t code, const std::string& message, std::string_view file,
                                     std::string_view function, std::uint64_t line, std::uint64_t column) {
    while (file.size() > 1 && file.back() == '/') file.remove_suffix(1);
    // Trailing slashes are gone by now, so "Sources/Canvas.txt/" yields "Canvas.txt". A name
    // without any slash is used whole.
    const auto slash = file.find_last_of('/');
    const std::string_view lastComponent = slash == std::string_view::npos ? file : file.substr(slash + 1);
    return NSError(std::string(lastComponent) + "->" + std::string(function) + "@" + std::to_string(line) + "," +
                       std::to_string(column),
                   static_cast<long>(code), message);
}

// The default location is taken where the call is written, so a wrapper must accept and pass on
// its own source_location to report its caller.
NSError qNSErrorInDomainCurrentClass(std::int64_t code, const std::string& message, std::source_location where) {
    return qNSErrorInDomainCurrentClass(code, message, where.file_name(), where.function_name(), where.line(), where.column());
}

// Each call adds an entry, even for an object already kept. As the vector is never destroyed,
// process exit does not run the destructors of the objects it holds.
void quilRetainObject(std::shared_ptr<void> object) {
    static auto* kept = new std::vector<std::shared_ptr<void>>();  // never freed, by design
    kept->push_back(std::move(object));
}

}  // namespace qm
