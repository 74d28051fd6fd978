// A proxy's 407: answered with the setting's credentials, a password typed this session or one
// the keyring holds, else by one prompt per proxy shared by every page host waiting on it.
#include "diag/Report.h"
#include "platform/webview/ErrorAddress.h"
#include "platform/GObjectHolders.h"
#include "platform/secrets/SecretStore.h"
#include "platform/webview/ProxyPromptBook.h"
#include "platform/webview/webkit/NetworkProxyState.h"
#include "platform/webview/webkit/ProxyPasswordDialog.h"
#include "platform/webview/webkit/ViewSignalSupport.h"

#include <algorithm>
#include <map>

namespace telvara {

namespace {

// A challenge waiting for its answer, and the host whose page it holds.
struct WaitingRequest {
    // Holds a reference of its own, taken when the request is queued, so the request object stays
    // valid while it waits.
    GObjectPtr<WebKitAuthenticationRequest> request;
    // Weak, so a waiting challenge does not keep its host alive; it is empty for a view without a
    // host.
    std::weak_ptr<WebViewState> host;
};

// Process-wide prompt state: the book decides each step, and waiting groups the challenges by
// proxy so that one answer or one cancel settles all of them.
struct ProxyPrompts {
    ProxyPromptBook book;
    std::map<ProxyKey, std::vector<WaitingRequest>> waiting;
    ProxyPromptHooks hooks;
};

ProxyPrompts& Prompts()
{
    static ProxyPrompts prompts;
    return prompts;
}

SecretAttributes KeyringAttributes(const ProxyKey& key, const std::string& user)
{
    // The keyring entry is keyed by proxy host, port and user, so one proxy can keep passwords for
    // several users.
    return {{"host", key.host}, {"port", std::to_string(key.port)}, {"user", user}};
}

// The proxy's whole list is removed before it is answered, so any challenge queued while answering
// starts a fresh list.
std::vector<WaitingRequest> TakeWaiting(const ProxyKey& key)
{
    std::vector<WaitingRequest> taken;
    auto found = Prompts().waiting.find(key);
    if (found != Prompts().waiting.end()) {
        taken = std::move(found->second);
        Prompts().waiting.erase(found);
    }
    return taken;
}

void AnswerWaiting(const ProxyKey& key, const ProxyCredential& credential)
{
    // Each waiting request gets its own credential object, which is freed right after it is handed
    // over.
    for (auto& [request, host] : TakeWaiting(key)) {
        // Kept for the engine's session only: the engine's permanent store is never used.
        WebKitCredential* answer = webkit_credential_new(credential.user.c_str(), credential.password.Reveal().c_str(),
                                                         WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
        webkit_authentication_request_authenticate(request.get(), answer);
        webkit_credential_free(answer);
    }
}

void CancelWaiting(const ProxyKey& key)
{
    for (auto& [request, host] : TakeWaiting(key)) {
        // The load ends as cancelled; its host shows why instead of staying where it was.
        if (std::shared_ptr<WebViewState> state = host.lock(); state && state->Alive())
            state->pendingErrorPage = kProxyRefusedPage;
        webkit_authentication_request_cancel(request.get());
    }
}

void Follow(const ProxyKey& key, const ProxyDecision& decision, const std::string& realm);

void OnPromptAnswered(const ProxyKey& key, std::optional<ProxyPromptAnswer> answer)
{
    // A missing answer means the prompt was cancelled, and every challenge waiting on that proxy
    // is cancelled with it.
    if (!answer) {
        Report(ReportLevel::Info, "the proxy password prompt for %s:%d was cancelled\n", key.host.c_str(), key.port);
        Prompts().book.OnCancelled(key);
        CancelWaiting(key);
        return;
    }
    // The book records the typed password and returns the credential to answer with.
    ProxyCredential credential = Prompts().book.OnTyped(key, answer->user, answer->password);
    if (answer->remember) {
        SecretStore& store = CurrentSecretStore();
        std::string host = key.host;
        int port = key.port;
        // The store's result is only reported; the waiting requests are answered below whether or
        // not storing succeeds.
        store.Store(SecretKind::Proxy, KeyringAttributes(key, answer->user), "Telvara proxy " + host, answer->password,
                    [host, port](std::optional<SecretStoreFailure> failure) {
                        if (failure)
                            Report(ReportLevel::Info,
                                   "the proxy password for %s:%d is kept only until the client quits: no keyring\n",
                                   host.c_str(), port);
                    });
        // The user name is passed to the hook only when the password is also remembered.
        if (Prompts().hooks.rememberUser)
            Prompts().hooks.rememberUser(key.host, key.port, answer->user);
    }
    AnswerWaiting(key, credential);
}

void Follow(const ProxyKey& key, const ProxyDecision& decision, const std::string& realm)
{
    // Ask breaks out of the switch to show the prompt; every other step returns here.
    switch (decision.step) {
    case ProxyStep::Answer: AnswerWaiting(key, *decision.credential); return;
    // Wait adds nothing: the challenge stays in the waiting list until a later answer or cancel
    // for the same key takes it.
    case ProxyStep::Wait: return;
    case ProxyStep::LookUp: {
        std::string user = decision.user;
        // The lookup's result goes back to the book, and its next decision is followed in turn, so
        // one lookup can lead on to Answer or Ask.
        CurrentSecretStore().Lookup(SecretKind::Proxy, KeyringAttributes(key, user),
                                    [key, user, realm](SecretLookup found) {
                                        Follow(key, Prompts().book.OnLookedUp(key, user, found.secret), realm);
                                    });
        return;
    }
    case ProxyStep::Ask: break;
    }
    Report(ReportLevel::Info, "the proxy %s:%d asks for a password%s\n", key.host.c_str(), key.port,
           decision.refused ? " (the last one was refused)" : "");
    // The prompt text carries whether the last password was refused and whether a keyring is
    // available.
    ProxyPromptText text{key.host,      key.port,         realm,
                         decision.user, decision.refused, CurrentSecretStore().IsAvailable()};
    ShowProxyPasswordDialog(
        text, [key](std::optional<ProxyPromptAnswer> answer) { OnPromptAnswered(key, std::move(answer)); });
    if (Prompts().hooks.promptShown)
        Prompts().hooks.promptShown();
}

// A request the engine gave up on (its load was stopped) is no longer answered.
void OnRequestCancelled(WebKitAuthenticationRequest* request, gpointer)
{
    // Searches every proxy's list for the request by pointer; lists left empty stay in the map
    // until TakeWaiting removes them.
    for (auto& [key, requests] : Prompts().waiting) {
        requests.erase(std::remove_if(requests.begin(), requests.end(),
                                      [request](const auto& held) { return held.request.get() == request; }),
                       requests.end());
    }
}

gboolean OnAuthenticate(WebKitAuthenticationRequest* request, gpointer data)
{
    // Returning FALSE leaves non-proxy challenges, such as a site's own login, to the engine.
    if (!webkit_authentication_request_is_for_proxy(request))
        return FALSE;
    ProxyKey key{view_signals::Text(webkit_authentication_request_get_host(request)),
                 static_cast<int>(webkit_authentication_request_get_port(request))};
    std::string realm = view_signals::Text(webkit_authentication_request_get_realm(request));
    const bool retry = webkit_authentication_request_is_retry(request) != FALSE;
    // The request is queued before the decision is made, so an Answer step reached right away
    // finds it in the list.
    Prompts().waiting[key].push_back(
        WaitingRequest{GObjectPtr<WebKitAuthenticationRequest>(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request))),
                       data != nullptr ? view_signals::Hold(data) : std::shared_ptr<WebViewState>()});
    g_signal_connect(request, "cancelled", G_CALLBACK(OnRequestCancelled), nullptr);
    std::optional<std::string> remembered;
    if (Prompts().hooks.rememberedUser)
        remembered = Prompts().hooks.rememberedUser(key.host, key.port);
    // The plan's credentials and the hook's remembered user feed the book, and Follow carries out
    // the resulting step.
    Follow(key, Prompts().book.OnChallenge(key, retry, ConfiguredProxyCredentials(), remembered), realm);
    // TRUE tells the engine this request is handled here, even though its answer may come later.
    return TRUE;
}

} // namespace

void SetProxyPromptHooks(ProxyPromptHooks hooks)
{
    Prompts().hooks = std::move(hooks);
}

gboolean ProxyAuthenticateTrampoline(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data)
{
    // If the handler fails, Guarded yields the FALSE given here, and the engine handles the
    // challenge itself.
    return Guarded("web view authenticate handler failed", gboolean(FALSE),
                   [&] { return OnAuthenticate(request, data); });
}

} // namespace telvara
