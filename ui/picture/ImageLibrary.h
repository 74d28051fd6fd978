// The general image library, loaded the first time a picture needs it. Most starts decode only
// JPEG and PNG pictures, which the toolkit's own decoder reads; the library and the many format
// libraries it pulls in (OpenEXR, LibRaw, JPEG XR, TIFF and more) then stay out of the process.
#pragma once

#include <FreeImage.h>

#include "platform/CairoHolders.h"

namespace telvara {

// The library's calls the client makes, each with the library's own signature.
struct ImageLibraryCalls {
    decltype(&FreeImage_Load) Load;
    decltype(&FreeImage_LoadFromMemory) LoadFromMemory;
    decltype(&FreeImage_OpenMemory) OpenMemory;
    decltype(&FreeImage_CloseMemory) CloseMemory;
    decltype(&FreeImage_GetFileTypeFromMemory) GetFileTypeFromMemory;
    decltype(&FreeImage_FIFSupportsReading) FIFSupportsReading;
    decltype(&FreeImage_ConvertTo32Bits) ConvertTo32Bits;
    decltype(&FreeImage_Unload) Unload;
    decltype(&FreeImage_GetWidth) GetWidth;
    decltype(&FreeImage_GetHeight) GetHeight;
    decltype(&FreeImage_GetBPP) GetBPP;
    decltype(&FreeImage_GetScanLine) GetScanLine;
};

// A bitmap or memory stream of the library, given back to it (through Release) when dropped.
template <typename Handle, auto Release>
class LibraryHandle {
public:
    LibraryHandle(const ImageLibraryCalls& library, Handle* handle) : m_library(library), m_handle(handle) {}
    ~LibraryHandle()
    {
        if (m_handle != nullptr)
            (m_library.*Release)(m_handle);
    }
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;
    Handle* get() const { return m_handle; }

private:
    const ImageLibraryCalls& m_library;
    Handle* m_handle;
};
using LibraryBitmap = LibraryHandle<FIBITMAP, &ImageLibraryCalls::Unload>;
using LibraryMemory = LibraryHandle<FIMEMORY, &ImageLibraryCalls::CloseMemory>;

// A 32-bit bitmap of the library (rows bottom-up, blue-green-red-alpha bytes) as a premultiplied
// ARGB32 surface with its rows top-down; opaque ignores the bitmap's alpha. Null when cairo
// cannot make the surface.
SurfacePtr SurfaceFromLibraryBitmap(const ImageLibraryCalls& library, FIBITMAP* bitmap, bool opaque);

// The library's calls, the library loaded and initialised on the first call; none when it cannot
// be loaded (reported once as a warning with the loader's reason).
const ImageLibraryCalls* ImageLibrary();

} // namespace telvara
