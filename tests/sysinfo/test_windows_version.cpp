// Tests of the Windows version naming rules over a table of version records.
#include "sysinfo/WindowsVersionName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace telvara {
namespace {

using namespace windows_version;

struct Case {
    const char* what;
    WindowsVersionRecord record;
    std::optional<std::string> name;
};

WindowsVersionRecord Record(uint32_t major, uint32_t minor, uint32_t build, uint8_t productType, uint16_t suite,
                            uint16_t architecture, std::string servicePack = {},
                            std::optional<uint32_t> productInfo = std::nullopt, bool serverR2 = false)
{
    WindowsVersionRecord record;
    record.major = major;
    record.minor = minor;
    record.build = build;
    record.productType = productType;
    record.suiteMask = suite;
    record.processorArchitecture = architecture;
    record.servicePack = std::move(servicePack);
    record.productInfoType = productInfo;
    record.serverR2 = serverR2;
    return record;
}

TEST(DescribeWindowsVersion, NamesEachFamily)
{
    const Case cases[] = {
        {"7 Ultimate x64 SP1", Record(6, 1, 7601, kWorkstation, 0, kArchitectureAmd64, "Service Pack 1", 1),
         "Microsoft Windows 7 Ultimate Edition, 64-bit Service Pack 1 (build 7601)"},
        {"Vista Home Premium x86", Record(6, 0, 6000, kWorkstation, 0, kArchitectureIntel, "", 3),
         "Microsoft Windows Vista Home Premium Edition, 32-bit (build 6000)"},
        {"Server 2008 Datacenter core", Record(6, 0, 6002, kServer, 0, kArchitectureAmd64, "Service Pack 2", 12),
         "Microsoft Windows Server 2008 Datacenter Edition (core installation), 64-bit Service Pack 2 (build 6002)"},
        {"domain controller is a server", Record(6, 0, 6001, kDomainController, 0, kArchitectureIntel, "", 7),
         "Microsoft Windows Server 2008 Standard Edition, 32-bit (build 6001)"},
        {"7 without product info on Itanium", Record(6, 1, 7600, kWorkstation, 0, kArchitectureItanium),
         "Microsoft Windows 7 Unknown (build 7600)"},
        {"7 with an unlisted product", Record(6, 1, 7600, kWorkstation, 0, kArchitectureAmd64, "", 0x30),
         "Microsoft Windows 7 Unknown, 64-bit (build 7600)"},
        {"6.2 has no family name", Record(6, 2, 9200, kWorkstation, 0, kArchitectureAmd64, "", 4),
         "Microsoft Enterprise Edition, 64-bit (build 9200)"},
        {"XP Home", Record(5, 1, 2600, kWorkstation, kSuitePersonal, kArchitectureIntel, "Service Pack 3"),
         "Microsoft Windows XP Home Edition Service Pack 3 (build 2600)"},
        {"XP Professional", Record(5, 1, 2600, kWorkstation, 0, kArchitectureIntel),
         "Microsoft Windows XP Professional (build 2600)"},
        {"XP x64", Record(5, 2, 3790, kWorkstation, 0, kArchitectureAmd64, "Service Pack 2"),
         "Microsoft Windows XP Professional x64 Edition Service Pack 2 (build 3790)"},
        {"2003 R2 Enterprise", Record(5, 2, 3790, kServer, kSuiteEnterprise, kArchitectureIntel, "", {}, true),
         "Microsoft Windows Server 2003 R2, Enterprise Edition (build 3790)"},
        {"Storage Server 2003", Record(5, 2, 3790, kServer, kSuiteStorageServer, kArchitectureIntel),
         "Microsoft Windows Storage Server 2003Standard Edition (build 3790)"},
        {"2003 Datacenter Itanium", Record(5, 2, 3790, kServer, kSuiteDatacenter, kArchitectureItanium),
         "Microsoft Windows Server 2003, Datacenter Edition for Itanium-based Systems (build 3790)"},
        {"2003 Enterprise Itanium", Record(5, 2, 3790, kServer, kSuiteEnterprise, kArchitectureItanium),
         "Microsoft Windows Server 2003, Enterprise Edition for Itanium-based Systems (build 3790)"},
        {"2003 Datacenter x64", Record(5, 2, 3790, kServer, kSuiteDatacenter | kSuiteEnterprise, kArchitectureAmd64),
         "Microsoft Windows Server 2003, Datacenter x64 Edition (build 3790)"},
        {"2003 Enterprise x64", Record(5, 2, 3790, kServer, kSuiteEnterprise, kArchitectureAmd64),
         "Microsoft Windows Server 2003, Enterprise x64 Edition (build 3790)"},
        {"2003 Standard x64", Record(5, 2, 3790, kServer, 0, kArchitectureAmd64),
         "Microsoft Windows Server 2003, Standard x64 Edition (build 3790)"},
        {"2003 Compute Cluster",
         Record(5, 2, 3790, kServer, kSuiteComputeServer | kSuiteDatacenter, kArchitectureIntel),
         "Microsoft Windows Server 2003, Compute Cluster Edition (build 3790)"},
        {"2003 Datacenter", Record(5, 2, 3790, kServer, kSuiteDatacenter | kSuiteEnterprise, kArchitectureIntel),
         "Microsoft Windows Server 2003, Datacenter Edition (build 3790)"},
        {"2003 Enterprise", Record(5, 2, 3790, kServer, kSuiteEnterprise | kSuiteBlade, kArchitectureIntel),
         "Microsoft Windows Server 2003, Enterprise Edition (build 3790)"},
        {"2003 Web", Record(5, 2, 3790, kServer, kSuiteBlade, kArchitectureIntel),
         "Microsoft Windows Server 2003, Web Edition (build 3790)"},
        {"2003 Standard", Record(5, 2, 3790, kServer, 0, kArchitectureIntel, "Service Pack 1"),
         "Microsoft Windows Server 2003, Standard Edition Service Pack 1 (build 3790)"},
        {"2000 Professional", Record(5, 0, 2195, kWorkstation, 0, kArchitectureIntel, "Service Pack 4"),
         "Microsoft Windows 2000 Professional Service Pack 4 (build 2195)"},
        {"2000 Datacenter", Record(5, 0, 2195, kServer, kSuiteDatacenter | kSuiteEnterprise, kArchitectureIntel),
         "Microsoft Windows 2000 Datacenter Server (build 2195)"},
        {"2000 Advanced", Record(5, 0, 2195, kServer, kSuiteEnterprise, kArchitectureIntel),
         "Microsoft Windows 2000 Advanced Server (build 2195)"},
        {"2000 Server", Record(5, 0, 2195, kDomainController, 0, kArchitectureIntel),
         "Microsoft Windows 2000 Server (build 2195)"},
        {"NT 4.0", Record(4, 0, 1381, kWorkstation, 0, kArchitectureIntel, "Service Pack 6"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeWindowsVersion(c.record), c.name) << c.what;
}

TEST(DescribeWindowsVersion, OnlyTheNtFamilyIsNamed)
{
    WindowsVersionRecord record = Record(5, 1, 2600, kWorkstation, 0, kArchitectureIntel);
    record.platformId = 1; // the 9x family
    EXPECT_EQ(DescribeWindowsVersion(record), std::nullopt);
}

TEST(DescribeWindowsVersion, LongServicePackTextIsCut)
{
    WindowsVersionRecord record = Record(5, 1, 2600, kWorkstation, 0, kArchitectureIntel, std::string(300, 'S'));
    std::optional<std::string> name = DescribeWindowsVersion(record);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->size(), 255u);
    EXPECT_EQ(name->rfind("Microsoft Windows XP Professional SSS", 0), 0u);
}

} // namespace
} // namespace telvara
