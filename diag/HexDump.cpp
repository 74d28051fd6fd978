// The hexadecimal dump: 16 bytes a line, address, cells and a character column.
#include "diag/DebugLog.h"

#include <cstdint>

namespace telvara {

namespace {

constexpr size_t kBytesPerLine = 16;

void AppendFormatted(std::string& out, const char* format, unsigned value)
{
    char cell[16];
    // snprintf returns the length the full text would have had; the append is clamped to the 15
    // bytes the cell can hold.
    int length = std::snprintf(cell, sizeof cell, format, value);
    if (length > 0)
        out.append(cell, static_cast<size_t>(length) < sizeof cell ? static_cast<size_t>(length) : sizeof cell - 1);
}

void AppendAddress(std::string& out, const unsigned char* address)
{
    // Only the low 32 bits of the address fit the eight-digit column.
    AppendFormatted(out, "%08X | ", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address) & 0xFFFFFFFFu));
}

char Printable(unsigned char byte)
{
    // Control bytes, the space and 0xFF print as "."; 0x7F and 0x80 to 0xFE pass through as raw
    // bytes.
    return byte < 0x21 || byte == 0xFF ? '.' : static_cast<char>(byte);
}

} // namespace

std::string HexDumpText(const void* bytes, size_t length)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string out;
    // A null pointer is treated as empty, so nothing is dereferenced; the dump is then "00000000 |
    // " and a line break.
    if (data == nullptr)
        length = 0;
    AppendAddress(out, data);
    for (size_t lineStart = 0; lineStart < length; lineStart += kBytesPerLine) {
        // The last line may be short: with 20 bytes the second line has 4 cells and 12 "__ "
        // fillers.
        size_t lineEnd = lineStart + kBytesPerLine < length ? lineStart + kBytesPerLine : length;
        for (size_t i = lineStart; i < lineEnd; ++i)
            AppendFormatted(out, "%02X ", data[i]);
        for (size_t i = lineEnd; i < lineStart + kBytesPerLine; ++i)
            out += "__ ";
        out += "| ";
        for (size_t i = lineStart; i < lineEnd; ++i)
            out += Printable(data[i]);
        // A new address is started only when more bytes follow, so the dump never ends with a bare
        // address line.
        if (lineEnd < length) {
            out += '\n';
            AppendAddress(out, data + lineEnd);
        }
    }
    out += '\n';
    return out;
}

void HexDump(std::FILE* stream, const void* bytes, size_t length)
{
    if (stream == nullptr)
        return;
    std::string text = HexDumpText(bytes, length);
    std::fwrite(text.data(), 1, text.size(), stream);
}

void HexDump(const void* bytes, size_t length)
{
    HexDump(ConsoleStream(), bytes, length);
}

void HexDump(const TraceText& text)
{
    std::FILE* stream = ConsoleStream();
    // Checked before Shown so a closed console does not build the masked text.
    if (stream == nullptr)
        return;
    const std::string shown = text.Shown();
    HexDump(stream, shown.data(), shown.size());
}

} // namespace telvara
