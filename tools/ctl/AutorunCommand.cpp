// telvara-ctl autorun: the entry in the system autostart folder that starts the client silently
// at log-in, for every user of the machine.
#include "tools/ctl/CtlCommand.h"

#include "config/AutoRun.h"
#include "platform/files/Autostart.h"
#include "platform/locale/Translation.h"

namespace telvara::ctl {

namespace {

// The usage text names the autostart folder taken from the registry roots, so it is built on each
// call instead of kept as a constant like the other commands' texts; tests that point the roots at
// a temporary folder see that folder in the help.
std::string AutorunUsage(const std::string& folder)
{
    return TrFormat("usage: telvara-ctl autorun status|enable|disable\n"
                    "The autorun entry makes the client start silently in the tray at log-in, for every user\n"
                    "of this machine: it is the file %s.desktop in the system autostart folder,\n"
                    "here %s (the first folder of $XDG_CONFIG_DIRS + /autostart).\n"
                    "status prints \"enabled\" or \"disabled\" as the client sees it for this user (for a user\n"
                    "who may not write the folder the entry counts as absent, as it does for the client).\n"
                    "enable writes the entry for the client of this installation; disable removes it. Both\n"
                    "write the system autostart folder, so they need the rights to write there (usually\n"
                    "root's: sudo telvara-ctl autorun enable); without them nothing is changed and the exit\n"
                    "status is 1.\n",
                    std::string(kAutoRunName).c_str(), folder.c_str());
}

std::string EntryFile(const std::string& folder)
{
    // Used only to name the entry in messages; SetAutoRun does the writing itself. The folder is
    // joined with one slash, so "/tmp/a" gives "/tmp/a/" + kAutoRunName + ".desktop", and a folder
    // that already ends in a slash gives a doubled one.
    return folder + "/" + std::string(kAutoRunName) + ".desktop";
}

// problem: the sentence that says what could not be done and names the folder.
int NoRights(CtlContext& context, const std::string& problem)
{
    // The command line was correct, so a missing right is reported as a failed operation (exit 1),
    // not as a usage error (exit 2). The problem sentence comes first and the general explanation
    // follows on its own line.
    context.err << "telvara-ctl: " << problem << "\n"
                << Tr("The entry starts the client for every user of this machine; changing it needs the rights to "
                      "write that folder (run it as root, for example with sudo). Nothing was changed.")
                << "\n";
    return kExitFailed;
}

int Enable(CtlContext& context, const RegistryRoots& roots)
{
    // Rights are checked before anything is written, so a user who may not write the folder
    // returns here with the folder untouched.
    if (!Autostart(roots.autostartFolder, roots.autostartWritable).HasFullAccess())
        return NoRights(context, TrFormat("cannot enable the autorun entry: this user may not write the system "
                                          "autostart folder %s.",
                                          roots.autostartFolder.c_str()));
    // The entry starts clientProgram, which FromProcess builds from the installation folder. A
    // failed write covers both a folder that could not be made or written and a program path that
    // is too long, so the message names both causes.
    if (!SetAutoRun(kAutoRunName, roots, context.environment.clientProgram)) {
        context.err << "telvara-ctl: "
                    << TrFormat("the autorun entry could not be written to %s (the folder could not be made or "
                                "written, or the program path %s is too long). Nothing was changed.",
                                EntryFile(roots.autostartFolder).c_str(), context.environment.clientProgram.c_str())
                    << "\n";
        return kExitFailed;
    }
    // Success goes to the output stream and starts with the same "enabled" word that status
    // prints.
    context.out << "enabled: "
                << TrFormat("wrote %s in the system autostart folder;\n"
                            "the client %s now starts silently in the tray at log-in, for every user of this machine",
                            EntryFile(roots.autostartFolder).c_str(), context.environment.clientProgram.c_str())
                << "\n";
    return kExitOk;
}

int Disable(CtlContext& context, const RegistryRoots& roots)
{
    // Disable makes the same rights check as Enable. A user without rights therefore gets exit 1
    // even when no entry exists and nothing would have to be removed.
    if (!Autostart(roots.autostartFolder, roots.autostartWritable).HasFullAccess())
        return NoRights(context, TrFormat("cannot disable the autorun entry: this user may not write the system "
                                          "autostart folder %s.",
                                          roots.autostartFolder.c_str()));
    // A false return from RemoveAutoRun is reported as a failure, exit 1.
    if (!RemoveAutoRun(kAutoRunName, roots)) {
        context.err << "telvara-ctl: "
                    << TrFormat("the autorun entry could not be removed from the system autostart folder %s",
                                roots.autostartFolder.c_str())
                    << "\n";
        return kExitFailed;
    }
    // The message says no entry is left in the folder, matching what status would then print.
    context.out << "disabled: "
                << TrFormat("no autorun entry in the system autostart folder %s;\n"
                            "the client no longer starts at log-in, for any user of this machine",
                            roots.autostartFolder.c_str())
                << "\n";
    return kExitOk;
}

} // namespace

// Dispatches the single action word: status reads, while enable and disable write through the
// helpers above. Any wrong command line ends in UsageError with this command's own usage text.
int RunAutorun(CtlContext& context)
{
    const auto& roots = context.environment.registryRoots;
    // The usage is built once and shared by the help output and by every usage error below.
    const std::string usage = AutorunUsage(roots.autostartFolder);
    // Help wins over everything else: "autorun enable --help" only prints the usage and changes
    // nothing.
    if (WantsHelp(context.args)) {
        context.out << usage;
        return kExitOk;
    }
    // Exactly one word is accepted. A bare "autorun" and "autorun enable now" both end with exit
    // 2.
    if (context.args.size() != 1)
        return UsageError(context, Tr("autorun takes one action"), usage);
    const auto& action = context.args.front();
    if (action == "status") {
        // Status makes no rights check of its own and always exits 0, whatever it prints.
        context.out << (IsAutoRunEnabled(kAutoRunName, roots) ? "enabled" : "disabled") << "\n";
        return kExitOk;
    }
    if (action == "enable")
        return Enable(context, roots);
    if (action == "disable")
        return Disable(context, roots);
    // The action words are compared exactly and case-sensitively, so "Enable" lands here with exit
    // 2.
    return UsageError(context, TrFormat("unknown autorun action \"%s\"", action.c_str()), usage);
}

} // namespace telvara::ctl
