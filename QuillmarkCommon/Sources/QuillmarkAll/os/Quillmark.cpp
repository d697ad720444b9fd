#include "QuillmarkAll/os/Quillmark.h"

#include <cinttypes>
#include <cstdio>
#include <functional>

namespace qm {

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

const std::string_view LoremIpsum_short = "Der braune Fuchs springt hurtig über den faulen Hund.";

const std::vector<std::string> QmNames = {"Anna", "Ben",  "Clara", "David", "Emma", "Finn", "Greta",
                                          "Hugo", "Ida",  "Jonas", "Karla", "Lukas", "Mia", "Noah"};

std::string MemoryAddress::description() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%016" PRIx64, std::uint64_t(intValue));
    return buffer;
}

std::string asEmoji(const void* pointer) {
    const auto hash = std::int64_t(std::hash<const void*>{}(pointer));
    const auto scalar = std::uint32_t(0x1F601 + hash % 79);
    // Every scalar here needs four UTF-8 bytes.
    std::string out;
    out += char(0xF0 | (scalar >> 18));
    out += char(0x80 | ((scalar >> 12) & 0x3F));
    out += char(0x80 | ((scalar >> 6) & 0x3F));
    out += char(0x80 | (scalar & 0x3F));
    return out;
}

std::string asEmojiPointer(const void* pointer) { return MemoryAddress(pointer).description() + asEmoji(pointer); }

namespace detail {

void optionalCastFailed(const std::type_info& wanted, const std::type_info& actual) {
    fatal("optionalCast<" + shortTypeName(wanted) + ">(instanceSome) failed. Is of type: " + shortTypeName(actual));
}

void throwingStopped(const std::string& fatalErrorMessage, const std::exception_ptr& error) {
    fatal(fatalErrorMessage + ": " + localizedDescription(error));
}

}  // namespace detail

void quilRetainObject(std::shared_ptr<void> object) {
    static auto* kept = new std::vector<std::shared_ptr<void>>();  // never freed, by design
    kept->push_back(std::move(object));
}

}  // namespace qm
