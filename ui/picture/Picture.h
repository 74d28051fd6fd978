// CPicture: a picture file loaded into memory and drawn stretched into a rectangle.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "geometry/Rect.h"

namespace telvara {

// The caption of every message about a picture that could not be loaded or drawn.
inline constexpr const char* kPictureErrorCaption = "CPicture Error";
inline constexpr const char* kPictureNoMemoryText = "Can not allocate enough memory\t";
inline constexpr const char* kPictureNotSupportedText = "IPicture interface is not supported\t";

// Shows a failure to the user; the window side shows a message box with kPictureErrorCaption.
using PictureErrorReporter = std::function<void(const std::string& text)>;

// Reads JPEG, PNG, BMP, GIF and the other formats the image library knows. A failed load
// leaves the object empty and usable.
class CPicture {
public:
    explicit CPicture(PictureErrorReporter reporter = {});
    ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Loads the file at path. A file that cannot be opened reports the system's text for the
    // error and leaves every size 0; data that is no picture fails without a message. Size()
    // is the file's length once it was read.
    bool Load(const std::string& path);
    // Loads a picture from bytes; false when they hold no picture the library can read.
    bool LoadFromBuffer(const std::uint8_t* bytes, std::size_t length);
    // Draws the whole picture stretched into rect, in the target's coordinates; false without a
    // target, without a picture or for an empty rectangle.
    bool Draw(cairo_t* target, const Rect& rect) const;

    // Lets the picture's pixels go; every size is 0 again until the next Load.
    void Clear();

    bool HasPicture() const { return m_surface != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Size() const { return m_size; }

private:
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };

    void Report(const std::string& text) const;

    PictureErrorReporter m_reporter;
    std::unique_ptr<cairo_surface_t, SurfaceRelease> m_surface;
    int m_height = 0;
    int m_size = 0;
    int m_width = 0;
};

} // namespace telvara
