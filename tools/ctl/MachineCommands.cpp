// telvara-ctl machine-id / os: this computer's identity as the client reports it.
#include "tools/ctl/CtlCommand.h"

#include "platform/locale/Translation.h"
#include "sysinfo/MachineIdentifier.h"
#include "sysinfo/OperatingSystem.h"

namespace telvara::ctl {

int RunMachineId(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << Tr("usage: telvara-ctl machine-id\n"
                          "Prints the machine identifier the client hands to the service's pages.\n");
        return kExitOk;
    }
    // Any argument is a usage error: only the short usage line goes to the error stream, with no
    // problem line, and the exit is 2.
    if (!context.args.empty()) {
        context.err << Tr("usage: telvara-ctl machine-id\n");
        return kExitUsage;
    }
    // The identifier is built from the MachineFacts of this machine with a null second argument
    // and printed on one line.
    context.out << BuildMachineIdentifier(MachineFacts(), nullptr) << "\n";
    return kExitOk;
}

int RunOs(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << Tr("usage: telvara-ctl os\n"
                          "Prints the operating-system description the client writes to its debug output.\n");
        return kExitOk;
    }
    if (!context.args.empty()) {
        context.err << Tr("usage: telvara-ctl os\n");
        return kExitUsage;
    }
    std::string description;
    // DescribeOperatingSystem fills description and reports success. On failure nothing goes to
    // the output stream and the exit is 1.
    if (!DescribeOperatingSystem(description)) {
        context.err << "telvara-ctl: " << Tr("the operating system cannot be described") << "\n";
        return kExitFailed;
    }
    context.out << description << "\n";
    return kExitOk;
}

} // namespace telvara::ctl
