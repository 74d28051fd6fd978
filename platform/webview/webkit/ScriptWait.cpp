// Synchronous script calls: start the call, then wait in nested main-loop iterations.
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/webview/AddressText.h"
#include "platform/webview/WebViewHost.h"
#include "platform/webview/webkit/WebViewState.h"

#include <optional>

namespace telvara {

namespace {

// One call's state, on the heap: the engine's callback and the time-out may arrive after the
// waiting frame has given up.
struct PendingScript {
    bool evaluate = false;
    bool finished = false;
    bool timedOut = false;
    ScriptResult result;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
};

using PendingHandle = std::shared_ptr<PendingScript>;

// A value as text: strings, numbers and booleans as they are, null and undefined as "", others
// as JSON.
std::string TextOf(JSCValue* value)
{
    if (jsc_value_is_null(value) || jsc_value_is_undefined(value))
        return {};
    GCharPtr text(jsc_value_is_string(value) || jsc_value_is_number(value) || jsc_value_is_boolean(value)
                      ? jsc_value_to_string(value)
                      : jsc_value_to_json(value, 0));
    return text != nullptr ? text.get() : "";
}

void ReadValue(JSCValue* value, ScriptResult& result)
{
    result.status = ScriptStatus::Ok;
    if (jsc_value_is_null(value) || jsc_value_is_undefined(value)) {
        result.isNull = true;
        return;
    }
    result.value = TextOf(value);
    if (!jsc_value_is_array(value))
        return;
    GObjectPtr<JSCValue> length(jsc_value_object_get_property(value, "length"));
    const int count = length != nullptr && jsc_value_is_number(length.get()) ? jsc_value_to_int32(length.get()) : 0;
    for (int i = 0; i < count; ++i) {
        GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
        result.items.push_back(item != nullptr ? TextOf(item.get()) : std::string());
    }
}

void OnScriptFinished(GObject* source, GAsyncResult* asyncResult, gpointer data)
{
    std::unique_ptr<PendingHandle> holder(static_cast<PendingHandle*>(data));
    PendingScript& pending = **holder;
    GError* failure = nullptr;
    GObjectPtr<JSCValue> value(
        pending.evaluate
            ? webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), asyncResult, &failure)
            : webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), asyncResult, &failure));
    GErrorPtr error(failure);
    const bool read = value != nullptr && Guarded("a script's result could not be read", false, [&] {
                          ReadValue(value.get(), pending.result);
                          return true;
                      });
    if (!read)
        pending.result.status = ScriptStatus::Failed;
    pending.finished = true;
}

gboolean OnTimeout(gpointer data)
{
    (*static_cast<PendingHandle*>(data))->timedOut = true;
    return G_SOURCE_REMOVE;
}

void DeleteHandle(gpointer data)
{
    delete static_cast<PendingHandle*>(data);
}

GVariant* ArgumentDictionary(const ScriptArguments& arguments)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    for (const auto& [name, value] : arguments) {
        std::string text = ValidUtf8(value);
        // A zero byte would end the C string; the page receives the text up to it.
        g_variant_builder_add(&builder, "{sv}", ValidUtf8(name).c_str(), g_variant_new_string(text.c_str()));
    }
    return g_variant_builder_end(&builder);
}

// Waits until the call finishes, times out, or the view goes away. The state is held so the
// host may be destroyed by anything that runs meanwhile.
ScriptResult Wait(const std::shared_ptr<WebViewState>& state, const PendingHandle& pending,
                  std::chrono::milliseconds timeout)
{
    guint timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timeout.count()), OnTimeout,
                                     new PendingHandle(pending), DeleteHandle);
    ++state->nesting;
    while (!pending->finished && !pending->timedOut && state->Alive())
        g_main_context_iteration(nullptr, TRUE);
    --state->nesting;
    if (!pending->timedOut)
        g_source_remove(timer);
    if (pending->finished)
        return pending->result;
    g_cancellable_cancel(pending->cancellable.get());
    ScriptResult result;
    result.status = pending->timedOut && state->Alive() ? ScriptStatus::TimedOut : ScriptStatus::ViewGone;
    return result;
}

// A call cannot start without a view, nor deeper than kMaxScriptNesting waits.
std::optional<ScriptResult> RefuseCall(const WebViewState& state)
{
    ScriptResult refused;
    if (!state.Alive())
        refused.status = ScriptStatus::NoView;
    else if (state.nesting >= kMaxScriptNesting)
        refused.status = ScriptStatus::Refused;
    else
        return std::nullopt;
    return refused;
}

} // namespace

ScriptResult WebViewHost::CallFunction(const std::string& body, const ScriptArguments& arguments,
                                       std::chrono::milliseconds timeout)
{
    std::shared_ptr<WebViewState> state = m_state;
    if (auto refused = RefuseCall(*state))
        return *refused;
    state->SettleDecisions();
    auto pending = std::make_shared<PendingScript>();
    // The engine takes a reference of its own on the arguments but leaves a floating one
    // floating, which would leak the dictionary on every call; holding our own sunk reference
    // and dropping it once the call is on its way frees it.
    {
        GVariantPtr dictionary(g_variant_ref_sink(ArgumentDictionary(arguments)));
        webkit_web_view_call_async_javascript_function(state->view, body.c_str(), -1, dictionary.get(), nullptr,
                                                       nullptr, pending->cancellable.get(), OnScriptFinished,
                                                       new PendingHandle(pending));
    }
    return Wait(state, pending, timeout);
}

bool WebViewHost::PostFunction(const std::string& body, const ScriptArguments& arguments)
{
    WebViewState& state = *m_state;
    if (!state.Alive())
        return false;
    state.SettleDecisions();
    GVariantPtr dictionary(g_variant_ref_sink(ArgumentDictionary(arguments)));
    webkit_web_view_call_async_javascript_function(
        state.view, body.c_str(), -1, dictionary.get(), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            // Nobody waits for the answer; it is only collected so nothing of it is left behind.
            GError* failure = nullptr;
            GObjectPtr<JSCValue> value(
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &failure));
            GErrorPtr error(failure);
        },
        nullptr);
    return true;
}

ScriptResult WebViewHost::Evaluate(const std::string& script, std::chrono::milliseconds timeout)
{
    std::shared_ptr<WebViewState> state = m_state;
    if (auto refused = RefuseCall(*state))
        return *refused;
    state->SettleDecisions();
    auto pending = std::make_shared<PendingScript>();
    pending->evaluate = true;
    webkit_web_view_evaluate_javascript(state->view, script.c_str(), -1, nullptr, nullptr, pending->cancellable.get(),
                                        OnScriptFinished, new PendingHandle(pending));
    return Wait(state, pending, timeout);
}

} // namespace telvara
