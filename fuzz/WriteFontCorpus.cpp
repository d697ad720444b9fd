// Writes the seed corpus of the font-table fuzz target: the test fixture font, the same
// font as the second face of a collection, and each deliberately broken variant. With
// --colours it also prints the colour of every glyph's solid image ("r g b" per line),
// for end-to-end tests that look for the font's glyphs in drawn frames.
#include "SbixFontBuilder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    const bool colours = argc == 3 && std::string(argv[2]) == "--colours";
    if (argc != 2 && !colours) {
        std::fprintf(stderr, "usage: %s <corpus directory> [--colours]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto fixture = bvtest::standardFixture();
    bvtest::writeBytes(dir / "fixture.ttf", fixture.font());
    bvtest::writeBytes(dir / "fixture-second-face.ttc", fixture.collectionWithThisSecond());
    using V = bvtest::BrokenVariant;
    for (auto variant : {V::shortHead, V::badMagic, V::decreasingOffsets, V::tooManyGlyphs, V::postTooManyGlyphs,
                         V::noSbix, V::nameOutside}) {
        auto name = bvtest::brokenFontName(variant);
        std::replace(name.begin(), name.end(), ' ', '-');
        bvtest::writeBytes(dir / ("broken-" + name + ".ttf"), bvtest::brokenFont(variant));
    }
    if (colours) {
        for (int glyph = 1; glyph < fixture.glyphCount(); ++glyph) {
            for (std::uint16_t ppem : {20, 40}) {
                const auto c = bvtest::solidPngColour(bvtest::SbixFontBuilder::seedFor(glyph, ppem));
                std::printf("%d %d %d\n", c[0], c[1], c[2]);
            }
        }
    }
    return 0;
}
