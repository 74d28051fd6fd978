// update.dat and stid.ini.
#include "config/DataFiles.h"

#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace telvara {
namespace {

using testing::TempFolder;
using testing::WriteFile;

TEST(ReadInstalledVersion, Cases)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const DataPaths paths = DataPaths::ForFolder(folder.Path());
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::string expected;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, "0"},
        {"missing key", "[update]\nother=1\n", "0"},
        {"missing section", "[other]\nversion=9\n", "0"},
        {"version", "[update]\nversion=1.2.0.15\n", "1.2.0.15"},
        {"odd case and CRLF", "[UPDATE]\r\nVersion = 2.0\r\n", "2.0"},
        {"empty value", "[update]\nversion=\n", ""},
        {"long value", "[update]\nversion=" + std::string(300, '9') + "\n", std::string(259, '9')},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(paths.UpdateFile());
        if (c.file)
            WriteFile(paths.UpdateFile(), *c.file);
        EXPECT_EQ(ReadInstalledVersion(paths), c.expected) << c.name;
    }
}

TEST(ReadStidFile, Cases)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const DataPaths paths = DataPaths::ForFolder(folder.Path());
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::string sid;
        std::string tid;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, "", ""},
        {"both", "[ID]\nsid=1001\ntid=2002\n", "1001", "2002"},
        {"only tid", "[id]\nTID=77\n", "", "77"},
        {"other section", "[IDs]\nsid=1\ntid=2\n", "", ""},
        {"long sid", "[ID]\nsid=" + std::string(400, 's') + "\ntid=t\n", std::string(259, 's'), "t"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(paths.StidFile());
        if (c.file)
            WriteFile(paths.StidFile(), *c.file);
        const StidFileIds ids = ReadStidFile(paths);
        EXPECT_EQ(ids.sid, c.sid) << c.name;
        EXPECT_EQ(ids.tid, c.tid) << c.name;
    }
}

} // namespace
} // namespace telvara
