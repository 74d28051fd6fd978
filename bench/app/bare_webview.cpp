// A bare WebKitGTK window that loads one page: the floor the client is measured against.
// Prints "load-finished" to standard error once the page has loaded. --size=WxH sets the window's
// size (1024x700 without it), which the view fills. With --sign-in=each or
// --sign-in=batch it also answers the page's "$LOGIN_OK_MF" the smallest way a web view can:
// ignore the navigation, read the seven sign-in fields (one script per field, or one script for
// all), and call the page's SetMainLoginInfo; "$EXIT_BTN_OK" prints the page's report and ends.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace telvara {
namespace {

enum class FieldReads { None, Each, Batch };

constexpr std::array<const char*, 7> kSignInFields = {"hidLoginFlag", "hidUserName", "hidUserPass",        "hidRember",
                                                      "hidAutoLogin", "hidThirdUID", "hidAccountLoginType"};
enum FieldIndex { kLoginFlag, kUserName, kUserPass, kRember, kAutoLogin, kThirdUid, kLoginType };

struct SignIn {
    WebKitWebView* view = nullptr;
    FieldReads reads = FieldReads::None;
    bool busy = false;
    std::vector<std::string> values;
};

SignIn g_signIn;

// Field names are this program's constants, so they may be part of the source.
std::string ReadFieldScript(const char* name)
{
    return std::string("(function () { const e = document.getElementsByName('") + name +
           "')[0]; return e ? String(e.value) : ''; })()";
}

std::string ReadAllFieldsScript()
{
    std::string names;
    for (const char* name : kSignInFields)
        names += std::string(names.empty() ? "'" : ", '") + name + "'";
    return "[" + names +
           "].map(function (n) { const e = document.getElementsByName(n)[0]; "
           "return e ? String(e.value) : ''; })";
}

// The value of a finished evaluation as text; a failed one reads as empty, as a missing field would.
JSCValue* FinishEvaluation(GObject* view, GAsyncResult* result)
{
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (error != nullptr) {
        std::fprintf(stderr, "script-error %s\n", error->message);
        g_error_free(error);
    }
    return value;
}

std::string TextOf(JSCValue* value)
{
    if (value == nullptr || !jsc_value_is_string(value))
        return {};
    char* text = jsc_value_to_string(value);
    std::string copy = text != nullptr ? text : "";
    g_free(text);
    return copy;
}

void OnSetMainLoginInfoDone(GObject* view, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    if (JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error))
        g_object_unref(value);
    if (error != nullptr) {
        std::fprintf(stderr, "script-error %s\n", error->message);
        g_error_free(error);
    }
    std::fprintf(stderr, "sign-in %s\n", g_signIn.values[kAutoLogin].c_str());
    std::fflush(stderr);
    g_signIn.busy = false;
}

// Answers with the eight texts the client sends; the arguments travel as values.
void CallSetMainLoginInfo()
{
    const std::vector<std::string>& v = g_signIn.values;
    const bool remember = std::atoi(v[kRember].c_str()) == 1;
    const std::string pass = remember ? v[kUserPass] : "";
    const std::string uid = remember ? v[kThirdUid] : "";
    const std::string type = remember ? v[kLoginType] : "";
    const bool remembered = !pass.empty() || !uid.empty() || !type.empty();
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    const std::array<std::pair<const char*, std::string>, 8> texts = {
        {{"a0", v[kUserName]},
         {"a1", pass},
         {"a2", remembered ? "1" : "0"},
         {"a3", v[kAutoLogin]},
         {"a4", "0A1B2C3D4E5F_1234ABCD11111BENCH00012345"},
         {"a5", "1001"},
         {"a6", "2002"},
         {"a7", "20240101090000"}}};
    for (const auto& [name, text] : texts)
        g_variant_builder_add(&arguments, "{sv}", name, g_variant_new_string(text.c_str()));
    webkit_web_view_call_async_javascript_function(g_signIn.view, "SetMainLoginInfo(a0, a1, a2, a3, a4, a5, a6, a7);",
                                                   -1, g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
                                                   OnSetMainLoginInfoDone, nullptr);
}

void ReadNextField();

void OnFieldRead(GObject* view, GAsyncResult* result, gpointer)
{
    JSCValue* value = FinishEvaluation(view, result);
    g_signIn.values.push_back(TextOf(value));
    if (value != nullptr)
        g_object_unref(value);
    ReadNextField();
}

// One field after the other, each waiting for the previous answer, as the client reads them.
void ReadNextField()
{
    const size_t next = g_signIn.values.size();
    if (next == kSignInFields.size()) {
        CallSetMainLoginInfo();
        return;
    }
    webkit_web_view_evaluate_javascript(g_signIn.view, ReadFieldScript(kSignInFields[next]).c_str(), -1, nullptr,
                                        nullptr, nullptr, OnFieldRead, nullptr);
}

void OnAllFieldsRead(GObject* view, GAsyncResult* result, gpointer)
{
    JSCValue* array = FinishEvaluation(view, result);
    for (unsigned i = 0; i < kSignInFields.size(); ++i) {
        JSCValue* item =
            array != nullptr && jsc_value_is_array(array) ? jsc_value_object_get_property_at_index(array, i) : nullptr;
        g_signIn.values.push_back(TextOf(item));
        if (item != nullptr)
            g_object_unref(item);
    }
    if (array != nullptr)
        g_object_unref(array);
    CallSetMainLoginInfo();
}

void StartSignIn()
{
    if (g_signIn.busy)
        return; // the page asks once per round; a second request meanwhile is dropped
    g_signIn.busy = true;
    g_signIn.values.clear();
    if (g_signIn.reads == FieldReads::Each) {
        ReadNextField();
    } else {
        webkit_web_view_evaluate_javascript(g_signIn.view, ReadAllFieldsScript().c_str(), -1, nullptr, nullptr, nullptr,
                                            OnAllFieldsRead, nullptr);
    }
}

void OnReportRead(GObject* view, GAsyncResult* result, gpointer)
{
    JSCValue* value = FinishEvaluation(view, result);
    std::fprintf(stderr, "result %s\n", TextOf(value).c_str());
    std::fflush(stderr);
    if (value != nullptr)
        g_object_unref(value);
    gtk_main_quit();
}

gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || std::strchr(uri, '$') == nullptr)
        return FALSE;
    webkit_policy_decision_ignore(decision);
    if (std::strstr(uri, "$LOGIN_OK_MF") != nullptr) {
        StartSignIn();
    } else if (std::strstr(uri, "$EXIT_BTN_OK") != nullptr) {
        webkit_web_view_evaluate_javascript(view, ReadFieldScript("hidExitWinTipAgain").c_str(), -1, nullptr, nullptr,
                                            nullptr, OnReportRead, nullptr);
    }
    return TRUE;
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer)
{
    const char* uri = webkit_web_view_get_uri(view);
    static bool reported = false;
    if (event == WEBKIT_LOAD_FINISHED && !reported && uri != nullptr && g_strcmp0(uri, "about:blank") != 0) {
        reported = true;
        std::fprintf(stderr, "load-finished\n");
        std::fflush(stderr);
    }
}

} // namespace
} // namespace telvara

int main(int argc, char** argv)
{
    using namespace telvara;
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "bare_webview needs a display\n");
        return 1;
    }
    int at = 1;
    int width = 1024;
    int height = 700;
    if (at < argc && std::strncmp(argv[at], "--size=", 7) == 0) {
        if (std::sscanf(argv[at++] + 7, "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
            at = argc; // a size that is not WxH is a usage error
    }
    if (at < argc && std::strncmp(argv[at], "--sign-in=", 10) == 0) {
        const char* mode = argv[at++] + 10;
        g_signIn.reads = std::strcmp(mode, "each") == 0    ? FieldReads::Each
                         : std::strcmp(mode, "batch") == 0 ? FieldReads::Batch
                                                           : FieldReads::None;
        if (g_signIn.reads == FieldReads::None)
            at = argc; // an unknown mode is a usage error
    }
    if (at + 1 != argc) {
        std::fprintf(stderr, "usage: bare_webview [--size=WxH] [--sign-in=each|batch] URL\n");
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    if (g_signIn.reads != FieldReads::None) {
        g_signIn.view = WEBKIT_WEB_VIEW(view);
        g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    }
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[at]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
