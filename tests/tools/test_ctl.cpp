// telvara-ctl: every command on temporary installation folders and stores.
#include "tools/ctl/CtlCommand.h"

#include "config/CredentialCipher.h"
#include "platform/AtomicFile.h"
#include "platform/posix/SingleInstance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

#include <glib.h>

namespace telvara::ctl {
namespace {

namespace fs = std::filesystem;

class CtlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto pattern = (fs::temp_directory_path() / "telvara-ctl-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "install");
        fs::create_directories(m_root / "autostart");
        m_environment.installFolder = (m_root / "install").string() + "/";
        m_environment.registryRoots.userStorePath = (m_root / "registry.ini").string();
        m_environment.registryRoots.autostartFolder = (m_root / "autostart").string();
        m_environment.registryRoots.autostartWritable = [this](const std::string&) { return m_autostartWritable; };
        m_environment.clientProgram = m_environment.installFolder + "telvara";
        m_environment.instanceDirectory = (m_root / "run").string();
        fs::create_directories(m_root / "run");
        fs::permissions(m_root / "run", fs::perms::owner_all, fs::perm_options::replace);
        m_environment.sendTimeout = std::chrono::milliseconds(300);
    }
    void TearDown() override { fs::remove_all(m_root); }

    int Run(std::vector<std::string> args)
    {
        m_out.str("");
        m_err.str("");
        return RunCtl(args, m_out, m_err, m_environment);
    }
    std::string InstallFile(const std::string& name) const { return m_environment.installFolder + name; }
    void WriteInstallFile(const std::string& name, const std::string& content)
    {
        std::ofstream(InstallFile(name), std::ios::binary) << content;
    }

    fs::path m_root;
    CtlEnvironment m_environment;
    bool m_autostartWritable = true;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(CtlTest, CipherCommandsPrintTheResultAndALineEnd)
{
    EXPECT_EQ(Run({"decipher", "AMJKFT"}), kExitOk);
    EXPECT_EQ(m_out.str(), "abc\n");

    EXPECT_EQ(Run({"encipher", "用户abc"}), kExitOk);
    auto letters = m_out.str();
    ASSERT_FALSE(letters.empty());
    letters.pop_back();
    EXPECT_EQ(DecipherCredential(letters), "用户abc");
}

TEST_F(CtlTest, HostMakeThenShowGivesTheLinksBack)
{
    auto out = InstallFile("host.dat");
    ASSERT_EQ(Run({"host", "make", "--home", "http://127.0.0.1:8080/index.html", "--login",
                   "http://127.0.0.1:8080/login.html", "--regedit", "http://127.0.0.1:8080/regist.html",
                   "--out", out}),
              kExitOk)
        << m_err.str();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    EXPECT_EQ(bytes.find("homeLink"), std::string::npos) << "the file must be enciphered";

    ASSERT_EQ(Run({"host", "show", m_environment.installFolder}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), "homeLink=http://127.0.0.1:8080/index.html\n"
                           "loginLink=http://127.0.0.1:8080/login.html\n"
                           "regeditLink=http://127.0.0.1:8080/regist.html\n");

    // The default folder is the installation folder.
    ASSERT_EQ(Run({"host", "show"}), kExitOk);
    EXPECT_NE(m_out.str().find("loginLink=http://127.0.0.1:8080/login.html"), std::string::npos);
}

TEST_F(CtlTest, HostShowFailsWhereTheClientWouldEndAtStartUp)
{
    struct Case {
        const char* name;
        std::optional<std::string> plainContent; // nullopt: no file
    } cases[] = {
        {"missing file", std::nullopt},
        {"empty file", std::string()},
        {"two fields", std::string("homeLink=http://a/|loginLink=http://b/")},
        {"equals sign in an address", std::string("homeLink=http://a/?x=1|loginLink=http://b/|regeditLink=http://c/")},
        {"empty link", std::string("homeLink=|loginLink=http://b/|regeditLink=http://c/")},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove(InstallFile("host.dat"));
        if (test.plainContent) {
            WriteInstallFile("host.dat", *test.plainContent);
            ASSERT_EQ(Run({"host", "toggle"}), kExitOk) << m_err.str();
        }
        EXPECT_EQ(Run({"host", "show"}), kExitFailed);
        EXPECT_EQ(m_out.str(), "");
        EXPECT_NE(m_err.str().find("unusable"), std::string::npos) << m_err.str();
    }
}

TEST_F(CtlTest, HostToggleTwiceRestoresTheFile)
{
    const std::string plain = "loginLink = http://b/ |regeditLink=http://c/|homeLink=http://a/";
    WriteInstallFile("host.dat", plain);
    ASSERT_EQ(Run({"host", "toggle", m_environment.installFolder}), kExitOk);
    std::string once;
    ASSERT_TRUE(ReadWholeFile(InstallFile("host.dat"), once));
    EXPECT_NE(once, plain);
    ASSERT_EQ(Run({"host", "show"}), kExitOk);
    EXPECT_EQ(m_out.str(), "homeLink=http://a/\nloginLink=http://b/\nregeditLink=http://c/\n");
    ASSERT_EQ(Run({"host", "toggle"}), kExitOk);
    std::string twice;
    ASSERT_TRUE(ReadWholeFile(InstallFile("host.dat"), twice));
    EXPECT_EQ(twice, plain);
}

TEST_F(CtlTest, HostMakeRefusesLinksThatWouldNotLoadBack)
{
    EXPECT_EQ(Run({"host", "make", "--home", "http://a/?x=1", "--login", "http://b/", "--regedit", "http://c/",
                   "--out", InstallFile("host.dat")}),
              kExitFailed);
    EXPECT_FALSE(fs::exists(InstallFile("host.dat")));
    EXPECT_EQ(Run({"host", "make", "--home", "http://a/", "--login", "http://b/"}), kExitUsage);
    EXPECT_EQ(Run({"host", "make", "--home"}), kExitUsage);
    EXPECT_EQ(Run({"host", "make", "--colour", "red"}), kExitUsage);
}

TEST_F(CtlTest, SettingsPrintsTheDecipheredAccountWithThePasswordHidden)
{
    WriteInstallFile("setting.ini", "[Setting]\n"
                                    "winWidth=1024\n"
                                    "defaultSkin=green\\\n"
                                    "memberUser=" + EncipherCredential("张三") + "\n"
                                    "memberPass=" + EncipherCredential("s3cret") + "\n"
                                    "autoLogin=1\n");
    ASSERT_EQ(Run({"settings", m_environment.installFolder}), kExitOk);
    auto text = m_out.str();
    for (const char* line : {"winWidth=1024\n", "winHeight=600\n", "tipsWidth=252\n", "defaultSkin=green\\\n",
                             "memberUser=张三\n", "memberPass=***\n", "memberUID=\n", "winHaveCaption=0\n",
                             "autoLogin=1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    }
    EXPECT_EQ(text.find("s3cret"), std::string::npos);

    ASSERT_EQ(Run({"settings", "--show-secrets"}), kExitOk);
    EXPECT_NE(m_out.str().find("memberPass=s3cret\n"), std::string::npos);

    EXPECT_EQ(Run({"settings", "--verbose"}), kExitUsage);
}

TEST_F(CtlTest, SettingsOfAnEmptyFolderAreTheDefaults)
{
    ASSERT_EQ(Run({"settings"}), kExitOk);
    auto text = m_out.str();
    EXPECT_NE(text.find("defaultSkin=blue\n"), std::string::npos);
    EXPECT_NE(text.find("memberPass=\n"), std::string::npos) << "an empty password is not masked";
    EXPECT_NE(text.find("autoLogin=0\n"), std::string::npos);
}

TEST_F(CtlTest, RegSetAndGetKeepTypes)
{
    ASSERT_EQ(Run({"reg", "set", "Software\\Veltrano\\Stock", "SID", "A1234"}), kExitOk) << m_err.str();
    ASSERT_EQ(Run({"reg", "set", "Software\\Veltrano\\Stock", "TID", "--type", "dword", "77"}), kExitOk);
    ASSERT_EQ(Run({"reg", "get", "software\\veltrano\\STOCK", "sid"}), kExitOk);
    EXPECT_EQ(m_out.str(), "A1234\n");
    ASSERT_EQ(Run({"reg", "get", "Software\\Veltrano\\Stock", "TID"}), kExitOk);
    EXPECT_EQ(m_out.str(), "77\n");

    EXPECT_EQ(Run({"reg", "get", "Software\\Veltrano\\Stock", "Nothing"}), kExitFailed);
    EXPECT_EQ(Run({"reg", "set", "Software\\Veltrano\\Stock", "TID", "--type", "dword", "-5"}), kExitUsage);
    EXPECT_EQ(Run({"reg", "set", "Software\\Veltrano\\Stock", "TID", "--type", "qword", "5"}), kExitUsage);
    EXPECT_EQ(Run({"reg", "set", "Software\\Veltrano\\Stock"}), kExitUsage);
}

TEST_F(CtlTest, AutorunFollowsTheAutostartFolder)
{
    ASSERT_EQ(Run({"autorun", "status"}), kExitOk);
    EXPECT_EQ(m_out.str(), "disabled\n");
    ASSERT_EQ(Run({"autorun", "enable"}), kExitOk) << m_err.str();
    ASSERT_EQ(Run({"autorun", "status"}), kExitOk);
    EXPECT_EQ(m_out.str(), "enabled\n");
    std::string entry;
    ASSERT_TRUE(ReadWholeFile((m_root / "autostart" / "veltranoxis.desktop").string(), entry));
    EXPECT_NE(entry.find(m_environment.clientProgram), std::string::npos) << entry;

    // Without write access the entry counts as absent and cannot be changed.
    m_autostartWritable = false;
    ASSERT_EQ(Run({"autorun", "status"}), kExitOk);
    EXPECT_EQ(m_out.str(), "disabled\n");
    EXPECT_EQ(Run({"autorun", "disable"}), kExitFailed);
    EXPECT_TRUE(fs::exists(m_root / "autostart" / "veltranoxis.desktop"));

    m_autostartWritable = true;
    ASSERT_EQ(Run({"autorun", "disable"}), kExitOk);
    ASSERT_EQ(Run({"autorun", "status"}), kExitOk);
    EXPECT_EQ(m_out.str(), "disabled\n");
}

TEST_F(CtlTest, EveryCommandAnswersHelpAndRefusesBadUsage)
{
    const std::vector<std::string> commands = {"encipher", "decipher", "host", "settings", "machine-id",
                                               "os", "autorun", "reg", "send"};
    for (const auto& command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run({command, "--help"}), kExitOk);
        EXPECT_NE(m_out.str().find("usage: telvara-ctl " + command), std::string::npos) << m_out.str();
    }
    struct Case {
        std::vector<std::string> args;
    } bad[] = {
        {{}}, {{"frobnicate"}}, {{"encipher"}}, {{"decipher", "A", "B"}}, {{"host"}}, {{"host", "fly"}},
        {{"host", "show", "a", "b"}}, {{"autorun"}}, {{"autorun", "maybe"}}, {{"reg"}}, {{"reg", "del"}},
        {{"machine-id", "x"}}, {{"os", "x"}},
    };
    for (const auto& test : bad) {
        EXPECT_EQ(Run(test.args), kExitUsage);
        EXPECT_FALSE(m_err.str().empty());
    }
}

TEST_F(CtlTest, MachineCommandsDescribeThisComputer)
{
    ASSERT_EQ(Run({"machine-id"}), kExitOk);
    auto id = m_out.str();
    ASSERT_GE(id.size(), 2u);
    EXPECT_EQ(id.back(), '\n');
    EXPECT_NE(id.find('_'), std::string::npos);
    EXPECT_EQ(id.find(':'), std::string::npos);
    EXPECT_EQ(id.find(' '), std::string::npos);

    ASSERT_EQ(Run({"os"}), kExitOk);
    EXPECT_NE(m_out.str().find("kernel"), std::string::npos) << m_out.str();
}

TEST_F(CtlTest, SendReachesTheRunningClientOfThisInstallation)
{
    auto paths = InstancePathsFor(kClientAppName, m_environment.installFolder, m_environment.instanceDirectory);
    ASSERT_TRUE(paths);
    SingleInstance running(*paths);
    ASSERT_EQ(running.Acquire(), InstanceRole::Primary);
    std::vector<InstanceMessage> received;
    ASSERT_TRUE(running.Listen([&](const InstanceMessage& message) { received.push_back(message); }));

    // The tool blocks until the client answers, so the client's loop runs on this thread.
    auto sendWhileServing = [&](std::vector<std::string> args) {
        int code = -1;
        std::thread sender([&] { code = Run(args); });
        auto deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
        size_t before = received.size();
        while ((code == -1 || received.size() == before) && g_get_monotonic_time() < deadline) {
            g_main_context_iteration(nullptr, FALSE);
            if (code != -1 && code != kExitOk)
                break;
            g_usleep(1000);
        }
        sender.join();
        return code;
    };

    m_environment.sendTimeout = std::chrono::milliseconds(2000);
    ASSERT_EQ(sendWhileServing({"send", "copydata", "行情 ticker"}), kExitOk) << m_err.str();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].kind, InstanceMessageKind::CopyData);
    EXPECT_EQ(std::string(received[0].payload.begin(), received[0].payload.end()), "行情 ticker");

    ASSERT_EQ(sendWhileServing({"send", "handoff", "3", "token-42"}), kExitOk) << m_err.str();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].kind, InstanceMessageKind::Handoff);
    auto record = ParseHandoffRecord(received[1].payload);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, 3);
    EXPECT_EQ(record->text, "token-42");
}

TEST_F(CtlTest, SendRefusesBadHandoffsAndReportsAMissingClient)
{
    EXPECT_EQ(Run({"send", "copydata", "hello"}), kExitFailed);
    EXPECT_NE(m_err.str().find("no client"), std::string::npos) << m_err.str();
    EXPECT_EQ(Run({"send", "handoff", "three", "x"}), kExitUsage);
    EXPECT_EQ(Run({"send", "handoff", "99999999999", "x"}), kExitUsage);
    EXPECT_EQ(Run({"send", "handoff", "3", std::string(100, 'x')}), kExitUsage);
    EXPECT_EQ(Run({"send", "handoff", "3"}), kExitUsage);
    EXPECT_EQ(Run({"send", "paste", "x"}), kExitUsage);
}

TEST(CtlProgram, TheBuiltToolRunsAndReportsExitCodes)
{
    const std::string tool = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl";
    auto run = [&](const std::string& args, std::string& output) {
        FILE* pipe = popen((tool + " " + args + " 2>/dev/null").c_str(), "r");
        output.clear();
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        int status = pipe ? pclose(pipe) : -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string output;
    EXPECT_EQ(run("decipher AMJKFT", output), 0);
    EXPECT_EQ(output, "abc\n");
    EXPECT_EQ(run("nonsense", output), 2);
    EXPECT_EQ(run("host show /nonexistent-folder", output), 1);
}

} // namespace
} // namespace telvara::ctl
