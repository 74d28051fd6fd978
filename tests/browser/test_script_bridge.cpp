// Script calls and field reads against real pages, including waits that meet re-entrancy.
#include "browser/ScriptBridge.h"
#include "mainwnd/AppWndPageBridge.h"
#include "mainwnd/logic/ProductFacts.h"
#include "browser/logic/EventTraceLines.h"
#include "tests/browser/ViewFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace telvara::testing {
namespace {

// The page each test starts from. Take records its three arguments in got and counts calls, Throws
// throws, Busy spins for 400 ms, and NotAFunction is a number. Five elements share the name f: a
// select, a textarea, a hidden input nested in a div, then a text input. The secret input's type
// is written in mixed case, and the typed pair puts a password input before a text input. The
// divIframe frame loads the inner page.
constexpr const char* kScriptPage =
    "<html><head><title>Index</title><meta charset='utf-8'><script>"
    "var got = null; var calls = 0;"
    "function Take(a, b, c) { got = [a, b, c]; calls++; }"
    "function Throws() { throw new Error('no'); }"
    "function Busy() { var end = Date.now() + 400; while (Date.now() < end) {} }"
    "var NotAFunction = 5;"
    "</script></head><body>"
    "<select name='f'><option value='from-select' selected>s</option></select>"
    "<textarea name='f'>from-textarea</textarea>"
    "<select name='onlySelect'><option value='s' selected>s</option></select>"
    "<textarea name='onlyTextarea'>t</textarea>"
    "<div><input type='hidden' name='f' value='first'></div>"
    "<input type='text' name='f' value='second'>"
    "<input type='checkbox' name='box' value='on-value'>"
    "<input type='text' name='empty' value=''>"
    "<input type='PassWord' name='secret' value='pw-1'>"
    "<input type='password' name='typed' value='a'><input type='text' name='typed' value='b'>"
    "<iframe name='divIframe' src='/inner.html'></iframe>"
    "</body></html>";

// The inner page has VerifyEncrypt, which stores its argument in innerGot, and the field
// hidThirdUID. It has no Take and no f, so a call or read that reaches it can be told apart from
// one that reached the main page.
constexpr const char* kInnerPage =
    "<html><head><script>var innerGot = null; function VerifyEncrypt(p) { innerGot = p; }</script></head>"
    "<body><input type='hidden' name='hidThirdUID' value='uid-42'></body></html>";

class ScriptBridgeTest : public ViewTest {
protected:
    // SetUp waits until the frame's script has defined VerifyEncrypt, because the frame loads
    // after the outer page and several tests reach into it straight away.
    void SetUp() override
    {
        ViewTest::SetUp();
        // When the base fixture has marked the test skipped, no pages are served or opened.
        if (IsSkipped())
            return;
        server.Add("/home.html", kScriptPage);
        server.Add("/inner.html", kInnerPage);
        ASSERT_TRUE(Open(*main, server.Url("/home.html")));
        // The !! turns the function into a boolean, and String makes it the text "true" or "false"
        // for Eval to compare.
        ASSERT_TRUE(
            RunUntil([&] { return Eval(*main, "String(!!window.frames['divIframe'].VerifyEncrypt)") == "true"; }));
    }
};

TEST_F(ScriptBridgeTest, CallScriptDeliversTextArgumentsInOrder)
{
    // The arguments hold both quote kinds, backslash sequences that must arrive literally and not
    // as escapes, non-ASCII text, CR, LF, tab and raw UTF-8 bytes. Each must come back byte for
    // byte through got[i].
    const std::vector<std::string> arguments{"say \"hi\" and 'bye'", "C:\\path\\n\\x00 \\u2028",
                                             "行一\n行二\r\n\t末 \xE2\x80\xA8"};
    ASSERT_TRUE(CallScript(main->Sink(), "Take", arguments));
    for (size_t i = 0; i < arguments.size(); ++i)
        EXPECT_EQ(Eval(*main, "got[" + std::to_string(i) + "]"), arguments[i]) << i;
    // A length of 3 shows that no argument was split or merged.
    EXPECT_EQ(Eval(*main, "String(got.length)"), "3");
}

// A posted call returns before the page has run it, still reaches the page with its arguments,
// and runs before a call made after it.
TEST_F(ScriptBridgeTest, PostedCallsReachThePageBeforeLaterCalls)
{
    // Note records each argument in window.order. The trailing 1 gives Eval a result to check.
    ASSERT_TRUE(Eval(*main, "window.order = []; window.Note = function (a) { order.push(a); }; 1") == "1");
    ASSERT_TRUE(PostScript(main->Sink(), "Note", {"first \"posted\""}));
    ASSERT_TRUE(PostScript(main->Sink(), "Take", {"a", "b"}));
    ASSERT_TRUE(CallScript(main->Sink(), "Note", {"second"}));
    // Both posts were made before the synchronous call. The order shows that the posted Note ran
    // first, and the escaped quotes show that its argument arrived intact.
    EXPECT_EQ(Eval(*main, "JSON.stringify(order)"), "[\"first \\\"posted\\\"\",\"second\"]");
    // The second post, to Take, reached the page too: "a" and "b" joined give "ab".
    EXPECT_EQ(Eval(*main, "got[0] + got[1]"), "ab");
    // Without a document nothing is sent.
    main->Sink().ReleaseDocument();
    EXPECT_FALSE(PostScript(main->Sink(), "Note", {"lost"}));
}

TEST_F(ScriptBridgeTest, ArgumentsAreDataAndRunNothing)
{
    // This text closes a double-quoted literal and appends a statement. The other two arguments do
    // the same for single quotes and for a script tag. Any of them would change the title if
    // spliced into script source.
    const std::string injection = "\");document.title='x';//";
    ASSERT_TRUE(CallScript(main->Sink(), "Take",
                           {injection, "');document.title='y';//", "</script><script>document.title='z'</script>"}));
    EXPECT_EQ(Eval(*main, "got[0]"), injection);
    EXPECT_EQ(Eval(*main, "document.title"), "Index");
    // A function name is looked up, never evaluated.
    EXPECT_FALSE(CallScript(main->Sink(), "Take);document.title=('x", {}));
    EXPECT_FALSE(CallScript(main->Sink(), "alert('x')", {}));
    EXPECT_EQ(Eval(*main, "document.title"), "Index");
    // The count of 1 is the single Take call above. The two bad names never reached Take.
    EXPECT_EQ(Eval(*main, "String(calls)"), "1");
}

TEST_F(ScriptBridgeTest, CallScriptFailsQuietly)
{
    // These cover an undefined name, a function that throws, a value that is not a function, and
    // an empty name. Each must return false rather than let an error escape.
    const std::string failing[] = {"Missing", "Throws", "NotAFunction", ""};
    for (const std::string& function : failing)
        EXPECT_FALSE(CallScript(main->Sink(), function, {"a"})) << function;
    // A sink built only from the context has no document. A call through it returns false, and a
    // read returns an empty value.
    BrowserEventSink withoutDocument(context);
    EXPECT_FALSE(CallScript(withoutDocument, "Take", {"a"}));
    EXPECT_EQ(ReadFormField(withoutDocument, "f").value, "");
    main->Sink().ReleaseDocument();
    EXPECT_FALSE(CallScript(main->Sink(), "Take", {"a"}));
    EXPECT_EQ(ReadFormField(main->Sink(), "f").value, "");
}

TEST_F(ScriptBridgeTest, ReadFormFieldTakesTheFirstInputInDocumentOrder)
{
    // f answers "first" because the select and the textarea before it are passed over, as
    // onlySelect and onlyTextarea confirm. An unchecked checkbox still gives its value. F answers
    // nothing, so names match case for case.
    const std::pair<std::string, std::string> cases[] = {
        {"f", "first"}, {"onlySelect", ""}, {"onlyTextarea", ""}, {"box", "on-value"},
        {"empty", ""},  {"F", ""},          {"missing", ""},      {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(ReadFormField(main->Sink(), name).value, expected) << name;
    // The current value counts, not the attribute; removing the first input uncovers the next.
    Eval(*main, "document.getElementsByName('f')[2].value = '第一 \\\"typed\\\"'");
    EXPECT_EQ(ReadFormField(main->Sink(), "f").value, "第一 \"typed\"");
    // With the hidden input removed, the text input holding "second" becomes the first input.
    Eval(*main, "document.getElementsByName('f')[2].remove()");
    EXPECT_EQ(ReadFormField(main->Sink(), "f").value, "second");
}

TEST_F(ScriptBridgeTest, ReadFormFieldSaysWhetherAPasswordInputHoldsTheValue)
{
    struct Case {
        const char* name;
        FormField expected;
    };
    // secret counts as a password despite its mixed-case type. For typed, the first input is the
    // password one, so its value is "a" with the flag set. Non-password inputs and missing names
    // clear the flag.
    for (const Case& c : {Case{"secret", {"pw-1", true}}, Case{"typed", {"a", true}}, Case{"f", {"first", false}},
                          Case{"box", {"on-value", false}}, Case{"missing", {"", false}}}) {
        EXPECT_EQ(ReadFormField(main->Sink(), c.name), c.expected) << c.name;
    }
    // The input's kind at the moment of reading counts, as a page may change it.
    Eval(*main, "document.getElementsByName('secret')[0].type = 'text'");
    EXPECT_EQ(ReadFormField(main->Sink(), "secret"), (FormField{"pw-1", false}));
}

TEST_F(ScriptBridgeTest, InnerFrameFieldsAndScriptsAreReachable)
{
    std::optional<DocumentRef> inner = MainPageFrameDocument(context, kInnerFrameName);
    ASSERT_TRUE(inner.has_value());
    // This ties kInnerFrameName to the iframe name used in kScriptPage.
    EXPECT_EQ(inner->frameName, "divIframe");
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::InnerFrame, "hidThirdUID").value, "uid-42");
    // A main-page read does not see fields inside the frame, though it still sees the main page's
    // own f.
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::MainPage, "hidThirdUID").value, "");
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::MainPage, "f").value, "first");
    // Passing the frame's document sends the call into the frame instead of the main page.
    ASSERT_TRUE(CallScript(main->Sink(), "VerifyEncrypt", {"packed=="}, &*inner));
    EXPECT_EQ(Eval(*main, "window.frames['divIframe'].innerGot"), "packed==");
    // The frame has no such function; the main page's is not used instead.
    EXPECT_FALSE(CallScript(main->Sink(), "Take", {"a"}, &*inner));
}

// One read of several fields answers what reading each alone answers, in the order asked, on the
// main page and in its inner frame.
TEST_F(ScriptBridgeTest, ReadingSeveralFieldsAtOnceAnswersAsReadingEachAlone)
{
    // The list repeats f, includes an empty name, and mixes names found only on the main page with
    // one found only in the frame. Each position must match a single read, including the duplicate
    // and the empty name.
    const std::vector<std::string> names = {"f", "secret", "missing",     "onlySelect", "box",
                                            "f", "",       "hidThirdUID", "typed"};
    for (PageId page : {PageId::MainPage, PageId::InnerFrame}) {
        SCOPED_TRACE(page == PageId::MainPage ? "main page" : "inner frame");
        const std::vector<FormField> together = AppWndPageBridge(context, windows).ReadPageFields(page, names);
        // The size is asserted first so that together[i] stays in range below.
        ASSERT_EQ(together.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(together[i], AppWndPageBridge(context, windows).ReadPageField(page, names[i])) << names[i];
    }
    // The answers follow the order asked, not document order, where f comes before secret.
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageFields(PageId::MainPage, {"secret", "f"}),
              (std::vector<FormField>{{"pw-1", true}, {"first", false}}));
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageFields(PageId::InnerFrame, {"hidThirdUID", "f"}),
              (std::vector<FormField>{{"uid-42", false}, {"", false}}));
    // A page the bridge does not read, or no document: one empty field for each name.
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageFields(PageId::StartupPage, {"f", "secret"}),
              std::vector<FormField>(2));
    main->Sink().ReleaseDocument();
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageFields(PageId::MainPage, {"f", "secret"}),
              std::vector<FormField>(2));
}

TEST_F(ScriptBridgeTest, ReadPageFieldChoosesThePageByItsId)
{
    // A second host is registered below as the sink for both LoginPage and TipsPage.
    auto dialog = NewHost();
    server.Add("/login.html", "<html><head><title>login</title></head><body>"
                              "<input name='hidUserName' value='from-login'></body></html>");
    ASSERT_TRUE(Open(*dialog, server.Url("/login.html")));
    windows.sinks[PageId::LoginPage] = &dialog->Sink();
    windows.sinks[PageId::TipsPage] = &dialog->Sink();
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::LoginPage, "hidUserName").value, "from-login");
    // No sink is registered for RegistrationPage, so its read is empty.
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::RegistrationPage, "hidUserName").value, "");
    // The tips page counts only while its window exists.
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::TipsPage, "hidUserName").value, "");
    windows.windows[PageId::TipsPage] = true;
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::TipsPage, "hidUserName").value, "from-login");
    // The start-up page is never read, even with a host.
    windows.sinks[PageId::StartupPage] = &dialog->Sink();
    windows.windows[PageId::StartupPage] = true;
    EXPECT_EQ(AppWndPageBridge(context, windows).ReadPageField(PageId::StartupPage, "hidUserName").value, "");
    // The dialog is moved into hosts rather than destroyed at the end of the body, because
    // windows.sinks still holds pointers to its sink.
    hosts.push_back(std::move(dialog));
}

TEST_F(ScriptBridgeTest, CallsNestedInsideAWaitBothComplete)
{
    // While the outer call waits on a busy page, a timer makes another call and changes the title.
    struct Nested {
        // Nested lives on the stack and is shared with the timer callback. It stays valid because
        // RunUntil below waits for done before the test returns.
        BrowserEventSink* sink;
        bool done = false;
        bool result = false;
    } nested{&main->Sink()};
    // The 50 ms timer fires during Busy's 400 ms spin, while the outer CallScript waits by running
    // the main loop, so the inner CallScript starts inside that wait.
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            auto* n = static_cast<Nested*>(data);
            n->result = CallScript(*n->sink, "Take", {"inner", "b", "c"});
            n->done = true;
            return G_SOURCE_REMOVE;
        },
        &nested);
    // The outer call still reports success although another call ran during its wait.
    EXPECT_TRUE(CallScript(main->Sink(), "Busy", {}));
    ASSERT_TRUE(RunUntil([&] { return nested.done; }));
    EXPECT_TRUE(nested.result);
    // "inner" in got[0] shows that the nested Take ran on the page.
    EXPECT_EQ(Eval(*main, "got[0]"), "inner");
}

TEST_F(ScriptBridgeTest, ACallWhoseViewIsDestroyedDuringTheWaitReturnsFalse)
{
    // The timer destroys the view's widget 50 ms into the 400 ms Busy call.
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            gtk_widget_destroy(static_cast<GtkWidget*>(data));
            return G_SOURCE_REMOVE;
        },
        main->Widget());
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(CallScript(main->Sink(), "Busy", {}));
    // Returning before kDefaultScriptTimeout shows that the wait ended on the widget's destruction
    // rather than by running out of time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kDefaultScriptTimeout);
    // Once the view is gone, every later call, read and navigation fails.
    EXPECT_FALSE(main->Browser().HasView());
    EXPECT_FALSE(CallScript(main->Sink(), "Take", {"a"}));
    EXPECT_EQ(ReadFormField(main->Sink(), "f").value, "");
    EXPECT_FALSE(main->Browser().Navigate("about:blank"));
}

TEST_F(ScriptBridgeTest, AHostDeletedDuringTheWaitLeavesTheCallSafe)
{
    auto dialog = NewHost();
    ASSERT_TRUE(Open(*dialog, server.Url("/home.html")));
    // Ownership is released so that the timer callback can delete the host while the call below is
    // waiting.
    PageHost* raw = dialog.release();
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
            delete static_cast<PageHost*>(data);
            return G_SOURCE_REMOVE;
        },
        raw);
    // The host (and the sink the call started from) is gone when the wait ends.
    ScriptResult result = raw->Browser().CallFunction("await new Promise(() => {}); return 1;", {});
    EXPECT_EQ(result.status, ScriptStatus::ViewGone);
}

TEST_F(ScriptBridgeTest, ShowMainPageNavigatesOnlyToAnotherLocalPage)
{
    install.AddPage("index.html", "<html><head><title>Index</title></head><body></body></html>");
    // The address is built from the install folder that AddPage wrote into.
    const std::string index = "file://" + install.Folder() + "Z2Urav/html/index.html";
    // An http address is refused.
    EXPECT_FALSE(ShowMainPage(context, "http://elsewhere.example/index.html"));
    ASSERT_TRUE(ShowMainPage(context, index));
    ASSERT_TRUE(WaitForPage(*main, index));
    // Asking for the page already shown is refused.
    EXPECT_FALSE(ShowMainPage(context, index));
    BrowserContext empty;
    // A default BrowserContext cannot show a page.
    EXPECT_FALSE(ShowMainPage(empty, index));
}

// A socket on 127.0.0.1 that takes connections and never answers: a load of it stays in
// progress (provisional) as long as the test needs.
class SilentServer {
public:
    SilentServer()
    {
        // Binding to port zero, left so by the value-initialised sockaddr_in, lets the kernel pick
        // a free port, which getsockname reads back.
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The chain stops at the first failing step, and m_port then stays 0, so Listening reports
        // false.
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(m_socket, 16) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(m_socket); }
    // Copying is deleted so that only one object closes the descriptor.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    bool Listening() const { return m_port != 0; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// The title contains words a title check might trust. The page defines the same functions as the
// trusted pages, a hidden field with a value, and the same frame, so any call or read that got
// through would leave a trace in got or return "typed-here".
constexpr const char* kForeignPage = "<html><head><title>x login Index</title><script>"
                                     "var got = []; function Take(a, b, c) { got.push([a, b, c]); }"
                                     "function SetUserInfor(u, p, a) { got.push([u, p, a]); }"
                                     "function SetMainLoginInfo() { got.push(Array.from(arguments)); }"
                                     "</script></head><body><input type='hidden' name='hidUserPass' value='typed-here'>"
                                     "<iframe name='divIframe' src='/inner.html'></iframe></body></html>";

// Whatever its title says, a page of another origin is handed nothing and read for nothing; the
// address that counts is the one the browser has committed, not one a load is heading for.
TEST_F(ScriptBridgeTest, APageOfAnotherOriginIsNeitherCalledNorRead)
{
    SilentServer silent;
    ASSERT_TRUE(silent.Listening());
    // Only the main server and the silent server are trusted, and the other server's origin is
    // not.
    context.rules.trustedOrigins = TrustedOrigins(install.Folder(), {server.Url("/"), silent.Url("/")});
    PageServer other;
    other.Add("/foreign.html", kForeignPage);
    other.Add("/inner.html", kInnerPage);
    Eval(*main, "location.href = '" + other.Url("/foreign.html") + "'");
    ASSERT_TRUE(WaitForPage(*main, other.Url("/foreign.html")));
    // The trace is cleared so that the Traced checks below see only lines written from here on.
    trace.clear();
    // Now the client loads a trusted address, but the foreign page is still the one shown.
    ASSERT_TRUE(main->Browser().Navigate(silent.Url("/slow.html")));
    ASSERT_TRUE(RunUntil([&] { return Traced(kLoadStartedTrace); }));
    EXPECT_EQ(main->Browser().LocationUrl(), silent.Url("/slow.html"));
    EXPECT_EQ(main->Browser().CommittedAddress(), other.Url("/foreign.html"));

    AppWndPageBridge pages(context, windows);
    // Each of these is refused because the committed address decides trust.
    EXPECT_FALSE(CallScript(main->Sink(), "SetMainLoginInfo", {"user", "secret-pass", "1", "0", "PC-1", "S", "T"}));
    EXPECT_FALSE(PostScript(main->Sink(), "Take", {"a", "b", "c"}));
    EXPECT_FALSE(pages.CallScript(PageId::InnerFrame, "VerifyEncrypt", {"packed"}));
    EXPECT_EQ(ReadFormField(main->Sink(), "hidUserPass").value, "");
    EXPECT_EQ(pages.ReadPageFields(PageId::MainPage, {"hidUserPass"}), std::vector<FormField>(1));
    EXPECT_EQ(pages.ReadPageFields(PageId::InnerFrame, {"hidThirdUID"}), std::vector<FormField>(1));
    EXPECT_FALSE(pages.IsTrustedDocument(PageId::MainPage));
    EXPECT_FALSE(pages.IsTrustedDocument(PageId::InnerFrame));
    // An empty got confirms that no call reached the page's functions.
    EXPECT_EQ(Eval(*main, "JSON.stringify(got)"), "[]");
    EXPECT_TRUE(Traced("refused call SetMainLoginInfo: untrusted page " + other.Url("/foreign.html")));
    EXPECT_TRUE(Traced("refused read the fields of the page: untrusted page " + other.Url("/foreign.html")));
    // No trace line may contain the password argument passed to the refused call.
    for (const std::string& line : trace)
        EXPECT_EQ(line.find("secret-pass"), std::string::npos) << line;

    // Back on the trusted page, the same calls reach it.
    Eval(*main, "location.href = '" + server.Url("/home.html") + "'");
    ASSERT_TRUE(WaitForPage(*main, server.Url("/home.html")));
    EXPECT_TRUE(pages.IsTrustedDocument(PageId::MainPage));
    EXPECT_TRUE(CallScript(main->Sink(), "Take", {"a", "b", "c"}));
    // Back on the trusted page, reads return real values again.
    EXPECT_EQ(ReadFormField(main->Sink(), "secret").value, "pw-1");
}

} // namespace
} // namespace telvara::testing
