// host.dat: the XOR-enciphered server list file and the operations on its bytes.
#pragma once

#include "config/DataPaths.h"

#include <optional>
#include <string>
#include <string_view>

namespace telvara {

// The 8-byte key of host.dat. These bytes are fixed by the files already in use; they are not
// text of this program's own encoding.
std::string_view HostFileKey();

// Enciphers or deciphers in place (the operation is its own inverse): from the first byte on,
// each byte is XORed with key[i mod key size], stopping at the first byte that is 0 before it
// is changed. An empty buffer or an empty key leaves the buffer as it is.
void XorWithKey(std::string& buffer, std::string_view key = HostFileKey());

// How reading host.dat went.
enum class HostFileRead {
    Read,
    Missing,
    Unreadable,
};

// Reads host.dat read-only and deciphers it: the bytes up to the first 0 are deciphered and
// the text ends at the first 0 after that. text is empty unless the result is Read.
HostFileRead ReadHostFileText(const std::string& path, std::string& text);

// The deciphered content of host.dat, or an empty text when it is missing or unreadable.
std::string ReadHostFile(const DataPaths& paths = DataPaths::Installed());

// Rewrites host.dat with its content passed once more through XorWithKey, turning a plain file
// into an enciphered one and back. The new text is written over the old bytes without
// shortening the file: when the text read ends early at a 0 byte, the old bytes after it stay,
// as files written this way always kept them. The file is replaced atomically with its mode
// kept. A missing file, or one this user may not write, is left alone and false is returned.
bool ToggleHostFileCipher(const DataPaths& paths = DataPaths::Installed());

// The enciphered bytes of a host.dat holding the three links, or the reason none can be made.
struct HostFileContent {
    std::optional<std::string> bytes;
    std::string problem;
};

// Builds host.dat content. An address that is empty, contains "|", "=", a line break or a zero
// byte, has blanks at either end, or would encipher to a 0 byte (and so be cut off on reading)
// is refused, because the file would not load back to the same links.
HostFileContent MakeHostFile(std::string_view homeLink, std::string_view loginLink, std::string_view regeditLink);

} // namespace telvara
