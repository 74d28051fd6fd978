// Facts about this computer, read from sysfs, the root file system, uname and os-release.
#include "platform/machine/MachineFacts.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/files/AtomicFile.h"

namespace telvara {

namespace {

// Bytes kept from the host name's first label.
constexpr size_t kComputerNameLimit = 15;
// Bytes kept of the operating system description, cut back to a character boundary.
constexpr size_t kDescriptionLimit = 255;

// Empty both for an unreadable file and for an empty first line, so callers cannot tell the two
// apart; content with no newline is kept whole.
std::string FirstLine(const std::string& path)
{
    std::string content;
    if (!ReadWholeFile(path, content))
        return {};
    content = content.substr(0, content.find('\n'));
    while (!content.empty() && (content.back() == ' ' || content.back() == '\r'))
        content.pop_back();
    return content;
}

// ASCII letters only; bytes of other characters pass unchanged.
std::string UpperCase(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// True for a device path on a PCI bus that is not reached through a USB port, which is how a
// built-in or plug-in card shows (a USB adapter hangs below its USB controller's PCI path).
bool IsPhysicalPciDevice(std::string_view devicePath)
{
    // Walks the path one segment at a time: "/sys/devices/pci0000:00/0000:00:1f.6/net/eno1" sets
    // onPci at "pci0000:00" and returns true, "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4/..."
    // returns false at "usb1", and a path with no "pci" segment returns false.
    bool onPci = false;
    size_t start = 0;
    while (start < devicePath.size()) {
        size_t end = devicePath.find('/', start);
        std::string_view part = devicePath.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.starts_with("pci"))
            onPci = true;
        else if (onPci && part.starts_with("usb"))
            return false;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return onPci;
}

bool IsZeroAddress(std::string_view address)
{
    // True for an empty text too; FindAdapterAddress rejects empty addresses before asking.
    return std::all_of(address.begin(), address.end(), [](char c) { return c == '0' || c == ':'; });
}

std::string CutAtCharacter(std::string text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // Example: with limit 255 and a two-byte character at bytes 254 and 255, text[255] is a
    // continuation byte, so cut drops to 254 and the whole character is removed.
    size_t cut = limit;
    // Do not leave half of a UTF-8 sequence at the end.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

std::string WordSize(std::string_view machine)
{
    static constexpr std::string_view k64[] = {"x86_64", "aarch64",     "ppc64",   "ppc64le", "s390x", "riscv64",
                                               "mips64", "loongarch64", "sparc64", "alpha",   "ia64"};
    static constexpr std::string_view k32[] = {"i386",   "i486",   "i586", "i686", "arm",  "armv6l",
                                               "armv7l", "armv8l", "ppc",  "s390", "mips", "riscv32"};
    // An unknown machine name adds no word size at all.
    if (std::find(std::begin(k64), std::end(k64), machine) != std::end(k64))
        return ", 64-bit";
    if (std::find(std::begin(k32), std::end(k32), machine) != std::end(k32))
        return ", 32-bit";
    return {};
}

} // namespace

MachineFacts::MachineFacts(MachineFactSources sources) : m_sources(std::move(sources)) {}

AdapterSearch MachineFacts::FindAdapterAddress() const
{
    AdapterSearch search;
    std::string netFolder = m_sources.sysfsRoot + "/class/net";
    DIR* directory = ::opendir(netFolder.c_str());
    // An unopenable net folder leaves listed false, which tells a missing list apart from a list
    // with no qualifying adapter.
    if (directory == nullptr)
        return search;
    search.listed = true;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] != '.')
            names.emplace_back(entry->d_name);
    }
    ::closedir(directory);
    // Sorted so that the choice does not depend on readdir's order.
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        std::string adapter = netFolder + "/" + name;
        char resolved[PATH_MAX];
        // realpath follows the device link into the device tree; an interface whose link cannot be
        // resolved fails here and is skipped.
        if (::realpath((adapter + "/device").c_str(), resolved) == nullptr || !IsPhysicalPciDevice(resolved))
            continue;
        // The carrier must read exactly "1"; an unreadable carrier file gives an empty line, so
        // that adapter is skipped too.
        if (FirstLine(adapter + "/carrier") != "1")
            continue;
        std::string address = FirstLine(adapter + "/address");
        if (address.empty() || IsZeroAddress(address))
            continue;
        // Each qualifying adapter overwrites the one before, so the last in name order wins: with
        // eth0 and eth1 both qualifying, eth1's address is returned.
        search.address = UpperCase(address);
    }
    return search;
}

uint32_t MachineFacts::RootVolumeSerial() const
{
    struct statvfs status {};
    if (::statvfs(m_sources.rootPath.c_str(), &status) != 0)
        return 0;
    // Only the low 32 bits of f_fsid are kept; a file system whose id is 0 looks the same as a
    // failed call.
    return static_cast<uint32_t>(status.f_fsid & 0xFFFFFFFFu);
}

uint64_t MachineFacts::RootTotalBytes() const
{
    struct statvfs status {};
    if (::statvfs(m_sources.rootPath.c_str(), &status) != 0)
        return 0;
    // Both factors are widened to 64 bits before the multiplication, so a large volume does not
    // overflow.
    return static_cast<uint64_t>(status.f_blocks) * static_cast<uint64_t>(status.f_frsize);
}

std::string MachineFacts::ComputerName()
{
    char hostName[256] = {};
    // One byte short of the buffer, so the zero from the initialiser still ends a truncated name.
    if (::gethostname(hostName, sizeof hostName - 1) != 0)
        return {};
    return ComputerNameFromHostName(hostName);
}

std::string MachineFacts::ComputerNameFromHostName(std::string_view hostName)
{
    // Example: "buildhost.example.org" becomes "BUILDHOST"; with no dot the whole name is kept
    // before the 15-byte cut.
    std::string name(hostName.substr(0, hostName.find('.')));
    if (name.size() > kComputerNameLimit)
        name.resize(kComputerNameLimit);
    return UpperCase(std::move(name));
}

std::string MachineFacts::OsReleaseValue(std::string_view osRelease, std::string_view key)
{
    while (!osRelease.empty()) {
        size_t end = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, end);
        // Consumes the line and its newline; a last line without a newline empties the text and
        // ends the loop.
        osRelease.remove_prefix(end == std::string_view::npos ? osRelease.size() : end + 1);
        // The key must be followed directly by '=', so looking up "NAME" skips "NAME_X=..." and
        // matches only "NAME=..."; the first matching line wins.
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=')
            continue;
        std::string_view raw = line.substr(key.size() + 1);
        while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' '))
            raw.remove_suffix(1);
        // Shell-style quoting: single quotes are literal, double quotes allow backslash escapes.
        std::string value;
        char quote = 0;
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            // Example: PRETTY_NAME="My \"OS\"" yields My "OS"; an unclosed quote takes the rest of
            // the line, and a lone trailing backslash is kept as written.
            if (quote == 0 && (c == '"' || c == '\'')) {
                quote = c;
            } else if (quote != 0 && c == quote) {
                quote = 0;
            } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
                value += raw[++i];
            } else {
                value += c;
            }
        }
        return value;
    }
    return {};
}

std::string MachineFacts::DescribeLinux(std::string_view osRelease, const KernelNames& kernel)
{
    // Falls back from PRETTY_NAME to NAME to plain "Linux": with no os-release text, machine
    // "i686" and an empty release, the result is "Linux, 32-bit".
    std::string name = OsReleaseValue(osRelease, "PRETTY_NAME");
    if (name.empty())
        name = OsReleaseValue(osRelease, "NAME");
    if (name.empty())
        name = "Linux";
    std::string text = name + WordSize(kernel.machine);
    if (!kernel.release.empty())
        text += " (kernel " + kernel.release + ")";
    return CutAtCharacter(std::move(text), kDescriptionLimit);
}

std::optional<std::string> MachineFacts::DescribeOperatingSystem() const
{
    utsname names{};
    // Only a failing uname gives nullopt; missing os-release files still give a description.
    if (::uname(&names) != 0)
        return std::nullopt;
    std::string osRelease;
    // The first path that reads wins; after a failed read the text is cleared so nothing it left
    // behind is used, and with no readable file the empty text still describes the system.
    for (const std::string& path : m_sources.osReleasePaths) {
        if (ReadWholeFile(path, osRelease))
            break;
        osRelease.clear();
    }
    return DescribeLinux(osRelease, KernelNames{names.machine, names.release});
}

} // namespace telvara
