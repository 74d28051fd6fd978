// The naming rules for Windows versions, from Windows 2000 to Windows 7.
#include "sysinfo/WindowsVersionName.h"

namespace telvara {

namespace {

using namespace windows_version;

// Longer descriptions are cut to exactly this many bytes.
constexpr size_t kDescriptionLimit = 255;

const char* ProductName(std::optional<uint32_t> productInfoType)
{
    // A missing product type counts as 0, which falls to "Unknown".
    switch (productInfoType.value_or(0)) {
    case 1: return "Ultimate Edition";
    case 2: return "Home Basic Edition";
    case 3: return "Home Premium Edition";
    case 4: return "Enterprise Edition";
    case 6: return "Business Edition";
    case 7: return "Standard Edition";
    case 8: return "Datacenter Edition";
    case 9: return "Small Business Server";
    case 10: return "Enterprise Edition";
    case 11: return "Starter Edition";
    case 12: return "Datacenter Edition (core installation)";
    case 13: return "Standard Edition (core installation)";
    case 14: return "Enterprise Edition (core installation)";
    case 15: return "Enterprise Edition for Itanium-based Systems";
    case 17: return "Web Server Edition";
    case 18: return "Cluster Server Edition";
    case 25: return "Small Business Server Premium Edition";
    default: return "Unknown";
    }
}

void AppendVersion6(const WindowsVersionRecord& record, std::string& text)
{
    // A minor version other than 0 or 1 adds no version name, leaving only the product name after
    // "Microsoft ".
    if (record.minor == 0)
        text += record.productType == kWorkstation ? "Windows Vista " : "Windows Server 2008 ";
    else if (record.minor == 1)
        text += "Windows 7 ";
    text += ProductName(record.productInfoType);
    // Architectures other than these two add no bitness text.
    if (record.processorArchitecture == kArchitectureAmd64)
        text += ", 64-bit";
    else if (record.processorArchitecture == kArchitectureIntel)
        text += ", 32-bit";
}

const char* Server2003Edition(const WindowsVersionRecord& record)
{
    bool datacenter = (record.suiteMask & kSuiteDatacenter) != 0;
    bool enterprise = (record.suiteMask & kSuiteEnterprise) != 0;
    // Itanium and x64 are decided first, and within each Datacenter wins when both suite bits are
    // set; an Itanium server with neither bit gets no edition text.
    if (record.processorArchitecture == kArchitectureItanium) {
        if (datacenter)
            return "Datacenter Edition for Itanium-based Systems";
        return enterprise ? "Enterprise Edition for Itanium-based Systems" : "";
    }
    if (record.processorArchitecture == kArchitectureAmd64) {
        if (datacenter)
            return "Datacenter x64 Edition";
        return enterprise ? "Enterprise x64 Edition" : "Standard x64 Edition";
    }
    // On other processors Compute Cluster is tested before Datacenter and Enterprise, and the
    // blade bit yields Web Edition.
    if ((record.suiteMask & kSuiteComputeServer) != 0)
        return "Compute Cluster Edition";
    if (datacenter)
        return "Datacenter Edition";
    if (enterprise)
        return "Enterprise Edition";
    if ((record.suiteMask & kSuiteBlade) != 0)
        return "Web Edition";
    return "Standard Edition";
}

void AppendVersion52(const WindowsVersionRecord& record, std::string& text)
{
    if (record.serverR2) {
        text += "Windows Server 2003 R2, ";
    } else if (record.suiteMask == kSuiteStorageServer) {
        text += "Windows Storage Server 2003";
    } else if (record.productType == kWorkstation && record.processorArchitecture == kArchitectureAmd64) {
        text += "Windows XP Professional x64 Edition";
        return;
    } else {
        text += "Windows Server 2003, ";
    }
    if (record.productType != kWorkstation)
        text += Server2003Edition(record);
}

void AppendVersion50(const WindowsVersionRecord& record, std::string& text)
{
    text += "Windows 2000 ";
    if (record.productType == kWorkstation)
        text += "Professional";
    else if ((record.suiteMask & kSuiteDatacenter) != 0)
        text += "Datacenter Server";
    else if ((record.suiteMask & kSuiteEnterprise) != 0)
        text += "Advanced Server";
    else
        text += "Server";
}

} // namespace

std::optional<std::string> DescribeWindowsVersion(const WindowsVersionRecord& record)
{
    // A record that passes but matches no branch below, such as 5.3 or 7.0, gets only "Microsoft
    // ", the service pack and the build.
    if (record.platformId != kPlatformNt || record.major < 5)
        return std::nullopt;
    std::string text = "Microsoft ";
    if (record.major == 6) {
        AppendVersion6(record, text);
    } else if (record.major == 5 && record.minor == 2) {
        AppendVersion52(record, text);
    } else if (record.major == 5 && record.minor == 1) {
        text += "Windows XP ";
        // The personal suite bit selects Home Edition; any other XP is called Professional.
        text += (record.suiteMask & kSuitePersonal) != 0 ? "Home Edition" : "Professional";
    } else if (record.major == 5 && record.minor == 0) {
        AppendVersion50(record, text);
    }
    if (!record.servicePack.empty())
        text += " " + record.servicePack;
    // Version 6.1 workstation, product type 1, x64, service pack "Service Pack 1", build 7601
    // gives "Microsoft Windows 7 Ultimate Edition, 64-bit Service Pack 1 (build 7601)"; the
    // int32_t cast prints the build as signed.
    text += " (build " + std::to_string(static_cast<int32_t>(record.build)) + ")";
    if (text.size() > kDescriptionLimit)
        text.resize(kDescriptionLimit);
    return text;
}

} // namespace telvara
