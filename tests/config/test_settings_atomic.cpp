// A reader of setting.ini never sees it half-written, even when the writer is killed mid-way.
#include "config/Settings.h"

#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace telvara {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Values long enough that writing them takes more than one system call's worth of time.
AppSettings g_scratch;
const std::string kUserA = "alice-" + std::string(3000, 'a');
const std::string kUserB = "bob-" + std::string(5000, 'b');

bool SaveState(bool first, const DataPaths& paths)
{
    return first ? SaveMember(g_scratch, kUserA, "passA", "idA", "typeA", paths)
                 : SaveMember(g_scratch, kUserB, "passB", "idB", "typeB", paths);
}

// Kills and reaps the writer however the test ends, so no writer outlives a failed assertion.
class WriterProcess {
public:
    explicit WriterProcess(pid_t pid) : m_pid(pid) {}
    ~WriterProcess() { Kill(); }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Returns true when the writer ended by the signal, that is while it was still writing.
    bool Kill()
    {
        if (m_pid <= 0)
            return false;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFSIGNALED(status);
    }

private:
    pid_t m_pid;
};

TEST(SettingsAtomicity, KilledWriterLeavesOldOrNewFileWhole)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const DataPaths paths = DataPaths::ForFolder(folder.Path());
    WriteFile(paths.SettingFile(), "; keep me\n[Setting]\nwinWidth=1024\ndefaultSkin=red\\\n");

    // The only two texts a reader may ever see.
    ASSERT_TRUE(SaveState(true, paths));
    const std::string textA = ReadFile(paths.SettingFile());
    ASSERT_TRUE(SaveState(false, paths));
    const std::string textB = ReadFile(paths.SettingFile());
    ASSERT_NE(textA, textB);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 60000);
    // Seeing both texts shows the writer really was replacing the file while it was read.
    bool sawA = false;
    bool sawB = false;
    for (int round = 0; round < 25; ++round) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (bool first = true;; first = !first)
                SaveState(first, paths);
        }
        WriterProcess writer(pid);
        // Read while the writer runs, then kill it at a random moment.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(delayMicroseconds(random));
        do {
            const std::string seen = ReadFile(paths.SettingFile());
            ASSERT_TRUE(seen == textA || seen == textB)
                << "seed " << seed << ", round " << round << ", read " << seen.size() << " bytes";
            sawA = sawA || seen == textA;
            sawB = sawB || seen == textB;
        } while (std::chrono::steady_clock::now() < killAt);
        ASSERT_TRUE(writer.Kill());

        const std::string after = ReadFile(paths.SettingFile());
        ASSERT_TRUE(after == textA || after == textB) << "seed " << seed << ", round " << round;
        const AppSettings loaded = LoadSettings(paths);
        // 259 letters of the enciphered name survive the read: 129 whole letter pairs.
        EXPECT_TRUE(loaded.memberUser == kUserA.substr(0, 129) || loaded.memberUser == kUserB.substr(0, 129));
        EXPECT_EQ(loaded.winWidth, 1024);
    }
    EXPECT_TRUE(sawA && sawB) << "seed " << seed;
}

} // namespace
} // namespace telvara
