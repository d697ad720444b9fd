#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "coregraphics/ImageDestination.h"
#include "foundation/Fatal.h"

#include <cstdio>

namespace qm {

namespace {

cg::PNGDictionary pngDictionary(const std::optional<std::string>& author, const std::optional<std::string>& title,
                                const std::optional<std::string>& description) {
    cg::PNGDictionary png;
    if (author) png.emplace(cg::kImagePropertyPNGAuthor, *author);
    if (title) png.emplace(cg::kImagePropertyPNGTitle, *title);
    if (description) png.emplace(cg::kImagePropertyPNGDescription, *description);
    return png;
}

void printLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

IntSize size(const cg::Image& image) { return {Int(image.width()), Int(image.height())}; }

std::optional<std::vector<std::uint8_t>> qmPngImageData(const cg::ImagePtr& image,
                                                        const std::optional<std::string>& author,
                                                        const std::optional<std::string>& title,
                                                        const std::optional<std::string>& description) {
    precondition(image != nullptr, "qmPngImageData of no image");
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    if (!destination) return std::nullopt;
    destination->addImage(image, pngDictionary(author, title, description));
    if (!destination->finalize()) {
        printLine("Warning! Could not CGImageDestinationFinalize()");
        // Bytes of a failed encoding are no PNG; callers get none instead.
        return std::nullopt;
    }
    return destination->data();
}

bool writeAsPng(const cg::ImagePtr& image, const std::filesystem::path& to, const std::optional<std::string>& author,
                const std::optional<std::string>& title, const std::optional<std::string>& description) {
    precondition(image != nullptr, "writeAsPng of no image");
    auto destination = cg::ImageDestination::createWithURL(to, cg::kUTTypePNG, 1);
    if (!destination) {
        printLine("Warning! Could not create destination at \"" + to.string() + "\"");
        return false;
    }
    destination->addImage(image, pngDictionary(author, title, description));
    if (!destination->finalize()) {
        printLine("Warning! Could not write image to \"" + to.string() + "\"");
        return false;
    }
    return true;
}

}  // namespace qm
