// CPicture: loading with the toolkit's decoder or the general image library, and stretched
// drawing with cairo.
#include "ui/picture/Picture.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/CairoHolders.h"
#include "ui/picture/CommonPictureDecoder.h"
#include "ui/picture/ImageLibrary.h"

namespace telvara {

namespace {

// The longest system error text shown to the user.
constexpr std::size_t kErrorTextLimit = 255;

std::string SystemErrorText(int error)
{
    // The text is cut at 255 bytes.
    std::string text = std::strerror(error);
    if (text.size() > kErrorTextLimit)
        text.resize(kErrorTextLimit);
    return text;
}

// Used as the unique_ptr deleter, so the file is closed on every return path of Load.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

CPicture::CPicture(PictureErrorReporter reporter) : m_reporter(std::move(reporter)) {}

CPicture::~CPicture() = default;

// Unlike LoadFromBuffer, this also resets m_size.
void CPicture::Clear()
{
    m_surface.reset();
    m_height = 0;
    m_size = 0;
    m_width = 0;
}

// Without a reporter, errors pass silently.
void CPicture::Report(const std::string& text) const
{
    if (m_reporter)
        m_reporter(text);
}

// Clears the picture first, so a failed load leaves no earlier picture behind.
bool CPicture::Load(const std::string& path)
{
    Clear();
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Report(SystemErrorText(errno));
        return false;
    }
    // The length comes from reading rather than from seeking, so pipes and files that change
    // while being read give what was actually read.
    std::vector<std::uint8_t> bytes;
    try {
        // Reads in 64 KiB chunks.
        std::uint8_t chunk[64 * 1024];
        std::size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
            // Keeps the total within INT_MAX, which LoadFromBuffer accepts and m_size can hold.
            // Going over is reported as a lack of memory through the same catch.
            if (bytes.size() + got > static_cast<std::size_t>(INT_MAX))
                throw std::bad_alloc();
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        Report(kPictureNoMemoryText);
        return false;
    }
    // fread returns 0 both at end of file and on error, so ferror tells them apart.
    const bool readOk = !std::ferror(file.get());
    if (!readOk)
        Report(SystemErrorText(errno));
    // Whatever was read is decoded even after a read error, but the result is still false.
    const bool loaded = LoadFromBuffer(bytes.data(), bytes.size());
    // Set whether or not decoding succeeded.
    m_size = static_cast<int>(bytes.size());
    return readOk && loaded;
}

bool CPicture::LoadFromBuffer(const std::uint8_t* bytes, std::size_t length)
{
    m_surface.reset();
    m_width = 0;
    m_height = 0;
    // Null, empty or oversized input fails without a report; m_size is not touched here.
    if (bytes == nullptr || length == 0 || length > static_cast<std::size_t>(INT_MAX))
        return false;
    cairo_surface_t* surface = nullptr;
    if (IsCommonPictureFormat(bytes, length)) {
        surface = DecodeCommonPicture(bytes, length);
        // The toolkit decoder gives no reason for a failure, so nothing is reported.
        if (surface == nullptr)
            return false;
    } else {
        const ImageLibraryCalls* library = ImageLibrary();
        if (library == nullptr) {
            Report(kPictureNotSupportedText);
            return false;
        }
        // The image library reads from its memory stream without writing to it.
        const LibraryMemory memory(*library, library->OpenMemory(const_cast<BYTE*>(bytes), static_cast<DWORD>(length)));
        if (!memory.get()) {
            Report(kPictureNoMemoryText);
            return false;
        }
        const FREE_IMAGE_FORMAT format = library->GetFileTypeFromMemory(memory.get(), static_cast<int>(length));
        // Unrecognised data fails silently; a format that is recognised but not readable is
        // reported as not supported.
        if (format == FIF_UNKNOWN)
            return false;
        if (!library->FIFSupportsReading(format)) {
            Report(kPictureNotSupportedText);
            return false;
        }
        const LibraryBitmap bitmap(*library, library->LoadFromMemory(format, memory.get(), 0));
        if (!bitmap.get() || library->GetWidth(bitmap.get()) == 0 || library->GetHeight(bitmap.get()) == 0)
            return false;
        // The converted copy gives the 4-byte pixels SurfaceFromLibraryBitmap expects. The handles
        // are destroyed in reverse order: converted, then bitmap, then memory, so the stream
        // outlives the bitmap loaded from it.
        const LibraryBitmap converted(*library, library->ConvertTo32Bits(bitmap.get()));
        if (!converted.get()) {
            Report(kPictureNoMemoryText);
            return false;
        }
        // Ownership passes to a raw pointer so both branches meet in one place, at the reset
        // below.
        surface = SurfaceFromLibraryBitmap(*library, converted.get(), false).release();
    }
    if (surface == nullptr) {
        Report(kPictureNoMemoryText);
        return false;
    }
    // The width and height are set only together with a surface, so Draw never divides by zero.
    m_surface.reset(surface);
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    return true;
}

// Stretches the whole picture over rect without keeping its aspect ratio: a 200×100 picture in a
// 100×100 rect is scaled by 0.5 across and 1.0 down. save and restore leave the target's clip and
// transform as they were.
bool CPicture::Draw(cairo_t* target, const Rect& rect) const
{
    if (target == nullptr || !m_surface)
        return false;
    const int width = rect.Width();
    const int height = rect.Height();
    if (width <= 0 || height <= 0)
        return false;
    cairo_save(target);
    cairo_rectangle(target, rect.left, rect.top, width, height);
    cairo_clip(target);
    cairo_translate(target, rect.left, rect.top);
    cairo_scale(target, static_cast<double>(width) / m_width, static_cast<double>(height) / m_height);
    cairo_set_source_surface(target, m_surface.get(), 0, 0);
    // Padding keeps the edge pixels solid when the picture is enlarged.
    cairo_pattern_set_extend(cairo_get_source(target), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(target), CAIRO_FILTER_GOOD);
    cairo_paint(target);
    cairo_restore(target);
    // The context's status is sticky; any error found here is reported with the no-memory text.
    if (cairo_status(target) != CAIRO_STATUS_SUCCESS) {
        Report(kPictureNoMemoryText);
        return false;
    }
    return true;
}

} // namespace telvara
