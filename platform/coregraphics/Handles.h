// Move-only owners for the C handles of cairo, pango and fontconfig, one deleter
// template for all of them.
#pragma once

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace cg {

template <auto destroy>
struct CDeleter {
    void operator()(auto* p) const noexcept { destroy(p); }
};
template <typename T, auto destroy>
using CHandle = std::unique_ptr<T, CDeleter<destroy>>;

using CairoSurface = CHandle<cairo_surface_t, cairo_surface_destroy>;
using Cairo = CHandle<cairo_t, cairo_destroy>;
using CairoPattern = CHandle<cairo_pattern_t, cairo_pattern_destroy>;
using CairoFontOptions = CHandle<cairo_font_options_t, cairo_font_options_destroy>;
using PangoFontDescriptionHandle = CHandle<PangoFontDescription, pango_font_description_free>;
using PangoAttrListHandle = CHandle<PangoAttrList, pango_attr_list_unref>;

// GObjects (layouts, contexts, font maps) are released with g_object_unref.
inline void unrefObject(gpointer object) noexcept { g_object_unref(object); }
template <typename T>
using GObjectHandle = CHandle<T, unrefObject>;

// Saves the cairo state for one scope.
class CairoStateSaver {
public:
    explicit CairoStateSaver(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~CairoStateSaver() { cairo_restore(cr_); }
    CairoStateSaver(const CairoStateSaver&) = delete;
    CairoStateSaver& operator=(const CairoStateSaver&) = delete;

private:
    cairo_t* cr_;
};

}  // namespace cg
