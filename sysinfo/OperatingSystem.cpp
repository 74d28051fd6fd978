// The operating-system description of this platform and the debug privilege switch.
#include "sysinfo/OperatingSystem.h"

#include "platform/machine/MachineFacts.h"

namespace telvara {

bool DescribeOperatingSystem(std::string& description)
{
    std::optional<std::string> text = MachineFacts().DescribeOperatingSystem();
    if (!text)
        return false;
    description = std::move(*text);
    return true;
}

bool EnableDebugPrivilege()
{
    return true;
}

} // namespace telvara
