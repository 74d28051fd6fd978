// Loading the general image library on first use.
#include "ui/picture/ImageLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

#include "diag/Report.h"
#include "ui/picture/Premultiply.h"

namespace telvara {

namespace {

// The library's run-time name, its package's soname.
constexpr const char* kLibraryName = "libfreeimage.so.3";

// Casts the looked-up address to the exact pointer type of the target field. Returns false when
// the name is not found.
template <typename Call>
bool Resolve(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

std::optional<ImageLibraryCalls> LoadCalls()
{
    // RTLD_NOW makes unresolved dependencies fail here rather than at a later call. RTLD_LOCAL
    // keeps the library's symbols from resolving symbols in libraries loaded afterwards.
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        Report(ReportLevel::Warning, "the image library could not be loaded: %s\n", dlerror());
        return std::nullopt;
    }
    ImageLibraryCalls calls{};
    decltype(&FreeImage_Initialise) initialise = nullptr;
    // The && chain stops at the first name that is missing, so dlerror describes that lookup. The
    // initialise call is kept local because it is needed only once, here.
    const bool complete =
        Resolve(library, "FreeImage_Initialise", initialise) && Resolve(library, "FreeImage_Load", calls.Load) &&
        Resolve(library, "FreeImage_LoadFromMemory", calls.LoadFromMemory) &&
        Resolve(library, "FreeImage_OpenMemory", calls.OpenMemory) &&
        Resolve(library, "FreeImage_CloseMemory", calls.CloseMemory) &&
        Resolve(library, "FreeImage_GetFileTypeFromMemory", calls.GetFileTypeFromMemory) &&
        Resolve(library, "FreeImage_FIFSupportsReading", calls.FIFSupportsReading) &&
        Resolve(library, "FreeImage_ConvertTo32Bits", calls.ConvertTo32Bits) &&
        Resolve(library, "FreeImage_Unload", calls.Unload) && Resolve(library, "FreeImage_GetWidth", calls.GetWidth) &&
        Resolve(library, "FreeImage_GetHeight", calls.GetHeight) &&
        Resolve(library, "FreeImage_GetBPP", calls.GetBPP) &&
        Resolve(library, "FreeImage_GetScanLine", calls.GetScanLine);
    if (!complete) {
        Report(ReportLevel::Warning, "the image library lacks a call: %s\n", dlerror());
        // On failure, no partly filled call table escapes.
        dlclose(library);
        return std::nullopt;
    }
    // The library stays loaded for the rest of the process: pictures decoded by it may be
    // asked for again at any time.
    initialise(FALSE);
    return calls;
}

} // namespace

// call_once makes a single load attempt, even when several threads ask at once. A failure is kept
// too, so later calls return null without loading or reporting again.
const ImageLibraryCalls* ImageLibrary()
{
    static std::once_flag once;
    static std::optional<ImageLibraryCalls> calls;
    std::call_once(once, [] { calls = LoadCalls(); });
    return calls ? &*calls : nullptr;
}

SurfacePtr SurfaceFromLibraryBitmap(const ImageLibraryCalls& library, FIBITMAP* bitmap, bool opaque)
{
    const int width = static_cast<int>(library.GetWidth(bitmap));
    const int height = static_cast<int>(library.GetHeight(bitmap));
    SurfacePtr surface = MakeImageSurface(width, height);
    if (!surface)
        return nullptr;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const BYTE* in = library.GetScanLine(bitmap, height - 1 - y);
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x, in += 4)
            row[x] =
                Premultiply(in[FI_RGBA_RED], in[FI_RGBA_GREEN], in[FI_RGBA_BLUE], opaque ? 0xFF : in[FI_RGBA_ALPHA]);
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace telvara
