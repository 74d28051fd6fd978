// The command words pages navigate to, in the order they are tried, each with the member that runs it.
#include "mainwnd/logic/PageCommandTable.h"

#include <array>
#include <cstddef>

#include "mainwnd/logic/PageCommandProtocol.h"

namespace telvara {

namespace {

// Row i runs command i, so every command has exactly one row. (Whether a row names an action is
// checked by the row's constructor: comparing a member pointer with null is not a constant
// expression under the undefined-behaviour sanitizer.)
constexpr bool HoldsEveryCommandInOrder(std::span<const PageCommandRow> rows)
{
    for (std::size_t at = 0; at < rows.size(); ++at) {
        if (rows[at].command != static_cast<PageCommand>(at))
            return false;
    }
    return rows.size() == static_cast<std::size_t>(PageCommand::Link1);
}

} // namespace

std::span<const PageCommandRow> PageCommandRows()
{
    using Protocol = PageCommandProtocol;
    // A longer word that holds a shorter one comes first ("$SYS_BTN_CLOSE_LOCAL" before
    // "$SYS_BTN_CLOSE"); variants that share a row ("$LOGIN_OK_MF") are told apart by its action.
    static constexpr std::array kRows{
        PageCommandRow{"$LOGIN_OK", PageCommand::LoginOk, &Protocol::LoginCompleted},
        PageCommandRow{"$SMALL_ERROR_CLOSE", PageCommand::SmallErrorClose, &Protocol::CloseDialogPages},
        PageCommandRow{"$LOGIN_CLOSE", PageCommand::LoginClose, &Protocol::CloseDialogPages},
        PageCommandRow{"$SYS_BTN_MIN", PageCommand::SysButtonMin, &Protocol::Minimize},
        PageCommandRow{"$SYS_BTN_ZOOM", PageCommand::SysButtonZoom, &Protocol::ToggleZoom},
        PageCommandRow{"$SYS_BTN_HELP", PageCommand::SysButtonHelp, &Protocol::ReportAutoRun},
        PageCommandRow{"$SYS_BTN_CLOSE_LOCAL", PageCommand::SysButtonCloseLocal, &Protocol::ConfirmExit},
        PageCommandRow{"$SYS_BTN_CLOSE", PageCommand::SysButtonClose, &Protocol::ConfirmExit},
        PageCommandRow{"$EXIT_BTN_OK", PageCommand::ExitButtonOk, &Protocol::ExitChoice},
        PageCommandRow{"$SYS_BTN_VERSION", PageCommand::SysButtonVersion, &Protocol::AcceptWithoutAction},
        PageCommandRow{"$SYS_BTN_UPDATE", PageCommand::SysButtonUpdate, &Protocol::CheckForUpdate},
        PageCommandRow{"$SYS_BTN_USERFEEDBACK", PageCommand::SysButtonUserFeedback, &Protocol::AcceptWithoutAction},
        PageCommandRow{"$SYS_BTN_RESTART", PageCommand::SysButtonRestart, &Protocol::ShowHomePage},
        PageCommandRow{"$THIRD_BTN_LOGINCHECK", PageCommand::ThirdLoginCheck, &Protocol::ExternalLoginCheck},
        PageCommandRow{"$OPEN_LOGIN", PageCommand::OpenLogin, &Protocol::OpenLogin},
        PageCommandRow{"$OPEN_REGIST", PageCommand::OpenRegistration, &Protocol::OpenRegistration},
        PageCommandRow{"$TIPS_CLOSE", PageCommand::TipsClose, &Protocol::CloseTips},
    };
    static_assert(HoldsEveryCommandInOrder(kRows), "each command needs its row, in the order of PageCommand");
    return kRows;
}

const PageCommandRow& PageCommandRowOf(PageCommand command)
{
    static constexpr PageCommandRow kLink1Row{kLink1Address, PageCommand::Link1,
                                              &PageCommandProtocol::ShowLink1Message};
    if (command == PageCommand::Link1)
        return kLink1Row;
    return PageCommandRows()[static_cast<std::size_t>(command)];
}

std::optional<PageCommand> FindPageCommand(std::string_view address)
{
    if (address == kLink1Address)
        return PageCommand::Link1;
    for (const PageCommandRow& row : PageCommandRows()) {
        if (address.find(row.word) != std::string_view::npos)
            return row.command;
    }
    return std::nullopt;
}

} // namespace telvara
