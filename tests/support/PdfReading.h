// PDF documents read back with poppler for the tests: pages, sizes, document entries,
// permissions, text, and a page rendered onto white at one pixel per point.
#pragma once

#include "coregraphics/Geometry.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bvtest {

// Owns one poppler document, hence no copying. Check ok() first: the other readers hand document_
// straight to poppler, and page indexes, counted from 0, are not checked either.
class PdfDocument {
public:
    explicit PdfDocument(const std::vector<std::uint8_t>& data) {
        // GBytes takes a copy, so the caller's vector need not outlive this object.
        GBytes* bytes = g_bytes_new(data.data(), data.size());
        GError* error = nullptr;
        document_ = poppler_document_new_from_bytes(bytes, nullptr, &error);
        g_bytes_unref(bytes);
        // On failure document_ stays null and the message is copied before the error is freed;
        // after a successful opening error() is empty.
        if (error) {
            error_ = error->message;
            g_error_free(error);
        }
    }
    ~PdfDocument() {
        if (document_) g_object_unref(document_);
    }
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool ok() const { return document_ != nullptr; }
    const std::string& error() const { return error_; }
    int pageCount() const { return poppler_document_get_n_pages(document_); }

    // The size keeps its fractions of a point, while render() rounds up to whole pixels.
    cg::Size pageSize(int index) const {
        PopplerPage* page = poppler_document_get_page(document_, index);
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        g_object_unref(page);
        return {w, h};
    }
    std::string text(int index) const {
        PopplerPage* page = poppler_document_get_page(document_, index);
        std::string out = take(poppler_page_get_text(page));
        g_object_unref(page);
        return out;
    }
    // A missing entry reads as an empty string, the same as one that is present but empty.
    std::string title() const { return take(poppler_document_get_title(document_)); }
    std::string author() const { return take(poppler_document_get_author(document_)); }
    std::string subject() const { return take(poppler_document_get_subject(document_)); }
    bool allowsPrinting() const { return poppler_document_get_permissions(document_) & POPPLER_PERMISSIONS_OK_TO_PRINT; }
    bool allowsCopying() const { return poppler_document_get_permissions(document_) & POPPLER_PERMISSIONS_OK_TO_COPY; }

    // A rendered page; pixels are addressed in the page's own y-up points.
    struct Rendered {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> argb;  // rows from the top
        // Flips y, as rows run from the top: at height 100, yUp 99.5 gives row 0 and yUp 0.5 gives
        // row 99. Points outside the page clamp to the nearest edge pixel, so the picture must be
        // at least 1 by 1.
        std::uint32_t at(double x, double yUp) const {
            const int px = std::clamp(int(std::floor(x)), 0, width - 1);
            const int py = std::clamp(int(std::floor(double(height) - yUp)), 0, height - 1);
            return argb[std::size_t(py) * std::size_t(width) + std::size_t(px)];
        }
        // Pixels of the rectangle far from white and grey: a picture's colours.
        int colouredPixels(const cg::Rect& yUp) const {
            int count = 0;
            // Samples at pixel centres: x from 10 to 12 reads 10.5 and 11.5. Parts of the
            // rectangle beyond the page count edge pixels again.
            for (double y = yUp.minY() + 0.5; y < yUp.maxY(); y += 1)
                for (double x = yUp.minX() + 0.5; x < yUp.maxX(); x += 1) {
                    const std::uint32_t p = at(x, y);
                    const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
                    // The spread between the strongest and weakest channel tells colour from grey:
                    // (200, 150, 130) has 70 and counts, (120, 110, 100) has 20 and does not.
                    if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++count;
                }
            return count;
        }
        // Pixels of the rectangle darker than light grey.
        int darkPixels(const cg::Rect& yUp) const {
            int count = 0;
            for (double y = yUp.minY() + 0.5; y < yUp.maxY(); y += 1)
                for (double x = yUp.minX() + 0.5; x < yUp.maxX(); x += 1) {
                    const std::uint32_t p = at(x, y);
                    // All three channels must be below 128, so pure red (255, 0, 0) is not dark.
                    if (((p >> 16) & 0xff) < 128 && ((p >> 8) & 0xff) < 128 && (p & 0xff) < 128) ++count;
                }
            return count;
        }
    };
    Rendered render(int index) const {
        PopplerPage* page = poppler_document_get_page(document_, index);
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        Rendered out;
        // Rounded up so that a partial last point still gets a pixel: 595.28 by 841.89 becomes 596
        // by 842.
        out.width = int(std::ceil(w));
        out.height = int(std::ceil(h));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
        cairo_t* cr = cairo_create(surface);
        // A new ARGB32 surface is transparent black; without the white, empty paper would count as
        // dark pixels.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        poppler_page_render(page, cr);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixels are read directly.
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        // The stride may exceed the width's bytes, so rows are copied one by one into the gapless
        // layout at() indexes. The data belongs to the surface, so this precedes its destruction.
        for (int y = 0; y < out.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(stride) * std::size_t(y));
            out.argb.insert(out.argb.end(), row, row + out.width);
        }
        cairo_surface_destroy(surface);
        g_object_unref(page);
        return out;
    }

private:
    // Takes ownership of a string from poppler and frees it; null becomes empty.
    static std::string take(gchar* text) {
        std::string out = text ? text : "";
        g_free(text);
        return out;
    }

    PopplerDocument* document_ = nullptr;
    std::string error_;
};

}  // namespace bvtest
