/*
 * Answers questions about type identifiers from a built-in table: which types carry a tag (a file
 * extension, MIME type, pasteboard type or OS type), which tags a type has, and whether one type
 * conforms to another. Lookups by identifier use an index of pointers into the table; lookups by
 * tag scan the table in order. A tag that no declared type matches is packed into a dynamic
 * identifier, which the tag and conformance functions can unpack again, so such a type needs no
 * registration. Table and index are built on first use and stay unchanged.
 */
#include "coreservices/TypeDatabase.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>

namespace cs {

namespace {

// Identifiers are compared and indexed in this form, so their letter case does not count. The
// lambda takes unsigned char because tolower() is undefined for negative values, which a plain
// char can give for bytes above 127.
std::string folded(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Extensions and MIME types match whatever their letter case; pasteboard and OS
// types are exact.
bool tagsMatch(std::string_view tagClass, std::string_view a, std::string_view b) {
    if (tagClass == kUTTagClassFilenameExtension || tagClass == kUTTagClassMIMEType) return folded(a) == folded(b);
    return a == b;
}

// Null means a tag class that is not known here; an empty list means a known class in which this
// type has no tags. The pointer leads into the declaration and lives as long as that does.
const std::vector<std::string>* tagsOf(const TypeDeclaration& t, std::string_view tagClass) {
    if (tagClass == kUTTagClassFilenameExtension) return &t.fileExtensions;
    if (tagClass == kUTTagClassMIMEType) return &t.mimeTypes;
    if (tagClass == kUTTagClassNSPboardType) return &t.pasteboardTypes;
    if (tagClass == kUTTagClassOSType) return &t.osTypes;
    return nullptr;
}

// Maps folded identifiers to table rows. The pointers stay valid because the table is a static
// constant vector that is never resized. If two identifiers folded to the same key, emplace()
// would keep the first.
const std::map<std::string, const TypeDeclaration*>& byIdentifier() {
    static const std::map<std::string, const TypeDeclaration*> index = [] {
        std::map<std::string, const TypeDeclaration*> m;
        for (const auto& t : declaredTypes()) m.emplace(folded(t.identifier), &t);
        return m;
    }();
    return index;
}

// Folds the request as the index folded its keys. Gives null for anything outside the table,
// dynamic identifiers included, so callers that can answer for those try decodeDynamic() next.
const TypeDeclaration* find(std::string_view identifier) {
    const auto& index = byIdentifier();
    const auto it = index.find(folded(identifier));
    return it == index.end() ? nullptr : it->second;
}

// Dynamic identifiers: "dyn.a" and the base-32 form of "?0=<conforming>:1=<tag class>:2=<tag>",
// with ':', '=' and '%' in the values escaped as %XX.
constexpr std::string_view alphabet = "abcdefghkmnpqrstuvwxyz0123456789";

// Keeps the markers :1= and :2= out of the values, so that decodeDynamic() can find the borders by
// plain search: a:1=b becomes a%3A1%3Db. The percent sign is escaped too, as otherwise a value
// that already contains %3A would come back with a colon.
std::string escaped(std::string_view v) {
    std::string out;
    for (unsigned char c : v) {
        if (c == ':' || c == '=' || c == '%') {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// Reverses escaped(). A percent sign with fewer than two characters after it is kept as it stands.
// If no hex number can be read there, as in %zz, stoi() throws, and decodeDynamic() turns that
// into no result.
std::string unescaped(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size()) {
            out += char(std::stoi(std::string(v.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Writes the text as a stream of bits, five to a character. The alphabet has no capitals, so the
// identifier survives folding, while the letter case of the tag is preserved inside the encoded
// bits. Equal arguments give equal identifiers.
std::string dynamicIdentifier(std::string_view tagClass, std::string_view tag, std::optional<std::string_view> conformingTo) {
    const std::string text = "?0=" + escaped(conformingTo.value_or("")) + ":1=" + escaped(tagClass) + ":2=" + escaped(tag);
    std::string out = "dyn.a";
    unsigned buffer = 0;
    int bits = 0;
    for (unsigned char c : text) {
        // At most 4 bits wait from the byte before, so no more than the low 12 bits of buffer
        // matter. Older bits are shifted out at the top, which is well defined because buffer is
        // unsigned.
        buffer = (buffer << 8) | c;
        bits += 8;
        while (bits >= 5) {
            // Takes the top five of the waiting bits. The text starts with ?, which is 00111111:
            // 00111 is 7, the letter h, and 111 is left. With the next character, 0 or 00110000,
            // this gives 11100, 28, the digit 6, then 11000, 24, the digit 2, and one bit waits.
            out += alphabet[(buffer >> (bits - 5)) & 31];
            bits -= 5;
        }
    }
    // The one to four bits left over move to the top of a last group that is filled up with zeros:
    // 101 becomes 10100, 20, the letter y.
    if (bits > 0) out += alphabet[(buffer << (5 - bits)) & 31];
    return out;
}

// The values packed into a dynamic identifier, already unescaped. conformingTo is empty if the
// identifier was made without one.
struct DynamicParts {
    std::string conformingTo, tagClass, tag;
};

// Undoes dynamicIdentifier(). Gives no result for a string without the prefix, with a character
// outside the alphabet, or whose decoded text lacks the markers, so callers can hand it an
// arbitrary identifier.
std::optional<DynamicParts> decodeDynamic(std::string_view identifier) {
    if (identifier.size() < 5 || folded(identifier.substr(0, 5)) != "dyn.a") return std::nullopt;
    std::string text;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : identifier.substr(5)) {
        // The position in the alphabet is the five-bit value. Letters are lowered first, so an
        // identifier in capitals decodes the same. The letters i, j, l and o are not in the
        // alphabet and end the attempt.
        const auto at = alphabet.find(char(std::tolower(static_cast<unsigned char>(c))));
        if (at == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 5) | unsigned(at);
        bits += 5;
        // One test per character is enough: at most 7 bits wait before 5 are added, and 12 bits
        // hold only one whole byte. The zero padding at the end is shorter than a byte and is
        // dropped.
        if (bits >= 8) {
            text += char((buffer >> (bits - 8)) & 0xff);
            bits -= 8;
        }
    }
    if (text.rfind("?0=", 0) != 0) return std::nullopt;
    const auto one = text.find(":1=");
    const auto two = text.find(":2=");
    if (one == std::string::npos || two == std::string::npos || two < one) return std::nullopt;
    try {
        // For ?0=a:1=b:2=c, one is 4 and two is 8, so the values are one character at 3, one at 7
        // and the rest from 11. The lengths cannot be negative: the text is known to start with
        // ?0=, and two markers cannot overlap.
        return DynamicParts{unescaped(text.substr(3, one - 3)), unescaped(text.substr(one + 3, two - one - 3)),
                            unescaped(text.substr(two + 3))};
    } catch (...) {
        return std::nullopt;
    }
}

// Scans the whole table, so results come in table order and the front one counts as preferred.
// With a conforming type given, a match must conform to that as well: the extension png gives
// public.png under public.image and nothing under public.text.
std::vector<std::string> matching(std::string_view tagClass, std::string_view tag,
                                  std::optional<std::string_view> conformingTo) {
    std::vector<std::string> out;
    for (const auto& t : declaredTypes()) {
        const auto* tags = tagsOf(t, tagClass);
        // An unknown tag class matches no row, which leaves the callers to make a dynamic
        // identifier from it.
        if (!tags) continue;
        const bool has = std::any_of(tags->begin(), tags->end(), [&](const std::string& x) { return tagsMatch(tagClass, x, tag); });
        if (has && (!conformingTo || UTTypeConformsTo(t.identifier, *conformingTo))) out.push_back(t.identifier);
    }
    return out;
}

}  // namespace

// A row gives identifier, parent types, file extensions, MIME types, pasteboard types, OS types
// and description. Order counts twice: among types that share a tag the earlier row is preferred,
// and the first tag in a list is the type's preferred one. Parents are named by text and looked up
// during the conformance walk, so a row can name a later one, as the AppleScript bundle does with
// com.apple.bundle.
const std::vector<TypeDeclaration>& declaredTypes() {
    // Being local to the function, the table is built on the first call, once even with several
    // threads, and so is ready whenever byIdentifier() needs it.
    static const std::vector<TypeDeclaration> types = {
        {"public.item", {}, {}, {}, {}, {}, "item"},
        {"public.content", {}, {}, {}, {}, {}, "content"},
        {"public.data", {"public.item"}, {}, {}, {}, {}, "data"},
        {"public.directory", {"public.item"}, {}, {}, {}, {}, "directory"},
        {"public.composite-content", {"public.content"}, {}, {}, {}, {}, "composite content"},
        {"public.message", {"public.item"}, {}, {}, {}, {}, "message"},
        {"public.contact", {"public.item"}, {}, {}, {}, {}, "contact"},
        {"public.archive", {"public.data"}, {}, {}, {}, {}, "archive"},
        {"public.disk-image", {"public.archive"}, {"dmg", "iso"}, {"application/x-apple-diskimage"}, {}, {}, "disk image"},
        {"com.apple.resolvable", {"public.item"}, {}, {}, {}, {}, "resolvable item"},
        {"public.symlink", {"public.item", "com.apple.resolvable"}, {}, {}, {}, {}, "symbolic link"},
        {"public.executable", {"public.item"}, {}, {}, {}, {}, "executable"},
        {"com.apple.mount-point", {"public.item", "com.apple.resolvable"}, {}, {}, {}, {}, "mount point"},
        {"com.apple.alias-file", {"public.data", "com.apple.resolvable"}, {}, {}, {}, {"alis"}, "alias"},
        {"com.apple.alias-record", {"public.data"}, {}, {}, {}, {}, "alias record"},
        {"com.apple.bookmark", {"public.data", "com.apple.resolvable"}, {}, {}, {}, {}, "bookmark data"},
        {"public.url", {"public.data"}, {}, {}, {"Apple URL pasteboard type"}, {"url "}, "URL"},
        {"public.file-url", {"public.url"}, {}, {}, {}, {}, "file URL"},
        {"public.text", {"public.data", "public.content"}, {}, {"text/*"}, {}, {}, "text"},
        {"public.plain-text", {"public.text"}, {"txt", "text"}, {"text/plain"}, {}, {"TEXT"}, "plain text document"},
        {"public.utf8-plain-text", {"public.plain-text"}, {}, {"text/plain;charset=utf-8"}, {"NSStringPboardType"}, {"UTF8"}, "Unicode (UTF-8) text"},
        {"public.utf16-external-plain-text", {"public.plain-text"}, {"utxt"}, {}, {}, {"UTXT"}, "Unicode (UTF-16) text with byte order mark"},
        {"public.utf16-plain-text", {"public.plain-text"}, {}, {"text/plain;charset=utf-16"}, {}, {"utxt"}, "Unicode (UTF-16) text"},
        {"public.delimited-values-text", {"public.text"}, {}, {}, {}, {}, "delimited values text"},
        {"public.comma-separated-values-text", {"public.delimited-values-text"}, {"csv"}, {"text/csv", "text/comma-separated-values"}, {}, {}, "comma-separated values"},
        {"public.tab-separated-values-text", {"public.delimited-values-text"}, {"tsv"}, {"text/tab-separated-values"}, {}, {}, "tab-separated values"},
        {"public.utf8-tab-separated-values-text", {"public.tab-separated-values-text", "public.utf8-plain-text"}, {}, {}, {}, {}, "UTF-8 tab-separated values"},
        {"public.rtf", {"public.text"}, {"rtf"}, {"text/rtf", "application/rtf"}, {"NSRTFPboardType"}, {"RTF "}, "rich text document"},
        {"public.html", {"public.text"}, {"html", "htm", "shtml", "shtm"}, {"text/html"}, {"Apple HTML pasteboard type"}, {"HTML"}, "HTML text"},
        {"public.xml", {"public.text"}, {"xml"}, {"application/xml", "text/xml"}, {}, {}, "XML text"},
        {"public.source-code", {"public.plain-text"}, {}, {}, {}, {}, "source code"},
        {"public.assembly-source", {"public.source-code"}, {"s"}, {"text/x-asm"}, {}, {}, "assembly source"},
        {"public.c-source", {"public.source-code"}, {"c"}, {"text/x-csrc"}, {}, {}, "C source"},
        {"public.objective-c-source", {"public.source-code"}, {"m"}, {"text/x-objcsrc"}, {}, {}, "Objective-C source"},
        {"public.swift-source", {"public.source-code"}, {"swift"}, {}, {}, {}, "Swift source"},
        {"public.c-plus-plus-source", {"public.source-code"}, {"cp", "cpp", "c++", "cc", "cxx"}, {"text/x-c++src"}, {}, {}, "C++ source"},
        {"public.objective-c-plus-plus-source", {"public.source-code"}, {"mm"}, {}, {}, {}, "Objective-C++ source"},
        {"public.c-header", {"public.source-code"}, {"h"}, {"text/x-chdr"}, {}, {}, "C header"},
        {"public.c-plus-plus-header", {"public.source-code"}, {"hpp", "h++", "hxx", "hh"}, {"text/x-c++hdr"}, {}, {}, "C++ header"},
        {"com.sun.java-source", {"public.source-code"}, {"java"}, {"text/x-java"}, {}, {}, "Java source"},
        {"public.script", {"public.source-code"}, {}, {}, {}, {}, "script"},
        {"com.apple.applescript.text", {"public.script"}, {"applescript"}, {}, {}, {}, "AppleScript text"},
        {"com.apple.applescript.script", {"public.data"}, {"scpt"}, {}, {}, {"osas"}, "compiled AppleScript"},
        {"com.apple.applescript.script-bundle", {"com.apple.bundle", "com.apple.package"}, {"scptd"}, {}, {}, {}, "AppleScript bundle"},
        {"com.netscape.javascript-source", {"public.script"}, {"js", "jscript", "javascript", "mjs"}, {"text/javascript", "application/javascript", "application/x-javascript"}, {}, {}, "JavaScript source"},
        {"public.shell-script", {"public.script"}, {"sh", "command"}, {"application/x-sh"}, {}, {}, "shell script"},
        {"public.perl-script", {"public.shell-script"}, {"pl", "pm"}, {"text/x-perl-script", "application/x-perl"}, {}, {}, "Perl script"},
        {"public.python-script", {"public.shell-script"}, {"py"}, {"text/x-python-script", "text/x-python"}, {}, {}, "Python script"},
        {"public.ruby-script", {"public.shell-script"}, {"rb", "rbw"}, {"text/ruby-script", "application/x-ruby"}, {}, {}, "Ruby script"},
        {"public.php-script", {"public.shell-script"}, {"php", "php3", "php4", "ph3", "ph4", "phtml"}, {"text/php", "application/x-php"}, {}, {}, "PHP script"},
        {"public.json", {"public.text"}, {"json"}, {"application/json"}, {}, {}, "JSON"},
        {"com.apple.property-list", {"public.data"}, {"plist"}, {}, {}, {}, "property list"},
        {"com.apple.xml-property-list", {"public.xml", "com.apple.property-list"}, {}, {}, {}, {}, "XML property list"},
        {"com.apple.binary-property-list", {"com.apple.property-list"}, {}, {}, {}, {}, "binary property list"},
        {"com.adobe.pdf", {"public.data", "public.composite-content"}, {"pdf"}, {"application/pdf"}, {"Apple PDF pasteboard type"}, {"PDF "}, "PDF document"},
        {"com.apple.rtfd", {"com.apple.package", "public.composite-content"}, {"rtfd"}, {}, {}, {}, "rich text document with attachments"},
        {"com.apple.flat-rtfd", {"public.data", "public.composite-content"}, {}, {}, {"NSRTFDPboardType"}, {}, "flat rich text document with attachments"},
        {"com.apple.txn.text-multimedia-data", {"public.data", "public.composite-content"}, {}, {}, {}, {"moov"}, "text and multimedia data"},
        {"com.apple.webarchive", {"public.data", "public.composite-content"}, {"webarchive"}, {"application/x-webarchive"}, {}, {}, "web archive"},
        {"public.image", {"public.data", "public.content"}, {}, {"image/*"}, {}, {}, "image"},
        {"public.jpeg", {"public.image"}, {"jpeg", "jpg", "jpe"}, {"image/jpeg", "image/jpg"}, {}, {"JPEG"}, "JPEG image"},
        {"public.jpeg-2000", {"public.image"}, {"jp2", "jpf", "jpx", "j2k", "j2c"}, {"image/jp2"}, {}, {"jp2 "}, "JPEG 2000 image"},
        {"public.tiff", {"public.image"}, {"tiff", "tif"}, {"image/tiff"}, {"NSTIFFPboardType"}, {"TIFF"}, "TIFF image"},
        {"com.apple.pict", {"public.image"}, {"pict", "pct", "pic"}, {"image/pict", "image/x-pict"}, {"NSPICTPboardType"}, {"PICT"}, "PICT image"},
        {"com.compuserve.gif", {"public.image"}, {"gif"}, {"image/gif"}, {}, {"GIFf"}, "GIF image"},
        {"public.png", {"public.image"}, {"png"}, {"image/png"}, {}, {"PNGf"}, "PNG image"},
        {"com.apple.quicktime-image", {"public.image"}, {"qtif", "qti"}, {"image/x-quicktime"}, {}, {"qtif"}, "QuickTime image"},
        {"com.apple.icns", {"public.image"}, {"icns"}, {}, {}, {"icns"}, "Apple icon image"},
        {"com.microsoft.bmp", {"public.image"}, {"bmp", "dib"}, {"image/bmp", "image/x-bmp"}, {}, {"BMPf"}, "Windows bitmap image"},
        {"com.microsoft.ico", {"public.image"}, {"ico"}, {"image/vnd.microsoft.icon", "image/x-icon"}, {}, {"ICO "}, "Windows icon image"},
        {"public.camera-raw-image", {"public.image"}, {}, {}, {}, {}, "raw image"},
        {"public.svg-image", {"public.image"}, {"svg", "svgz"}, {"image/svg+xml"}, {}, {}, "SVG image"},
        {"com.apple.live-photo", {"public.content"}, {}, {}, {}, {}, "Live Photo"},
        {"public.heif-standard", {"public.image"}, {"heif"}, {"image/heif"}, {}, {}, "HEIF image"},
        {"public.heic", {"public.heif-standard"}, {"heic"}, {"image/heic"}, {}, {}, "HEIC image"},
        {"public.audiovisual-content", {"public.data", "public.content"}, {}, {}, {}, {}, "audiovisual content"},
        {"public.movie", {"public.audiovisual-content"}, {}, {"video/*"}, {}, {}, "movie"},
        {"public.video", {"public.movie"}, {}, {}, {}, {}, "video"},
        {"public.audio", {"public.audiovisual-content"}, {}, {"audio/*"}, {}, {}, "audio"},
        {"com.apple.quicktime-movie", {"public.movie"}, {"mov", "qt"}, {"video/quicktime"}, {}, {"MooV"}, "QuickTime movie"},
        {"public.mpeg", {"public.movie"}, {"mpg", "mpeg", "m75", "m15", "mpe"}, {"video/mpeg", "video/mpg"}, {}, {"MPG ", "MPEG"}, "MPEG movie"},
        {"public.mpeg-2-video", {"public.video"}, {"m2v"}, {"video/mpeg2"}, {}, {}, "MPEG-2 video"},
        {"public.mpeg-2-transport-stream", {"public.movie"}, {"ts", "mts", "m2ts"}, {"video/mp2t"}, {}, {}, "MPEG-2 transport stream"},
        {"public.mp3", {"public.audio"}, {"mp3"}, {"audio/mpeg", "audio/mpeg3", "audio/mp3"}, {}, {"MPG3", "mp3!"}, "MP3 audio"},
        {"public.mpeg-4", {"public.movie"}, {"mp4", "mpeg4"}, {"video/mp4", "video/mp4v"}, {}, {"mpg4"}, "MPEG-4 movie"},
        {"public.mpeg-4-audio", {"public.mpeg-4", "public.audio"}, {"m4a", "m4b"}, {"audio/mp4", "audio/x-m4a"}, {}, {"M4A "}, "MPEG-4 audio"},
        {"com.apple.protected-mpeg-4-audio", {"public.audio"}, {"m4p"}, {}, {}, {"M4P "}, "protected MPEG-4 audio"},
        {"com.apple.protected-mpeg-4-video", {"public.video"}, {"m4v"}, {}, {}, {"M4V "}, "protected MPEG-4 video"},
        {"public.avi", {"public.movie"}, {"avi", "vfw"}, {"video/avi", "video/msvideo", "video/x-msvideo"}, {}, {"VfW "}, "AVI movie"},
        {"public.aiff-audio", {"public.audio"}, {"aiff", "aif"}, {"audio/aiff", "audio/x-aiff"}, {}, {"AIFF"}, "AIFF audio"},
        {"com.microsoft.waveform-audio", {"public.audio"}, {"wav", "wave"}, {"audio/wav", "audio/wave", "audio/x-wav"}, {}, {"WAVE"}, "Waveform audio"},
        {"public.midi-audio", {"public.audio"}, {"midi", "mid", "smf", "kar"}, {"audio/midi", "audio/x-midi"}, {}, {"Midi"}, "MIDI audio"},
        {"public.playlist", {"public.item"}, {}, {}, {}, {}, "playlist"},
        {"public.m3u-playlist", {"public.text", "public.playlist"}, {"m3u", "m3u8"}, {"audio/mpegurl", "audio/x-mpegurl"}, {}, {}, "M3U playlist"},
        {"public.folder", {"public.directory"}, {}, {}, {}, {"fold"}, "folder"},
        {"public.volume", {"public.folder"}, {}, {}, {}, {"disk"}, "volume"},
        {"com.apple.package", {"public.directory"}, {}, {}, {}, {}, "package"},
        {"com.apple.bundle", {"public.directory"}, {"bundle"}, {}, {}, {}, "bundle"},
        {"com.apple.plugin", {"com.apple.bundle", "com.apple.package"}, {"plugin"}, {}, {}, {}, "plug-in"},
        {"com.apple.metadata-importer", {"com.apple.plugin"}, {"mdimporter"}, {}, {}, {}, "Spotlight importer"},
        {"com.apple.quicklook-generator", {"com.apple.plugin"}, {"qlgenerator"}, {}, {}, {}, "Quick Look generator"},
        {"com.apple.xpc-service", {"com.apple.bundle", "com.apple.package"}, {"xpc"}, {}, {}, {}, "XPC service"},
        {"com.apple.framework", {"com.apple.bundle"}, {"framework"}, {}, {}, {}, "framework"},
        {"com.apple.application", {"public.executable"}, {}, {}, {}, {}, "application"},
        {"com.apple.application-bundle", {"com.apple.application", "com.apple.bundle", "com.apple.package"}, {"app"}, {}, {}, {}, "application bundle"},
        {"com.apple.application-file", {"com.apple.application", "public.data"}, {}, {}, {}, {"APPL"}, "application file"},
        {"public.unix-executable", {"public.data", "public.executable"}, {}, {}, {}, {}, "Unix executable"},
        {"com.microsoft.windows-executable", {"public.data", "public.executable"}, {"exe"}, {"application/x-msdownload"}, {}, {}, "Windows executable"},
        {"com.sun.java-class", {"public.data", "public.executable"}, {"class"}, {}, {}, {}, "Java class file"},
        {"public.zip-archive", {"public.data", "public.archive"}, {"zip"}, {"application/zip", "application/x-zip-compressed"}, {}, {"ZIP "}, "ZIP archive"},
        {"com.sun.java-archive", {"public.zip-archive", "public.executable"}, {"jar"}, {"application/java-archive"}, {}, {}, "Java archive"},
        {"com.apple.systempreference.prefpane", {"com.apple.package", "com.apple.bundle"}, {"prefPane"}, {}, {}, {}, "System Preferences pane"},
        {"org.gnu.gnu-zip-archive", {"public.data", "public.archive"}, {"gz", "gzip"}, {"application/x-gzip", "application/gzip"}, {}, {}, "gzip archive"},
        {"public.bzip2-archive", {"public.data", "public.archive"}, {"bz2", "bzip2"}, {"application/x-bzip2"}, {}, {}, "bzip2 archive"},
        {"public.spreadsheet", {"public.content"}, {}, {}, {}, {}, "spreadsheet"},
        {"public.presentation", {"public.composite-content"}, {}, {}, {}, {}, "presentation"},
        {"public.database", {"public.data"}, {}, {}, {}, {}, "database"},
        {"public.vcard", {"public.text", "public.contact"}, {"vcf", "vcard"}, {"text/vcard", "text/x-vcard", "text/directory"}, {}, {"vCrd"}, "vCard"},
        {"public.to-do-item", {"public.item"}, {}, {}, {}, {}, "to-do item"},
        {"public.calendar-event", {"public.item"}, {}, {}, {}, {}, "calendar event"},
        {"public.email-message", {"public.message"}, {}, {}, {}, {}, "email message"},
        {"com.apple.internet-location", {"public.data"}, {"inetloc"}, {}, {}, {}, "internet location"},
        {"com.apple.ink.inktext", {"public.data"}, {}, {}, {}, {}, "Ink text"},
        {"public.font", {"public.data"}, {}, {}, {}, {}, "font"},
        {"public.bookmark", {"public.item"}, {}, {}, {}, {}, "bookmark"},
        {"public.3d-content", {"public.content"}, {}, {}, {}, {}, "3D content"},
        {"com.rsa.pkcs-12", {"public.data"}, {"p12", "pfx"}, {"application/x-pkcs12"}, {}, {}, "PKCS #12 archive"},
        {"public.x509-certificate", {"public.data"}, {"cer", "crt", "der"}, {"application/x-x509-ca-cert", "application/pkix-cert"}, {}, {}, "X.509 certificate"},
        {"org.idpf.epub-container", {"public.zip-archive", "public.composite-content"}, {"epub"}, {"application/epub+zip"}, {}, {}, "EPUB document"},
        {"public.log", {"public.data"}, {"log"}, {}, {}, {}, "log file"},
    };
    return types;
}

// The first match in table order, or a dynamic identifier if there is none, so the caller gets an
// identifier in both cases: the extension jpg gives public.jpeg, an undeclared one a string
// beginning with dyn.a.
std::string UTTypeCreatePreferredIdentifierForTag(std::string_view tagClass, std::string_view tag,
                                                  std::optional<std::string_view> conformingTo) {
    auto found = matching(tagClass, tag, conformingTo);
    if (!found.empty()) return found.front();
    return dynamicIdentifier(tagClass, tag, conformingTo);
}

// The result is never empty. A dynamic identifier is its single entry when nothing matches and is
// not added beside declared types.
std::vector<std::string> UTTypeCreateAllIdentifiersForTag(std::string_view tagClass, std::string_view tag,
                                                          std::optional<std::string_view> conformingTo) {
    auto found = matching(tagClass, tag, conformingTo);
    if (found.empty()) found.push_back(dynamicIdentifier(tagClass, tag, conformingTo));
    return found;
}

// For public.jpeg and file extensions this is jpeg, the first of jpeg, jpg and jpe. An unknown
// type, an unknown tag class and a type without tags of that class all give none.
std::optional<std::string> UTTypeCopyPreferredTagWithClass(std::string_view identifier, std::string_view tagClass) {
    auto tags = UTTypeCopyAllTagsWithClass(identifier, tagClass);
    if (tags.empty()) return std::nullopt;
    return tags.front();
}

// Gives the type's own tags and not those of types that conform to it, so public.image does not
// list the extension png.
std::vector<std::string> UTTypeCopyAllTagsWithClass(std::string_view identifier, std::string_view tagClass) {
    if (const auto* t = find(identifier)) {
        if (const auto* tags = tagsOf(*t, tagClass)) return *tags;
        return {};
    }
    // A dynamic type has just the tag it was made from, in its original letter case, and only
    // under exactly the tag class it was made with.
    if (auto parts = decodeDynamic(identifier); parts && parts->tagClass == tagClass) return {parts->tag};
    return {};
}

// Dynamic identifiers are compared in their encoded form, without being decoded.
bool UTTypeEqual(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

bool UTTypeConformsTo(std::string_view identifier, std::string_view conformsTo) {
    // Comes before the lookup, so that an identifier nobody declared still conforms to itself.
    if (UTTypeEqual(identifier, conformsTo)) return true;
    std::deque<std::string> queue;
    if (const auto* t = find(identifier)) {
        queue.assign(t->conformsTo.begin(), t->conformsTo.end());
    } else if (auto parts = decodeDynamic(identifier)) {
        // A dynamic type counts as data whatever it was made from, and through public.data as
        // public.item too.
        queue.push_back("public.data");
        // Taken as a parent even if the table lacks it: the walk then matches its name but finds
        // nothing above it.
        if (!parts->conformingTo.empty()) queue.push_back(parts->conformingTo);
    } else {
        return false;
    }
    std::set<std::string> seen;
    const std::string target = folded(conformsTo);
    while (!queue.empty()) {
        const std::string next = folded(queue.front());
        queue.pop_front();
        if (next == target) return true;
        // A type can be reached by several routes: public.utf8-tab-separated-values-text comes to
        // public.text through both of its parents. Skipping types already seen avoids repeated
        // work and would also end a cycle in the table.
        if (!seen.insert(next).second) continue;
        if (const auto* t = find(next)) queue.insert(queue.end(), t->conformsTo.begin(), t->conformsTo.end());
    }
    return false;
}

// Only the table is asked, so a dynamic type has no description, just like an unknown one.
std::optional<std::string> UTTypeCopyDescription(std::string_view identifier) {
    if (const auto* t = find(identifier)) return t->description;
    return std::nullopt;
}

// Builds a row's property-list form. The identifier comes out in the table's spelling, whatever
// letter case was asked for; dynamic and unknown types give none.
std::optional<ns::PropertyValue::Dictionary> UTTypeCopyDeclaration(std::string_view identifier) {
    const auto* t = find(identifier);
    if (!t) return std::nullopt;
    auto list = [](const std::vector<std::string>& v) {
        ns::PropertyValue::Array a;
        for (const auto& s : v) a.emplace_back(s);
        return a;
    };
    ns::PropertyValue::Dictionary tags;
    // A tag class in which the type has no tags gets no key, rather than an empty array.
    if (!t->fileExtensions.empty()) tags.emplace(std::string(kUTTagClassFilenameExtension), list(t->fileExtensions));
    if (!t->mimeTypes.empty()) tags.emplace(std::string(kUTTagClassMIMEType), list(t->mimeTypes));
    if (!t->pasteboardTypes.empty()) tags.emplace(std::string(kUTTagClassNSPboardType), list(t->pasteboardTypes));
    if (!t->osTypes.empty()) tags.emplace(std::string(kUTTagClassOSType), list(t->osTypes));
    ns::PropertyValue::Dictionary d;
    d.emplace("UTTypeIdentifier", t->identifier);
    // Written even when empty, unlike the tags: public.item and public.content have no parents.
    d.emplace("UTTypeConformsTo", list(t->conformsTo));
    d.emplace("UTTypeDescription", t->description);
    // Left out for a type without tags of its own, such as public.data.
    if (!tags.empty()) d.emplace("UTTypeTagSpecification", std::move(tags));
    return d;
}

// Types come from the table above and not from bundles, so the answer is none for every
// identifier.
std::optional<std::string> UTTypeCopyDeclaringBundleURL(std::string_view) { return std::nullopt; }

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
// It does not decode the rest, so a string can pass here and still yield no tags.
bool UTTypeIsDynamic(std::string_view identifier) { return folded(identifier).rfind("dyn.", 0) == 0; }

}  // namespace cs
