// A bare WebKitGTK window under the soak page's load: the floor the client's memory growth is
// measured against. It answers "$SYS_BTN_HELP" the smallest way a web view can (ignore the
// navigation, call the page's SetSysAutoRunV), makes the given number of DoThirdLogin calls into
// the page's frame one after another once SIGUSR1 arrives (so it can be measured at rest first),
// and on "$EXIT_BTN_OK" prints "counts <page's report>" to standard error and stays up until it is
// ended. Prints "load-finished" once the page has loaded.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace telvara {
namespace {

struct Soak {
    WebKitWebView* view = nullptr;
    int frameCallsLeft = 0;
    int frameCallsMade = 0;
    bool loaded = false;
};

Soak g_soak;

// Sinks the floating dictionary so it is freed whatever the engine does with its reference.
void CallFunction(const char* body, GVariant* floatingArguments, GAsyncReadyCallback done)
{
    GVariant* arguments = floatingArguments != nullptr ? g_variant_ref_sink(floatingArguments) : nullptr;
    webkit_web_view_call_async_javascript_function(g_soak.view, body, -1, arguments, nullptr, nullptr, nullptr, done,
                                                   nullptr);
    if (arguments != nullptr)
        g_variant_unref(arguments);
}

GVariant* OneArgument(const char* name, const std::string& value)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", name, g_variant_new_string(value.c_str()));
    return g_variant_builder_end(&builder);
}

void DropResult(GObject* view, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    if (JSCValue* value =
            webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
        g_object_unref(value);
    }
    if (error != nullptr)
        g_error_free(error);
}

void NextFrameCall(GObject* view, GAsyncResult* result, gpointer data);

void StartFrameCall()
{
    if (g_soak.frameCallsLeft <= 0)
        return;
    --g_soak.frameCallsLeft;
    const std::string text = "soak-" + std::to_string(g_soak.frameCallsMade++);
    CallFunction("const f = window.frames['divIframe']; if (f && f.DoThirdLogin) f.DoThirdLogin(text); return true;",
                 OneArgument("text", text), NextFrameCall);
}

void NextFrameCall(GObject* view, GAsyncResult* result, gpointer data)
{
    DropResult(view, result, data);
    StartFrameCall();
}

void PrintCounts(GObject* view, GAsyncResult* result, gpointer)
{
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    std::string counts;
    if (value != nullptr && jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        counts = text;
        g_free(text);
    }
    if (value != nullptr)
        g_object_unref(value);
    if (error != nullptr)
        g_error_free(error);
    std::fprintf(stderr, "counts %s\n", counts.c_str());
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
        return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri == nullptr || std::strchr(uri, '$') == nullptr)
        return FALSE;
    webkit_policy_decision_ignore(decision);
    if (std::strstr(uri, "$SYS_BTN_HELP") != nullptr) {
        CallFunction("SetSysAutoRunV(value); return true;", OneArgument("value", "0"), DropResult);
    } else if (std::strstr(uri, "$EXIT_BTN_OK") != nullptr) {
        const char* script = "document.getElementsByName('hidExitWinTipAgain')[0].value";
        webkit_web_view_evaluate_javascript(g_soak.view, script, -1, nullptr, nullptr, nullptr, PrintCounts, nullptr);
    }
    return TRUE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event != WEBKIT_LOAD_FINISHED || g_soak.loaded)
        return;
    g_soak.loaded = true;
    std::fprintf(stderr, "load-finished\n");
}

gboolean OnStartSignal(gpointer)
{
    StartFrameCall();
    return G_SOURCE_REMOVE;
}

} // namespace
} // namespace telvara

int main(int argc, char** argv)
{
    using namespace telvara;
    gtk_init(&argc, &argv);
    int width = 1024;
    int height = 700;
    // --size=WxH first sets the window's size, which the view fills.
    if (argc == 4 && std::strncmp(argv[1], "--size=", 7) == 0) {
        const bool valid = std::sscanf(argv[1] + 7, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
        argv += 1;
        argc = valid ? argc - 1 : 0; // a size that is not WxH is a usage error
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_soak_view [--size=WxH] URL FRAME-CALLS\n");
        return 2;
    }
    g_soak.frameCallsLeft = std::atoi(argv[2]);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    g_soak.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(g_soak.view));
    g_signal_connect(g_soak.view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(g_soak.view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_unix_signal_add(SIGUSR1, OnStartSignal, nullptr);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(g_soak.view, argv[1]);
    gtk_main();
    return 0;
}
