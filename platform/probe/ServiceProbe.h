// Whether a service answers again: a cheap request to the address of a page that failed, a
// platform service with one backend (soup/).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace telvara {

// A probe in flight; dropping it cancels the probe, and its answer is then never called.
class ProbeCall {
public:
    virtual ~ProbeCall() = default;
};

// How long a probe may wait for an answer before it counts as none.
inline constexpr int kProbeTimeoutSeconds = 10;

class ServiceProbe {
public:
    virtual ~ServiceProbe() = default;
    // Asks the server of address whether it answers, without showing anything: answer(true) when
    // it answered with anything but a gateway or busy status (502, 503, 504), answer(false) when
    // it could not be reached, did not answer within kProbeTimeoutSeconds or answered busy. The
    // answer comes once, on the main loop, never inside this call.
    virtual std::unique_ptr<ProbeCall> Probe(const std::string& address, std::function<void(bool answered)> answer) = 0;
};

// The way a probe takes to an address: the one the pages take, so that a page behind the user's
// own proxy is probed through that proxy.
struct ProbeRoute {
    enum class Kind {
        Desktop, // the desktop's proxy setting through GLib's resolver, loopback direct
        Direct,  // no proxy
        Proxy,   // the proxy below
    };
    Kind kind = Kind::Desktop;
    std::string proxy; // for Proxy: the proxy's URL without credentials ("http://proxy.example:3128")
};

// Where the backend asks for the route of each probe; without a source every probe takes the
// desktop's way.
void SetProbeRouteSource(std::function<ProbeRoute(const std::string& address)> source);
ProbeRoute ProbeRouteFor(const std::string& address);

// The probe in use: the backend's (a HEAD request through the desktop's proxy settings, loopback
// always direct) unless a test set another.
ServiceProbe& CurrentServiceProbe();
// Makes probe the one in use; null returns to the backend's.
void SetServiceProbe(std::unique_ptr<ServiceProbe> probe);

} // namespace telvara
