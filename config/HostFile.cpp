// Reading, toggling and building host.dat.
#include "config/HostFile.h"

#include "platform/files/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace telvara {

namespace {

// Four double-byte characters of the GBK code page.
constexpr char kHostKeyBytes[] = {'\xB3', '\xCE', '\xCF', '\xAA', '\xD4', '\xBF', '\xB4', '\xAE'};

// Keeps everything before the first zero byte, or the whole text when there is none.
std::string UpToFirstZero(std::string_view bytes)
{
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::optional<std::string> CheckAddress(std::string_view name, std::string_view address)
{
    const std::string label(name);
    if (address.empty())
        return label + " is empty";
    // The explicit length 5 puts the zero byte into the set of forbidden characters; without it
    // the literal would end before "\0".
    if (address.find_first_of(std::string_view("|=\r\n\0", 5)) != std::string_view::npos)
        return label + " contains \"|\", \"=\", a line break or a zero byte";
    constexpr std::string_view blanks = " \t\v\f";
    if (blanks.find(address.front()) != std::string_view::npos || blanks.find(address.back()) != std::string_view::npos)
        return label + " has blanks at its start or end";
    return std::nullopt;
}

} // namespace

std::string_view HostFileKey()
{
    return std::string_view(kHostKeyBytes, sizeof kHostKeyBytes);
}

void XorWithKey(std::string& buffer, std::string_view key)
{
    if (key.empty())
        return;
    // Stops at the first zero byte before changing it, so a zero byte in the buffer is never
    // enciphered.
    for (size_t i = 0; i < buffer.size() && buffer[i] != '\0'; ++i)
        buffer[i] = static_cast<char>(buffer[i] ^ key[i % key.size()]);
}

HostFileRead ReadHostFileText(const std::string& path, std::string& text)
{
    text.clear();
    std::string raw;
    if (!ReadWholeFile(path, raw)) {
        struct stat info {};
        // stat is used only after the read fails, to tell a missing file (ENOENT) from one that
        // exists but cannot be read.
        if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
            return HostFileRead::Missing;
        return HostFileRead::Unreadable;
    }
    std::string enciphered = UpToFirstZero(raw);
    XorWithKey(enciphered);
    // Deciphering can produce a 0 wherever a byte equals its key byte, so the text is cut a second
    // time there.
    text = UpToFirstZero(enciphered);
    return HostFileRead::Read;
}

std::string ReadHostFile(const DataPaths& paths)
{
    std::string text;
    ReadHostFileText(paths.HostFile(), text);
    return text;
}

bool ToggleHostFileCipher(const DataPaths& paths)
{
    const std::string& path = paths.HostFile();
    std::string old;
    // A missing file also fails the write-access test, so it is left alone.
    if (::access(path.c_str(), W_OK) != 0 || !ReadWholeFile(path, old))
        return false;

    // One pass through the cipher: a plain file comes out enciphered and the reverse.
    std::string text = UpToFirstZero(old);
    XorWithKey(text);
    text = UpToFirstZero(text);

    std::string content = old;
    // Only the first text.size() bytes are overwritten. When deciphering ended early at a 0, the
    // old bytes from that 0 onward stay in place, including the 0 itself.
    content.replace(0, text.size(), text);
    return ReplaceFileContent(path, content, 0644, true);
}

HostFileContent MakeHostFile(std::string_view homeLink, std::string_view loginLink, std::string_view regeditLink)
{
    HostFileContent result;
    const std::pair<const char*, std::string_view> links[] = {
        {"homeLink", homeLink}, {"loginLink", loginLink}, {"regeditLink", regeditLink}};
    for (const auto& [name, address] : links) {
        if (auto problem = CheckAddress(name, address)) {
            result.problem = *problem;
            return result;
        }
    }

    const std::string plain = std::string("homeLink=")
                                  .append(homeLink)
                                  .append("|loginLink=")
                                  .append(loginLink)
                                  .append("|regeditLink=")
                                  .append(regeditLink);
    std::string bytes = plain;
    XorWithKey(bytes);
    // A link byte equal to its key byte enciphers to 0, which ReadHostFileText would treat as the
    // end of the file.
    if (bytes.find('\0') != std::string::npos) {
        result.problem = "an address has a byte equal to the key byte at its place; the file would be cut short";
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

} // namespace telvara
