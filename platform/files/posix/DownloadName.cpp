// Safe and free names for downloaded files.
#include "platform/files/DownloadName.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/UniqueFd.h"

namespace telvara {

namespace {

// Caps the " (n)" candidates ReserveDownloadFile tries: the bare name, then 1 to 9999.
constexpr unsigned kMaxNumberedNames = 10000;

// Where the extension begins (the last dot, or a compound one such as ".tar.gz"); npos for none.
size_t ExtensionStart(const std::string& name)
{
    // A name whose only dot is its first character, such as ".bashrc", has no extension.
    // "a.tar.gz" starts its extension at 1, and "a.gz" also gives 1.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::string::npos;
    static const std::array<const char*, 4> kCompound = {".tar.gz", ".tar.bz2", ".tar.xz", ".tar.zst"};
    for (const char* compound : kCompound) {
        std::string ending(compound);
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return name.size() - ending.size();
    }
    return dot;
}

// Cuts text to at most bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    // Steps back while the byte at the cut is a UTF-8 continuation byte, so the cut lands on the
    // start of a sequence. Cutting the two-byte "é" at 1 gives "".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

std::string SafeDownloadName(const std::string& suggested)
{
    std::string name = suggested;
    // Keeps only the part after the last '/' or '\'. Then control bytes become '_', leading spaces
    // and dots are stripped (so no hidden or ".." names remain), and trailing spaces are stripped.
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    for (char& c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    size_t first = name.find_first_not_of(" .");
    name.erase(0, first == std::string::npos ? name.size() : first);
    size_t last = name.find_last_not_of(' ');
    name.erase(last == std::string::npos ? 0 : last + 1);
    if (name.empty())
        return "download";
    if (name.size() > kMaxDownloadNameBytes) {
        size_t extension = ExtensionStart(name);
        // An extension shorter than 32 bytes is kept whole and only the stem is cut. A longer
        // extension is cut together with the rest of the name.
        std::string tail = extension != std::string::npos && name.size() - extension < 32 ? name.substr(extension) : "";
        name = CutUtf8(name.substr(0, name.size() - tail.size()), kMaxDownloadNameBytes - tail.size()) + tail;
    }
    return name;
}

std::string NumberedName(const std::string& name, unsigned number)
{
    if (number == 0)
        return name;
    std::string mark = " (" + std::to_string(number) + ")";
    size_t extension = ExtensionStart(name);
    if (extension == std::string::npos)
        return name + mark;
    // "report.tar.gz" with number 2 gives "report (2).tar.gz". A name with no extension gets the
    // mark at the end.
    return name.substr(0, extension) + mark + name.substr(extension);
}

std::optional<std::string> ReserveDownloadFile(const std::string& folder, const std::string& name)
{
    std::string base = folder;
    if (base.empty() || base.back() != '/')
        base += '/';
    for (unsigned number = 0; number < kMaxNumberedNames; ++number) {
        std::string path = base + NumberedName(name, number);
        // O_EXCL checks and creates in one step, so two downloads cannot claim the same name.
        // O_NOFOLLOW refuses a symlink in the final component. The empty file is closed again and
        // only its path is returned.
        const UniqueFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
        if (file.IsValid())
            return path;
        // Any error other than EEXIST stops the search at once and leaves errno set by open.
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

} // namespace telvara
