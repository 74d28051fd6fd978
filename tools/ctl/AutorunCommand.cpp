// telvara-ctl autorun: the entry that starts the client silently at log-in.
#include "tools/ctl/CtlCommand.h"

#include "config/AutoRun.h"

namespace telvara::ctl {

namespace {

constexpr std::string_view kAutorunUsage =
    "usage: telvara-ctl autorun status|enable|disable\n"
    "status prints \"enabled\" or \"disabled\"; enable writes the entry for the client of this\n"
    "installation; disable removes it. Changing the entry needs write access to the system\n"
    "autostart folder.\n";

} // namespace

int RunAutorun(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << kAutorunUsage;
        return kExitOk;
    }
    if (context.args.size() != 1) {
        context.err << kAutorunUsage;
        return kExitUsage;
    }
    const auto& roots = context.environment.registryRoots;
    const auto& action = context.args.front();
    if (action == "status") {
        context.out << (IsAutoRunEnabled(kAutoRunName, roots) ? "enabled" : "disabled") << "\n";
        return kExitOk;
    }
    if (action == "enable") {
        if (!SetAutoRun(kAutoRunName, roots, context.environment.clientProgram)) {
            context.err << "telvara-ctl: the autorun entry could not be written (no write access to "
                        << roots.autostartFolder << ", or the program path is too long)\n";
            return kExitFailed;
        }
        return kExitOk;
    }
    if (action == "disable") {
        if (!RemoveAutoRun(kAutoRunName, roots)) {
            context.err << "telvara-ctl: the autorun entry could not be removed from "
                        << roots.autostartFolder << "\n";
            return kExitFailed;
        }
        return kExitOk;
    }
    context.err << "telvara-ctl: unknown autorun action \"" << action << "\"\n" << kAutorunUsage;
    return kExitUsage;
}

} // namespace telvara::ctl
