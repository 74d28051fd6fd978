// Machine-wide autostart entries: reading, writing and removing XDG autostart desktop entries.
#include "platform/files/Autostart.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/AppIdentity.h"
#include "platform/files/AtomicFile.h"

namespace telvara {

namespace {

constexpr std::string_view kEntrySuffix = ".desktop";
constexpr std::string_view kMainGroup = "[Desktop Entry]";
// Characters that make an Exec argument need quotes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

// The case folding is ASCII only: "Foo.DESKTOP" matches "foo.desktop", and any byte outside A–Z
// must match exactly.
bool SameFolded(std::string_view a, std::string_view b)
{
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// A trailing CR is removed along with blanks, so lines ending in CRLF parse the same way as lines
// ending in LF.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Undoes the string escapes of desktop entry values (\s \n \t \r \\).
std::string UnescapeValue(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is kept. An unknown escape keeps both of its characters, so
        // "\q" stays "\q".
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (char next = value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            out += '\\';
            out += next;
            break;
        }
    }
    return out;
}

// Spaces are left as they are, not written as "\s"; UnescapeValue reads both forms.
std::string EscapeValue(std::string_view value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The first argument of an unescaped Exec command line, quotes removed and %% made %.
std::string FirstExecArgument(std::string_view commandLine)
{
    size_t i = 0;
    while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t'))
        ++i;
    std::string argument;
    // A quoted argument runs to the closing quote, and a backslash inside it takes the next
    // character literally: "\"a\\\"b\" x" gives a"b. An unquoted argument ends at the first blank
    // and has no escapes.
    if (i < commandLine.size() && commandLine[i] == '"') {
        // An unterminated quote takes the rest of the line rather than losing the entry.
        for (++i; i < commandLine.size() && commandLine[i] != '"'; ++i) {
            if (commandLine[i] == '\\' && i + 1 < commandLine.size())
                ++i;
            argument += commandLine[i];
        }
    } else {
        for (; i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t'; ++i)
            argument += commandLine[i];
    }
    std::string out;
    // Each "%%" collapses to one "%": "50%%" gives "50%". A single "%" is kept.
    for (size_t k = 0; k < argument.size(); ++k) {
        out += argument[k];
        if (argument[k] == '%' && k + 1 < argument.size() && argument[k + 1] == '%')
            ++k;
    }
    return out;
}

bool IsDirectory(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool MakeFolders(const std::string& folder)
{
    // Creates each prefix ending at a slash, with mode 0755, and tolerates ones that already
    // exist. For "/etc/xdg/autostart" it tries "/etc", then "/etc/xdg", then the whole path. It
    // succeeds only if the full path ends up as a directory. Starting the search at index 1 means
    // a leading slash never yields an empty prefix.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return IsDirectory(folder);
    }
}

// Files of folder whose names equal fileName case-insensitively, the exact spelling first.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& fileName)
{
    std::vector<std::string> names;
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            if (SameFolded(entry->d_name, fileName))
                names.emplace_back(entry->d_name);
        }
        ::closedir(directory);
    }
    // The names are sorted first, so the stable partition moves the exact spelling to the front
    // while the other case variants stay in alphabetical order.
    std::sort(names.begin(), names.end());
    std::stable_partition(names.begin(), names.end(), [&](const std::string& n) { return n == fileName; });
    return names;
}

// Rejects names that could point outside the folder or cut the C path short: empty, ".", "..", any
// slash, or an embedded NUL.
bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

// An empty check falls back to CanWriteFolder, so m_writable can always be called.
Autostart::Autostart(std::string folder, WritableCheck writable)
    : m_folder(std::move(folder)), m_writable(writable ? std::move(writable) : CanWriteFolder)
{
}

std::string Autostart::SystemFolder()
{
    std::string_view dirs;
    if (const char* value = std::getenv("XDG_CONFIG_DIRS"))
        dirs = value;
    // Takes the first absolute entry: "rel:/opt/xdg:/etc/xdg" gives "/opt/xdg/autostart". An
    // unset, empty or all-relative XDG_CONFIG_DIRS falls back to the fixed default.
    while (!dirs.empty()) {
        size_t colon = dirs.find(':');
        std::string_view first = dirs.substr(0, colon);
        // The last entry has no colon after it, so the rest of the list is consumed.
        dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
        // Relative entries are invalid in the search path and are passed over.
        if (!first.empty() && first.front() == '/')
            return std::string(first) + "/autostart";
    }
    return "/etc/xdg/autostart";
}

bool Autostart::CanWriteFolder(const std::string& folder)
{
    std::string path = folder;
    // Walks up to the nearest path that exists. A folder not yet created counts as writable when
    // that ancestor is a directory the process can write and search. A stat error other than
    // ENOENT gives false.
    for (;;) {
        struct stat status {};
        if (::stat(path.c_str(), &status) == 0)
            return S_ISDIR(status.st_mode) && ::access(path.c_str(), W_OK | X_OK) == 0;
        if (errno != ENOENT)
            return false;
        size_t slash = path.find_last_of('/');
        if (slash == std::string::npos)
            path = ".";
        else
            path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

bool Autostart::HasFullAccess() const
{
    return m_writable(m_folder);
}

std::optional<std::string> Autostart::EntryPath(std::string_view name) const
{
    if (!IsPlainFileName(name))
        return std::nullopt;
    std::string fileName = std::string(name) + std::string(kEntrySuffix);
    std::vector<std::string> matches = MatchingFiles(m_folder, fileName);
    // An existing file whose name matches case-insensitively is preferred, exact spelling first,
    // so reads and rewrites reach the same file. Otherwise the exact name is used. nullopt means
    // only that the name is unsafe.
    return m_folder + "/" + (matches.empty() ? fileName : matches.front());
}

std::optional<std::string> Autostart::ReadEntry(std::string_view name) const
{
    std::optional<std::string> path = EntryPath(name);
    std::string content;
    if (!path || !ReadWholeFile(*path, content))
        return std::nullopt;
    // Gives nullopt for an unsafe name, an unreadable file, or an entry without a usable program.
    return ProgramOfEntry(content);
}

bool Autostart::WriteEntry(std::string_view name, std::string_view program)
{
    std::optional<std::string> path = EntryPath(name);
    // Rejects unsafe names and missing access before creating any folder, and creates the folder
    // before writing into it.
    if (!path || !HasFullAccess() || !MakeFolders(m_folder))
        return false;
    // Autostart entries are read by every user's session.
    return ReplaceFileContent(*path, EntryText(program), 0644, false);
}

bool Autostart::RemoveEntry(std::string_view name)
{
    // Every case variant of the entry is removed. With no matching file the result is true.
    if (!IsPlainFileName(name) || !HasFullAccess())
        return false;
    bool removed = true;
    for (const std::string& file : MatchingFiles(m_folder, std::string(name) + std::string(kEntrySuffix))) {
        std::string path = m_folder + "/" + file;
        // The unlink comes first in the expression, so each file is attempted even after a
        // failure. A file that is already gone counts as removed.
        removed = (::unlink(path.c_str()) == 0 || errno == ENOENT) && removed;
    }
    return removed;
}

std::string Autostart::QuoteExecArgument(std::string_view argument)
{
    std::string execText;
    // Quoting is needed for an empty argument or one with a reserved character. Inside quotes, a
    // backslash gets a backslash before it, and EscapeValue then doubles both, so one backslash in
    // the program path becomes four in the file. A "%" is doubled everywhere.
    bool quoted = argument.empty() || argument.find_first_of(kReservedInExec) != std::string_view::npos;
    if (quoted)
        execText += '"';
    for (char c : argument) {
        if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\'))
            execText += '\\';
        execText += c;
        if (c == '%')
            execText += '%';
    }
    if (quoted)
        execText += '"';
    return EscapeValue(execText);
}

std::string Autostart::EntryText(std::string_view program)
{
    // The menu entry's name and icon; TryExec keeps a session from starting a removed client.
    return std::string(kMainGroup) + "\nType=Application\nName=Telvara\nIcon=" + std::string(kDesktopAppId) +
           "\nTryExec=" + EscapeValue(program) + "\nExec=" + QuoteExecArgument(program) +
           "\nX-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> Autostart::ProgramOfEntry(std::string_view entryText)
{
    // Only keys under the exact "[Desktop Entry]" header count; other groups are skipped. The
    // first Exec wins and the last Hidden wins, and key names are case-sensitive.
    bool inMainGroup = false;
    std::optional<std::string> exec;
    bool hidden = false;
    while (!entryText.empty()) {
        size_t end = entryText.find('\n');
        std::string_view line = TrimBlanks(entryText.substr(0, end));
        entryText.remove_prefix(end == std::string_view::npos ? entryText.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inMainGroup = line == kMainGroup;
            continue;
        }
        size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos)
            continue;
        std::string_view key = TrimBlanks(line.substr(0, equals));
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (key == "Exec" && !exec)
            exec = FirstExecArgument(UnescapeValue(value));
        else if (key == "Hidden")
            hidden = value == "true";
    }
    // Hidden=true, a missing Exec, or an empty first argument all give nullopt.
    if (hidden || !exec || exec->empty())
        return std::nullopt;
    return exec;
}

} // namespace telvara
