// telvara-ctl settings: the effective settings as the client loads them.
#include "tools/ctl/CtlCommand.h"

#include "config/DataPaths.h"
#include "config/Settings.h"

namespace telvara::ctl {

namespace {

constexpr std::string_view kSettingsUsage =
    "usage: telvara-ctl settings [DIR] [--show-secrets]\n"
    "Prints the settings of DIR (default: the installation folder) as the client loads them,\n"
    "one key=value a line, with the remembered credentials deciphered. The password is shown\n"
    "as *** unless --show-secrets is given.\n";

} // namespace

int RunSettings(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << kSettingsUsage;
        return kExitOk;
    }
    bool showSecrets = false;
    std::string folder = context.environment.installFolder;
    bool haveFolder = false;
    for (const auto& arg : context.args) {
        if (arg == "--show-secrets") {
            showSecrets = true;
        } else if (!haveFolder && !arg.starts_with("-")) {
            folder = arg;
            haveFolder = true;
        } else {
            context.err << "telvara-ctl: unexpected argument \"" << arg << "\"\n" << kSettingsUsage;
            return kExitUsage;
        }
    }

    auto paths = DataPaths::ForInstallation(folder);
    auto settings = LoadSettings(paths);
    auto password = settings.memberPass;
    if (!showSecrets && !password.empty())
        password = "***";

    auto& out = context.out;
    out << "winWidth=" << settings.winWidth << "\n"
        << "winHeight=" << settings.winHeight << "\n"
        << "stockPageWidth=" << settings.stockPageWidth << "\n"
        << "stockPageHeight=" << settings.stockPageHeight << "\n"
        << "zcglqWidth=" << settings.zcglqWidth << "\n"
        << "zcglqHeight=" << settings.zcglqHeight << "\n"
        << "loginWidth=" << settings.loginWidth << "\n"
        << "loginHeight=" << settings.loginHeight << "\n"
        << "tipsWidth=" << settings.tipsWidth << "\n"
        << "tipsHeight=" << settings.tipsHeight << "\n"
        << "defaultSkin=" << settings.defaultSkin << "\n"
        << "memberUser=" << settings.memberUser << "\n"
        << "memberPass=" << password << "\n"
        << "memberUID=" << settings.memberUID << "\n"
        << "memberLoginType=" << settings.memberLoginType << "\n"
        << "winHaveCaption=" << (settings.winHaveCaption ? 1 : 0) << "\n"
        << "winHaveRounded=" << (settings.winHaveRounded ? 1 : 0) << "\n"
        << "memberLoginTime=" << settings.memberLoginTime << "\n"
        << "autoLogin=" << ReadAutoLogin(paths) << "\n";
    return kExitOk;
}

} // namespace telvara::ctl
