// The command words pages navigate to, in the order they are tried.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace telvara {

enum class PageCommand {
    LoginOk,
    SmallErrorClose,
    LoginClose,
    SysButtonMin,
    SysButtonZoom,
    SysButtonHelp,
    SysButtonCloseLocal,
    SysButtonClose,
    ExitButtonOk,
    SysButtonVersion,
    SysButtonUpdate,
    SysButtonUserFeedback,
    SysButtonRestart,
    ThirdLoginCheck,
    // This client's own additions, tried after every row above.
    OpenLogin,
    OpenRegister,
    TipsClose,
};

struct PageCommandRow {
    std::string_view word;
    PageCommand command;
};

// Every row in the order of trial.
std::span<const PageCommandRow> PageCommandRows();

// The first row whose word the address contains (case-sensitive), or none.
std::optional<PageCommand> FindPageCommand(std::string_view address);

} // namespace telvara
