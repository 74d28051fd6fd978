// The text a WM_COPYDATA message shows.
#include "mainwnd/logic/CopyDataText.h"

#include <cstring>

namespace telvara {
namespace {

// The length of the well-formed UTF-8 character starting at text[i], 0 when there is none.
std::size_t CharacterLength(const std::string& text, std::size_t i)
{
    // Bytes are read as unsigned so that comparisons with 0x80 and above hold where char is
    // signed.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 leads are refused because they only spell over-long two-byte forms. Continuation
    // bytes 80-BF and F5-FF start no character, so they reach the return of 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no over-long forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A character cut short by the end of the text counts as malformed, so its lead byte gets 0.
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        // Only the second byte has the narrowed range. For example, after E0 it must be A0-BF, so
        // E0 80 80 gives 0.
        const unsigned char min = k == 1 ? low : 0x80;
        const unsigned char max = k == 1 ? high : 0xBF;
        if (next < min || next > max) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::size_t Utf8CutLength(const std::string& text, std::size_t limit)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = CharacterLength(text, end);
        // A malformed byte advances by one, so it is kept like any byte. For example, with limit 2
        // the bytes 61 C3 A9 (a, é): 'a' brings end to 1, é would end at 3, which exceeds 2, so
        // the result is 1.
        const std::size_t step = length == 0 ? 1 : length;
        if (end + step > limit) {
            break;
        }
        end += step;
    }
    return end;
}

std::string CopyDataText(const void* data, std::size_t size)
{
    if (data == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(data);
    // The zero search stays within size; with no zero byte, all size bytes are kept.
    const void* zero = std::memchr(bytes, 0, size);
    std::string text(bytes, zero != nullptr ? static_cast<const char*>(zero) - bytes : size);
    // The cut comes before the replacement. Each malformed byte becomes exactly one '?', so the
    // shown text never exceeds the limit.
    text.resize(Utf8CutLength(text, kCopyDataTextLimit));
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = CharacterLength(text, i);
        if (length == 0) {
            shown += '?';
            ++i;
        } else {
            shown.append(text, i, length);
            i += length;
        }
    }
    return shown;
}

} // namespace telvara
