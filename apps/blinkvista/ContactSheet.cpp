/*
 * Groups the frame files by the place in their names, picks evenly spaced ones from each group and
 * draws them as rows of one PNG. Each picked image is shrunk right after decoding, so full-size
 * frames are not all held in memory at once. The rows are measured first, because the bitmap's
 * size must be known before anything is drawn.
 */
#include "ContactSheet.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "coregraphics/Context.h"
#include "coregraphics/ImageSource.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace blinkvista {

namespace {

constexpr int cellWidth = 320;
constexpr int gap = 8;

// "display-0-frame-000012.png" → "display-0"; "preview-frame-000012.png" → "preview".
std::string placeOf(const std::filesystem::path& frame) {
    // Takes the last "-frame-", so a place whose own name contains it stays whole. A file name
    // without it forms a place by itself.
    const std::string name = frame.filename().string();
    const auto at = name.rfind("-frame-");
    return at == std::string::npos ? name : name.substr(0, at);
}

// The image shrunk by a whole factor with a box filter until it is at most twice the
// cell width, so that the final filtered draw stays quick for frames of 4K and more.
cg::ImagePtr shrunk(const cg::ImagePtr& image) {
    // A width of 3840 gives factor 6 and a result 640 wide; below 1280 the factor is under 2 and
    // the image passes unchanged.
    const int factor = image->width() / (2 * cellWidth);
    if (factor < 2) return image;
    const int w = image->width() / factor, h = std::max(1, image->height() / factor);
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                // The limit matters when the image has fewer rows than the factor and `h` was
                // raised to 1: with 4 rows and factor 6, the last row is read three times.
                const auto row = image->row(std::min(image->height() - 1, y * factor + dy));
                for (int dx = 0; dx < factor; ++dx)
                    for (int k = 0; k < 4; ++k) sum[k] += row[std::size_t((x * factor + dx) * 4 + k)];
            }
            for (int k = 0; k < 4; ++k)
                out[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + std::size_t(k)] =
                    std::uint8_t(sum[k] / unsigned(factor * factor));
        }
    return cg::Image::make(w, h, std::move(out));
}

}  // namespace

bool writeContactSheet(const std::vector<std::filesystem::path>& frames, const std::filesystem::path& to, int columns) {
    std::map<std::string, std::vector<std::filesystem::path>> places;
    for (const auto& f : frames) places[placeOf(f)].push_back(f);
    // Displays in order, the preview last.
    std::vector<std::pair<std::string, std::vector<cg::ImagePtr>>> rows;
    for (auto& [place, files] : places) {
        // The frame numbers are padded with zeros, so name order is time order.
        std::sort(files.begin(), files.end());
        std::vector<cg::ImagePtr> picked;
        // At least 1, even for a `columns` of zero or less, since each group holds at least one
        // file.
        const std::size_t n = std::min<std::size_t>(files.size(), std::size_t(std::max(columns, 1)));
        for (std::size_t i = 0; i < n; ++i) {
            // Keeps the first and the last frame: 4 picks from 10 files take 0, 3, 6 and 9. A
            // single pick takes the last one, which also avoids dividing by zero. A file that
            // cannot be read is left out and shortens the row.
            const std::size_t index = n == 1 ? files.size() - 1 : i * (files.size() - 1) / (n - 1);
            if (auto source = cg::ImageSource::create(files[index]))
                if (auto image = source->createImage()) picked.push_back(shrunk(image));
        }
        if (!picked.empty()) rows.emplace_back(place, std::move(picked));
    }
    // Being stable, this keeps the map's name order among the other rows.
    std::stable_partition(rows.begin(), rows.end(), [](const auto& row) { return row.first != "preview"; });
    if (rows.empty()) {
        std::fprintf(stderr, "blinkvista: no frames for a contact sheet\n");
        return false;
    }

    std::vector<int> heights;
    int width = 0, height = gap;
    for (const auto& [place, images] : rows) {
        const auto& first = *images.front();
        // The first image sets the height for its whole row: 640 by 360 gives 180. Images of
        // another shape are stretched to it.
        const int h = std::max(1, cellWidth * first.height() / std::max(1, first.width()));
        heights.push_back(h);
        height += h + gap;
        // The fullest row sets the width: 6 images need 8 + 6 × 328 = 1976.
        width = std::max(width, gap + int(images.size()) * (cellWidth + gap));
    }
    auto context = cg::Context::makeBitmap(width, height);
    if (!context) {
        std::fprintf(stderr, "blinkvista: the contact sheet would be too large\n");
        return false;
    }
    context->setFillColor(cg::Color(0.25, 0.25, 0.25, 1));
    // The grey stays visible in the gaps and where a row has fewer images than the widest.
    context->fill({0, 0, double(width), double(height)});
    context->setInterpolationQuality(cg::InterpolationQuality::low);
    int top = gap;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& images = rows[r].second;
        for (std::size_t c = 0; c < images.size(); ++c) {
            // The context is y-up: a row's rectangle counts from the bottom.
            const double x = gap + double(c) * (cellWidth + gap);
            // With two rows of 180 the sheet is 384 high: the first row has top 8 and is drawn at
            // y 196, the second has top 196 and is drawn at y 8.
            context->draw(*images[c], {x, double(height - top - heights[r]), double(cellWidth), double(heights[r])});
        }
        top += heights[r] + gap;
    }
    if (!qm::writeAsPng(context->makeImage(), to)) {
        std::fprintf(stderr, "blinkvista: cannot write the contact sheet %s\n", to.c_str());
        return false;
    }
    return true;
}

}  // namespace blinkvista
