// A private temporary folder, removed with everything in it at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace telvara::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    // The folder's name starts with prefix, so that one left behind by a crash tells whose it was.
    explicit TempFolder(std::string_view prefix = "telvara-test")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Valid() const { return !m_path.empty(); }
    // The folder ending in "/".
    std::string Path() const { return m_path + "/"; }
    std::string File(std::string_view name) const { return Path() + std::string(name); }
    std::filesystem::path Root() const { return m_path; }

private:
    std::string m_path;
};

} // namespace telvara::testing
