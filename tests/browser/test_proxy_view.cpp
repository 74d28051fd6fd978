// A real web view behind a forwarding proxy of the test's own: the environment's proxy, the
// user's own setting applied without a restart, loopback direct, and a proxy asking a password.
#include <cstdlib>
#include <filesystem>

#include "browser/logic/ErrorText.h"
#include "browser/logic/LocalPage.h"
#include "config/ProxyFile.h"
#include "config/UserProxy.h"
#include "platform/secrets/SecretStore.h"
#include "platform/webview/NetworkProxy.h"
#include "platform/webview/ProxyTexts.h"
#include "platform/webview/webkit/ProxyPasswordDialog.h"
#include "tests/browser/ViewFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/ForwardProxy.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara::testing {
namespace {

namespace fs = std::filesystem;
using testing::TestProxy;
using namespace std::chrono_literals;

// The fixture: the user's configuration folder in a temporary folder, and the client's proxy
// source reading it as the client does.
class ProxyViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (IsSkipped())
            return;
        m_environment.Set("XDG_CONFIG_HOME", m_folder.Root().string());
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "ALL_PROXY", "NO_PROXY"})
            m_environment.Unset(name);
        server.Add("/home.html", "<html><head><title>Index</title></head><body>home</body></html>");
        server.Add("/start.html", "<html><head><title>Start</title></head><body>start</body></html>");
        SetNetworkProxySource(CurrentUserProxyPlan);
    }
    void TearDown() override
    {
        SetNetworkProxySource({});
        ViewTest::TearDown();
    }
    // An address the page server answers only through the proxy.
    std::string ServiceUrl(const std::string& path) const
    {
        return "http://svc.example:" + std::to_string(server.Port()) + path;
    }
    void Choose(const ProxyChoice& choice) { ASSERT_TRUE(SaveProxyChoice(UserProxyFile(), choice)); }
    static ProxyChoice Own(const std::string& url)
    {
        return ProxyChoice{ProxyChoiceMode::Custom, std::get<ProxyUrl>(ParseProxyUrl(url)), {}};
    }
    // The main host starts on the service's home page with the user's own choice of that proxy.
    void OpenHomeThrough(const TestProxy& proxy)
    {
        Choose(Own("http://127.0.0.1:" + std::to_string(proxy.Port())));
        main->SetPageUrl(ServiceUrl("/home.html"));
        ASSERT_TRUE(main->Create(HostUi::Installed));
    }
    // A busy machine starts the engine's processes slowly: every wait here is generous.
    bool Arrives(PageHost& host, const std::string& url)
    {
        return RunUntil(
            [&] {
                return host.Sink().HasDocument() && host.Browser().LocationUrl() == url && !host.Browser().IsBusy();
            },
            kPageWait);
    }
    bool OpenPage(PageHost& host, const std::string& url)
    {
        host.SetPageUrl(url);
        return host.Create(HostUi::Installed) && Arrives(host, url);
    }
    bool Loads(PageHost& host, const std::string& url)
    {
        host.Browser().Navigate(url);
        return Arrives(host, url);
    }
    bool ShowsErrorPage(PageHost& host)
    {
        return RunUntil(
            [&] {
                return host.Browser().LocationUrl().find("/Z2Urav/html/404Error.html?C=") != std::string::npos &&
                       !host.Browser().IsBusy();
            },
            kPageWait);
    }
    static constexpr std::chrono::milliseconds kPageWait = std::chrono::seconds(60);

    testing::TempFolder m_folder{"telvara-proxy-view"};
    testing::ScopedEnvironment m_environment;
};

GtkWidget* FindNamed(GtkWidget* widget, const char* name)
{
    if (g_strcmp0(gtk_widget_get_name(widget), name) == 0)
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next)
        found = FindNamed(GTK_WIDGET(child->data), name);
    g_list_free(children);
    return found;
}

bool HoldsLabel(GtkWidget* widget, const std::string& text)
{
    if (GTK_IS_LABEL(widget) && gtk_label_get_text(GTK_LABEL(widget)) == text)
        return true;
    if (!GTK_IS_CONTAINER(widget))
        return false;
    bool found = false;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child != nullptr && !found; child = child->next)
        found = HoldsLabel(GTK_WIDGET(child->data), text);
    g_list_free(children);
    return found;
}

std::vector<GtkWidget*> ProxyDialogs()
{
    std::vector<GtkWidget*> dialogs;
    GList* windows = gtk_window_list_toplevels();
    for (GList* window = windows; window != nullptr; window = window->next) {
        GtkWidget* widget = GTK_WIDGET(window->data);
        if (g_strcmp0(gtk_widget_get_name(widget), kProxyDialogName) == 0 && gtk_widget_get_visible(widget))
            dialogs.push_back(widget);
    }
    g_list_free(windows);
    return dialogs;
}

GtkWidget* WaitForProxyDialog()
{
    GtkWidget* dialog = nullptr;
    RunUntil(
        [&] {
            auto dialogs = ProxyDialogs();
            dialog = dialogs.empty() ? nullptr : dialogs.front();
            return dialog != nullptr;
        },
        std::chrono::seconds(60));
    return dialog;
}

// Types into the prompt and presses one of its buttons, as a user does.
void Answer(GtkWidget* dialog, const char* user, const char* password, GtkResponseType button)
{
    gtk_entry_set_text(GTK_ENTRY(FindNamed(dialog, kProxyUserName)), user);
    gtk_entry_set_text(GTK_ENTRY(FindNamed(dialog, kProxyPasswordName)), password);
    gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), button)));
}

TEST_F(ProxyViewTest, TheEnvironmentsProxyServesTheServiceWhileLoopbackGoesDirect)
{
    TestProxy proxy(m_folder.Root(), server.Port());
    m_environment.Set("http_proxy", "http://127.0.0.1:" + std::to_string(proxy.Port()));
    ASSERT_TRUE(OpenPage(*main, ServiceUrl("/home.html")));
    EXPECT_EQ(Eval(*main, "document.body.textContent"), "home");
    EXPECT_TRUE(proxy.Logged("GET " + ServiceUrl("/home.html") + " forwarded")) << proxy.Log();

    // The start-up page on 127.0.0.1 and a page on localhost never reach the proxy.
    auto startup = NewHost();
    ASSERT_TRUE(OpenPage(*startup, server.Url("/start.html")));
    ASSERT_TRUE(Loads(*startup, "http://localhost:" + std::to_string(server.Port()) + "/start.html"));
    EXPECT_FALSE(proxy.Logged("127.0.0.1")) << proxy.Log();
    EXPECT_FALSE(proxy.Logged("localhost")) << proxy.Log();
    hosts.push_back(std::move(startup));
}

TEST_F(ProxyViewTest, TheUsersOwnProxyAppliesAtTheNextNavigationAndNoneGoesDirect)
{
    TestProxy proxy(m_folder.Root(), server.Port());
    ASSERT_TRUE(OpenPage(*main, server.Url("/start.html")));
    // Without a proxy the service's name does not resolve.
    main->Browser().Navigate(ServiceUrl("/home.html"));
    ASSERT_TRUE(ShowsErrorPage(*main));

    Choose(Own("http://127.0.0.1:" + std::to_string(proxy.Port())));
    ASSERT_TRUE(Loads(*main, ServiceUrl("/home.html"))) << main->Browser().LocationUrl() << "\n" << proxy.Log();
    EXPECT_TRUE(proxy.Logged("GET " + ServiceUrl("/home.html") + " forwarded"));

    Choose(ProxyChoice{ProxyChoiceMode::NoProxy, std::nullopt, {}});
    const std::string before = proxy.Log();
    main->Browser().Navigate(ServiceUrl("/home.html?again"));
    ASSERT_TRUE(ShowsErrorPage(*main));
    EXPECT_EQ(proxy.Log(), before);

    // Back to the system's choice with the environment naming the proxy.
    m_environment.Set("http_proxy", "127.0.0.1:" + std::to_string(proxy.Port()));
    Choose(ProxyChoice{});
    ASSERT_TRUE(Loads(*main, ServiceUrl("/home.html?third")));
}

TEST_F(ProxyViewTest, CredentialsInTheProxyUrlPassAProxyThatAsksWithoutAPrompt)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--auth", "ann:s3cret"});
    Choose(Own("http://ann:s3cret@127.0.0.1:" + std::to_string(proxy.Port())));
    ASSERT_TRUE(OpenPage(*main, ServiceUrl("/home.html")));
    EXPECT_TRUE(proxy.Logged(" 407")) << proxy.Log();
    EXPECT_TRUE(proxy.Logged("GET " + ServiceUrl("/home.html") + " forwarded")) << proxy.Log();
    EXPECT_TRUE(ProxyDialogs().empty());
}

TEST_F(ProxyViewTest, ASocksProxyWithItsCredentialsInTheUrlServesThePages)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--mode", "socks5", "--auth", "ann:s3cret"});
    Choose(Own("socks5://ann:s3cret@127.0.0.1:" + std::to_string(proxy.Port())));
    ASSERT_TRUE(OpenPage(*main, ServiceUrl("/home.html")));
    EXPECT_EQ(Eval(*main, "document.body.textContent"), "home");
    EXPECT_TRUE(proxy.Logged("SOCKS CONNECT svc.example:" + std::to_string(server.Port()))) << proxy.Log();
    EXPECT_FALSE(proxy.Logged("refused")) << proxy.Log();
    EXPECT_TRUE(ProxyDialogs().empty());
}

TEST_F(ProxyViewTest, OnePromptServesEveryHostAndTheRightPasswordLoadsThePages)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--auth", "ann:s3cret", "--realm", "Office Gate"});
    Choose(Own("http://127.0.0.1:" + std::to_string(proxy.Port())));
    auto second = NewHost();
    main->SetPageUrl(ServiceUrl("/home.html"));
    second->SetPageUrl(ServiceUrl("/start.html"));
    ASSERT_TRUE(main->Create(HostUi::Installed));
    ASSERT_TRUE(second->Create(HostUi::Installed));
    GtkWidget* dialog = WaitForProxyDialog();
    ASSERT_NE(dialog, nullptr);
    // Both hosts wait on one prompt, which names the proxy and its realm.
    RunFor(500ms);
    EXPECT_EQ(ProxyDialogs().size(), 1u);
    EXPECT_TRUE(HoldsLabel(dialog, "服务器提示：Office Gate"));
    EXPECT_FALSE(HoldsLabel(dialog, proxy_texts::kRefused));
    Answer(dialog, "ann", "s3cret", GTK_RESPONSE_OK);
    EXPECT_TRUE(Arrives(*main, ServiceUrl("/home.html")));
    EXPECT_TRUE(Arrives(*second, ServiceUrl("/start.html")));
    EXPECT_TRUE(ProxyDialogs().empty());
    // The password typed is used for the rest of the session without asking again.
    ASSERT_TRUE(Loads(*main, ServiceUrl("/home.html?later")));
    EXPECT_TRUE(ProxyDialogs().empty());
    hosts.push_back(std::move(second));
}

TEST_F(ProxyViewTest, ThePromptsFieldsAreNamedForAssistiveTechnologies)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--auth", "ann:s3cret"});
    ASSERT_NO_FATAL_FAILURE(OpenHomeThrough(proxy));
    GtkWidget* dialog = WaitForProxyDialog();
    ASSERT_NE(dialog, nullptr);
    struct Expected {
        const char* widget;
        const char* name;
        AtkRole role;
    };
    const Expected controls[] = {
        {kProxyUserName, "用户名(U)：", ATK_ROLE_TEXT},
        {kProxyPasswordName, "密码(P)：", ATK_ROLE_PASSWORD_TEXT},
        {kProxyRememberName, "记住密码(R)", ATK_ROLE_CHECK_BOX},
    };
    for (const auto& control : controls) {
        SCOPED_TRACE(control.widget);
        GtkWidget* widget = FindNamed(dialog, control.widget);
        ASSERT_NE(widget, nullptr);
        AtkObject* accessible = gtk_widget_get_accessible(widget);
        EXPECT_STREQ(atk_object_get_name(accessible), control.name);
        EXPECT_EQ(atk_object_get_role(accessible), control.role);
    }
    for (GtkResponseType response : {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL}) {
        AtkObject* button = gtk_widget_get_accessible(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response));
        EXPECT_EQ(atk_object_get_role(button), ATK_ROLE_PUSH_BUTTON);
        EXPECT_GT(atk_action_get_n_actions(ATK_ACTION(button)), 0);
        EXPECT_NE(std::string(atk_object_get_name(button)), "");
    }
    Answer(dialog, "", "", GTK_RESPONSE_CANCEL);
}

// A keyring of the test's own: what is stored, and what a lookup finds.
class FakeKeyring final : public SecretStore {
public:
    FakeKeyring() : m_previous(SetSecretStore(this)) {}
    ~FakeKeyring() override { SetSecretStore(m_previous); }
    bool IsAvailable() const override { return true; }
    void Store(SecretKind kind, const SecretAttributes& attributes, const std::string&, const Secret& secret,
               std::function<void(std::optional<SecretStoreFailure>)> done) override
    {
        stored.push_back({kind, attributes, secret.Reveal()});
        done(std::nullopt);
    }
    void Lookup(SecretKind kind, const SecretAttributes& attributes, std::function<void(SecretLookup)> done) override
    {
        for (const auto& entry : stored) {
            if (entry.kind == kind && entry.attributes == attributes) {
                done(SecretLookup{Secret(entry.password), std::nullopt});
                return;
            }
        }
        done(SecretLookup{std::nullopt, std::nullopt});
    }
    void Clear(SecretKind, const SecretAttributes&,
               std::function<void(std::optional<SecretStoreFailure>)> done) override
    {
        done(std::nullopt);
    }
    struct Entry {
        SecretKind kind;
        SecretAttributes attributes;
        std::string password;
    };
    std::vector<Entry> stored;

private:
    SecretStore* m_previous;
};

TEST_F(ProxyViewTest, ARememberedPasswordGoesToTheKeyringAndIsFoundThereNextTime)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--auth", "ann:s3cret"});
    const std::string port = std::to_string(proxy.Port());
    Choose(Own("http://127.0.0.1:" + port));
    FakeKeyring keyring;
    std::optional<std::string> rememberedUser;
    SetProxyPromptHooks(
        ProxyPromptHooks{{},
                         [&](const std::string&, int) { return rememberedUser; },
                         [&](const std::string&, int, const std::string& user) { rememberedUser = user; }});
    main->SetPageUrl(ServiceUrl("/home.html"));
    ASSERT_TRUE(main->Create(HostUi::Installed));
    GtkWidget* dialog = WaitForProxyDialog();
    ASSERT_NE(dialog, nullptr);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(FindNamed(dialog, kProxyRememberName)), TRUE);
    Answer(dialog, "ann", "s3cret", GTK_RESPONSE_OK);
    ASSERT_TRUE(Arrives(*main, ServiceUrl("/home.html")));
    ASSERT_EQ(keyring.stored.size(), 1u);
    EXPECT_EQ(keyring.stored[0].kind, SecretKind::Proxy);
    EXPECT_EQ(keyring.stored[0].attributes, (SecretAttributes{{"host", "127.0.0.1"}, {"port", port}, {"user", "ann"}}));
    EXPECT_EQ(keyring.stored[0].password, "s3cret");
    EXPECT_EQ(rememberedUser, "ann");
    // Never in the user's files.
    EXPECT_EQ(testing::ReadText(UserProxyFile()).find("s3cret"), std::string::npos);
    SetProxyPromptHooks({});
}

TEST_F(ProxyViewTest, APasswordTheKeyringHoldsIsUsedWithoutAPrompt)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--auth", "ann:s3cret"});
    const std::string port = std::to_string(proxy.Port());
    Choose(Own("http://127.0.0.1:" + port));
    FakeKeyring keyring;
    keyring.stored.push_back(
        {SecretKind::Proxy, SecretAttributes{{"host", "127.0.0.1"}, {"port", port}, {"user", "ann"}}, "s3cret"});
    SetProxyPromptHooks(
        ProxyPromptHooks{{}, [](const std::string&, int) { return std::optional<std::string>("ann"); }, {}});
    ASSERT_TRUE(OpenPage(*main, ServiceUrl("/home.html")));
    EXPECT_TRUE(ProxyDialogs().empty());
    EXPECT_TRUE(proxy.Logged("GET " + ServiceUrl("/home.html") + " forwarded"));
    SetProxyPromptHooks({});
}

TEST_F(ProxyViewTest, ARefusedPasswordAsksAgainNamingTheRefusal)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--auth", "ann:s3cret"});
    ASSERT_NO_FATAL_FAILURE(OpenHomeThrough(proxy));
    GtkWidget* dialog = WaitForProxyDialog();
    ASSERT_NE(dialog, nullptr);
    Answer(dialog, "ann", "wrong", GTK_RESPONSE_OK);
    ASSERT_TRUE(RunUntil(
        [] {
            auto dialogs = ProxyDialogs();
            return !dialogs.empty() && HoldsLabel(dialogs.front(), proxy_texts::kRefused);
        },
        kPageWait));
    dialog = ProxyDialogs().front();
    // The user name typed before is offered again.
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(FindNamed(dialog, kProxyUserName))), "ann");
    Answer(dialog, "ann", "s3cret", GTK_RESPONSE_OK);
    EXPECT_TRUE(Arrives(*main, ServiceUrl("/home.html")));
}

TEST_F(ProxyViewTest, CancelEndsOnTheErrorPageWithItsMessage)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--auth", "ann:s3cret"});
    ASSERT_NO_FATAL_FAILURE(OpenHomeThrough(proxy));
    GtkWidget* dialog = WaitForProxyDialog();
    ASSERT_NE(dialog, nullptr);
    Answer(dialog, "", "", GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(ShowsErrorPage(*main)) << main->Browser().LocationUrl();
    EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), ErrorTextForUrl("http_407.htm"));
    EXPECT_TRUE(ProxyDialogs().empty());
}

TEST_F(ProxyViewTest, AProxyAnsweringGarbageEndsOnTheErrorPage)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--mode", "garbage"});
    ASSERT_NO_FATAL_FAILURE(OpenHomeThrough(proxy));
    EXPECT_TRUE(ShowsErrorPage(*main)) << main->Browser().LocationUrl();
}

TEST_F(ProxyViewTest, AProxyThatNeverAnswersLeavesTheMainLoopRunningAndEndsOnTheErrorPage)
{
    TestProxy proxy(m_folder.Root(), server.Port(), {"--mode", "silent"});
    ASSERT_NO_FATAL_FAILURE(OpenHomeThrough(proxy));
    ASSERT_TRUE(RunUntil([&] { return proxy.Logged("SILENT"); }, kPageWait));
    // Timers keep firing while the load hangs, and a page host elsewhere still loads.
    int ticks = 0;
    guint timer = g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            ++*static_cast<int*>(data);
            return G_SOURCE_CONTINUE;
        },
        &ticks);
    auto other = NewHost();
    EXPECT_TRUE(OpenPage(*other, server.Url("/start.html")));
    RunFor(1s);
    g_source_remove(timer);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(main->Browser().IsBusy());
    hosts.push_back(std::move(other));
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers the engine's JavaScript library, built without them, ends its last
    // virtual machine through a shared-pointer release of this program's instrumented copy some
    // ten seconds into a quiet page, which the vptr check takes for a wrong object: the wait for
    // the answer limit is left to the ordinary build.
    GTEST_SKIP() << "the answer limit is checked in the build without sanitizers";
#endif
    // The load that never gets its answer ends on the error page.
    ASSERT_TRUE(ShowsErrorPage(*main)) << main->Browser().LocationUrl();
    EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), ErrorTextForUrl("navcancl.htm"));
}

} // namespace
} // namespace telvara::testing
