// Facts about this computer that identify it: network adapter, root file system, names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvara {

// Where the facts are read from; tests point these at fake trees.
struct MachineFactSources {
    std::string sysfsRoot = "/sys";
    // The first of these files that can be read describes the operating system.
    std::vector<std::string> osReleasePaths = {"/etc/os-release", "/usr/lib/os-release"};
    std::string rootPath = "/";
};

// The network adapter search: whether the adapter list could be read, and the address found.
struct AdapterSearch {
    bool listed = false;
    std::string address; // upper-case, colon-separated; empty when no adapter qualifies
};

// The kernel's names for itself, as uname reports them.
struct KernelNames {
    std::string machine; // e.g. "x86_64"
    std::string release; // e.g. "6.1.0-18-amd64"
};

class MachineFacts {
public:
    explicit MachineFacts(MachineFactSources sources = {});

    // The hardware address of the last (by interface name) connected physical network adapter:
    // its device lies on a PCI bus (and not behind a USB port), its carrier is up and its address
    // is not all zeros.
    AdapterSearch FindAdapterAddress() const;

    // The low 32 bits of the root file system's id; 0 when it cannot be read.
    uint32_t RootVolumeSerial() const;
    // The root file system's total size in bytes; 0 when it cannot be read.
    uint64_t RootTotalBytes() const;

    // The host name made a short computer name (see ComputerNameFromHostName).
    static std::string ComputerName();
    // The host name up to its first dot, upper-cased, at most 15 bytes.
    static std::string ComputerNameFromHostName(std::string_view hostName);

    // "Debian GNU/Linux 12 (bookworm), 64-bit (kernel 6.1.0-18-amd64)"; nullopt when the kernel
    // cannot be asked for its names.
    std::optional<std::string> DescribeOperatingSystem() const;
    // The description from the text of an os-release file and the kernel names.
    static std::string DescribeLinux(std::string_view osRelease, const KernelNames& kernel);
    // A value of an os-release text with its shell quoting removed; empty when absent.
    static std::string OsReleaseValue(std::string_view osRelease, std::string_view key);

private:
    MachineFactSources m_sources;
};

} // namespace telvara
