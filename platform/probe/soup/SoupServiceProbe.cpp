// The service probe as a HEAD request on a libsoup session of its own.
#include <libsoup/soup.h>

#include "diag/Report.h"
#include "platform/DbusErrors.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/probe/ServiceProbe.h"

namespace telvara {

namespace {

// Loopback is always reached directly, as the pages reach it: a proxy of the desktop's knows
// nothing of this machine's own services.
bool IsLoopbackAddress(const std::string& address)
{
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr)
        return false;
    const std::string host = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
    g_uri_unref(uri);
    if (g_ascii_strcasecmp(host.c_str(), "localhost") == 0)
        return true;
    GInetAddress* inet = g_inet_address_new_from_string(host.c_str());
    if (inet == nullptr)
        return false;
    const bool loopback = g_inet_address_get_is_loopback(inet);
    g_object_unref(inet);
    return loopback;
}

bool IsBusyStatus(unsigned status)
{
    return status == SOUP_STATUS_BAD_GATEWAY || status == SOUP_STATUS_SERVICE_UNAVAILABLE ||
           status == SOUP_STATUS_GATEWAY_TIMEOUT;
}

// One request in flight; owned by the request's callback, cancelled through its call.
struct Request {
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    GObjectPtr<SoupMessage> message;
    std::function<void(bool)> answer;
};

void Answer(Request& request, bool answered)
{
    if (g_cancellable_is_cancelled(request.cancellable.get()) || !request.answer)
        return;
    auto answer = std::move(request.answer);
    answer(answered);
}

void OnSent(GObject* session, GAsyncResult* result, gpointer data)
{
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    GError* error = nullptr;
    GObjectPtr<GInputStream> body(soup_session_send_finish(SOUP_SESSION(session), result, &error));
    GErrorPtr failure(error);
    Guarded("service probe: the answer handler failed", [&] {
        if (Cancelled(failure.get()))
            return;
        if (body == nullptr) {
            // A server whose certificate is refused has still answered; the page load says the rest.
            const bool answered = failure != nullptr && failure->domain == G_TLS_ERROR;
            Report(ReportLevel::Trace, "service probe: %s\n", ErrorText(failure.get()));
            Answer(*request, answered);
            return;
        }
        const unsigned status = soup_message_get_status(request->message.get());
        Report(ReportLevel::Trace, "service probe: status %u\n", status);
        Answer(*request, status != 0 && !IsBusyStatus(status));
    });
}

gboolean AnswerUnusable(gpointer data)
{
    std::unique_ptr<Request> request(static_cast<Request*>(data));
    Guarded("service probe: the answer handler failed", [&] { Answer(*request, false); });
    return G_SOURCE_REMOVE;
}

class SoupProbeCall : public ProbeCall {
public:
    explicit SoupProbeCall(GCancellable* cancellable) : m_cancellable(G_CANCELLABLE(g_object_ref(cancellable))) {}
    ~SoupProbeCall() override { g_cancellable_cancel(m_cancellable.get()); }
    SoupProbeCall(const SoupProbeCall&) = delete;
    SoupProbeCall& operator=(const SoupProbeCall&) = delete;

private:
    GObjectPtr<GCancellable> m_cancellable;
};

class SoupServiceProbe : public ServiceProbe {
public:
    SoupServiceProbe()
        : m_session(soup_session_new_with_options("timeout", kProbeTimeoutSeconds, "idle-timeout", kProbeTimeoutSeconds,
                                                  nullptr)),
          m_direct(soup_session_new_with_options("timeout", kProbeTimeoutSeconds, "idle-timeout", kProbeTimeoutSeconds,
                                                 "proxy-resolver", nullptr, nullptr))
    {
    }

    std::unique_ptr<ProbeCall> Probe(const std::string& address, std::function<void(bool)> answer) override
    {
        auto request = std::make_unique<Request>();
        request->answer = std::move(answer);
        auto call = std::make_unique<SoupProbeCall>(request->cancellable.get());
        request->message.reset(soup_message_new(SOUP_METHOD_HEAD, address.c_str()));
        if (request->message == nullptr) {
            // Not an address a request can go to: no answer will ever come.
            g_idle_add(AnswerUnusable, request.release());
            return call;
        }
        // A redirect is an answer already: it is not followed.
        soup_message_add_flags(request->message.get(), SOUP_MESSAGE_NO_REDIRECT);
        SoupMessage* message = request->message.get();
        GCancellable* cancellable = request->cancellable.get();
        SoupSession* session = SessionFor(address);
        soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, OnSent, request.release());
        return call;
    }

private:
    SoupSession* SessionFor(const std::string& address)
    {
        if (IsLoopbackAddress(address))
            return m_direct.get();
        const ProbeRoute route = ProbeRouteFor(address);
        switch (route.kind) {
        case ProbeRoute::Kind::Desktop: return m_session.get();
        case ProbeRoute::Kind::Direct: return m_direct.get();
        case ProbeRoute::Kind::Proxy: break;
        }
        // One session for the proxy in use, made anew when the user names another.
        if (route.proxy != m_proxyAddress || m_proxied == nullptr) {
            GObjectPtr<GProxyResolver> resolver(g_simple_proxy_resolver_new(route.proxy.c_str(), nullptr));
            m_proxied.reset(soup_session_new_with_options("timeout", kProbeTimeoutSeconds, "idle-timeout",
                                                          kProbeTimeoutSeconds, "proxy-resolver", resolver.get(),
                                                          nullptr));
            m_proxyAddress = route.proxy;
        }
        return m_proxied.get();
    }

    GObjectPtr<SoupSession> m_session; // through the desktop's proxy settings
    GObjectPtr<SoupSession> m_direct;  // for loopback and a route without a proxy
    GObjectPtr<SoupSession> m_proxied; // through the user's own proxy, m_proxyAddress
    std::string m_proxyAddress;
};

} // namespace

std::unique_ptr<ServiceProbe> MakeDefaultServiceProbe()
{
    return std::make_unique<SoupServiceProbe>();
}

} // namespace telvara
