// telvara-ctl settings: the effective settings as the client loads them.
#include "tools/ctl/CtlCommand.h"

#include "config/DataPaths.h"
#include "config/PasswordPlace.h"
#include "config/Settings.h"
#include "diag/Secret.h"
#include "platform/locale/Translation.h"

namespace telvara::ctl {

namespace {

// Printed on help and after an unexpected argument.
constexpr const char* kSettingsUsage =
    TrNoop("usage: telvara-ctl settings [DIR] [--show-secrets]\n"
           "Prints every key of DIR's setting.ini (default: the installation folder) as the client\n"
           "reads it, one key=value a line, with the remembered credentials deciphered and defaults for\n"
           "absent keys; wantType and tipAgain (the exit choice) are empty when absent. The remembered\n"
           "password is shown masked, as ******(LENGTH), unless --show-secrets is given.\n"
           "memberPassPlace says where the remembered password is kept: \"setting.ini\", \"keyring\" (the\n"
           "desktop's keyring, which this command does not read; memberPass and memberUID are then\n"
           "empty) or \"none\".\n");

} // namespace

// Accepts at most one folder and the --show-secrets flag in any order; a second folder or any
// other dash argument is a usage error.
int RunSettings(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << Tr(kSettingsUsage);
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
            return UsageError(context, TrFormat("unexpected argument \"%s\"", arg.c_str()), Tr(kSettingsUsage));
        }
    }

    // Settings, the exit choice and the auto-login flag are each read from the same paths, so all
    // printed keys describe one installation.
    auto paths = DataPaths::ForInstallation(folder);
    auto settings = LoadSettings(paths);
    const ExitChoice exitChoice = ReadExitChoice(paths);
    const Secret password(settings.memberPass);
    // An empty password is no secret: it is shown empty.
    const std::string shownPassword = showSecrets || password.empty() ? password.Reveal() : password.Masked();

    auto& out = context.out;
    // Keys are printed in a fixed order; booleans print as 1 or 0, and memberPassPlace is derived
    // from the loaded settings, not read as a key.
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
        << "memberPass=" << shownPassword << "\n"
        << "memberUID=" << settings.memberUID << "\n"
        << "memberLoginType=" << settings.memberLoginType << "\n"
        << "winHaveCaption=" << (settings.winHaveCaption ? 1 : 0) << "\n"
        << "winHaveRounded=" << (settings.winHaveRounded ? 1 : 0) << "\n"
        << "memberLoginTime=" << settings.memberLoginTime << "\n"
        << "autoLogin=" << ReadAutoLogin(paths) << "\n"
        << "wantType=" << exitChoice.wantType << "\n"
        << "tipAgain=" << exitChoice.tipAgain << "\n"
        << "memberPassPlace=" << PasswordPlaceName(PasswordPlaceOf(settings)) << "\n";
    return kExitOk;
}

} // namespace telvara::ctl
