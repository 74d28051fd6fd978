// Tests of machine facts: adapter choice in a fake sysfs tree, names and the system description.
#include "platform/machine/MachineFacts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/utsname.h>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using testing::TempFolder;
using testing::WriteFile;

// An adapter of a fake /sys: its device path below /sys/devices ("" for a virtual one without
// a device link), its carrier file ("" for none) and its address.
struct FakeAdapter {
    std::string name;
    std::string device;
    std::string carrier;
    std::string address;
};

// Two PCI functions, a USB interface below a PCI controller, and a platform device. Only the first
// two kinds should ever be chosen.
const std::string kPci1 = "pci0000:00/0000:00:03.0";
const std::string kPci2 = "pci0000:00/0000:00:1c.0/0000:02:00.0";
const std::string kUsb = "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0";
const std::string kPlatform = "platform/soc/30be0000.ethernet";

// Builds the tree the kernel shows: /sys/class/net/NAME/{address,carrier,device ->}.
std::string MakeSysfs(const TempFolder& folder, const std::vector<FakeAdapter>& adapters)
{
    // The fake root lives in the case's temporary folder and is removed with it.
    std::string root = folder.File("sys");
    // Created even with no adapters, so the list reads as present and empty rather than
    // unreadable.
    std::filesystem::create_directories(root + "/class/net");
    for (const FakeAdapter& adapter : adapters) {
        std::string net = root + "/class/net/" + adapter.name;
        std::filesystem::create_directories(net);
        // Written with a trailing newline, as the kernel's files end.
        WriteFile(net + "/address", adapter.address + "\n");
        // An empty carrier means the adapter has no carrier file at all.
        if (!adapter.carrier.empty())
            WriteFile(net + "/carrier", adapter.carrier + "\n");
        if (!adapter.device.empty()) {
            std::filesystem::create_directories(root + "/devices/" + adapter.device);
            // The link sits in root/class/net/NAME, so three levels up reach root. It points into
            // root/devices as the kernel's device links do.
            std::filesystem::create_directory_symlink("../../../devices/" + adapter.device, net + "/device");
        }
    }
    return root;
}

TEST(MachineFactsAdapter, ChoosesTheLastConnectedPhysicalPciAdapter)
{
    struct Case {
        const char* name;
        std::vector<FakeAdapter> adapters;
        std::string address;
    };
    // Expected addresses are upper-cased. In "two cards", enp2s0 is listed first but wins as the
    // later name. Carrier "0", a missing carrier file, an all-zero or empty address, no device
    // link, USB, and platform each leave no address.
    const Case cases[] = {
        {"one card", {{"enp0s3", kPci1, "1", "00:1a:2b:3c:4d:5e"}}, "00:1A:2B:3C:4D:5E"},
        {"two cards: the last by name",
         {{"enp2s0", kPci2, "1", "aa:00:00:00:00:02"}, {"enp0s3", kPci1, "1", "aa:00:00:00:00:01"}},
         "AA:00:00:00:00:02"},
        {"disconnected card skipped",
         {{"enp0s3", kPci1, "1", "aa:00:00:00:00:01"}, {"enp2s0", kPci2, "0", "aa:00:00:00:00:02"}},
         "AA:00:00:00:00:01"},
        {"card without carrier file skipped", {{"enp0s3", kPci1, "", "aa:00:00:00:00:01"}}, ""},
        {"zero address skipped", {{"enp0s3", kPci1, "1", "00:00:00:00:00:00"}}, ""},
        {"empty address skipped", {{"enp0s3", kPci1, "1", ""}}, ""},
        {"virtual adapter skipped",
         {{"lo", "", "1", "00:00:00:00:00:01"}, {"veth0", "", "1", "02:42:ac:11:00:02"}},
         ""},
        {"usb adapter skipped", {{"enx001122", kUsb, "1", "00:11:22:33:44:55"}}, ""},
        {"platform adapter skipped", {{"eth0", kPlatform, "1", "00:11:22:33:44:55"}}, ""},
        {"mixed",
         {{"docker0", "", "1", "02:42:00:00:00:01"},
          {"enp0s3", kPci1, "1", "00:1a:2b:3c:4d:5e"},
          {"wlx001", kUsb, "1", "00:99:99:99:99:99"}},
         "00:1A:2B:3C:4D:5E"},
        {"no adapters", {}, ""},
    };
    // Each case gets its own folder, so no adapter carries over.
    for (const Case& c : cases) {
        TempFolder folder;
        MachineFactSources sources;
        sources.sysfsRoot = MakeSysfs(folder, c.adapters);
        AdapterSearch search = MachineFacts(sources).FindAdapterAddress();
        // Every case's tree has class/net, so the list counts as read even when nothing is chosen.
        EXPECT_TRUE(search.listed) << c.name;
        EXPECT_EQ(search.address, c.address) << c.name;
    }
}

TEST(MachineFactsAdapter, AnUnreadableAdapterListIsReported)
{
    TempFolder folder;
    MachineFactSources sources;
    // The root does not exist, so the list cannot be read and the result says so.
    sources.sysfsRoot = folder.File("no-sys");
    AdapterSearch search = MachineFacts(sources).FindAdapterAddress();
    EXPECT_FALSE(search.listed);
    EXPECT_EQ(search.address, "");
}

TEST(MachineFactsNames, ComputerNameFromHostName)
{
    struct Case {
        const char* host;
        const char* name;
    };
    // The host name is cut at the first dot, upper-cased, and held to 15 characters. For example,
    // "averyverylonghostname" keeps its first 15 letters, "AVERYVERYLONGHO". ".local" has nothing
    // before its dot, so it gives "".
    for (Case c : {Case{"pc1", "PC1"}, Case{"build-host.example.com", "BUILD-HOST"},
                   Case{"averyverylonghostname", "AVERYVERYLONGHO"}, Case{"exactly15chars1", "EXACTLY15CHARS1"},
                   Case{"", ""}, Case{".local", ""}, Case{"MiXeD.x", "MIXED"}})
        EXPECT_EQ(MachineFacts::ComputerNameFromHostName(c.host), c.name) << c.host;
}

TEST(MachineFactsNames, ComputerNameOfThisHost)
{
    // Runs on the real host, so only the rules are checked, not a value.
    std::string name = MachineFacts::ComputerName();
    EXPECT_LE(name.size(), 15u);
    EXPECT_EQ(name.find('.'), std::string::npos);
    for (char c : name)
        EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
}

TEST(MachineFactsSystem, OsReleaseValuesLoseTheirQuoting)
{
    // PRETTY_NAME_EXTRA comes first, so a prefix match would return "wrong". The lines cover
    // double quotes with backslash escapes, single quotes and a CRLF ending.
    const std::string osRelease = "NAME=\"Debian GNU/Linux\"\n"
                                  "PRETTY_NAME_EXTRA=wrong\n"
                                  "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                  "ID=debian\n"
                                  "VERSION='12 (bookworm)'\n"
                                  "QUOTED=\"say \\\"hi\\\" \\\\ \\$x\"\n"
                                  "CRLF=value\r\n";
    struct Case {
        const char* key;
        const char* value;
    };
    // "PRETTY" finds nothing: keys match whole, and QUOTED loses its escaping backslashes.
    for (Case c :
         {Case{"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"}, Case{"ID", "debian"}, Case{"VERSION", "12 (bookworm)"},
          Case{"QUOTED", "say \"hi\" \\ $x"}, Case{"CRLF", "value"}, Case{"MISSING", ""}, Case{"PRETTY", ""}})
        EXPECT_EQ(MachineFacts::OsReleaseValue(osRelease, c.key), c.value) << c.key;
}

TEST(MachineFactsSystem, DescribesLinux)
{
    const std::string debian = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n";
    struct Case {
        std::string osRelease;
        KernelNames kernel;
        std::string description;
    };
    // x86_64 and aarch64 give 64-bit, while i686 and armv7l give 32-bit. An unknown machine gets
    // no bitness and no comma. NAME stands in when PRETTY_NAME is absent, and "Linux" when there
    // is neither. An empty kernel release drops the kernel part.
    const Case cases[] = {
        {debian, {"x86_64", "6.1.0-18-amd64"}, "Debian GNU/Linux 12 (bookworm), 64-bit (kernel 6.1.0-18-amd64)"},
        {debian, {"aarch64", "6.1.0"}, "Debian GNU/Linux 12 (bookworm), 64-bit (kernel 6.1.0)"},
        {debian, {"i686", "6.1.0-18-686"}, "Debian GNU/Linux 12 (bookworm), 32-bit (kernel 6.1.0-18-686)"},
        {debian, {"armv7l", "5.10"}, "Debian GNU/Linux 12 (bookworm), 32-bit (kernel 5.10)"},
        {debian, {"unknownarch", "5.10"}, "Debian GNU/Linux 12 (bookworm) (kernel 5.10)"},
        {"NAME=Alpine\n", {"x86_64", "6.6"}, "Alpine, 64-bit (kernel 6.6)"},
        {"", {"x86_64", "6.6"}, "Linux, 64-bit (kernel 6.6)"},
        {debian, {"x86_64", ""}, "Debian GNU/Linux 12 (bookworm), 64-bit"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MachineFacts::DescribeLinux(c.osRelease, c.kernel), c.description);
}

TEST(MachineFactsSystem, LongDescriptionsAreCutWithoutSplittingACharacter)
{
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "澄"; // three bytes each
    // Two hundred three-byte characters make 600 bytes, far over the limit.
    std::string description = MachineFacts::DescribeLinux("PRETTY_NAME=" + longName + "\n", {"x86_64", "6.1"});
    EXPECT_LE(description.size(), 255u);
    // A size divisible by three means the cut fell between characters.
    EXPECT_EQ(description.size() % 3, 0u);
    // The whole description is a prefix of the name, so the bitness and kernel parts are what was
    // dropped.
    EXPECT_EQ(description, longName.substr(0, description.size()));
}

TEST(MachineFactsSystem, DescribesThisSystemFromTheFirstReadableOsRelease)
{
    TempFolder folder;
    WriteFile(folder.File("os-release"), "PRETTY_NAME=\"Testix 1.0\"\n");
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    struct Case {
        std::vector<std::string> paths;
        std::string prefix;
    };
    // A missing path is skipped for the next readable one; with none readable the description
    // starts with "Linux".
    for (const Case& c : {Case{{folder.File("missing"), folder.File("os-release")}, "Testix 1.0"},
                          Case{{folder.File("missing")}, "Linux"}}) {
        MachineFactSources sources;
        sources.osReleasePaths = c.paths;
        std::optional<std::string> description = MachineFacts(sources).DescribeOperatingSystem();
        ASSERT_TRUE(description);
        EXPECT_EQ(description->rfind(c.prefix, 0), 0u) << *description;
        // The kernel part comes from uname, so the expected suffix uses this machine's release.
        EXPECT_TRUE(description->ends_with(std::string(" (kernel ") + names.release + ")")) << *description;
    }
}

TEST(MachineFactsVolume, UnreadableRootGivesZeros)
{
    TempFolder folder;
    MachineFactSources sources;
    // A root that cannot be read gives zero for both the serial and the size, not an error.
    sources.rootPath = folder.File("does/not/exist");
    MachineFacts facts(sources);
    EXPECT_EQ(facts.RootVolumeSerial(), 0u);
    EXPECT_EQ(facts.RootTotalBytes(), 0u);

    // With an empty name the path is one that exists, so its volume reports a nonzero size.
    sources.rootPath = folder.File("");
    EXPECT_GT(MachineFacts(sources).RootTotalBytes(), 0u);
}

} // namespace
} // namespace telvara
