// Tests of the machine identifier: field layout, blanks, colons, adapter choice and trace output.
#include "sysinfo/MachineIdentifier.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using testing::TempFolder;
using testing::WriteFile;

TEST(FormatDiskAndName, LaysOutSerialNameAndSize)
{
    struct Case {
        uint32_t serial;
        std::string name;
        uint64_t bytes;
        std::string text;
    };
    const Case cases[] = {
        {0x1234ABCD, "PC1", 0x10ull << 10, "1234ABCD     PC100000010"},
        {0, "WORKSTATION-0001", 0, "00000000WORKSTATION-000100000000"},
        {0xFFFFFFFF, "EIGHTCHR", 1023, "FFFFFFFFEIGHTCHR00000000"},
        {1, "", 0x1234567800ull << 10, "00000001        34567800"},
        {2, std::string("AB\0CD", 5), 2048, "00000002      AB00000002"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDiskAndName(c.serial, c.name, c.bytes), c.text) << c.name;
}

TEST(ComposeMachineIdentifier, RemovesColonsAndTurnsBlanksIntoOnes)
{
    struct Case {
        std::string address;
        std::string diskAndName;
        std::string identifier;
    };
    const Case cases[] = {
        {"00:1A:2B:3C:4D:5E", FormatDiskAndName(0x1234ABCD, "PC1", 0x10ull << 10),
         "001A2B3C4D5E_1234ABCD11111PC100000010"},
        {"", FormatDiskAndName(0, "PC1", 0), "_0000000011111PC100000000"},
        {"00:1A", FormatDiskAndName(0, "MY PC", 0), "001A_00000000111MY1PC00000000"},
        {"AA:BB", FormatDiskAndName(0, "LONGCOMPUTERNAME", 0), "AABB_00000000LONGCOMPUTERNAME00000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposeMachineIdentifier(c.address, c.diskAndName), c.identifier);
}

TEST(ComposeMachineIdentifier, KeepsAtMost255Bytes)
{
    std::string identifier = ComposeMachineIdentifier("00:1A:2B:3C:4D:5E", std::string(400, 'N'));
    EXPECT_EQ(identifier.size(), 255u);
    EXPECT_EQ(identifier, "001A2B3C4D5E_" + std::string(255 - 13, 'N'));
}

// Network adapters of a fake machine: (interface name, address), all connected PCI cards.
using Adapters = std::vector<std::pair<std::string, std::string>>;

// A fake machine: a sysfs tree with the given adapters; its root is a temporary folder.
class FakeMachine {
public:
    explicit FakeMachine(const Adapters& adapters)
    {
        std::string root = m_folder.File("sys");
        std::filesystem::create_directories(root + "/class/net");
        int slot = 0;
        for (const auto& [name, address] : adapters) {
            std::string device = "devices/pci0000:00/0000:00:0" + std::to_string(++slot) + ".0";
            std::filesystem::create_directories(root + "/" + device);
            std::string net = root + "/class/net/" + name;
            std::filesystem::create_directories(net);
            WriteFile(net + "/address", address + "\n");
            WriteFile(net + "/carrier", "1\n");
            std::filesystem::create_directory_symlink("../../../" + device, net + "/device");
        }
        m_sources.sysfsRoot = root;
        m_sources.rootPath = m_folder.File("");
    }
    MachineFacts Facts() const { return MachineFacts(m_sources); }
    MachineFactSources& Sources() { return m_sources; }

private:
    TempFolder m_folder;
    MachineFactSources m_sources;
};

// The identifier expected for facts with the given address part: the disk and name fields come
// from the same facts, with this computer's name.
std::string ExpectedIdentifier(const std::string& addressPart, const MachineFacts& facts)
{
    std::string name = MachineFacts::ComputerName();
    std::string field = (name.size() < 8 ? std::string(8 - name.size(), '1') : "") + name;
    char serial[9], size[9];
    std::snprintf(serial, sizeof serial, "%08X", facts.RootVolumeSerial());
    std::snprintf(size, sizeof size, "%08X", static_cast<unsigned>((facts.RootTotalBytes() >> 10) & 0xFFFFFFFF));
    return addressPart + "_" + serial + field + size;
}

TEST(BuildMachineIdentifier, UsesTheLastAdapterAndWritesTheTraceLine)
{
    struct Case {
        const char* name;
        Adapters adapters;
        std::string addressPart;
    };
    const Case cases[] = {
        {"one adapter", {{"enp0s3", "00:1a:2b:3c:4d:5e"}}, "001A2B3C4D5E"},
        {"two adapters", {{"enp0s3", "00:00:00:00:00:01"}, {"enp0s8", "00:00:00:00:00:02"}}, "000000000002"},
        {"no adapter", {}, ""},
    };
    for (const Case& c : cases) {
        FakeMachine machine(c.adapters);
        MachineFacts facts = machine.Facts();
        std::FILE* trace = std::tmpfile();
        ASSERT_NE(trace, nullptr);
        std::string identifier = BuildMachineIdentifier(facts, trace);
        EXPECT_EQ(identifier, ExpectedIdentifier(c.addressPart, facts)) << c.name;
        EXPECT_EQ(identifier.find(' '), std::string::npos);
        EXPECT_EQ(identifier.find(':'), std::string::npos);

        std::rewind(trace);
        char line[512] = {};
        ASSERT_NE(std::fgets(line, sizeof line, trace), nullptr);
        std::fclose(trace);
        EXPECT_EQ(std::string(line), identifier + "\n") << c.name;
    }
}

TEST(QueryAdapterAddress, ReportsAnUnreadableAdapterList)
{
    FakeMachine machine(Adapters{{"enp0s3", "00:1a:2b:3c:4d:5e"}});
    AdapterAddressResult found = QueryAdapterAddress(machine.Facts());
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(found.address, "00:1A:2B:3C:4D:5E");

    machine.Sources().sysfsRoot += "/missing";
    AdapterAddressResult failed = QueryAdapterAddress(machine.Facts());
    EXPECT_LT(failed.status, 0);
    EXPECT_EQ(failed.address, "");
    EXPECT_EQ(BuildMachineIdentifier(machine.Facts(), nullptr).front(), '_');
}

TEST(FormatDiskAndName, EmptyNameMeansThisComputer)
{
    FakeMachine machine(Adapters{});
    MachineFacts facts = machine.Facts();
    EXPECT_EQ(FormatDiskAndName("", facts),
              FormatDiskAndName(facts.RootVolumeSerial(), MachineFacts::ComputerName(), facts.RootTotalBytes()));
    EXPECT_EQ(FormatDiskAndName("PC1", facts).substr(8, 8), "     PC1");
}

} // namespace
} // namespace telvara
