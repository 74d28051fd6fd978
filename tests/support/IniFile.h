// One value of an INI file read or set the way the client does it, through its own INI reader.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/IniDocument.h"
#include "tests/support/Files.h"

namespace telvara::testing {

// The value of key in section, as the client reads it; nothing when either is absent.
inline std::optional<std::string> IniValue(const std::filesystem::path& file, std::string_view section,
                                           std::string_view key)
{
    const auto document = profile::IniDocument::Load(file.string());
    const auto value = document.Find(section, key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Sets key=value in section, changing nothing else in the file; false when the name or the value
// cannot be stored.
inline bool SetIniValue(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value)
{
    auto document = profile::IniDocument::Load(file.string());
    if (!document.Set(section, key, value))
        return false;
    WriteText(file, document.Text());
    return true;
}

} // namespace telvara::testing
