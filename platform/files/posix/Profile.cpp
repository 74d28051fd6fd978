// Profile functions: each call reads the file afresh, and each write replaces it atomically.
#include "platform/files/Profile.h"

#include "platform/files/IniDocument.h"

namespace telvara::profile {

int GetInt(const std::string& path, std::string_view section, std::string_view key, int defaultValue)
{
    // Each call loads and parses the whole file again, so a value written by another process
    // between two calls is seen by the second.
    return IniDocument::Load(path).GetInt(section, key, defaultValue);
}

std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view defaultValue, size_t bufferSize)
{
    return IniDocument::Load(path).GetString(section, key, defaultValue, bufferSize);
}

bool WriteString(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                 FileAccess access)
{
    std::optional<IniDocument> document = IniDocument::LoadForUpdate(path);
    // When the file cannot be loaded for update or Set refuses the entry, false is returned before
    // Save, leaving the file untouched.
    if (!document || !document->Set(section, key, value))
        return false;
    return document->Save(path, access);
}

} // namespace telvara::profile
