// Under AddressSanitizer: LeakSanitizer reports a fontconfig pattern that our code keeps
// by mistake, and no block of the fonts that pango and fontconfig keep while in use.
#include "coregraphics/FontDescriptor.h"
#include "coregraphics/Handles.h"
#include "coregraphics/TextDrawing.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

namespace {

using PatternHandle = cg::CHandle<FcPattern, FcPatternDestroy>;

// Text measured and drawn and installed fonts looked up, so that pango's font map holds
// its fonts' patterns and fontconfig its configuration; with a pattern kept, one match
// is given a reference that nothing destroys. Ends the process with the check's answer.
[[noreturn]] void useFontsAndCheckForLeaks(bool keepAPattern) {
    const ct::TextAttributes attributes;
    const auto size = ct::size("Blinkvista שלום 中文", attributes);
    const auto image = ct::emojiImage("😀", 40);
    const auto installed = ct::locateInstalledFamily("DejaVu Sans");
    const auto font = ct::GraphicsFont::create(ct::FontDescriptor::createWithNameAndSize("DejaVu Sans", 12));
    if (size.width <= 0 || !image) std::_Exit(2);
    if (keepAPattern) {
        PatternHandle pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        PatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
        FcPatternReference(match.get());
    }
    std::_Exit(__lsan_do_recoverable_leak_check() ? 1 : 0);
}

struct LeakCase {
    const char* name;
    bool keepAPattern;
    int exitCode;
    const char* report;
};

TEST(FontconfigLeakCheckDeathTest, aKeptPatternIsReportedAndFontsInUseAreNot) {
    const LeakCase cases[] = {
        {"fonts in use", false, 0, ""},
        // The pattern's own block and nothing else: what it holds is not counted again.
        {"a pattern kept by mistake", true, 1,
         "ERROR: LeakSanitizer: detected memory leaks.*Direct leak of [0-9]+ byte\\(s\\) in 1 object\\(s\\) "
         "allocated from:[^D]*in FcPatternCreate.*SUMMARY: AddressSanitizer: [0-9]+ byte\\(s\\) leaked in 1 "
         "allocation\\(s\\)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(useFontsAndCheckForLeaks(c.keepAPattern), testing::ExitedWithCode(c.exitCode), c.report);
    }
}

}  // namespace
#endif
