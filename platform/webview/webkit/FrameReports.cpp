// The frame-reporting script and the handler of its messages.
#include "platform/webview/webkit/FrameReports.h"

#include "diag/Report.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/webview/webkit/WebViewState.h"

namespace telvara {

namespace {

// The isolated world the frame script runs in, and the message handler registered in that world;
// kHandler must match both the name the script posts to and the detailed signal name used below.
constexpr const char* kWorld = "telvara-frames";
constexpr const char* kHandler = "telvaraFrames";

// Runs in the isolated world: the page can neither read nor change what it uses, nor post in its
// name. A synthetic pagehide from the page is no unload, hence the isTrusted tests.
constexpr const char* kScript = R"((function () {
  var words = new Uint32Array(4);
  crypto.getRandomValues(words);
  var id = Array.prototype.join.call(words, '-');
  var handler = window.webkit.messageHandlers.telvaraFrames;
  function report(kind) {
    handler.postMessage({ kind: kind, id: id, origin: String(self.origin), address: String(location.href) });
  }
  report('shown');
  addEventListener('pagehide', function (event) { if (event.isTrusted) report('hidden'); }, true);
  addEventListener('pageshow', function (event) {
    if (event.isTrusted && event.persisted) report('shown');
  }, true);
})();)";

// Reads one string property of a report; a missing or non-string property gives an empty string,
// which the callers treat as absent.
std::string Property(JSCValue* object, const char* name)
{
    GObjectPtr<JSCValue> value(jsc_value_object_get_property(object, name));
    if (value == nullptr || !jsc_value_is_string(value.get()))
        return {};
    GCharPtr chars(jsc_value_to_string(value.get()));
    return chars != nullptr ? chars.get() : "";
}

// A "shown" report records the frame document under its random id and passes its address to
// chains.Arrived; a "hidden" report drops that id. Reports of another kind, or arriving after the
// state is destroyed, are ignored.
void OnFrameReport(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    auto* state = static_cast<WebViewState*>(data);
    JSCValue* report = webkit_javascript_result_get_js_value(result);
    if (state->destroyed || report == nullptr || !jsc_value_is_object(report))
        return;
    const std::string kind = Property(report, "kind");
    const std::string id = Property(report, "id");
    // The script always sends an id, so a report without one is dropped.
    if (id.empty())
        return;
    if (kind == "shown") {
        const std::string address = Property(report, "address");
        state->frames.Shown(id, FrameDocument{Property(report, "origin"), address});
        state->chains.Arrived(address);
    } else if (kind == "hidden")
        state->frames.Hidden(id);
}

// Runs the handler inside Guarded with its own message, so a failure while keeping a report stays
// inside this callback.
void OnFrameReportTrampoline(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer data)
{
    Guarded("a frame report could not be kept", [&] { OnFrameReport(manager, result, data); });
}

// When the web process ends, its frames send no pagehide, so every kept frame is forgotten here.
void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    static_cast<WebViewState*>(data)->frames.Clear();
}

} // namespace

void ConnectFrameReports(WebViewState& state)
{
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(state.view);
    // Held by the state: a destroyed view may no longer give it back for disconnecting.
    state.contentManager = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager));
    // Injected at document start in all frames, so each frame reports itself as soon as its
    // document begins.
    WebKitUserScript* script =
        webkit_user_script_new_for_world(kScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler_in_world(manager, kHandler, kWorld);
    // &state is the user data of the connection, so DisconnectFrameReports can remove it by that
    // pointer; the state must stay valid until then.
    g_signal_connect(manager, "script-message-received::telvaraFrames", G_CALLBACK(OnFrameReportTrampoline), &state);
    g_signal_connect(state.view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), &state);
}

void DisconnectFrameReports(WebViewState& state)
{
    // Uses the manager held since ConnectFrameReports, so it still works after the view is gone;
    // before a connect it does nothing.
    if (state.contentManager != nullptr)
        g_signal_handlers_disconnect_by_data(state.contentManager, &state);
}

} // namespace telvara
