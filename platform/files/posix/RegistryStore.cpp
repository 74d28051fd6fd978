// The per-user registry store: keys and typed values over its text file.
#include "platform/files/RegistryStore.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/files/RegistryDocument.h"

namespace telvara {

namespace {

// Takes HOME when it is set and non-empty, then the password database entry of the current user,
// and falls back to "/tmp".
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/tmp";
}

} // namespace

// Appends one NUL terminator, so "ab" is stored as three bytes; Text cuts at the first NUL to get
// the text back.
RegistryValue RegistryValue::FromText(std::string_view text, RegistryType type)
{
    std::string data(text);
    data += '\0';
    return RegistryValue{static_cast<uint32_t>(type), std::move(data)};
}

// Stores the number little-endian: 0x01020304 becomes the bytes 04 03 02 01, which DWord reads
// back in the same order.
RegistryValue RegistryValue::FromDWord(uint32_t number)
{
    std::string data(4, '\0');
    for (size_t i = 0; i < 4; ++i)
        data[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return RegistryValue{static_cast<uint32_t>(RegistryType::DWord), std::move(data)};
}

std::optional<std::string> RegistryValue::Text() const
{
    if (type != static_cast<uint32_t>(RegistryType::String) &&
        type != static_cast<uint32_t>(RegistryType::ExpandString))
        return std::nullopt;
    // Data with no NUL at all is returned whole, since find gives npos.
    return data.substr(0, data.find('\0'));
}

std::optional<uint32_t> RegistryValue::DWord() const
{
    // Only a DWord type holding exactly four bytes converts; any other size gives nullopt instead
    // of a partial number.
    if (type != static_cast<uint32_t>(RegistryType::DWord) || data.size() != 4)
        return std::nullopt;
    uint32_t number = 0;
    for (size_t i = 0; i < 4; ++i)
        number |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return number;
}

RegistryStore::RegistryStore(std::string filePath) : m_filePath(std::move(filePath)) {}

std::string RegistryStore::DefaultPath()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the home folder's
    // ".config" is used.
    std::string folder =
        configHome != nullptr && configHome[0] == '/' ? std::string(configHome) : HomeFolder() + "/.config";
    return folder + "/telvara/registry.ini";
}

// Drops empty parts, so leading, trailing and doubled backslashes vanish: "\A\\B\" becomes "A\B";
// case is kept.
std::string RegistryStore::NormalizeKeyPath(std::string_view keyPath)
{
    std::string out;
    while (!keyPath.empty()) {
        size_t end = keyPath.find('\\');
        std::string_view part = keyPath.substr(0, end);
        keyPath.remove_prefix(end == std::string_view::npos ? keyPath.size() : end + 1);
        if (part.empty())
            continue;
        if (!out.empty())
            out += '\\';
        out += part;
    }
    return out;
}

RegistryLoad RegistryStore::Probe() const
{
    return LoadDocument(m_filePath).load;
}

// The root key (empty after normalizing) always exists; any other key exists when a section has
// its path or one below it, so "[A\B]" alone makes "a" exist.
bool RegistryStore::KeyExists(std::string_view keyPath) const
{
    std::string key = NormalizeKeyPath(keyPath);
    if (key.empty())
        return true;
    for (const StoreSection& section : LoadDocument(m_filePath).sections) {
        if (!section.isPreamble && (SameFolded(section.keyPath, key) || IsSubKeyOf(section.keyPath, key)))
            return true;
    }
    return false;
}

bool RegistryStore::CreateKey(std::string_view keyPath)
{
    if (KeyExists(keyPath))
        return true;
    // The file is read a second time here, after KeyExists read it, and the new section goes at
    // the end.
    StoreDocument document = LoadDocument(m_filePath);
    document.sections.push_back(StoreSection{false, NormalizeKeyPath(keyPath), {}});
    return SaveDocument(m_filePath, document);
}

// Sections of the same key are searched in file order, and the first value whose name matches
// case-folded wins.
std::optional<RegistryValue> RegistryStore::GetValue(std::string_view keyPath, std::string_view name) const
{
    std::string key = NormalizeKeyPath(keyPath);
    for (const StoreSection& section : LoadDocument(m_filePath).sections) {
        if (section.isPreamble || !SameFolded(section.keyPath, key))
            continue;
        for (const StoreLine& line : section.lines) {
            if (line.isValue && SameFolded(line.name, name))
                return line.value;
        }
    }
    return std::nullopt;
}

bool RegistryStore::SetValue(std::string_view keyPath, std::string_view name, const RegistryValue& value)
{
    std::string key = NormalizeKeyPath(keyPath);
    StoreDocument document = LoadDocument(m_filePath);
    StoreSection* home = nullptr;
    for (StoreSection& section : document.sections) {
        if (section.isPreamble || !SameFolded(section.keyPath, key))
            continue;
        // A value found in none of the key's sections is added to the first of them.
        if (home == nullptr)
            home = &section;
        for (StoreLine& line : section.lines) {
            if (line.isValue && SameFolded(line.name, name)) {
                // The stored name keeps its spelling; only the value and its line text are
                // replaced.
                line.value = value;
                line.raw = ValueLine(line.name, value);
                return SaveDocument(m_filePath, document);
            }
        }
    }
    if (home == nullptr) {
        // The pointer into sections is taken after this push_back and nothing is added later, so
        // it stays valid.
        document.sections.push_back(StoreSection{false, key, {}});
        home = &document.sections.back();
    }
    home->lines.push_back(StoreLine{ValueLine(name, value), true, std::string(name), value});
    return SaveDocument(m_filePath, document);
}

bool RegistryStore::DeleteValue(std::string_view keyPath, std::string_view name)
{
    std::string key = NormalizeKeyPath(keyPath);
    StoreDocument document = LoadDocument(m_filePath);
    bool found = false;
    for (StoreSection& section : document.sections) {
        if (section.isPreamble || !SameFolded(section.keyPath, key))
            continue;
        // Every matching line in every section of the key goes, duplicates included.
        std::erase_if(section.lines, [&](const StoreLine& line) {
            bool match = line.isValue && SameFolded(line.name, name);
            found = found || match;
            return match;
        });
    }
    // Nothing matched means no write and false.
    return found && SaveDocument(m_filePath, document);
}

std::vector<std::string> RegistryStore::ValueNames(std::string_view keyPath) const
{
    std::string key = NormalizeKeyPath(keyPath);
    std::vector<std::string> names;
    for (const StoreSection& section : LoadDocument(m_filePath).sections) {
        if (section.isPreamble || !SameFolded(section.keyPath, key))
            continue;
        for (const StoreLine& line : section.lines) {
            bool known = false;
            // Names equal except for case are listed once, with their first spelling in file
            // order.
            for (const std::string& name : names)
                known = known || SameFolded(name, line.name);
            if (line.isValue && !known)
                names.push_back(line.name);
        }
    }
    return names;
}

} // namespace telvara
