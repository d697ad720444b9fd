/*
 * Writes two plain-text reports to standard output for debugging. One prints a fixed set of
 * pasteboard constants and reads no pasteboard. The other takes one pasteboard, prints its items
 * with their contents by type, and then goes through the pasteboard's own type list. Both send
 * their lines through the small print helpers and flush at the end, so that a report shows up
 * whole even when the output is buffered.
 */
#include "QuillmarkAll/foundation/NSPasteboard+Quillmark.h"

#include "QuillmarkAll/text/Sequence+Rendering.h"

#include "coreservices/TypeDatabase.h"

#include <fmt/format.h>

#include <cstdio>

namespace qm {

namespace {

namespace T = ns::PasteboardType;
namespace N = ns::PasteboardName;

// Types listed here get no entry of their own in the type section of printDebugInfoAboutTypes;
// they still appear in the numbered list above it and under the items.
const std::vector<std::string> ignoredTypes = {"com.apple.traditional-mac-plain-text"};

// The line is an argument and not the format, so a percent sign in pasteboard text is printed as
// it is. Printing stops at a zero byte, because the text is passed as a C string.
void print(const std::string& line) { std::printf("%s\n", line.c_str()); }

void quoted(const std::string& label, std::string_view value) { print(label + "\"" + std::string(value) + "\""); }

std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

// Joins the rendered lines with line breaks but puts none at the end, since print adds that one.
std::string numbered(const std::vector<std::string>& lines) {
    std::string block;
    for (const auto& line : qmRender(lines, std::nullopt, true, std::nullopt)) block += (block.empty() ? "" : "\n") + line;
    return block;
}

// substr cuts the length to what is there, so a text shorter than the prefix compares unequal
// instead of failing.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// The string is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const std::string& fileURL_backwardsCompatible10_12() {
    static const std::string type(T::fileURL);
    return type;
}

void qmPrintConstantValues() {
    print("Standard Pasteboard Names:");
    print("kUTTypeURL = " + std::string(cs::kUTTypeURL));
    print("kUTTypeFileURL = " + std::string(cs::kUTTypeFileURL));
    quoted("\t.fileNameType(forPathExtension: \"jpg\") = ", ns::NSCreateFilenamePboardType("jpg"));
    quoted("\t.fileContentsType(forPathExtension: \"jpg\") = ", ns::NSCreateFileContentsPboardType("jpg"));
    print("even newer: 10.13 environment compiled under 10.12:");
    print("NSPasteboard.PasteboardType.");
    // Labels are written by hand beside their constants, so a new constant shows up only when a
    // row is added.
    const std::pair<const char*, std::string_view> types[] = {
        {"string", T::string}, {"pdf", T::pdf}, {"tiff", T::tiff}, {"png", T::png}, {"rtf", T::rtf},
        {"rtfd", T::rtfd}, {"html", T::html}, {"tabularText", T::tabularText}, {"font", T::font},
        {"ruler", T::ruler}, {"color", T::color}, {"sound", T::sound},
        {"multipleTextSelection", T::multipleTextSelection}, {"textFinderOptions", T::textFinderOptions},
        {"URL", T::URL}, {"fileURL", T::fileURL}, {"fileContents", T::fileContents},
    };
    for (const auto& [name, value] : types) quoted(std::string("\t.") + name + " ", value);
    print(std::string(46, '-'));
    quoted("NSGeneralPboard = ", N::general);
    quoted("NSFontPboard = ", N::font);
    quoted("NSRulerPboard = ", N::ruler);
    quoted("NSFindPboard = ", N::find);
    quoted("NSDragPboard = ", N::drag);
    print("New names:");
    const std::pair<const char*, std::string_view> newNames[] = {
        {"NSPasteboard.PasteboardType.string = ", T::string}, {"NSPasteboardTypePDF = ", T::pdf},
        {"NSPasteboardTypeTIFF = ", T::tiff}, {"NSPasteboard.PasteboardType.png = ", T::png},
        {"NSPasteboardTypeRTF = ", T::rtf}, {"NSPasteboardTypeRTFD = ", T::rtfd}, {"NSPasteboardTypeHTML = ", T::html},
        {"NSPasteboardTypeTabularText = ", T::tabularText}, {"NSPasteboardTypeFont = ", T::font},
        {"NSPasteboardTypeRuler = ", T::ruler}, {"NSPasteboardTypeColor = ", T::color},
        {"NSPasteboardTypeSound = ", T::sound}, {"NSPasteboardTypeMultipleTextSelection = ", T::multipleTextSelection},
        {"NSPasteboardTypeTextFinderOptions = ", T::textFinderOptions},
    };
    for (const auto& [label, value] : newNames) quoted(label, value);
    print("Old names:");
    // The old labels are paired with the same T constants as the new ones: NSTIFFPboardType and
    // NSPasteboardTypeTIFF print the same text.
    const std::pair<const char*, std::string_view> oldNames[] = {
        {"NSStringPboardType = ", T::string}, {"NSURLPboardType = ", T::URL}, {"NSFilenamesPboardType = ", T::fileURL},
        {"NSTIFFPboardType = ", T::tiff}, {"NSRTFPboardType = ", T::rtf}, {"NSTabularTextPboardType = ", T::tabularText},
        {"NSFontPboardType = ", T::font}, {"NSRulerPboardType = ", T::ruler}, {"NSColorPboardType = ", T::color},
        {"NSRTFDPboardType = ", T::rtfd}, {"NSHTMLPboardType = ", T::html}, {"NSPDFPboardType = ", T::pdf},
        {"NSMultipleTextSelectionPboardType = ", T::multipleTextSelection},
    };
    for (const auto& [label, value] : oldNames) quoted(label, value);
    std::fflush(stdout);
}

// hideTypes leaves out the closing type section, but the items and their contents are still
// printed. Each of the three ways out prints the closing line and flushes; a further early return
// must do the same.
void printDebugInfoAboutTypes(const ns::Pasteboard& pasteboard, bool hideTypes) {
    const std::string clipboards = repeated("\U0001F4CB", 32);
    const std::string closing = clipboards + "/\\";
    print(clipboards + "\\/");
    const auto types = pasteboard.types();
    if (!types) {
        print("Types array not found!");
        print(closing);
        std::fflush(stdout);
        return;
    }
    // The item list can be absent although there are types. The item section is then skipped and
    // the type section still runs, as it reads from the pasteboard itself.
    const auto items = pasteboard.pasteboardItems();
    if (items) print(fmt::format("Found {} items and {} types.", items->size(), types->size()));
    else print(fmt::format("Found no items and {} types.", types->size()));
    if (hideTypes) print("pasteboard.types are HIDDEN");
    if (items) {
        print("Items:");
        for (const auto& item : *items) {
            print("\U0001F516 " + item->description() + ":");
            const auto itemTypes = item->types();
            print(numbered(itemTypes));
            for (std::size_t j = 0; j < itemTypes.size(); ++j) {
                const std::string& type = itemTypes[j];
                print(fmt::format("{}: \U0001F6A1\U0001F6A1 Type {}", j, type));
                // Types starting with "dyn", the mark of dynamically made identifiers, get their
                // heading line but no contents.
                if (startsWith(type, "dyn")) continue;
                // The three readings below are independent: a type that can be had as property
                // list, data and string prints all three, and one that offers none prints just its
                // heading.
                if (const auto plist = item->propertyListForType(type)) {
                    print("plist = PropertyValue: " + plist->description());
                    print("----");
                }
                if (const auto data = item->dataForType(type)) {
                    // 399 bytes are printed whole. From 400 bytes on the other branch copies the
                    // first 400, and the size check is what keeps begin() + 400 inside the data.
                    if (data->size() < 400) {
                        print(fmt::format("data = {} bytes {}", data->size(), ns::PropertyValue(*data).description()));
                    } else {
                        const ns::Data first(data->begin(), data->begin() + 400);
                        print(fmt::format("data = {} bytes, showing first 400 bytes: {}", data->size(),
                                          ns::PropertyValue(first).description()));
                    }
                    print("----");
                }
                if (const auto string = item->stringForType(type)) {
                    print("string = " + *string);
                    print("url.path = " + ns::URL::fileURL(*string).path());
                    print("----");
                }
            }
            print(std::string(13, '-'));
        }
    }
    print(std::string(22, '='));
    if (hideTypes) {
        print(closing);
        std::fflush(stdout);
        return;
    }
    print("Types:");
    print(numbered(*types));
    // Types that are only reported as not handled. Adding real output for one means taking it out
    // of this list or testing for it earlier in the chain below.
    const std::string_view notYet[] = {T::tiff, T::png, T::rtf, T::rtfd, T::html, T::tabularText,
                                       T::font, T::ruler, T::color, T::sound, T::multipleTextSelection,
                                       T::textFinderOptions};
    // i is the position in the full type list; skipped types count too, so the printed numbers can
    // have gaps.
    for (std::size_t i = 0; i < types->size(); ++i) {
        const std::string& type = (*types)[i];
        if (std::find(ignoredTypes.begin(), ignoredTypes.end(), type) != ignoredTypes.end() || startsWith(type, "dyn."))
            continue;
        print(std::string(61, '='));
        print(fmt::format("--> {}:{}:", i, type));
        // Stands apart from the chain below: the prefix covers a family of types, while the chain
        // compares whole names.
        if (startsWith(type, "CorePasteboardFlavorType")) {
            if (const auto data = pasteboard.dataForType(type)) print("data: " + ns::PropertyValue(*data).description());
            if (const auto plist = pasteboard.propertyListForType(type)) print(plist->description());
        }
        // The first match wins. A type that matches no branch, such as T::pdf, gets its heading
        // and nothing more.
        if (type == T::string) {
            const auto string = pasteboard.stringForType(type);
            // A missing string is printed as nil without quotes, which tells it apart from an
            // empty one, shown as Optional("").
            print("String >>" + (string ? "Optional(\"" + *string + "\")" : std::string("nil")) + "<<");
        } else if (std::find(std::begin(notYet), std::end(notYet), type) != std::end(notYet)) {
            print("Not yet figured out");
        } else if (type == T::fileURL) {
            // readURLs is asked of the whole pasteboard and not of this type, so the URLs of
            // several items are listed together here.
            for (const auto& url : pasteboard.readURLs()) print(url.absoluteString() + " Optional(\"" + url.path() + "\")");
            if (const auto plist = pasteboard.propertyListForType(type)) print(plist->description());
        }
    }
    print(closing);
    std::fflush(stdout);
}

}  // namespace qm
