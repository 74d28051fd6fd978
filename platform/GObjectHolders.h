// Owning holders for GObject references and GLib allocations (strings, errors, variants).
#pragma once

#include <memory>

#include <glib-object.h>
#include <glib.h>

namespace telvara {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFreeRelease {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
struct GVariantRelease {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectRelease>;
// A string GLib allocated and the caller must free.
using GCharPtr = std::unique_ptr<gchar, GFreeRelease>;
using GErrorPtr = std::unique_ptr<GError, GErrorRelease>;
// Holds one strong (non-floating) reference.
using GVariantPtr = std::unique_ptr<GVariant, GVariantRelease>;

} // namespace telvara
