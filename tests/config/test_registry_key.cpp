// Tests of RegistryKey over the user's store and of reading the service ids.
#include "config/RegistryKey.h"
#include "config/ServiceIds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using testing::TempFolder;

class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }
    RegistryRoots Roots() const
    {
        return RegistryRoots{m_folder.File("home/telvara/registry.ini"), m_folder.File("xdg/autostart"), {}};
    }
    RegistryStore Store() const { return RegistryStore(Roots().userStorePath); }

    TempFolder m_folder;
};

// Each case writes up to two values under keyPath and states which ids ReadServiceIds must give;
// only text types count, and too-long text is ignored.
TEST_F(RegistryKeyTest, ServiceIdsFromTheStore)
{
    const std::string key(kServiceKeyPath);
    // id254 and id255 sit on either side of the size limit the cases check: 254 characters plus a
    // terminating zero fit, 255 characters do not.
    const std::string id254(254, 'a');
    const std::string id255(255, 'b');
    // A nullopt sid or tid means that value is not written at all, which is how the missing-value
    // cases are built.
    struct Case {
        const char* what;
        const char* keyPath;
        std::optional<RegistryValue> sid;
        std::optional<RegistryValue> tid;
        ServiceIds expected;
    };
    const Case cases[] = {
        {"both texts",
         "Software\\Veltrano\\Stock",
         RegistryValue::FromText("S1"),
         RegistryValue::FromText("T1", RegistryType::ExpandString),
         {"S1", "T1"}},
        {"expandable text is not expanded",
         "Software\\Veltrano\\Stock",
         RegistryValue::FromText("%HOME%", RegistryType::ExpandString),
         RegistryValue::FromText("T"),
         {"%HOME%", "T"}},
        {"key path in another case",
         "SOFTWARE\\veltrano\\STOCK",
         RegistryValue::FromText("S"),
         RegistryValue::FromText("T"),
         {"S", "T"}},
        {"sid as a number counts as missing",
         "Software\\Veltrano\\Stock",
         RegistryValue::FromDWord(42),
         RegistryValue::FromText("T"),
         {"", "T"}},
        {"binary tid counts as missing",
         "Software\\Veltrano\\Stock",
         RegistryValue::FromText("S"),
         RegistryValue{static_cast<uint32_t>(RegistryType::Binary), "T\0"},
         {"S", ""}},
        {"missing tid", "Software\\Veltrano\\Stock", RegistryValue::FromText("S"), std::nullopt, {"S", ""}},
        {"254-byte sid fits",
         "Software\\Veltrano\\Stock",
         RegistryValue::FromText(id254),
         RegistryValue::FromText("T"),
         {id254, "T"}},
        {"255-byte sid does not fit",
         "Software\\Veltrano\\Stock",
         RegistryValue::FromText(id255),
         RegistryValue::FromText("T"),
         {"", "T"}},
        {"255 bytes without a terminating zero do not fit",
         "Software\\Veltrano\\Stock",
         RegistryValue{1, std::string(255, 'c')},
         RegistryValue{1, std::string(254, 'd')},
         {"", std::string(254, 'd')}},
        {"text stops at its first zero",
         "Software\\Veltrano\\Stock",
         RegistryValue{1, std::string("ab\0cd\0", 6)},
         RegistryValue::FromText(""),
         {"ab", ""}},
        {"other key only", "Software\\Veltrano", RegistryValue::FromText("S"), RegistryValue::FromText("T"), {"", ""}},
    };
    // Each case gets a fresh folder and store, so a value written by one case can never satisfy
    // the expectations of a later one.
    for (const Case& c : cases) {
        TempFolder folder;
        RegistryRoots roots{folder.File("registry.ini"), folder.File("autostart"), {}};
        RegistryStore store(roots.userStorePath);
        if (c.sid) {
            // A failed write stops the test and names the case, since the expectations below would
            // otherwise check nothing written.
            ASSERT_TRUE(store.SetValue(c.keyPath, "SID", *c.sid)) << c.what;
        }
        if (c.tid) {
            ASSERT_TRUE(store.SetValue(c.keyPath, "tid", *c.tid)) << c.what;
        }
        // Here the roots are passed in explicitly; the form without arguments, which finds the
        // store through the environment, is checked in ServiceIdsFollowXdgConfigHome.
        ServiceIds ids = ReadServiceIds(roots);
        EXPECT_EQ(ids.sid, c.expected.sid) << c.what;
        EXPECT_EQ(ids.tid, c.expected.tid) << c.what;
    }
}

// With nothing written, the store file does not exist, and reading it must give two empty ids
// rather than fail.
TEST_F(RegistryKeyTest, NoStoreGivesEmptyIds)
{
    ServiceIds ids = ReadServiceIds(Roots());
    EXPECT_EQ(ids.sid, "");
    EXPECT_EQ(ids.tid, "");
}

TEST_F(RegistryKeyTest, ServiceIdsFollowXdgConfigHome)
{
    // ScopedEnvironment sets XDG_CONFIG_HOME for this test only; the store is written at
    // cfg/telvara/registry.ini beneath it, and ReadServiceIds without arguments must find it
    // there.
    testing::ScopedEnvironment environment("XDG_CONFIG_HOME", m_folder.File("cfg"));
    ASSERT_TRUE(RegistryStore(m_folder.File("cfg/telvara/registry.ini"))
                    .SetValue(kServiceKeyPath, "SID", RegistryValue::FromText("from-env")));
    EXPECT_EQ(ReadServiceIds().sid, "from-env");
}

TEST_F(RegistryKeyTest, OpenNeedsAnExistingKeyUnlessCreating)
{
    RegistryKey key(Roots());
    // Opening a key that is not there, without Create, fails with FileNotFound and leaves the
    // sub-key empty.
    EXPECT_FALSE(key.Open("Software\\Veltrano\\Stock"));
    EXPECT_EQ(key.LastError(), RegistryError::FileNotFound);
    EXPECT_EQ(key.SubKey(), "");

    // With Create the key is made; the lower-case lookup through Store() shows that key paths are
    // matched ignoring case.
    EXPECT_TRUE(key.Open("Software\\Veltrano\\Stock", OpenMode::Create));
    EXPECT_EQ(key.LastError(), RegistryError::Success);
    EXPECT_EQ(key.SubKey(), "Software\\Veltrano\\Stock");
    EXPECT_TRUE(Store().KeyExists("software\\veltrano\\stock"));

    RegistryKey again(Roots());
    // A second RegistryKey opens the parent key in upper case, and opening "" opens the root,
    // which reports an empty sub-key.
    EXPECT_TRUE(again.Open("SOFTWARE\\VELTRANO"));
    EXPECT_TRUE(again.Open(""));
    EXPECT_EQ(again.SubKey(), "");
}

TEST_F(RegistryKeyTest, WriteStringStopsAt254Bytes)
{
    RegistryKey key(Roots());
    ASSERT_TRUE(key.Open("Software\\Veltrano\\Stock", OpenMode::Create));
    // 254 bytes is the longest text accepted; reading it back as "sid" shows that value names are
    // matched ignoring case.
    EXPECT_TRUE(key.WriteString("SID", std::string(254, 'x')));
    EXPECT_EQ(key.ReadString("sid", "default"), std::string(254, 'x'));
    EXPECT_EQ(key.ValueType("SID"), static_cast<uint32_t>(RegistryType::String));
    EXPECT_EQ(Store().GetValue("Software\\Veltrano\\Stock", "SID"), RegistryValue::FromText(std::string(254, 'x')))
        << "stored as a text with its terminating zero";

    // Longer texts fail; the old SID text stays, and TID is never created, so ValueType gives 0
    // for it.
    EXPECT_FALSE(key.WriteString("SID", std::string(255, 'y')));
    EXPECT_FALSE(key.WriteString("TID", std::string(1000, 'y')));
    EXPECT_EQ(key.ReadString("SID", "default"), std::string(254, 'x')) << "the old value stays";
    EXPECT_EQ(key.ValueType("TID"), 0u);
}

TEST_F(RegistryKeyTest, ReadStringGivesTheDefaultForOtherTypes)
{
    // The values are written straight into the store under "K" and then read through RegistryKey
    // with upper-case names.
    ASSERT_TRUE(Store().SetValue("K", "n", RegistryValue::FromDWord(7)));
    ASSERT_TRUE(Store().SetValue("K", "b", RegistryValue{3, "bin"}));
    RegistryKey key(Roots());
    ASSERT_TRUE(key.Open("K"));
    EXPECT_EQ(key.ValueType("N"), static_cast<uint32_t>(RegistryType::DWord));
    // ReadString gives the fallback for a number, a raw value of type 3 and a missing value alike;
    // after the missing one, LastError is FileNotFound.
    EXPECT_EQ(key.ReadString("N", "fallback"), "fallback");
    EXPECT_EQ(key.ReadString("B", "fallback"), "fallback");
    EXPECT_EQ(key.ReadString("missing", "fallback"), "fallback");
    EXPECT_EQ(key.LastError(), RegistryError::FileNotFound);
}

TEST_F(RegistryKeyTest, WritingNeedsTheKeyToExist)
{
    RegistryKey key(Roots());
    EXPECT_FALSE(key.Open("Software\\Missing"));
    // After a failed open the key still refers to the root, where values may be written.
    EXPECT_TRUE(key.WriteString("AtRoot", "v"));
    // The value is stored under the empty key path, which is the root of the store.
    EXPECT_EQ(Store().GetValue("", "AtRoot"), RegistryValue::FromText("v"));

    ASSERT_TRUE(key.Open("Software\\Gone", OpenMode::Create));
    // Deleting the store file after a successful open makes the next write fail with FileNotFound
    // instead of making the file and key again.
    std::filesystem::remove(Roots().userStorePath);
    EXPECT_FALSE(key.WriteString("SID", "v"));
    EXPECT_EQ(key.LastError(), RegistryError::FileNotFound);
    EXPECT_FALSE(Store().KeyExists("Software\\Gone"));
}

TEST_F(RegistryKeyTest, AnUnreadableStoreDeniesAccessAndIsKept)
{
    // create_directories turns the store path itself into a directory, so the store cannot be read
    // as a file.
    std::filesystem::create_directories(Roots().userStorePath + "/not-a-file");
    RegistryKey key(Roots());
    EXPECT_FALSE(key.Open("Software\\Veltrano\\Stock"));
    // Such a store reports AccessDenied; opening with Create and writing fail as well.
    EXPECT_EQ(key.LastError(), RegistryError::AccessDenied);
    EXPECT_FALSE(key.Open("Software\\Veltrano\\Stock", OpenMode::Create));
    EXPECT_FALSE(key.WriteString("SID", "v"));
    // The failed calls leave the directory in place rather than removing or replacing it, and
    // ReadServiceIds still gives an empty sid.
    EXPECT_TRUE(testing::Exists(Roots().userStorePath + "/not-a-file"));
    EXPECT_EQ(ReadServiceIds(Roots()).sid, "");
}

TEST_F(RegistryKeyTest, MachineKeysOtherThanRunAreUnavailable)
{
    RegistryKey key(Roots());
    // Under the LocalMachine root, named keys are refused with AccessDenied even with Create; only
    // the root "" opens, and it has no values and takes no writes.
    key.SetRoot(RootKey::LocalMachine);
    EXPECT_FALSE(key.Open("Software\\Veltrano\\Stock"));
    EXPECT_FALSE(key.Open("Software\\Veltrano\\Stock", OpenMode::Create));
    EXPECT_EQ(key.LastError(), RegistryError::AccessDenied);
    EXPECT_TRUE(key.Open(""));
    EXPECT_EQ(key.ValueType("SID"), 0u);
    EXPECT_FALSE(key.WriteString("SID", "v"));
    // Nothing written under LocalMachine reaches the user store either.
    EXPECT_FALSE(Store().KeyExists("Software\\Veltrano\\Stock"));
}

TEST_F(RegistryKeyTest, RunKeyPathIsComparedIgnoringCase)
{
    struct Case {
        const char* path;
        bool isRun;
    };
    // The comparison ignores case and accepts a trailing backslash; RunOnce, the parent key and
    // the empty path are not the Run key path.
    for (Case c : {Case{"software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
                   Case{"SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\RUN", true},
                   Case{"Software\\Microsoft\\Windows\\CurrentVersion\\Run\\", true},
                   Case{"software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", false},
                   Case{"software\\Microsoft\\Windows\\CurrentVersion", false}, Case{"", false}})
        EXPECT_EQ(RegistryKey::IsRunKeyPath(c.path), c.isRun) << c.path;
}

TEST_F(RegistryKeyTest, ResetRestoresTheDefaults)
{
    // Reset must undo three things: a changed root, a changed defer-flush flag and an opened
    // sub-key.
    ASSERT_TRUE(Store().CreateKey("K"));
    RegistryKey key(Roots());
    key.SetRoot(RootKey::LocalMachine);
    // The flag is turned off here and reads true after Reset, so true is its default.
    key.SetDeferFlush(false);
    key.SetRoot(RootKey::CurrentUser);
    ASSERT_TRUE(key.Open("K"));
    // The root is changed after the open so that Reset has a root other than CurrentUser to
    // restore.
    key.SetRoot(RootKey::LocalMachine);
    key.Reset();
    EXPECT_EQ(key.Root(), RootKey::CurrentUser);
    EXPECT_TRUE(key.DeferFlush());
    EXPECT_EQ(key.SubKey(), "");
}

} // namespace
} // namespace telvara
