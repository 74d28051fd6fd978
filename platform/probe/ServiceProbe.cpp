// The probe in use, over a replaceable backend.
#include "platform/probe/ServiceProbe.h"

namespace telvara {

std::unique_ptr<ServiceProbe> MakeDefaultServiceProbe();

namespace {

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

void SetServiceProbe(std::unique_ptr<ServiceProbe> probe)
{
    Installed() = std::move(probe);
}

} // namespace telvara
