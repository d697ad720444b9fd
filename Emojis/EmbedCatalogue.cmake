# cmake -DINPUT=<catalogue text> -DOUTPUT=<.cpp> -P EmbedCatalogue.cmake
# Writes the catalogue text as a raw string constant.
file(READ "${INPUT}" text)
if(text MATCHES "[^A-Za-z0-9+/=\n]")
  message(FATAL_ERROR "${INPUT} holds characters outside base64 and line feeds")
endif()
set(content "// Made by the build from ${INPUT}; do not edit.\n#include \"Emojis/EmojiData/FullEmojisData.h\"\n\nnamespace emojis {\n\nnamespace {\nconstexpr char text[] = R\"b64(${text})b64\";\n}\n\nconst std::string_view base64EmojiProtoBuff{text, sizeof(text) - 1};\n\n}  // namespace emojis\n")
file(WRITE "${OUTPUT}.tmp" "${content}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
