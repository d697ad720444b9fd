// The embedded emoji catalogue: the base64 text of one serialized JovuEmojiInfos3Array,
// in lines of 150 characters. The build makes its definition from emoji-data/.
#pragma once

#include <string_view>

namespace emojis {

extern const std::string_view base64EmojiProtoBuff;

}  // namespace emojis
