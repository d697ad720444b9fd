// A catalogue of 129 well-known uniform type identifiers, so that code can name a type
// by a case instead of by its text. Each case's identifier is the platform's constant
// kUTType + its name (pphScript is the PHP script, heic the literal "public.heic").
// The list of all cases can be replaced; the type-identifier matrices and printers
// iterate whatever it holds when they run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class TypeIdentifierEnum : std::uint8_t {
    _3DContent,
    aliasFile,
    aliasRecord,
    appleICNS,
    appleProtectedMPEG4Audio,
    appleProtectedMPEG4Video,
    appleScript,
    application,
    applicationBundle,
    applicationFile,
    archive,
    assemblyLanguageSource,
    audio,
    audioInterchangeFileFormat,
    audiovisualContent,
    aVIMovie,
    binaryPropertyList,
    bMP,
    bookmark,
    bundle,
    bzip2Archive,
    calendarEvent,
    cHeader,
    commaSeparatedText,
    compositeContent,
    contact,
    content,
    cPlusPlusHeader,
    cPlusPlusSource,
    cSource,
    data,
    database,
    delimitedText,
    directory,
    diskImage,
    electronicPublication,
    emailMessage,
    executable,
    fileURL,
    flatRTFD,
    folder,
    font,
    framework,
    gif,
    gnuZipArchive,
    html,
    iCO,
    image,
    inkText,
    internetLocation,
    item,
    javaArchive,
    javaClass,
    javaScript,
    javaSource,
    jpeg,
    jpeg2000,
    json,
    livePhoto,
    log,
    m3UPlaylist,
    message,
    midiAudio,
    mountPoint,
    movie,
    mp3,
    mpeg,
    mpeg2TransportStream,
    mpeg2Video,
    mpeg4,
    mpeg4Audio,
    objectiveCPlusPlusSource,
    objectiveCSource,
    osaScript,
    osaScriptBundle,
    package,
    pdf,
    perlScript,
    pphScript,
    pict,
    pkcS12,
    plainText,
    playlist,
    pluginBundle,
    png,
    presentation,
    propertyList,
    pythonScript,
    quickLookGenerator,
    quickTimeImage,
    quickTimeMovie,
    rawImage,
    resolvable,
    rtf,
    rtfd,
    rubyScript,
    scalableVectorGraphics,
    script,
    shellScript,
    sourceCode,
    spotlightImporter,
    spreadsheet,
    plainSource,
    symLink,
    systemPreferencesPane,
    tabSeparatedText,
    text,
    tiff,
    toDoItem,
    txnTextAndMultimediaData,
    unixExecutable,
    url,
    urlBookmarkData,
    utf16ExternalPlainText,
    utf16PlainText,
    utf8PlainText,
    utf8TabSeparatedText,
    vCard,
    video,
    volume,
    waveformAudio,
    webArchive,
    windowsExecutable,
    x509Certificate,
    xml,
    xmlPropertyList,
    xpcService,
    zipArchive,
    heic,
};

inline constexpr std::size_t typeIdentifierEnumCount = 129;

// The case's identifier text, and the same as the platform string the table holds.
const std::string& value(TypeIdentifierEnum c);
const std::string& value_cfString(TypeIdentifierEnum c);
// The case's name as declared ("aVIMovie").
std::string_view name(TypeIdentifierEnum c);
// TypeIdentifierEnum.from: the case whose identifier is exactly the text (letter case counts).
std::optional<TypeIdentifierEnum> typeIdentifierFrom(std::string_view text);

// TypeIdentifierEnum.allCases: all 129 cases in index order until replaced. Replacing
// it while another thread iterates it needs the caller's own exclusion.
template <typename T>
std::vector<T>& allCases();
template <>
std::vector<TypeIdentifierEnum>& allCases<TypeIdentifierEnum>();

}  // namespace qm
