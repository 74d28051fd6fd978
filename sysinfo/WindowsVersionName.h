// Naming a Windows version from its version record, for a build of the client on that system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace telvara {

// Shown (with an empty caption) when the system is too old to be named.
inline constexpr const char* kUnsupportedWindowsMessage = "Does not support this version of Windows.";

// The numbers of the version record the naming rules look at.
namespace windows_version {
inline constexpr uint32_t kPlatformNt = 2;
inline constexpr uint8_t kWorkstation = 1;
inline constexpr uint8_t kDomainController = 2;
inline constexpr uint8_t kServer = 3;
inline constexpr uint16_t kSuiteEnterprise = 0x0002;
inline constexpr uint16_t kSuiteDatacenter = 0x0080;
inline constexpr uint16_t kSuitePersonal = 0x0200;
inline constexpr uint16_t kSuiteBlade = 0x0400;
inline constexpr uint16_t kSuiteStorageServer = 0x2000;
inline constexpr uint16_t kSuiteComputeServer = 0x4000;
inline constexpr uint16_t kArchitectureIntel = 0;
inline constexpr uint16_t kArchitectureItanium = 6;
inline constexpr uint16_t kArchitectureAmd64 = 9;
} // namespace windows_version

struct WindowsVersionRecord {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint32_t platformId = windows_version::kPlatformNt;
    uint8_t productType = windows_version::kWorkstation;
    uint16_t suiteMask = 0;
    std::string servicePack; // e.g. "Service Pack 1"; may be empty
    uint16_t processorArchitecture = windows_version::kArchitectureIntel;
    std::optional<uint32_t> productInfoType; // absent when the system cannot report it
    bool serverR2 = false;
};

// "Microsoft Windows 7 Ultimate Edition, 64-bit Service Pack 1 (build 7601)" and the like, at
// most 255 bytes; nullopt for a system outside the NT family or older than version 5.
std::optional<std::string> DescribeWindowsVersion(const WindowsVersionRecord& record);

} // namespace telvara
