// The names ImageIO uses for image types and for the PNG property dictionary
// (kCGImagePropertyPNGDictionary): the type identifiers of the formats read and
// written here, and the keywords of the PNG text chunks.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cg {

inline constexpr std::string_view kUTTypePNG = "public.png";
inline constexpr std::string_view kUTTypeJPEG = "public.jpeg";
inline constexpr std::string_view kUTTypeGIF = "com.compuserve.gif";

// kCGImagePropertyPNGAuthor, ...Description, ...Software, ...Title and the other
// predefined keywords of PNG text chunks.
inline constexpr std::string_view kImagePropertyPNGAuthor = "Author";
inline constexpr std::string_view kImagePropertyPNGDescription = "Description";
inline constexpr std::string_view kImagePropertyPNGSoftware = "Software";
inline constexpr std::string_view kImagePropertyPNGTitle = "Title";
inline constexpr std::string_view kImagePropertyPNGCopyright = "Copyright";
inline constexpr std::string_view kImagePropertyPNGComment = "Comment";

// The PNG dictionary: text chunk keyword to its text, in UTF-8.
using PNGDictionary = std::map<std::string, std::string, std::less<>>;

// kCGImagePropertyExifDictionary, as far as it is written and read here: the
// UserComment tag (kCGImagePropertyExifUserComment).
struct ExifDictionary {
    std::optional<std::string> userComment;
    friend bool operator==(const ExifDictionary&, const ExifDictionary&) = default;
};

// The properties passed with one image to a destination: the PNG dictionary's texts,
// the frame delay and loop count of the animation dictionaries
// (kCGImagePropertyAPNGDelayTime / ...GIFDelayTime, ...APNGLoopCount / ...GIFLoopCount),
// the EXIF dictionary of a JPEG and kCGImageDestinationLossyCompressionQuality (0 … 1).
struct FrameProperties {
    PNGDictionary png;
    std::optional<double> delayTime;
    std::optional<int> loopCount;
    std::optional<ExifDictionary> exif;
    std::optional<double> compressionQuality;
};

// What CGImageSourceCopyPropertiesAtIndex reports of an image.
struct ImageProperties {
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool hasAlpha = false;
    // Every text chunk of a PNG image, also those after the image data; empty for
    // other formats. When a keyword appears twice the first text is kept.
    PNGDictionary png;
    // The frame's delay in seconds and the animation's loop count (0: forever), for the
    // frames of animated PNG and GIF data; none for still images.
    std::optional<double> delayTime;
    std::optional<int> loopCount;
    // A JPEG's EXIF dictionary, when the data holds an Exif segment.
    std::optional<ExifDictionary> exif;
};

}  // namespace cg
