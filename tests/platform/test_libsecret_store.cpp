// The libsecret backend against a real GNOME Keyring on a private session bus, against no
// service at all, a locked keyring, one that stops answering or leaves mid-call, and a service of
// the test's own that answers garbage.
#include "platform/secrets/libsecret/LibsecretStore.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include "tests/support/MainLoop.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara {
namespace {

using namespace std::chrono_literals;
using testing::PrivateKeyring;
using testing::RunUntil;

// The attribute set most cases use: one part of one user on one home host. The clearing case
// depends on this layout when it clears by home-host alone.
const SecretAttributes kAccount{{"home-host", "www.example.com"}, {"user", "demo"}, {"part", "password"}};

// What a call answered, once it has.
template <typename Answer>
struct Answered {
    // Set only by the receiver. It stays empty until the store calls back, and that is the
    // condition Wait polls.
    std::optional<Answer> answer;
    // Counts receiver calls. Tests use it to check that a call did not answer inside itself, and
    // that each call answered exactly once.
    int times = 0;
    // The lambda captures this, so the Answered must outlive the call it is handed to. The helpers
    // below keep it on their own stack and wait before returning.
    auto Receiver()
    {
        return [this](Answer given) {
            answer = std::move(given);
            ++times;
        };
    }
    // Spins the main loop until an answer is set or 15 seconds pass. It returns false on the
    // timeout and leaves answer empty.
    bool Wait()
    {
        return RunUntil([&] { return answer.has_value(); }, 15s);
    }
};
using StatusAnswer = Answered<std::optional<SecretStoreFailure>>;
using LookupAnswer = Answered<SecretLookup>;

// Each case gets a private keyring helper whose bus becomes the session bus through the
// environment. The store is built lazily on first use and reused until reset.
class LibsecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A machine without the daemon or tool skips the case rather than failing it.
        if (!PrivateKeyring::Installed())
            GTEST_SKIP() << "gnome-keyring-daemon or secret-tool is not installed";
        ASSERT_FALSE(m_keyring.BusAddress().empty()) << "the private bus did not start";
        // Set before g_bus_get_sync below, so that connection and the store's calls both reach the
        // private bus, not the user's session.
        m_environment.Set("DBUS_SESSION_BUS_ADDRESS", m_keyring.BusAddress());
        // The test's bus goes before the process ends; its connection must not end the process.
        m_bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(m_bus, nullptr);
        g_dbus_connection_set_exit_on_close(m_bus, FALSE);
    }
    // The store goes first, then the bus reference, and the environment it was built under is
    // restored last.
    void TearDown() override
    {
        m_store.reset();
        if (m_bus != nullptr)
            g_object_unref(m_bus);
        m_environment.Restore();
    }

    // The timeout is used only when the store is created. Later arguments are ignored while
    // m_store exists, and m_store.reset() starts a fresh store.
    LibsecretStore& Store(int timeoutMs = kSecretCallTimeoutMs)
    {
        if (!m_store)
            m_store = std::make_unique<LibsecretStore>(timeoutMs);
        return *m_store;
    }
    // Returns nullopt on success and the failure otherwise. The answer is an optional of an
    // optional, so a call that never answered becomes Refused and the caller's expectation fails
    // visibly. A successful answer holding nullopt comes out as nullopt.
    std::optional<SecretStoreFailure> StoreSecret(const SecretAttributes& attributes, const std::string& secret,
                                                  SecretKind kind = SecretKind::Account)
    {
        StatusAnswer stored;
        Store().Store(kind, attributes, "Telvara test", Secret(secret), stored.Receiver());
        EXPECT_TRUE(stored.Wait());
        return stored.answer.value_or(SecretStoreFailure::Refused);
    }
    // When no answer arrived within the wait, it yields a lookup with no secret and a Refused
    // failure.
    SecretLookup LookupSecret(const SecretAttributes& attributes, SecretKind kind = SecretKind::Account)
    {
        LookupAnswer found;
        Store().Lookup(kind, attributes, found.Receiver());
        EXPECT_TRUE(found.Wait());
        return found.answer.value_or(SecretLookup{std::nullopt, SecretStoreFailure::Refused});
    }
    // Always clears under the Account kind. It turns a missing answer into Refused like the other
    // helpers.
    std::optional<SecretStoreFailure> ClearSecrets(const SecretAttributes& attributes)
    {
        StatusAnswer cleared;
        Store().Clear(SecretKind::Account, attributes, cleared.Receiver());
        EXPECT_TRUE(cleared.Wait());
        return cleared.answer.value_or(SecretStoreFailure::Refused);
    }

    // Owns the private bus and the keyring daemon the cases start, stop, lock and query through
    // command-line tools.
    PrivateKeyring m_keyring;
    // Restores DBUS_SESSION_BUS_ADDRESS in TearDown.
    testing::ScopedEnvironment m_environment;
    // A held reference to the session connection, released in TearDown. It is null when SetUp
    // skipped before getting it.
    GDBusConnection* m_bus = nullptr;
    // Empty until Store() first runs.
    std::unique_ptr<LibsecretStore> m_store;
};

TEST_F(LibsecretStoreTest, StoresLooksUpReplacesAndClearsInTheDefaultCollection)
{
    // The keyring is started explicitly; without this call the bus has no secrets service, which
    // other cases rely on.
    ASSERT_TRUE(m_keyring.StartKeyring()) << m_keyring.Log();
    EXPECT_EQ(StoreSecret(kAccount, "s3cret-Pw"), std::nullopt);
    // Asked after a successful store, so the service is known to be on the bus.
    EXPECT_TRUE(Store().IsAvailable());
    // The item is there as the user's own tools see it, under the client's schema.
    EXPECT_EQ(m_keyring.Lookup({{"home-host", "www.example.com"}, {"user", "demo"}}), "s3cret-Pw");
    EXPECT_NE(m_keyring.Search({{"user", "demo"}}).find("schema = com.telvara.Telvara.Account"), std::string::npos)
        << m_keyring.Search({{"user", "demo"}});

    // A call never answers inside itself, also when the answer is at hand.
    LookupAnswer early;
    // The invalid UTF-8 value is refused without any bus call. Even so, times is still zero right
    // after the call returns, and the answer only comes from the main loop.
    Store().Lookup(SecretKind::Account, {{"user", std::string("bad\xff")}}, early.Receiver());
    EXPECT_EQ(early.times, 0);
    EXPECT_TRUE(early.Wait());

    // The store succeeded and its value is read back.
    SecretLookup found = LookupSecret(kAccount);
    ASSERT_TRUE(found.secret.has_value());
    EXPECT_EQ(found.secret->Reveal(), "s3cret-Pw");
    // An empty failure with a secret present is the success shape of a lookup.
    EXPECT_FALSE(found.failure);

    // A second store replaces the item; text beyond ASCII goes through as it is.
    EXPECT_EQ(StoreSecret(kAccount, "新的-Pässwort"), std::nullopt);
    // The search output no longer shows the first value, so the second store replaced the item
    // rather than adding one beside it.
    const std::string items = m_keyring.Search({{"user", "demo"}});
    EXPECT_EQ(items.find("s3cret-Pw"), std::string::npos) << items;
    EXPECT_EQ(LookupSecret(kAccount).secret.value_or(Secret()).Reveal(), "新的-Pässwort");

    // Another kind is another schema: the same attributes find nothing there.
    const SecretLookup proxy = LookupSecret(kAccount, SecretKind::Proxy);
    EXPECT_FALSE(proxy.secret);
    EXPECT_FALSE(proxy.failure);

    // Clearing by the home host alone removes every part of every user there.
    EXPECT_EQ(StoreSecret({{"home-host", "www.example.com"}, {"user", "lisi"}, {"part", "external-id"}}, "wx_1"),
              std::nullopt);
    // Clears by the single home-host attribute, a subset of both items' attributes.
    EXPECT_EQ(ClearSecrets({{"home-host", "www.example.com"}}), std::nullopt);
    EXPECT_FALSE(LookupSecret(kAccount).secret);
    // Checked through the user's tools, so the removal is real in the keyring, not only in the
    // client.
    EXPECT_FALSE(m_keyring.Lookup({{"user", "lisi"}}).has_value());
    // Clearing what is not there is no failure.
    EXPECT_EQ(ClearSecrets({{"home-host", "www.example.com"}}), std::nullopt);
}

// No StartKeyring here, so the private bus has no org.freedesktop.secrets owner.
TEST_F(LibsecretStoreTest, WithoutAServiceEveryCallAnswersUnavailable)
{
    EXPECT_EQ(StoreSecret(kAccount, "pw"), SecretStoreFailure::Unavailable);
    EXPECT_EQ(LookupSecret(kAccount).failure, SecretStoreFailure::Unavailable);
    EXPECT_EQ(ClearSecrets(kAccount), SecretStoreFailure::Unavailable);
    // Checked after the calls failed, so the failing calls did not bring a service up either.
    EXPECT_FALSE(Store().IsAvailable());
    // Nothing on the bus was started to answer.
    EXPECT_FALSE(m_keyring.Tool("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                                "--method org.freedesktop.DBus.GetNameOwner org.freedesktop.secrets 2>/dev/null"));
}

// One store object lives through the whole case: it must notice the service appearing, leaving and
// reappearing by itself.
TEST_F(LibsecretStoreTest, AKeyringThatComesLaterIsUsedWithoutARestart)
{
    // The first call happens before any service exists.
    EXPECT_EQ(LookupSecret(kAccount).failure, SecretStoreFailure::Unavailable);
    ASSERT_TRUE(m_keyring.StartKeyring()) << m_keyring.Log();
    // Polls, because the store learns of the new owner asynchronously.
    ASSERT_TRUE(RunUntil([&] { return Store().IsAvailable(); }));
    EXPECT_EQ(StoreSecret(kAccount, "later"), std::nullopt);
    // It leaves and comes back: the next calls find the new one.
    m_keyring.StopKeyring();
    ASSERT_TRUE(RunUntil([&] { return !Store().IsAvailable(); }));
    EXPECT_EQ(LookupSecret(kAccount).failure, SecretStoreFailure::Unavailable);
    ASSERT_TRUE(m_keyring.StartKeyring()) << m_keyring.Log();
    ASSERT_TRUE(RunUntil([&] { return Store().IsAvailable(); }));
    // The item stored before the stop is read back from the restarted daemon through the same
    // store.
    EXPECT_EQ(LookupSecret(kAccount).secret.value_or(Secret()).Reveal(), "later");
}

TEST_F(LibsecretStoreTest, ALockedKeyringAnswersLockedAndStaysLocked)
{
    ASSERT_TRUE(m_keyring.StartKeyring()) << m_keyring.Log();
    ASSERT_EQ(StoreSecret(kAccount, "pw-locked"), std::nullopt);
    // Locks the collection after an item is stored, so lookup has something to find.
    ASSERT_TRUE(m_keyring.Lock());
    EXPECT_EQ(LookupSecret(kAccount).failure, SecretStoreFailure::Locked);
    // Storing and clearing also report Locked instead of prompting.
    EXPECT_EQ(StoreSecret(kAccount, "other"), SecretStoreFailure::Locked);
    EXPECT_EQ(ClearSecrets(kAccount), SecretStoreFailure::Locked);
    // No prompt unlocked it behind the test's back.
    const std::string locked = m_keyring
                                   .Tool("gdbus call --session --dest org.freedesktop.secrets --object-path "
                                         "/org/freedesktop/secrets/collection/login --method "
                                         "org.freedesktop.DBus.Properties.Get org.freedesktop.Secret.Collection Locked")
                                   .value_or("");
    // The gdbus reply prints the boolean as text; an empty string from a failed tool call also
    // fails this check.
    EXPECT_NE(locked.find("true"), std::string::npos) << locked;
}

// A keyring that stops answering (stopped by a signal) answers TimedOut in time; one that is
// killed in the middle of a call answers at once; neither ends the client.
TEST_F(LibsecretStoreTest, AKeyringThatStopsAnsweringOrDiesMidCallStillGetsAnAnswer)
{
    ASSERT_TRUE(m_keyring.StartKeyring()) << m_keyring.Log();
    ASSERT_EQ(StoreSecret(kAccount, "pw"), std::nullopt);
    // SIGSTOP freezes the daemon: its bus name stays owned, but no reply ever comes.
    ASSERT_EQ(kill(m_keyring.KeyringPid(), SIGSTOP), 0);
    LookupAnswer stalled;
    Store(500).Lookup(SecretKind::Account, kAccount, stalled.Receiver());
    StatusAnswer stalledStore;
    // A second call while the first is pending: the store must answer each independently.
    Store().Store(SecretKind::Account, kAccount, "x", Secret("y"), stalledStore.Receiver());
    // Both calls returned at once; their answers come from the main loop.
    EXPECT_EQ(stalled.times + stalledStore.times, 0);
    EXPECT_TRUE(stalled.Wait());
    EXPECT_TRUE(stalledStore.Wait());
    // Safe to dereference only because Wait returned true above.
    EXPECT_EQ(stalled.answer->failure, SecretStoreFailure::TimedOut);
    EXPECT_EQ(*stalledStore.answer, SecretStoreFailure::TimedOut);

    LookupAnswer dying;
    Store().Lookup(SecretKind::Account, kAccount, dying.Receiver());
    // Killed while the lookup is in flight: the daemon's connection drops, so the pending call
    // ends with an error.
    ASSERT_EQ(kill(m_keyring.KeyringPid(), SIGKILL), 0);
    EXPECT_TRUE(dying.Wait());
    // The error path must still give no secret.
    EXPECT_TRUE(dying.answer->failure.has_value());
    EXPECT_FALSE(dying.answer->secret.has_value());
    // Every call answered exactly once.
    testing::RunFor(700ms);
    EXPECT_EQ(stalled.times + stalledStore.times + dying.times, 3);
}

TEST_F(LibsecretStoreTest, AttributesThatCannotBeCarriedAreRefusedWithoutACall)
{
    // In order: invalid UTF-8, an embedded zero byte, an empty attribute name, and the name
    // libsecret reserves for the schema. The length argument 9 keeps the zero byte in the string.
    const SecretAttributes refused[] = {
        {{"user", std::string("bad\xff")}},
        {{"user", std::string("zero\0byte", 9)}},
        {{"", "empty name"}},
        {{"xdg:schema", "someone.else"}},
    };
    // No keyring is started in this case. Refused rather than Unavailable therefore shows the
    // check happens before any bus call.
    for (const SecretAttributes& attributes : refused) {
        EXPECT_EQ(LookupSecret(attributes).failure, SecretStoreFailure::Refused);
        EXPECT_EQ(StoreSecret(attributes, "pw"), SecretStoreFailure::Refused);
    }
}

// ---- a Secret Service of the test's own that answers garbage ----

enum class Garbage {
    SessionAnswer,    // OpenSession answers with the wrong type
    AliasAnswer,      // ReadAlias answers with a string instead of a path
    CollectionLocked, // the collection's Locked property is a string
    ItemAnswers,      // the collection's SearchItems and CreateItem answer with the wrong types
    LeavesMidCall,    // the service drops off the bus on its first call
    EchoesSecrets,    // errors whose messages repeat the secret the service was given
};

// The object path where the fake collection is registered, and what ReadAlias returns in the
// well-formed case.
constexpr char kCollectionPath[] = "/org/freedesktop/secrets/collection/garbage";

// GDBus checks returned values against the declared out types, so each garbage case declares the
// wrong type here and its handler returns to match. SessionAnswer, for example, declares "i", and
// the "(io)" reply then passes. SearchItems always declares "s" and CreateItem always "i", so item
// answers are garbage in every case.
std::string ServiceXml(Garbage garbage)
{
    const std::string session = garbage == Garbage::SessionAnswer ? "i" : "v";
    const std::string alias = garbage == Garbage::AliasAnswer ? "s" : "o";
    const std::string locked = garbage == Garbage::CollectionLocked ? "s" : "b";
    // Interface 0 is the Service and interface 1 the Collection; the constructor registers them by
    // these positions.
    return "<node><interface name='org.freedesktop.Secret.Service'>"
           "<method name='OpenSession'><arg direction='in' type='s'/><arg direction='in' type='v'/>"
           "<arg direction='out' type='" +
           session +
           "'/><arg direction='out' type='o'/></method>"
           "<method name='ReadAlias'><arg direction='in' type='s'/><arg direction='out' type='" +
           alias +
           "'/></method>"
           "<property name='Collections' type='ao' access='read'/>"
           "</interface><interface name='org.freedesktop.Secret.Collection'>"
           "<method name='SearchItems'><arg direction='in' type='a{ss}'/><arg direction='out' type='s'/></method>"
           "<method name='CreateItem'><arg direction='in' type='a{sv}'/><arg direction='in' type='(oayays)'/>"
           "<arg direction='in' type='b'/><arg direction='out' type='i'/></method>"
           "<property name='Locked' type='" +
           locked +
           "' access='read'/><property name='Items' type='ao' access='read'/>"
           "<property name='Label' type='s' access='read'/>"
           "<property name='Created' type='t' access='read'/><property name='Modified' type='t' access='read'/>"
           "</interface></node>";
}

class GarbageService {
public:
    GarbageService(const std::string& address, Garbage garbage) : m_garbage(garbage)
    {
        // These two flags make a plain bus client that authenticates and says Hello, so it gets a
        // unique name and can own a well-known one.
        m_connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        // Without a connection, m_ready stays false and the test's ASSERT on Ready stops the case.
        if (m_connection == nullptr)
            return;
        g_dbus_connection_set_exit_on_close(m_connection, FALSE);
        m_node = g_dbus_node_info_new_for_xml(ServiceXml(garbage).c_str(), nullptr);
        // Both objects share one vtable; the handlers tell the calls apart by method and property
        // name alone.
        static const GDBusInterfaceVTable vtable{OnCall, OnGetProperty, nullptr, {}};
        g_dbus_connection_register_object(m_connection, "/org/freedesktop/secrets", m_node->interfaces[0], &vtable,
                                          this, nullptr, nullptr);
        g_dbus_connection_register_object(m_connection, kCollectionPath, m_node->interfaces[1], &vtable, this, nullptr,
                                          nullptr);
        // Flags 0 ask for the name without replacing an owner. The gnome-keyring daemon is never
        // started in these cases, so the name is free.
        GVariant* owned = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.secrets", 0u), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        // Ready reports only that RequestName replied; the reply's ownership code is not
        // inspected.
        m_ready = owned != nullptr;
        if (owned != nullptr)
            g_variant_unref(owned);
    }
    ~GarbageService()
    {
        if (m_connection != nullptr) {
            // A synchronous close drops the name before the next case builds a new service on the
            // same bus.
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
        if (m_node != nullptr)
            g_dbus_node_info_unref(m_node);
    }
    bool Ready() const { return m_ready; }
    // Counts method calls only; property reads are not counted.
    int Calls() const { return m_calls; }

private:
    static void OnCall(GDBusConnection* connection, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<GarbageService*>(data);
        ++self->m_calls;
        // On the first method call, the service closes its connection without replying. The client
        // sees the service leave the bus with its call pending.
        if (self->m_garbage == Garbage::LeavesMidCall) {
            g_object_ref(invocation); // never answered
            g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
            return;
        }
        const std::string name = method;
        if (name == "OpenSession") {
            const gchar* algorithm = nullptr;
            // Borrows the algorithm string; the nullptr skips the variant argument.
            g_variant_get(parameters, "(&sv)", &algorithm, nullptr);
            // Any algorithm but plain is turned away, so plain is the only kind of session this
            // service opens.
            if (g_strcmp0(algorithm, "plain") != 0) {
                g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                           "plain only");
                return;
            }
            if (self->m_garbage == Garbage::SessionAnswer)
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(io)", 42, "/s/1"));
            else
                g_dbus_method_invocation_return_value(invocation,
                                                      g_variant_new("(vo)", g_variant_new_string(""), "/s/1"));
        } else if (name == "ReadAlias") {
            // Returns a string where an object path is expected; the path in the else branch is
            // the collection above.
            if (self->m_garbage == Garbage::AliasAnswer)
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", "\x01garbage"));
            else
                g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kCollectionPath));
        } else if (name == "SearchItems") {
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(s)", "not items"));
        } else if (name == "CreateItem" && self->m_garbage == Garbage::EchoesSecrets) {
            // CreateItem takes (properties, secret, replace). The secret struct is (session,
            // parameters, value, content type), so child 2 is the value bytes.
            GVariant* secret = g_variant_get_child_value(parameters, 1);
            GVariant* bytes = g_variant_get_child_value(secret, 2);
            gsize length = 0;
            const auto* data = static_cast<const char*>(g_variant_get_fixed_array(bytes, &length, 1));
            // An empty byte array may give a null pointer, so null is read as an empty string.
            const std::string echoed = "refused " + std::string(data != nullptr ? data : "", length);
            g_variant_unref(bytes);
            g_variant_unref(secret);
            // The error message carries the secret bytes back to the client.
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.Secret.Error.Echo", echoed.c_str());
        } else if (name == "CreateItem") {
            // Well-formed enough to arrive, but an int where the client expects paths.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(i)", -1));
        } else {
            // Any other method gets UnknownMethod.
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", "no");
        }
    }
    // Answers property reads for both objects, choosing by property name alone.
    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                                   GError**, gpointer data)
    {
        auto* self = static_cast<GarbageService*>(data);
        const std::string name = property;
        // Both lists are empty, so the client finds no collections or items through properties.
        if (name == "Collections" || name == "Items")
            return g_variant_new_objv(nullptr, 0);
        if (name == "Locked")
            return self->m_garbage == Garbage::CollectionLocked ? g_variant_new_string("perhaps")
                                                                : g_variant_new_boolean(FALSE);
        if (name == "Label")
            return g_variant_new_string("garbage");
        // Created, Modified and any other name get a zero uint64.
        return g_variant_new_uint64(0);
    }

    Garbage m_garbage;
    GDBusConnection* m_connection = nullptr;
    GDBusNodeInfo* m_node = nullptr;
    bool m_ready = false;
    int m_calls = 0;
};

// What a service says back never carries a secret into the debug log.
TEST_F(LibsecretStoreTest, AServiceThatEchoesTheSecretInItsErrorsLeavesItOutOfTheDebugLog)
{
    testing::TempFolder folder;
    const std::string log = folder.File("debug.log");
    // The console opens at the process's first trace line; every case has a process of its own.
    testing::ScopedEnvironment debugLog("TELVARA_DEBUG_LOG", log);
    // Only the fake service is on the bus here, because the keyring is never started.
    GarbageService service(m_keyring.BusAddress(), Garbage::EchoesSecrets);
    ASSERT_TRUE(service.Ready());
    // A service error on CreateItem comes back as Refused.
    EXPECT_EQ(StoreSecret(kAccount, "Echo-Me-9981"), SecretStoreFailure::Refused);
    debugLog.Restore();
    const std::string written = testing::ReadText(log);
    // Proves the failure was logged at all, so the secret's absence below means something.
    EXPECT_NE(written.find("keyring: storing failed: "), std::string::npos) << written;
    EXPECT_EQ(written.find("Echo-Me-9981"), std::string::npos) << written;
}

TEST_F(LibsecretStoreTest, AServiceThatAnswersGarbageGetsNoSecretAndNoCrash)
{
    const std::pair<Garbage, const char*> cases[] = {
        {Garbage::SessionAnswer, "session"},         {Garbage::AliasAnswer, "alias"},
        {Garbage::CollectionLocked, "locked"},       {Garbage::ItemAnswers, "items"},
        {Garbage::LeavesMidCall, "leaves mid-call"},
    };
    for (const auto& [garbage, name] : cases) {
        SCOPED_TRACE(name);
        // Drops the store from the previous case, so each garbage service meets a fresh client.
        m_store.reset();
        // Destroyed at the end of each iteration, which releases the name for the next case.
        GarbageService service(m_keyring.BusAddress(), garbage);
        ASSERT_TRUE(service.Ready());
        // Waits until the store sees the fake service owning the name.
        ASSERT_TRUE(RunUntil([&] { return Store().IsAvailable(); }));
        const SecretLookup found = LookupSecret(kAccount);
        EXPECT_FALSE(found.secret.has_value());
        EXPECT_TRUE(found.failure.has_value());
        // After its first call, the LeavesMidCall service has closed its connection, so no store
        // call is made to it.
        if (garbage != Garbage::LeavesMidCall) {
            EXPECT_NE(StoreSecret(kAccount, "pw"), std::nullopt);
        }
        // Guards against a case passing only because the client never reached the service.
        EXPECT_GT(service.Calls(), 0) << "the service was never asked";
    }
}

} // namespace
} // namespace telvara
