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
    // The whole address kLink1Address (no row: "app:link10" is no command).
    Link1,
};

// The one "app:" address the client answers; its navigation still loads.
inline constexpr std::string_view kLink1Address = "app:link1";

struct PageCommandRow {
    std::string_view word;
    PageCommand command;
};

// Every row in the order of trial.
std::span<const PageCommandRow> PageCommandRows();

// Link1 for kLink1Address itself; otherwise the first row whose word the address contains
// (case-sensitive), or none.
std::optional<PageCommand> FindPageCommand(std::string_view address);

} // namespace telvara
