// The main window's keys for the commands of its drawn caption: the more-functions menu and each
// caption button, so the keyboard reaches what the pointer does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvara {

enum class KeyCommand { MoreMenu, Minimize, MaximizeOrRestore, Close, HomeTab };

struct KeyChord {
    unsigned virtualKey = 0;
    bool alt = false;
    bool shift = false;
    bool control = false;
};

// The command a key press stands for; none for every other key (Shift+F10 stays the frame menu's).
std::optional<KeyCommand> KeyCommandOf(const KeyChord& chord);

// The command id a caption click on that command sends; maximize or restore by the window's state.
int KeyCommandId(KeyCommand command, bool maximized);

// The keys as a person types them ("F10", "Alt+F9"), for the help text.
std::string_view KeyCommandKeys(KeyCommand command);

// The help's lines for these keys, one "  KEYS  what it does" line per command.
std::string KeyCommandHelp();

} // namespace telvara
