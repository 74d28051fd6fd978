// The remembered account in the keyring: where the password lives, its move out of setting.ini,
// its way back at the next start, and everything that can go wrong on the way.
#include "config/AccountKeyring.h"

#include "config/CredentialCipher.h"
#include "config/PasswordPlace.h"
#include "config/Settings.h"
#include "platform/files/IniDocument.h"
#include "tests/config/FakeSecretStore.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

using testing::FakeSecretStore;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Every keyring item in these tests carries this host as its home-host attribute, and each keyring
// is built with it. So a query that carries only home-host, like the clear recorded below, matches
// all of an account's items.
constexpr char kHome[] = "www.example.com";
// ExpectNoSecretInNotices searches every notice for this value and kExternalId. Neither may appear
// in any text the keyring reports.
const std::string kPassword = "Pw7-remembered";
const std::string kExternalId = "wx_77";

// Part("demo", "password") and Part("demo", "external-id") differ only in part, so a store or
// lookup for one never touches the other. The fake's Matches needs each wanted pair to be among
// the item's own, so a query with fewer pairs matches more items.
SecretAttributes Part(const std::string& user, const char* part)
{
    return {{"home-host", kHome}, {"user", user}, {"part", part}};
}

class AccountKeyringTest : public ::testing::Test {
protected:
    // Every path below lives in the temporary folder, so a test without one stops here and touches
    // no real files.
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }

    std::string SettingFile() const { return m_paths.SettingFile(); }
    // The "<absent>" default tells a missing key apart from a key kept with an empty value. The
    // move expects the second.
    std::string Stored(std::string_view key) const
    {
        return profile::IniDocument::Load(SettingFile()).GetString("Setting", key, "<absent>");
    }
    // A setting.ini as a sign-in of the client before the keyring wrote it.
    void WriteOldFile(const std::string& password = kPassword, const std::string& externalId = kExternalId)
    {
        // Values are enciphered as the file keeps them. winWidth and autoLogin are there so a test
        // can show that a move leaves unrelated keys alone.
        WriteFile(SettingFile(), "[Setting]\nwinWidth=900\nmemberUser=" + EncipherCredential("demo") + "\nmemberPass=" +
                                     EncipherCredential(password) + "\nmemberUID=" + EncipherCredential(externalId) +
                                     "\nmemberLoginType=qq\nautoLogin=1\n");
    }
    // A setting.ini whose password the keyring holds.
    void WriteKeyringFile(const std::string& user = "demo")
    {
        // Empty memberPass and memberUID together with the keyring mark make PasswordPlaceOf
        // answer Keyring, as the table in PasswordPlaceTest shows.
        WriteFile(SettingFile(), "[Setting]\nmemberUser=" + EncipherCredential(user) +
                                     "\nmemberPass=\nmemberUID=\nmemberLoginType=qq\nmemberPassPlace=keyring\n");
    }
    // Items go straight into the fake without any call, as a previous run would have left them.
    // With an empty externalId only the password item exists, which is why the unusable-item test
    // counts one item.
    void HoldInKeyring(const std::string& password, const std::string& externalId = "")
    {
        m_store.items.push_back({SecretKind::Account, Part("demo", "password"), "label", password});
        if (!externalId.empty())
            m_store.items.push_back({SecretKind::Account, Part("demo", "external-id"), "label", externalId});
    }
    // The hooks count arrivals and collect notices so tests can assert how often each happened.
    // Tests read m_settings after answers because the keyring fills that same object.
    std::unique_ptr<AccountKeyring> MakeKeyring()
    {
        AccountKeyring::Hooks hooks;
        hooks.accountArrived = [this] { ++m_arrived; };
        hooks.notice = [this](const std::string& line) { m_notices.push_back(line); };
        return std::make_unique<AccountKeyring>(m_store, m_settings, m_paths, kHome, hooks);
    }
    // A completed sign-in as the page protocol stores it, then told to the keyring.
    void SignIn(AccountKeyring& keyring, const std::string& user, const std::string& password)
    {
        SignInRecord record;
        record.user = user;
        record.password = password;
        record.externalId = "";
        // An empty password also leaves the login type empty. SignIn(keyring, user, "") therefore
        // records a sign-in that remembers nothing.
        record.loginType = password.empty() ? "" : "qq";
        // The file holds the sign-in before AfterSignIn is called. Tests can see it there until
        // the keyring's answers arrive.
        ASSERT_TRUE(SaveSignIn(m_settings, record, m_paths));
        keyring.AfterSignIn();
    }
    // Only kPassword and kExternalId are searched for. A test that uses other secrets gets no
    // check from this.
    void ExpectNoSecretInNotices()
    {
        for (const std::string& line : m_notices) {
            EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
            EXPECT_EQ(line.find(kExternalId), std::string::npos) << line;
        }
    }

    TempFolder m_folder;
    // This is initialised from m_folder, which is declared first. Reordering the members would
    // build the paths from an unconstructed folder.
    DataPaths m_paths = DataPaths::ForFolder(m_folder.Path());
    // The store outlives every keyring a test makes, so queued answers can still run after a
    // keyring is destroyed.
    FakeSecretStore m_store;
    AppSettings m_settings;
    int m_arrived = 0;
    std::vector<std::string> m_notices;
};

// Start is expected to queue three calls in this order: a clear by home-host, the password's
// store, then the id's store. None of them is answered until the test answers it.
TEST_F(AccountKeyringTest, AnOldFilesPasswordMovesAndLeavesTheFileOnlyAfterTheKeyringConfirmed)
{
    WriteOldFile();
    m_settings = LoadSettings(m_paths);
    auto keyring = MakeKeyring();
    keyring->Start();
    const std::string before = ReadFile(SettingFile());
    // The clear and the password's store leave the file as it was; the id's store is the last.
    for (int answered = 0; answered < 2; ++answered) {
        ASSERT_TRUE(m_store.AnswerOne());
        EXPECT_EQ(ReadFile(SettingFile()), before);
    }
    // Only this third answer, the id's store, lets the file change. Afterwards nothing is pending.
    ASSERT_TRUE(m_store.AnswerOne());
    EXPECT_EQ(m_store.Pending(), 0u);
    EXPECT_FALSE(keyring->Busy());
    EXPECT_EQ(m_store.calls, (std::vector<std::string>{"Clear home-host=www.example.com",
                                                       "Store home-host=www.example.com user=demo part=password",
                                                       "Store home-host=www.example.com user=demo part=external-id"}));
    EXPECT_EQ(m_store.Find(SecretKind::Account, Part("demo", "password")), kPassword);
    EXPECT_EQ(m_store.Find(SecretKind::Account, Part("demo", "external-id")), kExternalId);
    // The keys stay, empty; everything else is as it was.
    EXPECT_EQ(Stored("memberPass"), "");
    EXPECT_EQ(Stored("memberUID"), "");
    EXPECT_EQ(Stored("memberPassPlace"), "keyring");
    EXPECT_EQ(Stored("memberUser"), EncipherCredential("demo"));
    EXPECT_EQ(Stored("memberLoginType"), "qq");
    EXPECT_EQ(Stored("winWidth"), "900");
    // The enciphered password must be gone from the whole file, not only from memberPass.
    EXPECT_EQ(ReadFile(SettingFile()).find(EncipherCredential(kPassword)), std::string::npos);
    // This run keeps the password it has; the next one reads where it is.
    EXPECT_EQ(m_settings.memberPass, kPassword);
    // A fresh load finds the keyring mark with empty values, so the next start looks the password
    // up.
    EXPECT_EQ(PasswordPlaceOf(LoadSettings(m_paths)), PasswordPlace::Keyring);
    EXPECT_TRUE(m_notices.empty());
}

// A keyring that fails at any step leaves the file byte for byte as it was and says so once.
TEST_F(AccountKeyringTest, AFailedMoveKeepsTheFileAndSaysWhyOnce)
{
    // Each reason is text that the single notice must contain for that failure.
    const struct {
        SecretStoreFailure failure;
        const char* reason;
    } failures[] = {
        {SecretStoreFailure::Unavailable, "no Secret Service"},
        {SecretStoreFailure::Locked, "locked"},
        {SecretStoreFailure::TimedOut, "within 2 s"},
        {SecretStoreFailure::Refused, "refused"},
    };
    for (const auto& c : failures) {
        // failingCall counts the calls that succeed before the failure is set: 0 fails the clear,
        // 1 the password's store and 2 the id's store.
        for (size_t failingCall = 0; failingCall < 3; ++failingCall) {
            SCOPED_TRACE(std::string(c.reason) + ", call " + std::to_string(failingCall));
            // A fresh store drops items, recorded calls, the failure and any answers left from the
            // previous round.
            m_store = FakeSecretStore();
            m_notices.clear();
            WriteOldFile();
            const std::string before = ReadFile(SettingFile());
            m_settings = LoadSettings(m_paths);
            auto keyring = MakeKeyring();
            keyring->Start();
            for (size_t answered = 0; answered < failingCall; ++answered)
                ASSERT_TRUE(m_store.AnswerOne());
            // The failure stays set for the rest of the round. Every later answer fails, including
            // those for the sign-in below.
            m_store.failure = c.failure;
            m_store.AnswerAll();
            EXPECT_FALSE(keyring->Busy());
            EXPECT_EQ(ReadFile(SettingFile()), before);
            // The password in memory survives the failed move.
            EXPECT_EQ(m_settings.memberPass, kPassword);
            ASSERT_EQ(m_notices.size(), 1u);
            EXPECT_NE(m_notices[0].find("stays in setting.ini"), std::string::npos) << m_notices[0];
            EXPECT_NE(m_notices[0].find(c.reason), std::string::npos) << m_notices[0];
            // A later sign-in that fails too says nothing more.
            SignIn(*keyring, "demo", kPassword);
            m_store.AnswerAll();
            EXPECT_EQ(m_notices.size(), 1u);
            ExpectNoSecretInNotices();
            // The sign-in's own write remains, so the password is still enciphered in the file
            // after its keyring store failed.
            EXPECT_EQ(DecipherCredential(Stored("memberPass")), kPassword);
        }
    }
}

TEST_F(AccountKeyringTest, TheNextStartFillsTheAccountFromTheKeyring)
{
    WriteKeyringFile();
    HoldInKeyring(kPassword, kExternalId);
    m_settings = LoadSettings(m_paths);
    EXPECT_EQ(PasswordPlaceOf(m_settings), PasswordPlace::Keyring);
    const std::string before = ReadFile(SettingFile());
    auto keyring = MakeKeyring();
    keyring->Start();
    EXPECT_EQ(m_settings.memberPass, "") << "nothing is there before the keyring answered";
    m_store.AnswerAll();
    EXPECT_EQ(m_settings.memberPass, kPassword);
    EXPECT_EQ(m_settings.memberUID, kExternalId);
    // Exactly one arrival is counted once the password and the id are filled.
    EXPECT_EQ(m_arrived, 1);
    // Filling the account only reads the keyring; the file stays byte for byte as it was.
    EXPECT_EQ(ReadFile(SettingFile()), before);
    EXPECT_TRUE(m_notices.empty());
}

// Whatever the keyring gives back that is not a usable password leaves the account signed out.
TEST_F(AccountKeyringTest, AnUnusableOrMissingKeyringItemLeavesTheAccountSignedOut)
{
    // The failure cases hold a usable password, so only the failure can explain the sign-out.
    // "zero byte" passes its length so the string keeps the bytes after the zero. says is false
    // only for a missing item.
    const struct {
        const char* name;
        std::optional<std::string> password;
        std::optional<SecretStoreFailure> failure;
        bool says;
    } cases[] = {
        {"no item", std::nullopt, std::nullopt, false},
        {"empty secret", std::string(), std::nullopt, true},
        {"over-long secret", std::string(kMaxRememberedSecretBytes + 1, 'x'), std::nullopt, true},
        {"not UTF-8", std::string("\xff\xfe" + kPassword), std::nullopt, true},
        {"zero byte", std::string("ab\0cd", 5), std::nullopt, true},
        {"service gone", kPassword, SecretStoreFailure::Unavailable, true},
        {"locked", kPassword, SecretStoreFailure::Locked, true},
        {"no answer", kPassword, SecretStoreFailure::TimedOut, true},
        {"refused", kPassword, SecretStoreFailure::Refused, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_store = FakeSecretStore();
        m_notices.clear();
        m_arrived = 0;
        WriteKeyringFile();
        if (c.password)
            HoldInKeyring(*c.password);
        // The failure is set before Start, so the fake also reports itself unavailable through
        // IsAvailable, and every lookup it answers fails.
        m_store.failure = c.failure;
        const std::string before = ReadFile(SettingFile());
        m_settings = LoadSettings(m_paths);
        auto keyring = MakeKeyring();
        keyring->Start();
        m_store.AnswerAll();
        EXPECT_FALSE(keyring->Busy());
        EXPECT_EQ(m_settings.memberPass, "");
        // The user name stays; only the password is withheld.
        EXPECT_EQ(m_settings.memberUser, "demo");
        EXPECT_EQ(m_arrived, 0);
        EXPECT_EQ(m_notices.size(), c.says ? 1u : 0u);
        ExpectNoSecretInNotices();
        // Nothing is lost: the file and the keyring's items stay as they were.
        EXPECT_EQ(ReadFile(SettingFile()), before);
        // HoldInKeyring without an id puts in one item. So one item remains when a password was
        // held and none otherwise, which shows nothing was cleared.
        EXPECT_EQ(m_store.items.size(), c.password ? 1u : 0u);
    }
}

TEST_F(AccountKeyringTest, ARememberedSignInMovesItsPasswordToTheKeyring)
{
    // No setting file exists yet, so the loaded settings remember no account.
    m_settings = LoadSettings(m_paths);
    auto keyring = MakeKeyring();
    keyring->Start();
    EXPECT_EQ(m_store.Pending(), 0u) << "nothing remembered, nothing asked";
    SignIn(*keyring, "zhangsan", kPassword);
    // The file holds the sign-in until the keyring confirmed it.
    EXPECT_EQ(DecipherCredential(Stored("memberPass")), kPassword);
    m_store.AnswerAll();
    EXPECT_EQ(Stored("memberPass"), "");
    EXPECT_EQ(Stored("memberPassPlace"), "keyring");
    EXPECT_EQ(m_store.Find(SecretKind::Account, Part("zhangsan", "password")), kPassword);
    // The sign-in had an empty id, so no id item is stored.
    EXPECT_FALSE(m_store.Find(SecretKind::Account, Part("zhangsan", "external-id")));
    // Memory keeps the password after the file gave it up.
    EXPECT_EQ(m_settings.memberPass, kPassword);
}

TEST_F(AccountKeyringTest, ASignInThatRemembersNothingForgetsTheKeyringsAccount)
{
    WriteKeyringFile();
    HoldInKeyring(kPassword, kExternalId);
    m_settings = LoadSettings(m_paths);
    auto keyring = MakeKeyring();
    keyring->Start();
    m_store.AnswerAll();
    // The lookups must have filled the account first. That way the empty sign-in below replaces a
    // real one.
    ASSERT_EQ(m_settings.memberPass, kPassword);
    SignIn(*keyring, "demo", "");
    // The file stops pointing at the keyring before the keyring is asked anything.
    EXPECT_EQ(Stored("memberPassPlace"), "");
    EXPECT_EQ(PasswordPlaceOf(LoadSettings(m_paths)), PasswordPlace::None);
    m_store.AnswerAll();
    // After the answers both of demo's items are gone, so the forgotten account leaves nothing in
    // the keyring.
    EXPECT_TRUE(m_store.items.empty());
}

// A sign-in while the keyring still answers the start's lookup: the sign-in wins.
TEST_F(AccountKeyringTest, ALookupThatEndsAfterASignInDoesNotOverwriteIt)
{
    WriteKeyringFile();
    // A different password in the keyring shows whether the late lookup answer overwrote the
    // sign-in.
    HoldInKeyring("old-password");
    m_settings = LoadSettings(m_paths);
    auto keyring = MakeKeyring();
    keyring->Start();
    // The sign-in comes between Start and any answer, while the start's lookup still waits.
    SignIn(*keyring, "demo", kPassword);
    m_store.AnswerAll();
    EXPECT_EQ(m_settings.memberPass, kPassword);
    // No arrival is counted, because the lookup's answer was dropped.
    EXPECT_EQ(m_arrived, 0);
    // The store replaced the old item, since the fake removes any item with equal attributes
    // before adding the new one.
    EXPECT_EQ(m_store.Find(SecretKind::Account, Part("demo", "password")), kPassword);
    EXPECT_EQ(Stored("memberPass"), "");
}

// A move that the keyring confirms after a newer sign-in was written leaves the newer one alone,
// and the newer one follows it into the keyring.
TEST_F(AccountKeyringTest, AnOlderMoveLeavesANewerSignInInTheFile)
{
    WriteOldFile();
    m_settings = LoadSettings(m_paths);
    auto keyring = MakeKeyring();
    keyring->Start();
    ASSERT_TRUE(m_store.AnswerOne()); // the clear
    SignIn(*keyring, "lisi", "newer-Pw");
    ASSERT_TRUE(m_store.AnswerOne()); // the old password stored
    ASSERT_TRUE(m_store.AnswerOne()); // the old id stored: the file now holds lisi, so it stays
    // The move's last answer would have emptied memberPass, but the file now holds lisi, so lisi's
    // enciphered password stays.
    EXPECT_EQ(DecipherCredential(Stored("memberPass")), "newer-Pw");
    // These answers belong to the calls that lisi's sign-in queued behind the move.
    m_store.AnswerAll();
    EXPECT_EQ(Stored("memberPass"), "");
    EXPECT_EQ(DecipherCredential(Stored("memberUser")), "lisi");
    EXPECT_EQ(m_store.Find(SecretKind::Account, Part("lisi", "password")), "newer-Pw");
    EXPECT_FALSE(m_store.Find(SecretKind::Account, Part("demo", "password"))) << "the older account was cleared";
}

TEST_F(AccountKeyringTest, AnswersAfterTheKeyringWentAreIgnored)
{
    WriteKeyringFile();
    HoldInKeyring(kPassword);
    m_settings = LoadSettings(m_paths);
    auto keyring = MakeKeyring();
    keyring->Start();
    // Destroying the keyring leaves its calls queued in the store, and their answers run
    // afterwards.
    keyring.reset();
    m_store.AnswerAll();
    EXPECT_EQ(m_settings.memberPass, "");
    EXPECT_EQ(m_arrived, 0);
}

TEST(PasswordPlaceTest, TheFileCountsFirstThenTheKeyringMark)
{
    const struct {
        const char* user;
        const char* password;
        const char* externalId;
        const char* place;
        PasswordPlace expected;
    } cases[] = {
        {"", "", "", "", PasswordPlace::None},
        {"demo", "", "", "", PasswordPlace::None},
        {"demo", "p", "", "", PasswordPlace::SettingFile},
        {"demo", "", "wx", "", PasswordPlace::SettingFile},
        {"demo", "p", "", "keyring", PasswordPlace::SettingFile},
        {"demo", "", "", "keyring", PasswordPlace::Keyring},
        {"", "", "", "keyring", PasswordPlace::None},
        {"demo", "", "", "elsewhere", PasswordPlace::None},
    };
    // A password or id in the file gives SettingFile even with the keyring mark (fifth row). The
    // mark counts only with a user and both values empty (sixth row). An empty user or any other
    // mark gives None.
    for (const auto& c : cases) {
        AppSettings settings;
        settings.memberUser = c.user;
        settings.memberPass = c.password;
        settings.memberUID = c.externalId;
        settings.memberPassPlace = c.place;
        EXPECT_EQ(PasswordPlaceOf(settings), c.expected) << c.user << "|" << c.password << "|" << c.place;
    }
    EXPECT_EQ(PasswordPlaceName(PasswordPlace::Keyring), "keyring");
    EXPECT_EQ(PasswordPlaceName(PasswordPlace::SettingFile), "setting.ini");
    EXPECT_EQ(PasswordPlaceName(PasswordPlace::None), "none");
}

TEST(HomeHostTest, TheHostAsTheAddressGivesIt)
{
    // Hosts come out lower-cased, without port, user info or path, and an IPv6 host keeps its
    // brackets. An escaped slash (%2F) does not end the user info, so the host is what follows the
    // @. Text with no scheme gives an empty host.
    const std::pair<const char*, const char*> cases[] = {
        {"http://www.Example.com/index.html", "www.example.com"},
        {"https://www.example.com:8443/a?b#c", "www.example.com"},
        {"http://user:pw@host.example/", "host.example"},
        {"http://127.0.0.1:38211/main.html", "127.0.0.1"},
        {"http://[::1]:8080/", "[::1]"},
        {"http://trusted.example%2F@evil.example/", "evil.example"},
        {"http://host.example", "host.example"},
        {"no address", ""},
        {"", ""},
    };
    for (const auto& [address, host] : cases)
        EXPECT_EQ(HomeHostOf(address), host) << address;
}

} // namespace
} // namespace telvara
