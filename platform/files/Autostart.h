// Machine-wide autostart entries: XDG desktop entries in the system autostart folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace telvara {

// An entry named N is the file N.desktop in the autostart folder; its value is the program its
// Exec line starts. An entry without a program (empty Exec, no Exec, or Hidden=true, which the
// autostart convention treats as deleted) counts as absent. Entry names are matched
// case-insensitively against the files present, so "Veltranoxis" finds veltranoxis.desktop.
class Autostart {
public:
    // Whether this user may change a folder. The default checks write access to the folder, or,
    // when it does not exist yet, to its nearest existing ancestor (so the folder can be made).
    using WritableCheck = std::function<bool(const std::string& folder)>;

    explicit Autostart(std::string folder, WritableCheck writable = CanWriteFolder);

    // The first folder of $XDG_CONFIG_DIRS (default /etc/xdg) + "/autostart".
    static std::string SystemFolder();
    static bool CanWriteFolder(const std::string& folder);

    const std::string& Folder() const { return m_folder; }

    // "Full access": the folder may be changed by this user.
    bool HasFullAccess() const;

    // The program of the entry (the first argument of Exec, unquoted); nullopt when absent.
    std::optional<std::string> ReadEntry(std::string_view name) const;
    // Writes the entry with program as its Exec, replacing an earlier one atomically. False
    // without full access, for a name that is not a plain file name, or when writing fails.
    bool WriteEntry(std::string_view name, std::string_view program);
    // Removes the entry. True when there is no entry afterwards.
    bool RemoveEntry(std::string_view name);

    // The desktop entry text written for program.
    static std::string EntryText(std::string_view program);
    // The program an entry text starts, or nullopt when it starts none.
    static std::optional<std::string> ProgramOfEntry(std::string_view entryText);
    // Exec quoting of one argument, with the string escapes of desktop entry values applied.
    static std::string QuoteExecArgument(std::string_view argument);

private:
    // The path of the file holding entry name: an existing file matching case-insensitively,
    // else name.desktop; nullopt for names that could leave the folder.
    std::optional<std::string> EntryPath(std::string_view name) const;

    std::string m_folder;
    WritableCheck m_writable;
};

} // namespace telvara
