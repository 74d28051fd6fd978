// Tests of the debug console: bounded formatting, where the output goes, once-only opening.
#include "diag/DebugConsole.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/diag/ConsoleCapture.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara {
namespace {

// A null format gives a single line break, not an empty string.
TEST(FormatConsoleText, NullFormatGivesLineBreak)
{
    EXPECT_EQ(FormatConsoleText(nullptr), "\n");
}

TEST(FormatConsoleText, FormatsArguments)
{
    // -7 keeps its sign through %d, and 0xBEEF already has the four digits %04X asks for, so no
    // zeros are added: "sid=-7|BEEF".
    EXPECT_EQ(FormatConsoleText("%s=%d|%04X", "sid", -7, 0xBEEFu), "sid=-7|BEEF");
}

// Lengths up to 4095 come back whole; from 4096 on only the first 4095 bytes are kept, so 4096 and
// 10000 both give 4095.
TEST(FormatConsoleText, KeepsAtMost4095Bytes)
{
    struct Case {
        size_t length;
        size_t kept;
    };
    // The cases sit on both sides of the bound: 4094 and 4095 stay whole, 4096 loses one byte and
    // 10000 loses 5905.
    for (Case c : {Case{0, 0}, Case{4094, 4094}, Case{4095, 4095}, Case{4096, 4095}, Case{10000, 4095}}) {
        std::string source(c.length, 'x');
        // A repeating alphabet instead of one letter makes the comparison fail if the kept bytes
        // came from the wrong end or were shifted.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<char>('a' + i % 26);
        std::string text = FormatConsoleText("%s", source.c_str());
        // ASSERT ends the whole test at the first wrong length, so the content check only runs on
        // text of the expected size.
        ASSERT_EQ(text.size(), c.kept) << "source length " << c.length;
        EXPECT_EQ(text, source.substr(0, c.kept)) << "source length " << c.length;
    }
}

TEST(WriteConsoleText, NullStreamWritesNothing)
{
    // With no stream the write reports 0 bytes instead of the text's length.
    EXPECT_EQ(WriteConsoleText(nullptr, "abc"), 0);
}

TEST(OpenConsoleStream, ChoosesTheDestination)
{
    TempLogFile log;
    // The log's path plus ".missing" names a folder that does not exist, so no file can be created
    // under it.
    std::string missingFolder = log.Path() + ".missing/log.txt";
    enum class Destination { Closed, StandardError, File };
    struct Case {
        const char* name;
        bool terminal;
        const char* file;
        Destination expected;
    };
    // The table gives the order of the choice: a named file is tried first, and if it cannot be
    // opened the console stays closed rather than falling back to standard error; standard error
    // is chosen only for a terminal with no file named; an empty name without a terminal also
    // gives no stream.
    for (Case c : {Case{"terminal, no file", true, nullptr, Destination::StandardError},
                   Case{"a named file wins over the terminal", true, log.Path().c_str(), Destination::File},
                   Case{"no terminal, file named", false, log.Path().c_str(), Destination::File},
                   Case{"no terminal, no file: closed", false, nullptr, Destination::Closed},
                   Case{"no terminal, empty name: closed", false, "", Destination::Closed},
                   Case{"no terminal, unopenable file: closed", false, missingFolder.c_str(), Destination::Closed},
                   Case{"terminal, unopenable file: closed", true, missingFolder.c_str(), Destination::Closed}}) {
        std::FILE* stream = OpenConsoleStream(c.terminal, c.file);
        switch (c.expected) {
        case Destination::Closed: EXPECT_EQ(stream, nullptr) << c.name; break;
        case Destination::StandardError: EXPECT_EQ(stream, stderr) << c.name; break;
        // A file stream was opened by the call and is closed here; standard error and null need no
        // closing.
        case Destination::File:
            ASSERT_NE(stream, nullptr) << c.name;
            EXPECT_NE(stream, stderr) << c.name;
            std::fclose(stream);
            break;
        }
    }
}

TEST(OpenConsoleStream, AnUnopenableLogIsSaidOnceOnStandardError)
{
    TempLogFile log;
    const std::string missing = log.Path() + ".missing/log.txt";
    ::testing::internal::CaptureStderr();
    // Even with no terminal, the failure to open is reported on standard error in one line that
    // names the path.
    EXPECT_EQ(OpenConsoleStream(false, missing.c_str()), nullptr);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(missing), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A log that is a symbolic link, or a file of another user, is refused in one line on standard
// error; nothing is written through it.
TEST(OpenConsoleStream, RefusesALinkAndAFileOfAnotherUser)
{
    TempLogFile target;
    {
        // The temporary stream is closed at the end of the statement, so the file holds "kept\n"
        // before the links are made.
        std::ofstream(target.Path()) << "kept\n";
    }
    const std::string link = target.Path() + ".link";
    ASSERT_EQ(symlink(target.Path().c_str(), link.c_str()), 0);
    const std::string dangling = target.Path() + ".dangling";
    // This link points at a path that does not exist, so the refusal is checked also where opening
    // would create a new file.
    ASSERT_EQ(symlink((target.Path() + ".nowhere").c_str(), dangling.c_str()), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    for (const Case& c : {Case{"link to the user's own file", link, "it is a symbolic link"},
                          Case{"link to no file yet", dangling, "it is a symbolic link"}}) {
        ::testing::internal::CaptureStderr();
        // Both links are refused even with a terminal; the message gives the path, then the reason
        // in parentheses, on one line.
        EXPECT_EQ(OpenConsoleStream(true, c.path.c_str()), nullptr) << c.name;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.path + " cannot be opened (" + c.reason + ")"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    // The target keeps its text and the dangling link's destination was not created, so nothing
    // was written or created through either link.
    EXPECT_EQ(target.Content(), "kept\n");
    EXPECT_FALSE(std::ifstream(target.Path() + ".nowhere").good());
    std::remove(link.c_str());
    std::remove(dangling.c_str());

    // Only root can make a file owned by someone other than the ordinary user who then opens it.
    if (geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs the tests to run as root";
    // A file root made for everyone to write, opened by an ordinary user (in a folder without the
    // sticky bit, where the system's own protection of shared folders does not answer first).
    std::string folder = "/tmp/telvara-diag-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    // mkdtemp makes the folder for its owner only, so it is opened to all before the ordinary user
    // can reach the file.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const std::string shared = folder + "/debug.log";
    {
        std::ofstream(shared) << "root's\n";
    }
    // With 0666 the ordinary user may write, so only ownership can make the open fail.
    ASSERT_EQ(chmod(shared.c_str(), 0666), 0);
    EXPECT_TRUE(telvara::testing::RunAsOrdinaryUser([&] {
        ::testing::internal::CaptureStderr();
        std::FILE* stream = OpenConsoleStream(true, shared.c_str());
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The check passes only when no stream came back and the message gives the owner as the
        // reason.
        return stream == nullptr && said.find("(another user owns it)") != std::string::npos;
    }));
    std::ifstream read(shared);
    // The file still holds root's line, so the refused open neither truncated nor appended.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(read), {}), "root's\n");
    std::remove(shared.c_str());
    rmdir(folder.c_str());
}

TEST(OpenConsoleStream, TheLogIsReadableByItsOwnerAlone)
{
    struct Case {
        const char* name;
        bool exists;
        mode_t before;
    };
    // Three starting states: no file, a file readable by all, and a file already owner-only; each
    // must end at 0600.
    for (Case c : {Case{"created", false, 0}, Case{"existing, readable by all", true, 0644},
                   Case{"existing, owner only", true, 0600}}) {
        TempLogFile log;
        // The file made by TempLogFile is removed so that in the "created" case the console
        // creates it.
        std::remove(log.Path().c_str());
        if (c.exists) {
            std::ofstream(log.Path()) << "earlier\n";
            ASSERT_EQ(chmod(log.Path().c_str(), c.before), 0);
        }
        std::FILE* stream = OpenConsoleStream(false, log.Path().c_str());
        ASSERT_NE(stream, nullptr) << c.name;
        EXPECT_EQ(WriteConsoleText(stream, "later\n"), 6) << c.name;
        std::fclose(stream);
        struct stat status {};
        ASSERT_EQ(stat(log.Path().c_str(), &status), 0) << c.name;
        // Only the permission bits are compared; an existing 0644 file must also be narrowed to
        // 0600, not just a new one.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << c.name;
        // Earlier text stays in front of the new line, so an existing log is appended to, not
        // truncated.
        EXPECT_EQ(log.Content(), c.exists ? "earlier\nlater\n" : "later\n") << c.name;
    }
}

TEST(OpenConsoleStream, AppendsToAnExistingLog)
{
    TempLogFile log;
    {
        std::ofstream(log.Path()) << "earlier\n";
    }
    std::FILE* stream = OpenConsoleStream(false, log.Path().c_str());
    ASSERT_NE(stream, stderr);
    EXPECT_EQ(WriteConsoleText(stream, "later\n"), 6);
    std::fclose(stream);
    EXPECT_EQ(log.Content(), "earlier\nlater\n");
}

// The process-wide console of this test program is the log file named by the environment (see
// ConsoleCapture.cpp), so what ConsolePrintf writes can be read back.
TEST(ConsolePrintf, WritesToTheConsoleAndReturnsTheBytesWritten)
{
    ConsoleLog& console = ConsoleLog::Instance();
    // The shared log grows across tests, so each check compares only what came after this size.
    size_t before = console.Content().size();
    // The return counts bytes written: "id=PC1 12\n" is 10, a null format writes one line break,
    // and an empty result writes 0.
    EXPECT_EQ(ConsolePrintf("id=%s %d\n", "PC1", 12), 10);
    EXPECT_EQ(ConsolePrintf(nullptr), 1);
    EXPECT_EQ(ConsolePrintf("%s", ""), 0);
    EXPECT_EQ(console.Content().substr(before), "id=PC1 12\n\n");
}

TEST(ConsolePrintf, CutsAnOverlongTextSafely)
{
    ConsoleLog& console = ConsoleLog::Instance();
    std::string huge(10000, 'q');
    size_t before = console.Content().size();
    // 10000 'q's plus "tail" format to 10004 bytes, cut to 4095, so no byte of the tail arrives
    // and the return is the kept count.
    EXPECT_EQ(ConsolePrintf("%s%s", huge.c_str(), "tail"), 4095);
    EXPECT_EQ(console.Content().substr(before), std::string(4095, 'q'));
}

TEST(ConsolePrintf, ChoosesItsDestinationOnlyOnce)
{
    ConsoleLog& console = ConsoleLog::Instance();
    // This call makes sure the console is open before the environment variable is changed.
    ConsolePrintf("first\n");
    TempLogFile other;
    std::remove(other.Path().c_str());
    // Now the variable names another file; a console that read it again would create that file.
    testing::ScopedEnvironment elsewhere(kDebugLogEnvironment, other.Path());
    size_t before = console.Content().size();
    ConsolePrintf("second\n");
    elsewhere.Restore();
    EXPECT_EQ(console.Content().substr(before), "second\n");
    // The other file was removed right after it was made, so its absence shows no second log was
    // opened.
    EXPECT_NE(access(other.Path().c_str(), F_OK), 0) << "a second log file was opened";
}

} // namespace
} // namespace telvara
