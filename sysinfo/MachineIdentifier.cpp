// Building the machine identifier from the facts of this computer.
#include "sysinfo/MachineIdentifier.h"

#include "diag/DebugConsole.h"

namespace telvara {

namespace {

// Eight uppercase hex digits with leading zeros; the ninth byte holds the terminating NUL.
std::string Hex8(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

} // namespace

AdapterAddressResult QueryAdapterAddress()
{
    return QueryAdapterAddress(MachineFacts());
}

AdapterAddressResult QueryAdapterAddress(const MachineFacts& facts)
{
    AdapterSearch search = facts.FindAdapterAddress();
    // The address stays empty when the list cannot be read.
    if (!search.listed)
        return AdapterAddressResult{kAdapterListUnavailable, {}};
    return AdapterAddressResult{0, search.address};
}

std::string FormatDiskAndName(std::string_view computerName)
{
    return FormatDiskAndName(computerName, MachineFacts());
}

std::string FormatDiskAndName(std::string_view computerName, const MachineFacts& facts)
{
    std::string name = computerName.empty() ? MachineFacts::ComputerName() : std::string(computerName);
    return FormatDiskAndName(facts.RootVolumeSerial(), name, facts.RootTotalBytes());
}

std::string FormatDiskAndName(uint32_t volumeSerial, std::string_view computerName, uint64_t totalBytes)
{
    // As "%8s" would print it: the text up to a zero byte, right-aligned in 8 places.
    std::string_view name = computerName.substr(0, computerName.find('\0'));
    std::string field = name.size() < 8 ? std::string(8 - name.size(), ' ') : std::string();
    field += name;
    // Serial 0x1A2B3C4D, name "box" and 2048 bytes give "1A2B3C4D" + "     box" + "00000002",
    // since 2048 >> 10 is 2.
    return Hex8(volumeSerial) + field + Hex8(static_cast<uint32_t>((totalBytes >> 10) & 0xFFFFFFFFu));
}

std::string ComposeMachineIdentifier(std::string_view address, std::string_view diskAndName)
{
    std::string text = std::string(address) + "_" + std::string(diskAndName);
    std::string identifier;
    for (char c : text) {
        // Checked before appending, so the result stops at 255 bytes; dropped ':' characters do
        // not count.
        if (identifier.size() == kMachineIdentifierLimit)
            break;
        if (c == ':')
            continue;
        // With address "00:1A:2B:3C:4D:5E" and the text above, the result is
        // "001A2B3C4D5E_1A2B3C4D11111box00000002".
        identifier += c == ' ' ? '1' : c;
    }
    return identifier;
}

std::string BuildMachineIdentifier()
{
    return BuildMachineIdentifier(MachineFacts(), ConsoleStream());
}

std::string BuildMachineIdentifier(const MachineFacts& facts, std::FILE* trace)
{
    // The adapter status is not checked: when the list cannot be read the address is empty and the
    // identifier begins with "_".
    std::string identifier = ComposeMachineIdentifier(QueryAdapterAddress(facts).address, FormatDiskAndName("", facts));
    if (trace != nullptr) {
        std::fprintf(trace, "%s\n", identifier.c_str());
        std::fflush(trace);
    }
    return identifier;
}

} // namespace telvara
