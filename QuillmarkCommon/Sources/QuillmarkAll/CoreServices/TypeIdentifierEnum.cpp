/*
 * Ties each catalogue case to its platform identifier text and to its declared name, and finds a
 * case again from its identifier. A case's numeric value is the index into two parallel tables,
 * one filled by case on first use and one written out in declaration order, so enum, rows and
 * names have to change together. The reverse map is built from the identifier table, also on first
 * use, and both stay unchanged afterwards. The list of all cases is the one piece of state that
 * callers can change. Identifier and name lookups and the reverse map run over the fixed count
 * instead, so replacing that list does not affect them.
 */
#include "QuillmarkAll/CoreServices/TypeIdentifierEnum.h"

#include "coreservices/TypeDatabase.h"

#include <array>
#include <unordered_map>

namespace qm {

namespace {

using namespace cs;

// One line of the identifier table: the case beside its identifier. The identifier is held as a
// view so that the rows can be constexpr and cost no allocation; the owning strings are made when
// the table is filled.
struct Row {
    TypeIdentifierEnum c;
    std::string_view identifier;
};

// tie2string: every case with the identifier of its platform constant.
const std::array<std::string, typeIdentifierEnumCount>& tie2string() {
    // A function-local static is initialised once, on the first call, even when several threads
    // arrive together. Filling the table here and not at namespace scope also lets code that runs
    // during static initialisation elsewhere call in without depending on the order of source
    // files.
    static const std::array<std::string, typeIdentifierEnumCount> table = [] {
        // The order of these rows is free, since each one names its case and is stored under that
        // case's value. What matters is that each case appears exactly once. The rows follow the
        // declaration order only to make comparison with the enum easy.
        static constexpr Row rows[] = {
        {TypeIdentifierEnum::_3DContent, kUTType3DContent},
        {TypeIdentifierEnum::aliasFile, kUTTypeAliasFile},
        {TypeIdentifierEnum::aliasRecord, kUTTypeAliasRecord},
        {TypeIdentifierEnum::appleICNS, kUTTypeAppleICNS},
        {TypeIdentifierEnum::appleProtectedMPEG4Audio, kUTTypeAppleProtectedMPEG4Audio},
        {TypeIdentifierEnum::appleProtectedMPEG4Video, kUTTypeAppleProtectedMPEG4Video},
        {TypeIdentifierEnum::appleScript, kUTTypeAppleScript},
        {TypeIdentifierEnum::application, kUTTypeApplication},
        {TypeIdentifierEnum::applicationBundle, kUTTypeApplicationBundle},
        {TypeIdentifierEnum::applicationFile, kUTTypeApplicationFile},
        {TypeIdentifierEnum::archive, kUTTypeArchive},
        {TypeIdentifierEnum::assemblyLanguageSource, kUTTypeAssemblyLanguageSource},
        {TypeIdentifierEnum::audio, kUTTypeAudio},
        {TypeIdentifierEnum::audioInterchangeFileFormat, kUTTypeAudioInterchangeFileFormat},
        {TypeIdentifierEnum::audiovisualContent, kUTTypeAudiovisualContent},
        {TypeIdentifierEnum::aVIMovie, kUTTypeAVIMovie},
        {TypeIdentifierEnum::binaryPropertyList, kUTTypeBinaryPropertyList},
        {TypeIdentifierEnum::bMP, kUTTypeBMP},
        {TypeIdentifierEnum::bookmark, kUTTypeBookmark},
        {TypeIdentifierEnum::bundle, kUTTypeBundle},
        {TypeIdentifierEnum::bzip2Archive, kUTTypeBzip2Archive},
        {TypeIdentifierEnum::calendarEvent, kUTTypeCalendarEvent},
        {TypeIdentifierEnum::cHeader, kUTTypeCHeader},
        {TypeIdentifierEnum::commaSeparatedText, kUTTypeCommaSeparatedText},
        {TypeIdentifierEnum::compositeContent, kUTTypeCompositeContent},
        {TypeIdentifierEnum::contact, kUTTypeContact},
        {TypeIdentifierEnum::content, kUTTypeContent},
        {TypeIdentifierEnum::cPlusPlusHeader, kUTTypeCPlusPlusHeader},
        {TypeIdentifierEnum::cPlusPlusSource, kUTTypeCPlusPlusSource},
        {TypeIdentifierEnum::cSource, kUTTypeCSource},
        {TypeIdentifierEnum::data, kUTTypeData},
        {TypeIdentifierEnum::database, kUTTypeDatabase},
        {TypeIdentifierEnum::delimitedText, kUTTypeDelimitedText},
        {TypeIdentifierEnum::directory, kUTTypeDirectory},
        {TypeIdentifierEnum::diskImage, kUTTypeDiskImage},
        {TypeIdentifierEnum::electronicPublication, kUTTypeElectronicPublication},
        {TypeIdentifierEnum::emailMessage, kUTTypeEmailMessage},
        {TypeIdentifierEnum::executable, kUTTypeExecutable},
        {TypeIdentifierEnum::fileURL, kUTTypeFileURL},
        {TypeIdentifierEnum::flatRTFD, kUTTypeFlatRTFD},
        {TypeIdentifierEnum::folder, kUTTypeFolder},
        {TypeIdentifierEnum::font, kUTTypeFont},
        {TypeIdentifierEnum::framework, kUTTypeFramework},
        {TypeIdentifierEnum::gif, kUTTypeGIF},
        {TypeIdentifierEnum::gnuZipArchive, kUTTypeGNUZipArchive},
        {TypeIdentifierEnum::html, kUTTypeHTML},
        {TypeIdentifierEnum::iCO, kUTTypeICO},
        {TypeIdentifierEnum::image, kUTTypeImage},
        {TypeIdentifierEnum::inkText, kUTTypeInkText},
        {TypeIdentifierEnum::internetLocation, kUTTypeInternetLocation},
        {TypeIdentifierEnum::item, kUTTypeItem},
        {TypeIdentifierEnum::javaArchive, kUTTypeJavaArchive},
        {TypeIdentifierEnum::javaClass, kUTTypeJavaClass},
        {TypeIdentifierEnum::javaScript, kUTTypeJavaScript},
        {TypeIdentifierEnum::javaSource, kUTTypeJavaSource},
        {TypeIdentifierEnum::jpeg, kUTTypeJPEG},
        {TypeIdentifierEnum::jpeg2000, kUTTypeJPEG2000},
        {TypeIdentifierEnum::json, kUTTypeJSON},
        {TypeIdentifierEnum::livePhoto, kUTTypeLivePhoto},
        {TypeIdentifierEnum::log, kUTTypeLog},
        {TypeIdentifierEnum::m3UPlaylist, kUTTypeM3UPlaylist},
        {TypeIdentifierEnum::message, kUTTypeMessage},
        {TypeIdentifierEnum::midiAudio, kUTTypeMIDIAudio},
        {TypeIdentifierEnum::mountPoint, kUTTypeMountPoint},
        {TypeIdentifierEnum::movie, kUTTypeMovie},
        {TypeIdentifierEnum::mp3, kUTTypeMP3},
        {TypeIdentifierEnum::mpeg, kUTTypeMPEG},
        {TypeIdentifierEnum::mpeg2TransportStream, kUTTypeMPEG2TransportStream},
        {TypeIdentifierEnum::mpeg2Video, kUTTypeMPEG2Video},
        {TypeIdentifierEnum::mpeg4, kUTTypeMPEG4},
        {TypeIdentifierEnum::mpeg4Audio, kUTTypeMPEG4Audio},
        {TypeIdentifierEnum::objectiveCPlusPlusSource, kUTTypeObjectiveCPlusPlusSource},
        {TypeIdentifierEnum::objectiveCSource, kUTTypeObjectiveCSource},
        {TypeIdentifierEnum::osaScript, kUTTypeOSAScript},
        {TypeIdentifierEnum::osaScriptBundle, kUTTypeOSAScriptBundle},
        {TypeIdentifierEnum::package, kUTTypePackage},
        {TypeIdentifierEnum::pdf, kUTTypePDF},
        {TypeIdentifierEnum::perlScript, kUTTypePerlScript},
        {TypeIdentifierEnum::pphScript, kUTTypePHPScript},
        {TypeIdentifierEnum::pict, kUTTypePICT},
        {TypeIdentifierEnum::pkcS12, kUTTypePKCS12},
        {TypeIdentifierEnum::plainText, kUTTypePlainText},
        {TypeIdentifierEnum::playlist, kUTTypePlaylist},
        {TypeIdentifierEnum::pluginBundle, kUTTypePluginBundle},
        {TypeIdentifierEnum::png, kUTTypePNG},
        {TypeIdentifierEnum::presentation, kUTTypePresentation},
        {TypeIdentifierEnum::propertyList, kUTTypePropertyList},
        {TypeIdentifierEnum::pythonScript, kUTTypePythonScript},
        {TypeIdentifierEnum::quickLookGenerator, kUTTypeQuickLookGenerator},
        {TypeIdentifierEnum::quickTimeImage, kUTTypeQuickTimeImage},
        {TypeIdentifierEnum::quickTimeMovie, kUTTypeQuickTimeMovie},
        {TypeIdentifierEnum::rawImage, kUTTypeRawImage},
        {TypeIdentifierEnum::resolvable, kUTTypeResolvable},
        {TypeIdentifierEnum::rtf, kUTTypeRTF},
        {TypeIdentifierEnum::rtfd, kUTTypeRTFD},
        {TypeIdentifierEnum::rubyScript, kUTTypeRubyScript},
        {TypeIdentifierEnum::scalableVectorGraphics, kUTTypeScalableVectorGraphics},
        {TypeIdentifierEnum::script, kUTTypeScript},
        {TypeIdentifierEnum::shellScript, kUTTypeShellScript},
        {TypeIdentifierEnum::sourceCode, kUTTypeSourceCode},
        {TypeIdentifierEnum::spotlightImporter, kUTTypeSpotlightImporter},
        {TypeIdentifierEnum::spreadsheet, kUTTypeSpreadsheet},
        {TypeIdentifierEnum::plainSource, kUTTypePlainSource},
        {TypeIdentifierEnum::symLink, kUTTypeSymLink},
        {TypeIdentifierEnum::systemPreferencesPane, kUTTypeSystemPreferencesPane},
        {TypeIdentifierEnum::tabSeparatedText, kUTTypeTabSeparatedText},
        {TypeIdentifierEnum::text, kUTTypeText},
        {TypeIdentifierEnum::tiff, kUTTypeTIFF},
        {TypeIdentifierEnum::toDoItem, kUTTypeToDoItem},
        {TypeIdentifierEnum::txnTextAndMultimediaData, kUTTypeTXNTextAndMultimediaData},
        {TypeIdentifierEnum::unixExecutable, kUTTypeUnixExecutable},
        {TypeIdentifierEnum::url, kUTTypeURL},
        {TypeIdentifierEnum::urlBookmarkData, kUTTypeURLBookmarkData},
        {TypeIdentifierEnum::utf16ExternalPlainText, kUTTypeUTF16ExternalPlainText},
        {TypeIdentifierEnum::utf16PlainText, kUTTypeUTF16PlainText},
        {TypeIdentifierEnum::utf8PlainText, kUTTypeUTF8PlainText},
        {TypeIdentifierEnum::utf8TabSeparatedText, kUTTypeUTF8TabSeparatedText},
        {TypeIdentifierEnum::vCard, kUTTypeVCard},
        {TypeIdentifierEnum::video, kUTTypeVideo},
        {TypeIdentifierEnum::volume, kUTTypeVolume},
        {TypeIdentifierEnum::waveformAudio, kUTTypeWaveformAudio},
        {TypeIdentifierEnum::webArchive, kUTTypeWebArchive},
        {TypeIdentifierEnum::windowsExecutable, kUTTypeWindowsExecutable},
        {TypeIdentifierEnum::x509Certificate, kUTTypeX509Certificate},
        {TypeIdentifierEnum::xml, kUTTypeXML},
        {TypeIdentifierEnum::xmlPropertyList, kUTTypeXMLPropertyList},
        {TypeIdentifierEnum::xpcService, kUTTypeXPCService},
        {TypeIdentifierEnum::zipArchive, kUTTypeZipArchive},
        {TypeIdentifierEnum::heic, "public.heic"},
        };
        // Compares the number of rows with the declared count, so adding a case and raising the
        // count without adding a row stops the build. It does not look at which cases are listed:
        // a case entered twice in place of another would still pass, the later row overwriting the
        // earlier one and the omitted case keeping an empty string.
        static_assert(std::size(rows) == typeIdentifierEnumCount);
        std::array<std::string, typeIdentifierEnumCount> t;
        // Stores by case value, not by row position. For example aVIMovie has the value 15, so its
        // identifier goes to t[15] wherever its row stands. This relies on the enum values running
        // from 0 without gaps up to 128 for heic.
        for (const Row& r : rows) t[std::size_t(r.c)] = std::string(r.identifier);
        return t;
    }();
    // The table lives in static storage, so references to its strings stay valid after the call
    // and callers may keep them while the program runs.
    return table;
}

// Names by position: entry i belongs to the case with the value i, so this list must follow the
// enum's declaration order exactly. For example names[0] is _3DContent, names[15] is aVIMovie and
// names[128] is heic. A case inserted in the middle of the enum needs its name inserted at the
// same place here, or the names after it would shift by one.
constexpr std::string_view names[] = {
    "_3DContent",
    "aliasFile",
    "aliasRecord",
    "appleICNS",
    "appleProtectedMPEG4Audio",
    "appleProtectedMPEG4Video",
    "appleScript",
    "application",
    "applicationBundle",
    "applicationFile",
    "archive",
    "assemblyLanguageSource",
    "audio",
    "audioInterchangeFileFormat",
    "audiovisualContent",
    "aVIMovie",
    "binaryPropertyList",
    "bMP",
    "bookmark",
    "bundle",
    "bzip2Archive",
    "calendarEvent",
    "cHeader",
    "commaSeparatedText",
    "compositeContent",
    "contact",
    "content",
    "cPlusPlusHeader",
    "cPlusPlusSource",
    "cSource",
    "data",
    "database",
    "delimitedText",
    "directory",
    "diskImage",
    "electronicPublication",
    "emailMessage",
    "executable",
    "fileURL",
    "flatRTFD",
    "folder",
    "font",
    "framework",
    "gif",
    "gnuZipArchive",
    "html",
    "iCO",
    "image",
    "inkText",
    "internetLocation",
    "item",
    "javaArchive",
    "javaClass",
    "javaScript",
    "javaSource",
    "jpeg",
    "jpeg2000",
    "json",
    "livePhoto",
    "log",
    "m3UPlaylist",
    "message",
    "midiAudio",
    "mountPoint",
    "movie",
    "mp3",
    "mpeg",
    "mpeg2TransportStream",
    "mpeg2Video",
    "mpeg4",
    "mpeg4Audio",
    "objectiveCPlusPlusSource",
    "objectiveCSource",
    "osaScript",
    "osaScriptBundle",
    "package",
    "pdf",
    "perlScript",
    "pphScript",
    "pict",
    "pkcS12",
    "plainText",
    "playlist",
    "pluginBundle",
    "png",
    "presentation",
    "propertyList",
    "pythonScript",
    "quickLookGenerator",
    "quickTimeImage",
    "quickTimeMovie",
    "rawImage",
    "resolvable",
    "rtf",
    "rtfd",
    "rubyScript",
    "scalableVectorGraphics",
    "script",
    "shellScript",
    "sourceCode",
    "spotlightImporter",
    "spreadsheet",
    "plainSource",
    "symLink",
    "systemPreferencesPane",
    "tabSeparatedText",
    "text",
    "tiff",
    "toDoItem",
    "txnTextAndMultimediaData",
    "unixExecutable",
    "url",
    "urlBookmarkData",
    "utf16ExternalPlainText",
    "utf16PlainText",
    "utf8PlainText",
    "utf8TabSeparatedText",
    "vCard",
    "video",
    "volume",
    "waveformAudio",
    "webArchive",
    "windowsExecutable",
    "x509Certificate",
    "xml",
    "xmlPropertyList",
    "xpcService",
    "zipArchive",
    "heic",
};
// Guards the length only. Two swapped names would compile and be answered for each other's case,
// so the order has to be checked by eye when the list is edited.
static_assert(std::size(names) == typeIdentifierEnumCount);

}  // namespace

// Indexes without a range check, so the argument must be a declared case; a number above 128 cast
// to the enum would read past the table. The answer refers to the table's own string and is not a
// copy.
const std::string& value(TypeIdentifierEnum c) { return tie2string()[std::size_t(c)]; }

// Answers the very same string object as value, so the two can be used interchangeably and never
// differ.
const std::string& value_cfString(TypeIdentifierEnum c) { return tie2string()[std::size_t(c)]; }

// The view points into a string literal and so never dangles. As with value, the argument must be
// a declared case. The name can differ from the identifier constant's spelling: pphScript goes
// with kUTTypePHPScript.
std::string_view name(TypeIdentifierEnum c) { return names[std::size_t(c)]; }

// Finds the case by a hash lookup in a map from identifier to case, so the cost does not grow with
// the position of the case in the catalogue. It expects identifiers such as "public.heic", not
// case names such as "heic".
std::optional<TypeIdentifierEnum> typeIdentifierFrom(std::string_view text) {
    // reverseLookup: made on first use from the identifier table; its texts are distinct.
    static const std::unordered_map<std::string, TypeIdentifierEnum> reverseLookup = [] {
        // Runs once, on the first lookup. Its first call of tie2string builds the identifier table
        // if nothing has done so yet, so no separate set-up call is needed.
        std::unordered_map<std::string, TypeIdentifierEnum> m;
        // Emplace keeps an existing entry, so if two cases were ever given the same identifier,
        // the one with the lower value would be found and the other could not be reached from
        // text. Keys are copies of the table's strings.
        for (std::size_t i = 0; i < typeIdentifierEnumCount; ++i) m.emplace(tie2string()[i], TypeIdentifierEnum(i));
        return m;
    }();
    // The map is keyed by std::string and its default hash takes no string_view, so a temporary
    // string is made for each lookup.
    const auto it = reverseLookup.find(std::string(text));
    // Text outside the catalogue is an ordinary outcome and gives no value; nothing is thrown or
    // logged.
    if (it == reverseLookup.end()) return std::nullopt;
    return it->second;
}

// Hands out the list itself by reference, so an assignment through the result replaces it for
// later callers in the whole process. A caller who only wants to read should copy it if it may
// change during the loop.
template <>
std::vector<TypeIdentifierEnum>& allCases<TypeIdentifierEnum>() {
    // Deliberately not const, unlike the other tables here. The first fill is guarded by the
    // language's rules for local statics, but later reads and writes are not.
    static std::vector<TypeIdentifierEnum> cases = [] {
        std::vector<TypeIdentifierEnum> v;
        // Goes through the values 0 to 128 in order, which gives the declaration order. The cast
        // is valid for each of them because the enum has no gaps.
        for (std::size_t i = 0; i < typeIdentifierEnumCount; ++i) v.push_back(TypeIdentifierEnum(i));
        return v;
    }();
    // Assigning to the list or growing it can invalidate iterators and element references that
    // other code still holds into it.
    return cases;
}

}  // namespace qm
