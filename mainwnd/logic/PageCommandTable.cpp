// The command words pages navigate to, in the order they are tried.
#include "mainwnd/logic/PageCommandTable.h"

#include <array>

namespace telvara {

namespace {

// A longer word that holds a shorter one comes first ("$SYS_BTN_CLOSE_LOCAL" before
// "$SYS_BTN_CLOSE"); variants that share a row ("$LOGIN_OK_MF") are told apart by its action.
constexpr std::array kRows{
    PageCommandRow{"$LOGIN_OK", PageCommand::LoginOk},
    PageCommandRow{"$SMALL_ERROR_CLOSE", PageCommand::SmallErrorClose},
    PageCommandRow{"$LOGIN_CLOSE", PageCommand::LoginClose},
    PageCommandRow{"$SYS_BTN_MIN", PageCommand::SysButtonMin},
    PageCommandRow{"$SYS_BTN_ZOOM", PageCommand::SysButtonZoom},
    PageCommandRow{"$SYS_BTN_HELP", PageCommand::SysButtonHelp},
    PageCommandRow{"$SYS_BTN_CLOSE_LOCAL", PageCommand::SysButtonCloseLocal},
    PageCommandRow{"$SYS_BTN_CLOSE", PageCommand::SysButtonClose},
    PageCommandRow{"$EXIT_BTN_OK", PageCommand::ExitButtonOk},
    PageCommandRow{"$SYS_BTN_VERSION", PageCommand::SysButtonVersion},
    PageCommandRow{"$SYS_BTN_UPDATE", PageCommand::SysButtonUpdate},
    PageCommandRow{"$SYS_BTN_USERFEEDBACK", PageCommand::SysButtonUserFeedback},
    PageCommandRow{"$SYS_BTN_RESTART", PageCommand::SysButtonRestart},
    PageCommandRow{"$THIRD_BTN_LOGINCHECK", PageCommand::ThirdLoginCheck},
    PageCommandRow{"$OPEN_LOGIN", PageCommand::OpenLogin},
    PageCommandRow{"$OPEN_REGIST", PageCommand::OpenRegister},
    PageCommandRow{"$TIPS_CLOSE", PageCommand::TipsClose},
};

} // namespace

std::span<const PageCommandRow> PageCommandRows()
{
    return kRows;
}

std::optional<PageCommand> FindPageCommand(std::string_view address)
{
    if (address == kLink1Address)
        return PageCommand::Link1;
    for (const PageCommandRow& row : kRows) {
        if (address.find(row.word) != std::string_view::npos)
            return row.command;
    }
    return std::nullopt;
}

} // namespace telvara
