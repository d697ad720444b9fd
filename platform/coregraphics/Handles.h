// Move-only owners for the C handles of cairo, pango and fontconfig.
#pragma once

#include "foundation/CHandle.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <glib-object.h>
#include <pango/pango.h>

#include <memory>

namespace cg {

using ns::CDeleter;
using ns::CHandle;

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
