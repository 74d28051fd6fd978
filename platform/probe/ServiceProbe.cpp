// The probe in use, over a replaceable backend.
#include "platform/probe/ServiceProbe.h"

namespace telvara {

// Defined by the backend; called only when no probe has been installed.
std::unique_ptr<ServiceProbe> MakeDefaultServiceProbe();

namespace {

std::function<ProbeRoute(const std::string&)>& RouteSource()
{
    // A function-local static is built on first use, so it does not depend on the order in which
    // other files' globals are initialised.
    static std::function<ProbeRoute(const std::string&)> source;
    return source;
}

std::unique_ptr<ServiceProbe>& Installed()
{
    static std::unique_ptr<ServiceProbe> probe;
    return probe;
}

} // namespace

ServiceProbe& CurrentServiceProbe()
{
    std::unique_ptr<ServiceProbe>& probe = Installed();
    if (!probe)
        probe = MakeDefaultServiceProbe();
    return *probe;
}

void SetProbeRouteSource(std::function<ProbeRoute(const std::string& address)> source)
{
    RouteSource() = std::move(source);
}

ProbeRoute ProbeRouteFor(const std::string& address)
{
    // Without a source this returns a default ProbeRoute, whose kind is Desktop.
    return RouteSource() ? RouteSource()(address) : ProbeRoute{};
}

void SetServiceProbe(std::unique_ptr<ServiceProbe> probe)
{
    // Null clears the installed probe, so the next CurrentServiceProbe call makes the backend's
    // again.
    Installed() = std::move(probe);
}

} // namespace telvara
