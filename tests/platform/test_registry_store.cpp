// Tests of the per-user registry store: typed values, case rules, file format and failures.
#include "platform/files/RegistryStore.h"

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

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Returns every byte value from 0 to 255 once, so the binary case exercises the encoding of zero,
// '%', '=' and line breaks alike.
std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }
    // The store sits two folders deep; WriteStore makes those folders for pre-written files, and
    // the other tests leave them to the store.
    std::string StorePath() const { return m_folder.File("config/telvara/registry.ini"); }
    void WriteStore(const std::string& content) const
    {
        std::filesystem::create_directories(m_folder.File("config/telvara"));
        WriteFile(StorePath(), content);
    }

    TempFolder m_folder;
};

TEST_F(RegistryStoreTest, MissingFileIsAnEmptyStore)
{
    RegistryStore store(StorePath());
    EXPECT_EQ(store.Probe(), RegistryLoad::Missing);
    // The root key, named by the empty path, always exists, even with no file.
    EXPECT_TRUE(store.KeyExists(""));
    EXPECT_FALSE(store.KeyExists("Software"));
    EXPECT_FALSE(store.GetValue("Software\\Veltrano\\Stock", "SID"));
    EXPECT_TRUE(store.ValueNames("Software").empty());
    EXPECT_FALSE(store.DeleteValue("Software", "SID"));
    EXPECT_FALSE(testing::Exists(StorePath())) << "reading must not create the file";
}

TEST_F(RegistryStoreTest, ValuesOfEveryTypeSurviveARoundTrip)
{
    struct Case {
        const char* name;
        RegistryValue value;
    };
    // The cases cover text with '%', '=', ';' and backslashes, an empty text, all bytes as binary,
    // a DWord, multibyte text, a raw type 7 with embedded zeros, and blanks at both ends that must
    // not be trimmed.
    const Case cases[] = {
        {"SID", RegistryValue::FromText("A1234")},
        {"Path", RegistryValue::FromText("%APPDATA%\\x=y;z", RegistryType::ExpandString)},
        {"Empty", RegistryValue::FromText("")},
        {"Blob", RegistryValue{static_cast<uint32_t>(RegistryType::Binary), AllBytes()}},
        {"Count", RegistryValue::FromDWord(0xDEADBEEF)},
        {"Chinese", RegistryValue::FromText("澄溪")},
        {"Odd type", RegistryValue{7, std::string("a\0b\0\0", 5)}},
        {"Blanks", RegistryValue::FromText("  both ends  ")},
    };
    {
        RegistryStore writer(StorePath());
        for (const Case& c : cases)
            ASSERT_TRUE(writer.SetValue("Software\\Veltrano\\Stock", c.name, c.value)) << c.name;
    }
    RegistryStore reader(StorePath());
    EXPECT_EQ(reader.Probe(), RegistryLoad::Loaded);
    for (const Case& c : cases) {
        std::optional<RegistryValue> read = reader.GetValue("Software\\Veltrano\\Stock", c.name);
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(*read, c.value) << c.name;
    }
    // The store writes its file as owner-only.
    EXPECT_EQ(testing::ModeOf(StorePath()), 0600u);
}

TEST_F(RegistryStoreTest, KeyPathsAndNamesIgnoreCaseAndKeepTheFirstSpelling)
{
    RegistryStore store(StorePath());
    ASSERT_TRUE(store.SetValue("Software\\Veltrano\\Stock", "SID", RegistryValue::FromText("old")));
    // A later spelling updates the value but must not rename the key or the value name already
    // stored.
    ASSERT_TRUE(store.SetValue("SOFTWARE\\veltrano\\STOCK", "sid", RegistryValue::FromText("new")));

    // Lookups ignore case and a trailing backslash.
    std::optional<RegistryValue> value = store.GetValue("software\\VELTRANO\\stock\\", "Sid");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->Text(), "new");
    EXPECT_EQ(store.ValueNames("Software\\Veltrano\\Stock"), std::vector<std::string>{"SID"});
    std::string content = ReadFile(StorePath());
    EXPECT_NE(content.find("[Software\\Veltrano\\Stock]\n"), std::string::npos) << content;
    EXPECT_EQ(content.find("STOCK"), std::string::npos) << content;
}

TEST_F(RegistryStoreTest, KeysExistThroughTheirSubKeys)
{
    RegistryStore store(StorePath());
    ASSERT_TRUE(store.SetValue("A\\B\\C", "v", RegistryValue::FromDWord(1)));
    struct Case {
        const char* path;
        bool exists;
    };
    // A key exists when it or any key below it holds a value; leading, doubled and trailing
    // backslashes give empty elements that are ignored, and "A\Bx" must not match by prefix.
    for (Case c : {Case{"A", true}, Case{"a\\b", true}, Case{"A\\B\\C", true}, Case{"\\A\\\\B\\", true},
                   Case{"A\\B\\C\\D", false}, Case{"A\\Bx", false}, Case{"B", false}})
        EXPECT_EQ(store.KeyExists(c.path), c.exists) << c.path;

    // CreateKey makes a key exist with no values in it.
    ASSERT_TRUE(store.CreateKey("Software\\Empty"));
    EXPECT_TRUE(store.KeyExists("software\\empty"));
    EXPECT_TRUE(store.ValueNames("Software\\Empty").empty());
}

TEST_F(RegistryStoreTest, ChangesKeepCommentsOtherKeysAndLinesItCannotRead)
{
    const std::string original = "; written by the installer\n"
                                 "[Software\\Other]\n"
                                 "Keep=1:kept%00\n"
                                 "[Software\\Veltrano\\Stock]\n"
                                 "SID=1:old%00\n"
                                 "this line is not a value\n"
                                 "TID=1:tid%00\n";
    WriteStore(original);

    RegistryStore store(StorePath());
    // Only the SID line may change; the comment, the other section and the line that is not a
    // value stay where they were.
    ASSERT_TRUE(store.SetValue("Software\\Veltrano\\Stock", "SID", RegistryValue::FromText("new")));
    EXPECT_EQ(ReadFile(StorePath()), "; written by the installer\n"
                                     "[Software\\Other]\n"
                                     "Keep=1:kept%00\n"
                                     "[Software\\Veltrano\\Stock]\n"
                                     "SID=1:new%00\n"
                                     "this line is not a value\n"
                                     "TID=1:tid%00\n");
}

TEST_F(RegistryStoreTest, CorruptLinesAreSkipped)
{
    // The lines include bad type fields, broken or unfinished escapes in data or name, an
    // oversized type number, an unclosed section header, a name with no '=', and an empty line.
    const char* corrupt[] = {
        "garbage",     "SID=abc",  "SID=x:abc%00",        "SID=1:%G0",  "SID=1:abc%",
        "SID=1:abc%0", "SID=:abc", "SID=99999999999:abc", "S%ZZ=1:abc", "[Software\\Veltrano\\Stock",
        "SID",         "",
    };
    for (const char* line : corrupt) {
        // A fresh folder per line keeps each store independent of the last.
        TempFolder folder;
        std::string path = folder.File("registry.ini");
        // Each bad line sits between the header and a good TID line, so a skip must neither yield
        // SID nor stop TID from being read.
        WriteFile(path, std::string("[Software\\Veltrano\\Stock]\n") + line + "\nTID=1:t%00\n");
        RegistryStore store(path);
        EXPECT_FALSE(store.GetValue("Software\\Veltrano\\Stock", "SID")) << line;
        std::optional<RegistryValue> tid = store.GetValue("Software\\Veltrano\\Stock", "TID");
        ASSERT_TRUE(tid) << line;
        EXPECT_EQ(tid->Text(), "t") << line;
    }
}

TEST_F(RegistryStoreTest, AwkwardNamesAndKeyPathsAreEncoded)
{
    RegistryStore store(StorePath());
    // Names and key paths hold '=', brackets, comment starters, '%', a line break, a leading
    // blank, an empty name and a tab, and each must read back exactly once encoded.
    const char* names[] = {"a=b", "[x]", ";c", "#d", "100%", "", "line\nbreak", " lead"};
    const char* keys[] = {"Soft]ware\\[x]", "K%25", "Tab\there"};
    for (const char* key : keys) {
        for (const char* name : names)
            ASSERT_TRUE(store.SetValue(key, name, RegistryValue::FromText(std::string(key) + name)));
    }
    RegistryStore reader(StorePath());
    for (const char* key : keys) {
        for (const char* name : names) {
            std::optional<RegistryValue> value = reader.GetValue(key, name);
            ASSERT_TRUE(value) << key << " / " << name;
            EXPECT_EQ(value->Text(), std::string(key) + name);
        }
    }
}

TEST_F(RegistryStoreTest, HandEditedFilesWithCrLfAndAByteOrderMarkAreRead)
{
    // The UTF-8 byte order mark and CRLF endings must be dropped on reading; type 2 reads as
    // ExpandString.
    WriteStore("\xEF\xBB\xBF[Software\\Veltrano\\Stock]\r\nSID=1:S9%00\r\nTID=2:T9%00\r\n");
    RegistryStore store(StorePath());
    EXPECT_EQ(store.GetValue("Software\\Veltrano\\Stock", "SID"), RegistryValue::FromText("S9"));
    EXPECT_EQ(store.GetValue("Software\\Veltrano\\Stock", "TID"),
              RegistryValue::FromText("T9", RegistryType::ExpandString));
}

TEST_F(RegistryStoreTest, DeleteValueRemovesEveryCopy)
{
    // Sections differing only in case are one key, so deleting "v" removes the value from both
    // copies, and a second delete finds nothing.
    WriteStore("[K]\nV=1:a%00\nW=1:w%00\n[k]\nv=1:b%00\n");
    RegistryStore store(StorePath());
    ASSERT_TRUE(store.DeleteValue("K", "v"));
    EXPECT_FALSE(store.GetValue("K", "V"));
    EXPECT_TRUE(store.GetValue("K", "W"));
    EXPECT_FALSE(store.DeleteValue("K", "V"));
}

TEST_F(RegistryStoreTest, AFileThatCannotBeReadIsNeverReplaced)
{
    // A folder where the file should be cannot be read, even by root.
    std::filesystem::create_directories(StorePath() + "/inside");
    RegistryStore store(StorePath());
    EXPECT_EQ(store.Probe(), RegistryLoad::Unreadable);
    // Since the current content is unknown, every change is refused rather than replacing it.
    EXPECT_FALSE(store.SetValue("K", "V", RegistryValue::FromDWord(1)));
    EXPECT_FALSE(store.CreateKey("K"));
    EXPECT_TRUE(testing::Exists(StorePath() + "/inside"));
}

TEST(RegistryValueTest, TextAndNumberViews)
{
    // FromText appends a zero byte, and Text stops at the first zero.
    EXPECT_EQ(RegistryValue::FromText("abc").data, std::string("abc\0", 4));
    EXPECT_EQ((RegistryValue{1, std::string("ab\0cd", 5)}.Text()), "ab");
    // Type 2 data without a trailing zero still reads as text, while a DWord or a type-3 value has
    // no text view.
    EXPECT_EQ((RegistryValue{2, "no zero"}.Text()), "no zero");
    EXPECT_FALSE(RegistryValue::FromDWord(5).Text());
    EXPECT_FALSE((RegistryValue{3, "abc"}.Text()));
    // FromDWord stores four bytes, least significant first.
    EXPECT_EQ(RegistryValue::FromDWord(0x01020304).data, std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(RegistryValue::FromDWord(0x01020304).DWord(), 0x01020304u);
    // A type-4 value of three bytes has no DWord view.
    EXPECT_FALSE((RegistryValue{4, "abc"}.DWord()));
    EXPECT_FALSE(RegistryValue::FromText("abc").DWord());
}

TEST(RegistryStorePathTest, FollowsXdgConfigHome)
{
    testing::ScopedEnvironment environment("HOME", "/home/tester");

    // XDG_CONFIG_HOME is used only when it is absolute; a relative, empty or unset value falls
    // back to HOME plus "/.config".
    environment.Set("XDG_CONFIG_HOME", "/srv/conf");
    EXPECT_EQ(RegistryStore::DefaultPath(), "/srv/conf/telvara/registry.ini");
    environment.Set("XDG_CONFIG_HOME", "relative/conf");
    EXPECT_EQ(RegistryStore::DefaultPath(), "/home/tester/.config/telvara/registry.ini");
    environment.Set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(RegistryStore::DefaultPath(), "/home/tester/.config/telvara/registry.ini");
    environment.Unset("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryStore::DefaultPath(), "/home/tester/.config/telvara/registry.ini");
}

} // namespace
} // namespace telvara
