// The command words pages navigate to, in the order they are tried, each with the member that runs it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace telvara {

class PageCommandProtocol;

// The commands in the order of their rows (the table does not compile otherwise). Link1, the one
// command that is a whole address rather than a word, stays last.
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
    OpenRegistration,
    TipsClose,
    // The whole address kLink1Address (no word row: "app:link10" is no command).
    Link1,
};

// The one "app:" address the client answers; its navigation still loads.
inline constexpr std::string_view kLink1Address = "app:link1";

// The member of the page protocol that runs a command, given the address that carried it.
using PageCommandAction = void (PageCommandProtocol::*)(const std::string& address);

// A row names all three: a command without its action cannot be written down.
struct PageCommandRow {
    constexpr PageCommandRow(std::string_view word, PageCommand command, PageCommandAction action)
        : word(word), command(command), action(action)
    {
    }
    // A row names its action: a row without one does not compile.
    PageCommandRow(std::string_view, PageCommand, std::nullptr_t) = delete;

    std::string_view word;
    PageCommand command;
    PageCommandAction action;
};

// Every word row in the order of trial.
std::span<const PageCommandRow> PageCommandRows();

// The row that runs command: its word row, or for Link1 the row of kLink1Address.
const PageCommandRow& PageCommandRowOf(PageCommand command);

// Link1 for kLink1Address itself; otherwise the first row whose word the address contains
// (case-sensitive), or none.
std::optional<PageCommand> FindPageCommand(std::string_view address);

} // namespace telvara
