// The text a WM_COPYDATA message shows: its bytes cut to the 1024-byte text buffer safely.
#pragma once

#include <cstddef>
#include <string>

namespace telvara {

// The text buffer holds 1024 bytes including its terminating zero.
inline constexpr std::size_t kCopyDataTextLimit = 1023;

// The text of size bytes at data: it ends at the first zero byte, keeps at most
// kCopyDataTextLimit bytes without splitting a UTF-8 character at the cut, and has every byte
// that is not part of a well-formed UTF-8 character replaced by '?', so it can be shown as it
// is. Null data gives an empty text.
std::string CopyDataText(const void* data, std::size_t size);

// The length of the longest prefix of text (at most limit bytes) that does not end inside a
// UTF-8 character.
std::size_t Utf8CutLength(const std::string& text, std::size_t limit);

} // namespace telvara
