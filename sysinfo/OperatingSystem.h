// The operating-system description shown in the debug output, and the debug privilege switch.
#pragma once

#include <string>

namespace telvara {

// Sets description to this system's readable description, for example
// "Debian GNU/Linux 12 (bookworm), 64-bit (kernel 6.1.0-18-amd64)", at most 255 bytes. Returns
// false and leaves description untouched when the system cannot be described.
bool DescribeOperatingSystem(std::string& description);

// A process here needs no privilege switched on to be inspected by a debugger of the same user,
// so there is nothing to enable: always true.
bool EnableDebugPrivilege();

} // namespace telvara
