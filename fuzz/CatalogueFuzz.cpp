// libFuzzer target: the embedded catalogue's decoder. The first byte picks the input:
// the rest as the base64 text itself, or as the message bytes (encoded to base64 here,
// so the mutations reach the rows). Bad text or rows are a CatalogueDecodingError.
#include "FuzzSupport.h"

#include "Emojis/Jovus/JovuEmojiInfos3.h"

#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const auto entries = data[0] % 2 == 0 ? emojis::decodeCatalogue(rest)
                                               : emojis::decodeCatalogue(emojis::base64Encode(rest));
        for (const auto& entry : entries) (void)emojis::makeJovuEmojiInfo3(entry);
    } catch (const emojis::CatalogueDecodingError&) {
    }
    try {
        const auto row = emojis::decodeJovuEmojiInfo3(rest, emojis::UnknownFields::drop);
        (void)emojis::encode(row);
    } catch (const emojis::CatalogueDecodingError&) {
    }
    return 0;
}
