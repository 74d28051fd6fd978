// telvara-ctl host show / toggle / make: the server list in host.dat.
#include "tools/ctl/CtlCommand.h"

#include "config/DataPaths.h"
#include "config/HostFile.h"
#include "config/ServerList.h"
#include "platform/files/AtomicFile.h"
#include "platform/locale/Translation.h"

namespace telvara::ctl {

namespace {

// Marked with TrNoop here and translated at each use through Tr(kHostUsage).
constexpr const char* kHostUsage =
    TrNoop("usage: telvara-ctl host show [DIR]\n"
           "       telvara-ctl host toggle [DIR]\n"
           "       telvara-ctl host make --home URL --login URL --regedit URL [--out FILE]\n"
           "show prints the three links of DIR/host.dat, one key=address a line, and fails when the\n"
           "client would refuse to start with that file. toggle switches the file between plain and\n"
           "enciphered form. make writes an enciphered host.dat (default: host.dat in the current folder).\n"
           "DIR defaults to the installation folder.\n");

// The folder argument of show and toggle: at most one, default the installation folder.
bool FolderArgument(CtlContext& context, std::string& folder)
{
    // args[0] is the action word, so two arguments mean one folder. "host show a b" has three and
    // is rejected with exit 2.
    if (context.args.size() > 2) {
        UsageError(context, TrFormat("host %s takes at most one folder", context.args.front().c_str()), Tr(kHostUsage));
        return false;
    }
    // A lone argument that starts with "-" is taken as an unknown option, not a folder. A folder
    // whose name begins with "-" therefore cannot be given here.
    if (context.args.size() == 2 && context.args[1].starts_with("-")) {
        UsageError(context, TrFormat("unknown option %s", context.args[1].c_str()), Tr(kHostUsage));
        return false;
    }
    // Without a folder argument, the installation folder from the environment is used.
    folder = context.args.size() == 2 ? context.args[1] : context.environment.installFolder;
    return true;
}

int ShowHost(CtlContext& context)
{
    std::string folder;
    if (!FolderArgument(context, folder))
        return kExitUsage;
    // DataPaths gives the host.dat path inside the folder. LoadServerList reads it the same way
    // the client does, so a result that is not usable means the client would stop at start-up;
    // that case exits 1 and names the problem.
    auto paths = DataPaths::ForFolder(folder);
    auto result = LoadServerList(paths);
    if (!result.Usable()) {
        context.err << "telvara-ctl: "
                    << TrFormat("%s: the server list is unusable (%s); the client would end at start-up",
                                paths.HostFile().c_str(),
                                std::string(DescribeServerListProblem(result.problem)).c_str())
                    << "\n";
        return kExitFailed;
    }
    // The three links are printed one key=address a line, in a fixed order.
    context.out << "homeLink=" << result.links.homeLink << "\n"
                << "loginLink=" << result.links.loginLink << "\n"
                << "regeditLink=" << result.links.regeditLink << "\n";
    return kExitOk;
}

int ToggleHost(CtlContext& context)
{
    std::string folder;
    if (!FolderArgument(context, folder))
        return kExitUsage;
    auto paths = DataPaths::ForFolder(folder);
    // On success nothing is printed; only the exit status 0 shows the file was rewritten.
    if (!ToggleHostFileCipher(paths)) {
        context.err << "telvara-ctl: " << TrFormat("%s could not be rewritten", paths.HostFile().c_str()) << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

int MakeHost(CtlContext& context)
{
    std::string home, login, regedit, out = "host.dat";
    bool haveHome = false, haveLogin = false, haveRegedit = false;
    // Parsing starts at 1, skipping the word "make", and takes arguments in option-value pairs.
    // The value is taken as it is even if it starts with "-": "--home --login x" makes "--login"
    // the home link and then rejects "x" as an unknown option.
    for (size_t i = 1; i < context.args.size(); ++i) {
        const auto& option = context.args[i];
        if (i + 1 >= context.args.size()) {
            context.err << "telvara-ctl: " << TrFormat("%s needs a value", option.c_str()) << "\n" << Tr(kHostUsage);
            return kExitUsage;
        }
        const auto& value = context.args[++i];
        if (option == "--home") {
            home = value;
            haveHome = true;
        } else if (option == "--login") {
            login = value;
            haveLogin = true;
        } else if (option == "--regedit") {
            regedit = value;
            haveRegedit = true;
        } else if (option == "--out") {
            // --out is optional. The default "host.dat" is relative to the current folder, not to
            // the installation folder.
            out = value;
        } else {
            context.err << "telvara-ctl: " << TrFormat("unknown option %s", option.c_str()) << "\n" << Tr(kHostUsage);
            return kExitUsage;
        }
    }
    // All three links are required; an option given twice keeps its last value.
    if (!haveHome || !haveLogin || !haveRegedit) {
        context.err << "telvara-ctl: " << Tr("host make needs --home, --login and --regedit") << "\n" << Tr(kHostUsage);
        return kExitUsage;
    }
    // MakeHostFile reports failure through an empty bytes value and a problem text, which is
    // printed as it is with exit 1.
    auto content = MakeHostFile(home, login, regedit);
    if (!content.bytes) {
        context.err << "telvara-ctl: " << content.problem << "\n";
        return kExitFailed;
    }
    // The file is written with mode 0644 through ReplaceFileContent; a false return is reported
    // with exit 1.
    if (!ReplaceFileContent(out, *content.bytes, 0644, true)) {
        context.err << "telvara-ctl: " << TrFormat("%s could not be written", out.c_str()) << "\n";
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

int RunHost(CtlContext& context)
{
    // Help is checked before the action word, so "host make --help" prints the usage without
    // parsing any options.
    if (WantsHelp(context.args)) {
        context.out << Tr(kHostUsage);
        return kExitOk;
    }
    if (context.args.empty()) {
        context.err << Tr(kHostUsage);
        return kExitUsage;
    }
    const auto& action = context.args.front();
    if (action == "show")
        return ShowHost(context);
    if (action == "toggle")
        return ToggleHost(context);
    if (action == "make")
        return MakeHost(context);
    context.err << "telvara-ctl: " << TrFormat("unknown host action \"%s\"", action.c_str()) << "\n" << Tr(kHostUsage);
    return kExitUsage;
}

} // namespace telvara::ctl
