#include "QuillmarkMacOS/AppKit/NSEventModifierFlags+Quillmark.h"

#include "appkit/Event.h"
#include "text/CaseMapping.h"

#include "QuillmarkAll/text/String+Search.h"

#include <array>
#include <cstdio>

namespace qmmac {

namespace {

namespace F = ns::ModifierFlags;

struct Standard {
    ModifierFlags flag;
    const char* symbol;
    const char* medium;
    const char* longName;
    std::int64_t carbon;
};

// In the order the texts list them.
constexpr std::array<Standard, 4> standard = {{
    {F::control, "\u2303", "ctrl", "Control", 0x1000},
    {F::option, "\u2325", "alt", "Option", 0x800},
    {F::shift, "\u21E7", "shft", "Shift", 0x200},
    {F::command, "\u2318", "cmd", "Command", 0x100},
}};

struct Named {
    ModifierFlags flag;
    const char* name;
};

constexpr std::array<Named, 9> named = {{
    {F::capsLock, "CapsLock"},
    {F::shift, "ShiftKeyMask"},
    {F::control, "ControlKeyMask"},
    {F::option, "Option"},
    {F::command, "CommandKeyMask"},
    {F::numericPad, "NumericPadKeyMask"},
    {F::help, "HelpKeyMask"},
    {F::function, "FunctionKeyMask"},
    {F::deviceIndependentFlagsMask, "DeviceIndependentFlagsMask"},
}};

template <typename Text>
std::string joined(ModifierFlags flags, Text text, const char* separator) {
    std::string out;
    for (const Standard& s : standard) {
        if ((flags & s.flag) == 0) continue;
        if (!out.empty()) out += separator;
        out += text(s);
    }
    return out;
}

ModifierFlags wordFlag(std::string_view word) {
    struct Word {
        std::string_view text;
        ModifierFlags flag;
    };
    static constexpr Word words[] = {
        {"control", F::control}, {"ctrl", F::control},   {"option", F::option}, {"opt", F::option},
        {"alternate", F::option}, {"alt", F::option},    {"shift", F::shift},   {"shft", F::shift},
        {"command", F::command}, {"cmd", F::command},
    };
    for (const Word& w : words)
        if (w.text == word) return w.flag;
    return 0;
}

}  // namespace

std::string qmDescription(ModifierFlags flags) {
    std::string out = "[";
    bool first = true;
    for (const Named& n : named) {
        if ((flags & n.flag) != n.flag) continue;
        if (!first) out += ", ";
        out += ".";
        out += n.name;
        first = false;
    }
    return out + "]";
}

void debug_PrintValues() {
    for (const Named& n : named)
        std::printf("NSEvent.ModifierFlags.%s = %llu\n", n.name, static_cast<unsigned long long>(n.flag));
    std::fflush(stdout);
}

std::string asSymbolsString(ModifierFlags flags) {
    return joined(flags, [](const Standard& s) { return s.symbol; }, "");
}

std::string asMediumString(ModifierFlags flags) {
    return joined(flags, [](const Standard& s) { return s.medium; }, "-");
}

std::string asLongString(ModifierFlags flags) {
    return joined(flags, [](const Standard& s) { return s.longName; }, "-");
}

std::int64_t carbonInt(ModifierFlags flags) {
    std::int64_t carbon = 0;
    for (const Standard& s : standard)
        if (flags & s.flag) carbon += s.carbon;
    return carbon;
}

ModifierFlags fromCarbonInt(std::uint32_t carbon) {
    ModifierFlags flags = 0;
    for (const Standard& s : standard)
        if (carbon & std::uint32_t(s.carbon)) flags |= s.flag;
    return flags;
}

ModifierFlags modifierFlagsFromString(std::string_view text) {
    const std::vector<std::string> parts = qm::componentsSeparatedBy(text::lowercased(text), "-");
    ModifierFlags flags = 0;
    for (const std::string& part : parts) flags |= wordFlag(part);
    if (parts.size() == 1 && flags == 0) {
        for (const Standard& s : standard)
            if (parts[0].find(s.symbol) != std::string::npos) flags |= s.flag;
    }
    return flags;
}

}  // namespace qmmac
