// The caption commands' keys: a table of key, modifiers and command.
#include "mainwnd/logic/KeyCommands.h"

#include <array>

#include "platform/framework/MessageIds.h"
#include "platform/locale/Translation.h"

namespace telvara {

namespace {

// The keys text is what the help shows and what KeyCommandKeys returns. The help text is
// translated only when KeyCommandHelp builds its lines.
struct KeyRow {
    KeyCommand command;
    unsigned virtualKey;
    bool alt;
    std::string_view keys;
    const char* help; // marked for translation, translated where the help is made
};

// The row order is the order of the help lines. F10 appears twice, told apart by Alt, so a key and
// Alt pair matches at most one row.
constexpr std::array kKeyRows{
    KeyRow{KeyCommand::MoreMenu, VK_F10, false, "F10", TrNoop("the more-functions menu")},
    KeyRow{KeyCommand::Minimize, VK_F9, true, "Alt+F9", TrNoop("minimise")},
    KeyRow{KeyCommand::MaximizeOrRestore, VK_F10, true, "Alt+F10", TrNoop("maximise, or restore a maximised window")},
    KeyRow{KeyCommand::Close, VK_F4, true, "Alt+F4", TrNoop("close, as the close button does")},
    KeyRow{KeyCommand::HomeTab, VK_HOME, true, "Alt+Home", TrNoop("the home tab")},
};

} // namespace

std::optional<KeyCommand> KeyCommandOf(const KeyChord& chord)
{
    // Any Shift or Control makes the chord match nothing, so Shift+F10 and Ctrl+Alt+F4 are not
    // commands.
    if (chord.shift || chord.control)
        return std::nullopt;
    for (const KeyRow& row : kKeyRows) {
        if (row.virtualKey == chord.virtualKey && row.alt == chord.alt)
            return row.command;
    }
    return std::nullopt;
}

int KeyCommandId(KeyCommand command, bool maximized)
{
    // The sprite buttons' own ids: 7000 more functions ... 7005 the home tab.
    switch (command) {
    case KeyCommand::MoreMenu: return 7000;
    case KeyCommand::Minimize: return 7001;
    // A maximised window gets 7003 and any other gets 7002.
    case KeyCommand::MaximizeOrRestore: return maximized ? 7003 : 7002;
    case KeyCommand::Close: return 7004;
    case KeyCommand::HomeTab: return 7005;
    }
    // This is reached only by a value outside the enum's five commands.
    return 0;
}

std::string KeyCommandHelp()
{
    std::string help;
    for (const KeyRow& row : kKeyRows) {
        std::string line = "  " + std::string(row.keys);
        // This pads the key column to 23 characters: "  Alt+F10" has 9, so 14 spaces follow it
        // before the help text.
        line.resize(23, ' ');
        help += line + Tr(row.help) + "\n";
    }
    return help;
}

std::string_view KeyCommandKeys(KeyCommand command)
{
    for (const KeyRow& row : kKeyRows) {
        if (row.command == command)
            return row.keys;
    }
    // An empty view means the command has no row; each of the five current commands has one.
    return {};
}

} // namespace telvara
