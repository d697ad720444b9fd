// Stand-in for the type functions of Core Services (UTType…): a database of the
// platform's well-known uniform type identifiers with their conformance parents,
// file-name extensions, MIME types, pasteboard and OS types and descriptions, and
// the kUTType constants. A tag of no known type gets a dynamic identifier ("dyn.a…")
// that carries the tag, so that its tags can be asked back; dynamic types conform to
// public.data and to the type they were asked to conform to. Identifiers compare
// without regard to letter case, as UTTypeEqual does; extensions and MIME types are
// matched the same way. Types are declared by this layer itself, so there is no
// declaring bundle. Not covered: types declared by applications, the newer UTType
// class, localized descriptions.
#pragma once

#include "foundation/PropertyValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cs {

// Tags go in together with one of these four classes, and a type identifier comes out; that
// identifier is then the key for the conformance, tag, description and declaration queries at the
// end of the header. The classes match the four tag lists of TypeDeclaration: extensions, MIME
// types, pasteboard types and OS types. A class is itself a plain string of the same C++ type as a
// tag or an identifier, so the compiler can't catch arguments given in the wrong order.
inline constexpr std::string_view kUTTagClassFilenameExtension = "public.filename-extension";
inline constexpr std::string_view kUTTagClassMIMEType = "public.mime-type";
inline constexpr std::string_view kUTTagClassNSPboardType = "com.apple.nspboard-type";
inline constexpr std::string_view kUTTagClassOSType = "com.apple.ostype";

// Being inline constexpr, each constant is one object shared by every source file that includes
// the header, needs no start-up initialization, and views a literal that lives as long as the
// program, so the view may be stored. Comparing with == is exact: kUTTypePNG == "public.PNG" is
// false although both name the same type, so identifiers from outside belong in UTTypeEqual.
// Copying a constant into a std::string, as the fields of TypeDeclaration need, takes an explicit
// conversion.
inline constexpr std::string_view kUTTypeItem = "public.item";
inline constexpr std::string_view kUTTypeContent = "public.content";
inline constexpr std::string_view kUTTypeData = "public.data";
inline constexpr std::string_view kUTTypeDirectory = "public.directory";
inline constexpr std::string_view kUTTypeCompositeContent = "public.composite-content";
inline constexpr std::string_view kUTTypeMessage = "public.message";
inline constexpr std::string_view kUTTypeContact = "public.contact";
inline constexpr std::string_view kUTTypeArchive = "public.archive";
inline constexpr std::string_view kUTTypeDiskImage = "public.disk-image";
inline constexpr std::string_view kUTTypeResolvable = "com.apple.resolvable";
inline constexpr std::string_view kUTTypeSymLink = "public.symlink";
inline constexpr std::string_view kUTTypeExecutable = "public.executable";
inline constexpr std::string_view kUTTypeMountPoint = "com.apple.mount-point";
inline constexpr std::string_view kUTTypeAliasFile = "com.apple.alias-file";
inline constexpr std::string_view kUTTypeAliasRecord = "com.apple.alias-record";
// Not interchangeable with kUTTypeBookmark further down: this one is "com.apple.bookmark", that
// one "public.bookmark", and they differ in more than letter case, so they are two types.
inline constexpr std::string_view kUTTypeURLBookmarkData = "com.apple.bookmark";
inline constexpr std::string_view kUTTypeURL = "public.url";
inline constexpr std::string_view kUTTypeFileURL = "public.file-url";
inline constexpr std::string_view kUTTypeText = "public.text";
inline constexpr std::string_view kUTTypePlainText = "public.plain-text";
inline constexpr std::string_view kUTTypeUTF8PlainText = "public.utf8-plain-text";
// Differs from the next constant only by "external-" in the middle of the string. The two are
// separate identifiers, so data labelled with one isn't found by an exact lookup for the other.
inline constexpr std::string_view kUTTypeUTF16ExternalPlainText = "public.utf16-external-plain-text";
inline constexpr std::string_view kUTTypeUTF16PlainText = "public.utf16-plain-text";
inline constexpr std::string_view kUTTypeDelimitedText = "public.delimited-values-text";
inline constexpr std::string_view kUTTypeCommaSeparatedText = "public.comma-separated-values-text";
inline constexpr std::string_view kUTTypeTabSeparatedText = "public.tab-separated-values-text";
inline constexpr std::string_view kUTTypeUTF8TabSeparatedText = "public.utf8-tab-separated-values-text";
inline constexpr std::string_view kUTTypeRTF = "public.rtf";
inline constexpr std::string_view kUTTypeHTML = "public.html";
inline constexpr std::string_view kUTTypeXML = "public.xml";
inline constexpr std::string_view kUTTypeSourceCode = "public.source-code";
inline constexpr std::string_view kUTTypeAssemblyLanguageSource = "public.assembly-source";
inline constexpr std::string_view kUTTypeCSource = "public.c-source";
inline constexpr std::string_view kUTTypeObjectiveCSource = "public.objective-c-source";
inline constexpr std::string_view kUTTypePlainSource = "public.swift-source";
inline constexpr std::string_view kUTTypeCPlusPlusSource = "public.c-plus-plus-source";
inline constexpr std::string_view kUTTypeObjectiveCPlusPlusSource = "public.objective-c-plus-plus-source";
inline constexpr std::string_view kUTTypeCHeader = "public.c-header";
inline constexpr std::string_view kUTTypeCPlusPlusHeader = "public.c-plus-plus-header";
inline constexpr std::string_view kUTTypeJavaSource = "com.sun.java-source";
inline constexpr std::string_view kUTTypeScript = "public.script";
// The script constants are easy to mix up: this one ends in ".text", the next in ".script" and the
// one after in ".script-bundle". Each is an identifier of its own, and a shared beginning doesn't
// make one stand for the others.
inline constexpr std::string_view kUTTypeAppleScript = "com.apple.applescript.text";
inline constexpr std::string_view kUTTypeOSAScript = "com.apple.applescript.script";
inline constexpr std::string_view kUTTypeOSAScriptBundle = "com.apple.applescript.script-bundle";
inline constexpr std::string_view kUTTypeJavaScript = "com.netscape.javascript-source";
inline constexpr std::string_view kUTTypeShellScript = "public.shell-script";
inline constexpr std::string_view kUTTypePerlScript = "public.perl-script";
inline constexpr std::string_view kUTTypePythonScript = "public.python-script";
inline constexpr std::string_view kUTTypeRubyScript = "public.ruby-script";
inline constexpr std::string_view kUTTypePHPScript = "public.php-script";
inline constexpr std::string_view kUTTypeJSON = "public.json";
inline constexpr std::string_view kUTTypePropertyList = "com.apple.property-list";
inline constexpr std::string_view kUTTypeXMLPropertyList = "com.apple.xml-property-list";
inline constexpr std::string_view kUTTypeBinaryPropertyList = "com.apple.binary-property-list";
inline constexpr std::string_view kUTTypePDF = "com.adobe.pdf";
inline constexpr std::string_view kUTTypeRTFD = "com.apple.rtfd";
inline constexpr std::string_view kUTTypeFlatRTFD = "com.apple.flat-rtfd";
inline constexpr std::string_view kUTTypeTXNTextAndMultimediaData = "com.apple.txn.text-multimedia-data";
inline constexpr std::string_view kUTTypeWebArchive = "com.apple.webarchive";
inline constexpr std::string_view kUTTypeImage = "public.image";
inline constexpr std::string_view kUTTypeJPEG = "public.jpeg";
// A shared prefix says nothing about conformance. This string begins with the whole of
// kUTTypeJPEG, yet JPEG 2000 is a different format; ask UTTypeConformsTo rather than testing how
// an identifier starts.
inline constexpr std::string_view kUTTypeJPEG2000 = "public.jpeg-2000";
inline constexpr std::string_view kUTTypeTIFF = "public.tiff";
inline constexpr std::string_view kUTTypePICT = "com.apple.pict";
inline constexpr std::string_view kUTTypeGIF = "com.compuserve.gif";
inline constexpr std::string_view kUTTypePNG = "public.png";
inline constexpr std::string_view kUTTypeQuickTimeImage = "com.apple.quicktime-image";
inline constexpr std::string_view kUTTypeAppleICNS = "com.apple.icns";
inline constexpr std::string_view kUTTypeBMP = "com.microsoft.bmp";
inline constexpr std::string_view kUTTypeICO = "com.microsoft.ico";
inline constexpr std::string_view kUTTypeRawImage = "public.camera-raw-image";
inline constexpr std::string_view kUTTypeScalableVectorGraphics = "public.svg-image";
inline constexpr std::string_view kUTTypeLivePhoto = "com.apple.live-photo";
inline constexpr std::string_view kUTTypeAudiovisualContent = "public.audiovisual-content";
inline constexpr std::string_view kUTTypeMovie = "public.movie";
inline constexpr std::string_view kUTTypeVideo = "public.video";
inline constexpr std::string_view kUTTypeAudio = "public.audio";
inline constexpr std::string_view kUTTypeQuickTimeMovie = "com.apple.quicktime-movie";
inline constexpr std::string_view kUTTypeMPEG = "public.mpeg";
inline constexpr std::string_view kUTTypeMPEG2Video = "public.mpeg-2-video";
inline constexpr std::string_view kUTTypeMPEG2TransportStream = "public.mpeg-2-transport-stream";
inline constexpr std::string_view kUTTypeMP3 = "public.mp3";
inline constexpr std::string_view kUTTypeMPEG4 = "public.mpeg-4";
inline constexpr std::string_view kUTTypeMPEG4Audio = "public.mpeg-4-audio";
inline constexpr std::string_view kUTTypeAppleProtectedMPEG4Audio = "com.apple.protected-mpeg-4-audio";
inline constexpr std::string_view kUTTypeAppleProtectedMPEG4Video = "com.apple.protected-mpeg-4-video";
inline constexpr std::string_view kUTTypeAVIMovie = "public.avi";
inline constexpr std::string_view kUTTypeAudioInterchangeFileFormat = "public.aiff-audio";
inline constexpr std::string_view kUTTypeWaveformAudio = "com.microsoft.waveform-audio";
inline constexpr std::string_view kUTTypeMIDIAudio = "public.midi-audio";
inline constexpr std::string_view kUTTypePlaylist = "public.playlist";
inline constexpr std::string_view kUTTypeM3UPlaylist = "public.m3u-playlist";
// Distinct from kUTTypeDirectory. On the platform a package is a directory but is not shown as a
// folder, so code choosing between the two constants decides whether packages count.
inline constexpr std::string_view kUTTypeFolder = "public.folder";
inline constexpr std::string_view kUTTypeVolume = "public.volume";
inline constexpr std::string_view kUTTypePackage = "com.apple.package";
inline constexpr std::string_view kUTTypeBundle = "com.apple.bundle";
inline constexpr std::string_view kUTTypePluginBundle = "com.apple.plugin";
inline constexpr std::string_view kUTTypeSpotlightImporter = "com.apple.metadata-importer";
inline constexpr std::string_view kUTTypeQuickLookGenerator = "com.apple.quicklook-generator";
inline constexpr std::string_view kUTTypeXPCService = "com.apple.xpc-service";
inline constexpr std::string_view kUTTypeFramework = "com.apple.framework";
// The general application type; the two constants after it name the forms an application takes, a
// bundle directory or a single file. Test conformance to this one when the form doesn't matter.
inline constexpr std::string_view kUTTypeApplication = "com.apple.application";
inline constexpr std::string_view kUTTypeApplicationBundle = "com.apple.application-bundle";
inline constexpr std::string_view kUTTypeApplicationFile = "com.apple.application-file";
inline constexpr std::string_view kUTTypeUnixExecutable = "public.unix-executable";
inline constexpr std::string_view kUTTypeWindowsExecutable = "com.microsoft.windows-executable";
inline constexpr std::string_view kUTTypeJavaClass = "com.sun.java-class";
inline constexpr std::string_view kUTTypeZipArchive = "public.zip-archive";
inline constexpr std::string_view kUTTypeJavaArchive = "com.sun.java-archive";
inline constexpr std::string_view kUTTypeSystemPreferencesPane = "com.apple.systempreference.prefpane";
inline constexpr std::string_view kUTTypeGNUZipArchive = "org.gnu.gnu-zip-archive";
inline constexpr std::string_view kUTTypeBzip2Archive = "public.bzip2-archive";
inline constexpr std::string_view kUTTypeSpreadsheet = "public.spreadsheet";
inline constexpr std::string_view kUTTypePresentation = "public.presentation";
inline constexpr std::string_view kUTTypeDatabase = "public.database";
inline constexpr std::string_view kUTTypeVCard = "public.vcard";
inline constexpr std::string_view kUTTypeToDoItem = "public.to-do-item";
inline constexpr std::string_view kUTTypeCalendarEvent = "public.calendar-event";
inline constexpr std::string_view kUTTypeEmailMessage = "public.email-message";
inline constexpr std::string_view kUTTypeInternetLocation = "com.apple.internet-location";
inline constexpr std::string_view kUTTypeInkText = "com.apple.ink.inktext";
inline constexpr std::string_view kUTTypeFont = "public.font";
inline constexpr std::string_view kUTTypeBookmark = "public.bookmark";
inline constexpr std::string_view kUTType3DContent = "public.3d-content";
inline constexpr std::string_view kUTTypePKCS12 = "com.rsa.pkcs-12";
inline constexpr std::string_view kUTTypeX509Certificate = "public.x509-certificate";
inline constexpr std::string_view kUTTypeElectronicPublication = "org.idpf.epub-container";
inline constexpr std::string_view kUTTypeLog = "public.log";

// One declared type.
struct TypeDeclaration {
    // The key of the declaration. It is an owning string, so a declaration doesn't depend on the
    // lifetime of the text it was built from.
    std::string identifier;
    // Identifiers of the parents. Being a list, it lets a type have several parents, for instance
    // one for its physical form and one for its content, so conformance forms a graph and not a
    // single chain. An empty list marks a type without parents. The parents are held as text, so
    // nothing in the struct ensures that a named parent is itself declared.
    std::vector<std::string> conformsTo;
    // This and the next three lists may each be empty, since a type need not have a tag in every
    // class. Nothing in the struct keeps a tag unique across declarations, which is why a lookup
    // by tag can yield more than one identifier.
    std::vector<std::string> fileExtensions;
    std::vector<std::string> mimeTypes;
    std::vector<std::string> pasteboardTypes;
    std::vector<std::string> osTypes;
    std::string description;
};

// Every declared type, in the database's order.
const std::vector<TypeDeclaration>& declaredTypes();

// The result is a plain string and not an optional, because an unknown tag still gets a dynamic
// identifier; use UTTypeIsDynamic to learn that no declared type was found. Pass std::nullopt for
// no conformance restriction, as there is no default argument. Don't carry over a NULL as nullptr:
// before C++23 that can build a string_view from a null pointer, which is undefined behaviour.
std::string UTTypeCreatePreferredIdentifierForTag(std::string_view tagClass, std::string_view tag,
                                                  std::optional<std::string_view> conformingTo);
// Returns the candidates as a list for callers that must choose among several types claiming the
// same tag. As with the other Create and Copy functions here, the result is returned by value, so
// the Core Foundation duty to release it doesn't apply.
std::vector<std::string> UTTypeCreateAllIdentifiersForTag(std::string_view tagClass, std::string_view tag,
                                                          std::optional<std::string_view> conformingTo);
// The optional separates a type without a tag in this class from one that has a tag. Test it
// before dereferencing, since reading an empty optional with * is undefined.
std::optional<std::string> UTTypeCopyPreferredTagWithClass(std::string_view identifier, std::string_view tagClass);
// Uses a list where the preferred-tag function uses an optional, so the absence of tags needs no
// separate state: an empty vector expresses it and a loop over it simply does nothing.
std::vector<std::string> UTTypeCopyAllTagsWithClass(std::string_view identifier, std::string_view tagClass);
// The order of arguments matters and the compiler can't check it: the first is the type being
// tested, the second the wanted ancestor. UTTypeConformsTo(kUTTypePNG, kUTTypeImage) asks whether
// PNG is an image; swapped, it asks whether every image is PNG.
bool UTTypeConformsTo(std::string_view identifier, std::string_view conformsTo);
bool UTTypeEqual(std::string_view a, std::string_view b);
std::optional<std::string> UTTypeCopyDescription(std::string_view identifier);
// UTTypeIdentifier, UTTypeConformsTo, UTTypeTagSpecification and UTTypeDescription.
std::optional<ns::PropertyValue::Dictionary> UTTypeCopyDeclaration(std::string_view identifier);
// Since types have no declaring bundle here, callers must treat an empty result as the ordinary
// case and not as a sign that the identifier is unknown. The URL would be given as text, not as a
// URL object.
std::optional<std::string> UTTypeCopyDeclaringBundleURL(std::string_view identifier);
// Tells a made-up identifier from a declared one. Useful straight after a lookup by tag, where a
// dynamic result means that only the tag itself is known about the type.
bool UTTypeIsDynamic(std::string_view identifier);

}  // namespace cs
