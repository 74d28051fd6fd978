// telvara-ctl: every command on temporary installation folders and stores.
#include "tools/ctl/CtlCommand.h"

#include "config/CredentialCipher.h"
#include "config/ProxyFile.h"
#include "platform/files/AtomicFile.h"
#include "platform/instance/SingleInstance.h"
#include "tests/support/MainLoop.h"
#include "tests/support/TempFolder.h"
#include "version/Version.h"

#include <gtest/gtest.h>

#include <atomic>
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
        ASSERT_TRUE(m_folder.Valid());
        m_root = m_folder.Root();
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
        m_environment.proxyFile = (m_root / "config" / "telvara" / "proxy.ini").string();
    }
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

    testing::TempFolder m_folder{"telvara-ctl"};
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
                   "http://127.0.0.1:8080/login.html", "--regedit", "http://127.0.0.1:8080/regist.html", "--out", out}),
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
    EXPECT_EQ(Run({"host", "make", "--home", "http://a/?x=1", "--login", "http://b/", "--regedit", "http://c/", "--out",
                   InstallFile("host.dat")}),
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
                                    "memberUser=" +
                                        EncipherCredential("张三") +
                                        "\n"
                                        "memberPass=" +
                                        EncipherCredential("s3cret") +
                                        "\n"
                                        "autoLogin=1\n");
    ASSERT_EQ(Run({"settings", m_environment.installFolder}), kExitOk);
    auto text = m_out.str();
    for (const char* line : {"winWidth=1024\n", "winHeight=600\n", "tipsWidth=252\n", "defaultSkin=green\\\n",
                             "memberUser=张三\n", "memberPass=******(6)\n", "memberUID=\n", "winHaveCaption=0\n",
                             "autoLogin=1\n", "wantType=\n", "tipAgain=\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    }
    EXPECT_EQ(text.find("s3cret"), std::string::npos);

    ASSERT_EQ(Run({"settings", "--show-secrets"}), kExitOk);
    EXPECT_NE(m_out.str().find("memberPass=s3cret\n"), std::string::npos);

    EXPECT_EQ(Run({"settings", "--verbose"}), kExitUsage);
}

// Every key the client reads from setting.ini (and the exit choice it writes there), each with a
// value of its own, in the client's order.
TEST_F(CtlTest, SettingsPrintEveryKeyTheClientReads)
{
    struct Key {
        const char* key;
        std::string stored;
        std::string shown;
        std::string shownWithSecrets;
    };
    const Key keys[] = {
        {"winWidth", "1001", "1001", "1001"},
        {"winHeight", "702", "702", "702"},
        {"stockPageWidth", "503", "503", "503"},
        {"stockPageHeight", "404", "404", "404"},
        {"zcglqWidth", "605", "605", "605"},
        {"zcglqHeight", "306", "306", "306"},
        {"loginWidth", "707", "707", "707"},
        {"loginHeight", "208", "208", "208"},
        {"tipsWidth", "259", "259", "259"},
        {"tipsHeight", "170", "170", "170"},
        {"defaultSkin", "red\\", "red\\", "red\\"},
        {"memberUser", EncipherCredential("用户u"), "用户u", "用户u"},
        {"memberPass", EncipherCredential("pass-12345"), "******(10)", "pass-12345"},
        {"memberUID", EncipherCredential("wx_77"), "wx_77", "wx_77"},
        {"memberLoginType", "3", "3", "3"},
        {"winHaveCaption", "5", "1", "1"},
        {"winHaveRounded", "0", "0", "0"},
        {"memberLoginTime", "20240309080507", "20240309080507", "20240309080507"},
        {"autoLogin", "1", "1", "1"},
        {"wantType", "2", "2", "2"},
        {"tipAgain", "0", "0", "0"},
        // Where the password is kept: the file holds one, so the file.
        {"memberPassPlace", "keyring", "setting.ini", "setting.ini"},
    };
    std::string file = "[Setting]\n";
    for (const Key& key : keys)
        file += std::string(key.key) + "=" + key.stored + "\n";
    WriteInstallFile("setting.ini", file);
    std::string expected;
    std::string expectedWithSecrets;
    for (const Key& key : keys) {
        expected += std::string(key.key) + "=" + key.shown + "\n";
        expectedWithSecrets += std::string(key.key) + "=" + key.shownWithSecrets + "\n";
    }
    ASSERT_EQ(Run({"settings"}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), expected);
    ASSERT_EQ(Run({"settings", m_environment.installFolder, "--show-secrets"}), kExitOk) << m_err.str();
    EXPECT_EQ(m_out.str(), expectedWithSecrets);
}

// Where the remembered password is kept, never the password itself (this command reads no keyring).
TEST_F(CtlTest, SettingsSayWhereThePasswordIsKept)
{
    const struct {
        const char* name;
        std::string file;
        const char* place;
    } cases[] = {
        {"nothing remembered", "[Setting]\nmemberUser=" + EncipherCredential("demo") + "\n", "none"},
        {"in the file",
         "[Setting]\nmemberUser=" + EncipherCredential("demo") + "\nmemberPass=" + EncipherCredential("pw-1") + "\n",
         "setting.ini"},
        {"in the keyring",
         "[Setting]\nmemberUser=" + EncipherCredential("demo") + "\nmemberPass=\nmemberUID=\nmemberPassPlace=keyring\n",
         "keyring"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteInstallFile("setting.ini", c.file);
        ASSERT_EQ(Run({"settings", "--show-secrets"}), kExitOk) << m_err.str();
        EXPECT_NE(m_out.str().find(std::string("\nmemberPassPlace=") + c.place + "\n"), std::string::npos)
            << m_out.str();
    }
}

TEST_F(CtlTest, SettingsOfAnEmptyFolderAreTheDefaults)
{
    ASSERT_EQ(Run({"settings"}), kExitOk);
    auto text = m_out.str();
    EXPECT_NE(text.find("defaultSkin=blue\n"), std::string::npos);
    EXPECT_NE(text.find("memberPass=\n"), std::string::npos) << "an empty password is not masked";
    EXPECT_NE(text.find("autoLogin=0\n"), std::string::npos);
    EXPECT_NE(text.find("wantType=\n"), std::string::npos);
    EXPECT_NE(text.find("tipAgain=\n"), std::string::npos);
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
    // The output says what was written, where, and that it is for every user.
    const std::string entryFile = (m_root / "autostart" / "veltranoxis.desktop").string();
    for (const std::string& part : {entryFile, std::string("system autostart folder"),
                                    std::string("for every user of this machine"), m_environment.clientProgram})
        EXPECT_NE(m_out.str().find(part), std::string::npos) << part << " missing from\n" << m_out.str();
    EXPECT_EQ(m_err.str(), "");
    ASSERT_EQ(Run({"autorun", "status"}), kExitOk);
    EXPECT_EQ(m_out.str(), "enabled\n");
    std::string entry;
    ASSERT_TRUE(ReadWholeFile((m_root / "autostart" / "veltranoxis.desktop").string(), entry));
    EXPECT_NE(entry.find(m_environment.clientProgram), std::string::npos) << entry;

    // Without write access the entry counts as absent, as it does for the client, and cannot be
    // changed: a clear error, status 1, nothing touched.
    m_autostartWritable = false;
    ASSERT_EQ(Run({"autorun", "status"}), kExitOk);
    EXPECT_EQ(m_out.str(), "disabled\n");
    for (const char* action : {"disable", "enable"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(Run({"autorun", action}), kExitFailed);
        EXPECT_EQ(m_out.str(), "");
        for (const std::string& part : {(m_root / "autostart").string(), std::string("system autostart folder"),
                                        std::string("every user"), std::string("rights to write")})
            EXPECT_NE(m_err.str().find(part), std::string::npos) << part << " missing from\n" << m_err.str();
        EXPECT_TRUE(fs::exists(m_root / "autostart" / "veltranoxis.desktop"));
        EXPECT_EQ(std::distance(fs::directory_iterator(m_root / "autostart"), fs::directory_iterator()), 1);
    }

    m_autostartWritable = true;
    ASSERT_EQ(Run({"autorun", "disable"}), kExitOk);
    EXPECT_NE(m_out.str().find("for any user of this machine"), std::string::npos) << m_out.str();
    ASSERT_EQ(Run({"autorun", "status"}), kExitOk);
    EXPECT_EQ(m_out.str(), "disabled\n");
}

TEST_F(CtlTest, EveryCommandAnswersHelpAndRefusesBadUsage)
{
    const std::vector<std::string> commands = {"encipher", "decipher", "host", "settings", "machine-id",
                                               "os",       "autorun",  "reg",  "send",     "proxy"};
    for (const auto& command : commands) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run({command, "--help"}), kExitOk);
        EXPECT_NE(m_out.str().find("usage: telvara-ctl " + command), std::string::npos) << m_out.str();
    }
    // The autorun help says what enable writes, for whom, and what it needs.
    ASSERT_EQ(Run({"autorun", "--help"}), kExitOk);
    for (const std::string& part : {(m_root / "autostart").string(), std::string("system autostart folder"),
                                    std::string("every user"), std::string("rights to write")})
        EXPECT_NE(m_out.str().find(part), std::string::npos) << part << " missing from\n" << m_out.str();

    // A wrong command line: the command's usage line on the error stream, status 2, nothing done.
    struct Case {
        std::vector<std::string> args;
        const char* usage;
    } bad[] = {
        {{}, "usage: telvara-ctl COMMAND"},
        {{"frobnicate"}, "usage: telvara-ctl COMMAND"},
        {{"--frobnicate"}, "usage: telvara-ctl COMMAND"},
        {{"encipher"}, "usage: telvara-ctl encipher"},
        {{"decipher", "A", "B"}, "usage: telvara-ctl decipher"},
        {{"host"}, "usage: telvara-ctl host"},
        {{"host", "fly"}, "usage: telvara-ctl host"},
        {{"host", "show", "a", "b"}, "usage: telvara-ctl host"},
        {{"host", "show", "--all"}, "usage: telvara-ctl host"},
        {{"host", "toggle", "-x"}, "usage: telvara-ctl host"},
        {{"host", "make", "--home"}, "usage: telvara-ctl host"},
        {{"settings", "--verbose"}, "usage: telvara-ctl settings"},
        {{"settings", "a", "b"}, "usage: telvara-ctl settings"},
        {{"autorun"}, "usage: telvara-ctl autorun"},
        {{"autorun", "maybe"}, "usage: telvara-ctl autorun"},
        {{"autorun", "enable", "now"}, "usage: telvara-ctl autorun"},
        {{"reg"}, "usage: telvara-ctl reg"},
        {{"reg", "del"}, "usage: telvara-ctl reg"},
        {{"reg", "set", "K", "N", "--type", "dword", "-5"}, "usage: telvara-ctl reg"},
        {{"reg", "set", "K", "N", "--type", "qword", "5"}, "usage: telvara-ctl reg"},
        {{"machine-id", "x"}, "usage: telvara-ctl machine-id"},
        {{"os", "x"}, "usage: telvara-ctl os"},
        {{"send", "handoff", "three", "x"}, "usage: telvara-ctl send"},
        {{"send", "handoff", "3", std::string(100, 'x')}, "usage: telvara-ctl send"},
        {{"send", "paste", "x"}, "usage: telvara-ctl send"},
    };
    for (const auto& test : bad) {
        std::string line;
        for (const auto& arg : test.args)
            line += arg + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(test.args), kExitUsage);
        EXPECT_NE(m_err.str().find(test.usage), std::string::npos) << m_err.str();
        EXPECT_EQ(m_out.str(), "");
    }
    EXPECT_FALSE(fs::exists(m_root / "autostart" / "veltranoxis.desktop"));
    EXPECT_FALSE(fs::exists(m_root / "registry.ini"));
}

TEST_F(CtlTest, VersionAndHelpAnswerOnStandardOutput)
{
    ASSERT_EQ(Run({"--version"}), kExitOk);
    EXPECT_EQ(m_out.str(), std::string("telvara-ctl ") + kVersion + "\n");
    EXPECT_EQ(m_err.str(), "");
    for (const char* help : {"--help", "-h", "help"}) {
        ASSERT_EQ(Run({help}), kExitOk) << help;
        EXPECT_EQ(m_out.str().rfind("usage: telvara-ctl COMMAND", 0), 0u) << help;
        EXPECT_NE(m_out.str().find("--version"), std::string::npos) << help;
        EXPECT_EQ(m_err.str(), "") << help;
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
        std::atomic<int> code = -1;
        std::thread sender([&] { code = Run(args); });
        const size_t before = received.size();
        // A refusal ends the wait at once; a delivery ends it once the message has arrived.
        testing::RunUntil([&] { return code != -1 && (code != kExitOk || received.size() != before); },
                          std::chrono::seconds(5));
        sender.join();
        return code.load();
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

// A run of a program through the shell: its exit status and both output streams.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun RunShell(const std::string& commandLine, const fs::path& scratch)
{
    const fs::path out = scratch / "run.out";
    const fs::path err = scratch / "run.err";
    const int status = std::system((commandLine + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    ProgramRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream outFile(out), errFile(err);
    std::stringstream outText, errText;
    outText << outFile.rdbuf();
    errText << errFile.rdbuf();
    run.out = outText.str();
    run.err = errText.str();
    return run;
}

// The built tool as a user meets it: version, help, a wrong command line.
TEST_F(CtlTest, ProxySetShowNoneAndSystemKeepTheUsersChoice)
{
    ASSERT_EQ(
        Run({"host", "make", "--home", "http://svc.example/index.html", "--login", "http://127.0.0.1:8377/login.html",
             "--regedit", "http://svc.example/regist.html", "--out", InstallFile("host.dat")}),
        kExitOk);
    EXPECT_EQ(Run({"proxy", "show"}), kExitOk);
    EXPECT_NE(m_out.str().find("proxy: system: the desktop's proxy setting"), std::string::npos) << m_out.str();

    ASSERT_EQ(Run({"proxy", "set", "http://ann:hidden-pw@gate.example:3128", "--bypass", "corp.example,10.0.0.0/8"}),
              kExitOk)
        << m_err.str();
    EXPECT_EQ(m_out.str().find("hidden-pw"), std::string::npos);
    EXPECT_EQ(Run({"proxy", "show"}), kExitOk);
    const std::string shown = m_out.str();
    EXPECT_EQ(shown.find("hidden-pw"), std::string::npos);
    EXPECT_NE(shown.find("the client's own: http://ann:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("homeLink http://svc.example/index.html: http://ann:"), std::string::npos) << shown;
    EXPECT_NE(shown.find("loginLink http://127.0.0.1:8377/login.html: direct"), std::string::npos) << shown;
    EXPECT_EQ(Run({"doctor"}), kExitOk);
    EXPECT_NE(m_out.str().find("proxy: the client's own: http://ann:"), std::string::npos) << m_out.str();
    EXPECT_EQ(m_out.str().find("hidden-pw"), std::string::npos);

    EXPECT_EQ(Run({"proxy", "none"}), kExitOk);
    EXPECT_EQ(Run({"proxy", "show"}), kExitOk);
    EXPECT_NE(m_out.str().find("homeLink http://svc.example/index.html: direct"), std::string::npos) << m_out.str();
    EXPECT_EQ(Run({"proxy", "system"}), kExitOk);
    EXPECT_EQ(LoadProxyChoice(m_environment.proxyFile).choice.mode, ProxyChoiceMode::System);
}

TEST_F(CtlTest, ProxyRefusesMalformedInputWithStatusTwoAndStoresNothing)
{
    ASSERT_EQ(Run({"proxy", "set", "socks5://kept.example:1080"}), kExitOk);
    std::string before;
    ASSERT_TRUE(ReadWholeFile(m_environment.proxyFile, before));
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"proxy", "set", "gate.example:3128"}, "has no scheme"},
        {{"proxy", "set", "ftp://gate.example"}, "\"ftp\", which is not one of http, https and socks5"},
        {{"proxy", "set", "http://gate.example:99999"}, "is not a number from 1 to 65535"},
        {{"proxy", "set", "http://"}, "has no host"},
        {{"proxy", "set", "http://gate.example/path"}, "a path"},
        {{"proxy", "set", "http://gate.example", "--bypass", "a.example,,b.example"}, "has an empty entry"},
        {{"proxy", "set", "http://gate.example", "--bypass", "http://a.example"}, "is a URL"},
        {{"proxy", "set", "http://gate.example", "--bypass", "10.0.0.0/40"}, "is not an address range"},
        {{"proxy", "set", "http://gate.example", "--bypass"}, "--bypass needs a list"},
        {{"proxy", "set"}, "needs a URL"},
        {{"proxy", "set", "http://a.example", "http://b.example"}, "takes one URL"},
        {{"proxy", "sometimes"}, "unknown proxy action"},
        {{"proxy", "none", "extra"}, "takes no arguments"},
        {{"proxy"}, "needs an action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.size() > 2 ? c.args[2] : c.args.back());
        EXPECT_EQ(Run(c.args), kExitUsage);
        EXPECT_NE(m_err.str().find(c.message), std::string::npos) << m_err.str();
        EXPECT_EQ(m_err.str().rfind("telvara-ctl: ", 0), 0u);
        std::string after;
        ASSERT_TRUE(ReadWholeFile(m_environment.proxyFile, after));
        EXPECT_EQ(after, before);
    }
}

TEST_F(CtlTest, ADamagedProxyEntryIsShownAsSystemWithOneLine)
{
    fs::create_directories(fs::path(m_environment.proxyFile).parent_path());
    ASSERT_TRUE(
        ReplaceFileContent(m_environment.proxyFile, "[proxy]\nmode=custom\nurl=http://x.example:0\n", 0600, false));
    EXPECT_EQ(Run({"proxy", "show"}), kExitOk);
    EXPECT_NE(m_out.str().find("proxy: system"), std::string::npos);
    const std::string told = m_err.str();
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("damaged"), std::string::npos);
}

TEST(CtlProgram, VersionHelpAndWrongArgumentsFromTheCommandLine)
{
    const std::string tool = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl";
    const testing::TempFolder scratchFolder("telvara-ctl-program");
    ASSERT_TRUE(scratchFolder.Valid());
    const fs::path scratch = scratchFolder.Root();
    struct Case {
        const char* args;
        int status;
        std::string out; // the start of standard output
        std::string err; // a part of standard error
    };
    const Case cases[] = {
        {"--version", 0, std::string("telvara-ctl ") + kVersion + "\n", ""},
        {"--help", 0, "usage: telvara-ctl COMMAND", ""},
        {"autorun --help", 0, "usage: telvara-ctl autorun", ""},
        {"--verison", 2, "", "usage: telvara-ctl COMMAND"},
        {"settings --verbose", 2, "", "usage: telvara-ctl settings"},
        {"autorun start", 2, "", "usage: telvara-ctl autorun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ProgramRun run = RunShell(tool + " " + c.args, scratch);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        if (c.status == 0) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.out, "");
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        }
    }
    EXPECT_EQ(RunShell(tool + " --version", scratch).out, std::string("telvara-ctl ") + kVersion + "\n")
        << "the version is one line";
}

// The messages go through the catalogue: the English one leaves every text as written, byte for
// byte; a catalogue that translates some of them shows those translated, values in their order.
TEST(CtlProgram, MessagesComeThroughTheCatalogue)
{
    const std::string builtTool = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl";
    ASSERT_TRUE(fs::exists(std::string(TELVARA_BINARY_DIR) + "/locale/en/LC_MESSAGES/telvara.mo"));
    const testing::TempFolder scratchFolder("telvara-ctl-language");
    ASSERT_TRUE(scratchFolder.Valid());
    const fs::path scratch = scratchFolder.Root();
    const std::string home = "env -u LC_ALL -u LC_MESSAGES HOME='" + scratch.string() + "' XDG_CONFIG_HOME='" +
                             scratch.string() + "' XDG_CONFIG_DIRS='" + scratch.string() + "' ";
    const std::string asWritten = home + "LC_ALL=C LANGUAGE= ";
    const std::string english = home + "LANG=C.UTF-8 LANGUAGE=en ";
    for (const char* args : {"--help", "nonsense", "doctor x", "host show /nonexistent-folder", "settings --verbose",
                             "reg get 'Software\\X' Name", "autorun start", "proxy set ftp://a.example:1"}) {
        SCOPED_TRACE(args);
        const ProgramRun written = RunShell(asWritten + builtTool + " " + args, scratch);
        const ProgramRun inEnglish = RunShell(english + builtTool + " " + args, scratch);
        EXPECT_FALSE(written.out.empty() && written.err.empty());
        EXPECT_EQ(inEnglish.status, written.status);
        EXPECT_EQ(inEnglish.out, written.out);
        EXPECT_EQ(inEnglish.err, written.err);
    }

    // The tool takes the catalogues in "locale/" beside it.
    const fs::path messages = scratch / "bin" / "locale" / "fr" / "LC_MESSAGES";
    fs::create_directories(messages);
    fs::copy_file(builtTool, scratch / "bin" / "telvara-ctl");
    std::ofstream(scratch / "fr.po")
        << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           "msgid \"doctor takes no arguments\"\nmsgstr \"doctor ne prend aucun argument\"\n\n"
           "#, c-format\nmsgid \"no value \\\"%s\\\" under %s\"\n"
           "msgstr \"sous %2$s, aucune valeur « %1$s »\"\n";
    ASSERT_EQ(RunShell("msgfmt --check -o '" + (messages / "telvara.mo").string() + "' '" +
                           (scratch / "fr.po").string() + "'",
                       scratch)
                  .status,
              0);
    const std::string french = home + "LANG=C.UTF-8 LANGUAGE=fr '" + (scratch / "bin" / "telvara-ctl").string() + "' ";
    const ProgramRun doctor = RunShell(french + "doctor x", scratch);
    EXPECT_EQ(doctor.status, 2);
    EXPECT_EQ(doctor.err.rfind("telvara-ctl: doctor ne prend aucun argument\nusage: telvara-ctl doctor\n", 0), 0u)
        << doctor.err;
    const ProgramRun reg = RunShell(french + "reg get 'Software\\X' Name", scratch);
    EXPECT_EQ(reg.status, 1);
    EXPECT_EQ(reg.err, "telvara-ctl: sous Software\\X, aucune valeur « Name »\n");
}

// A user who may not write the system autostart folder: as root the tool runs as "nobody"
// (setpriv), otherwise the folder is made read-only. Either way the folder must stay untouched.
TEST(CtlProgram, AutorunEnableByAPlainUserFailsClearlyAndWritesNothing)
{
    const bool root = geteuid() == 0;
    if (root && std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "setpriv is not installed";
    const testing::TempFolder userFolder("telvara-ctl-user");
    ASSERT_TRUE(userFolder.Valid());
    const fs::path root_folder = userFolder.Root();
    // The tool is copied where any user may run it, whatever the build tree allows.
    const fs::path bin = root_folder / "bin";
    const fs::path xdg = root_folder / "xdg";
    fs::create_directories(bin);
    fs::create_directories(xdg);
    fs::copy_file(std::string(TELVARA_BINARY_DIR) + "/telvara-ctl", bin / "telvara-ctl");
    for (const fs::path& folder : {root_folder, bin, xdg})
        fs::permissions(folder,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        fs::perm_options::replace);
    if (!root)
        fs::permissions(xdg, fs::perms::owner_write, fs::perm_options::remove);

    const std::string asUser = root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const std::string environment = "env XDG_CONFIG_DIRS='" + xdg.string() + "' HOME='" + root_folder.string() + "' ";
    const fs::path scratch = root_folder / "scratch";
    fs::create_directories(scratch);
    fs::permissions(scratch, fs::perms::all, fs::perm_options::replace);
    for (const char* action : {"enable", "disable"}) {
        SCOPED_TRACE(action);
        const ProgramRun run =
            RunShell(environment + asUser + "'" + (bin / "telvara-ctl").string() + "' autorun " + action, scratch);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        for (const std::string& part : {(xdg / "autostart").string(), std::string("system autostart folder"),
                                        std::string("every user"), std::string("rights to write")})
            EXPECT_NE(run.err.find(part), std::string::npos) << part << " missing from\n" << run.err;
        EXPECT_TRUE(fs::is_empty(xdg)) << "something was written in " << xdg;
    }

    // Its owner may write there: the entry is made, and the output says it is for every user.
    fs::permissions(xdg, fs::perms::owner_write, fs::perm_options::add);
    const ProgramRun run = RunShell(environment + "'" + (bin / "telvara-ctl").string() + "' autorun enable", scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("for every user of this machine"), std::string::npos) << run.out;
    std::string entry;
    EXPECT_TRUE(ReadWholeFile((xdg / "autostart" / "veltranoxis.desktop").string(), entry));
    EXPECT_NE(entry.find((bin / "telvara").string()), std::string::npos) << entry;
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
