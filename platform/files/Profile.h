// Profile (INI) file functions with the semantics the rest of the client relies on.
#pragma once

#include <string>
#include <string_view>

namespace telvara::profile {

// Size of the buffer the client reads profile texts into; a value keeps at most
// kTextBufferSize - 1 bytes.
inline constexpr size_t kTextBufferSize = 260;

// How a written file is protected: files holding credentials are readable by the owner only.
enum class FileAccess {
    Shared,    // 0644 (before the umask) for a new file; an existing file keeps its mode
    OwnerOnly, // always 0600
};

// Reads an integer the way the classic profile reader does: optional sign, then the leading
// decimal digits; the default when the file, section or key is absent. Section and key names
// are compared case-insensitively.
int GetInt(const std::string& path, std::string_view section, std::string_view key, int defaultValue);

// Reads a text value (surrounding blanks removed, no unquoting). The default applies only when
// the key is absent; an empty value stays empty. The result keeps at most bufferSize - 1 bytes.
std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view defaultValue, size_t bufferSize = kTextBufferSize);

// Writes key=value into the section, creating the file, the section and the key as needed and
// keeping every other byte of the file. The new file replaces the old one by an atomic rename,
// so a reader never sees a half-written file. Returns false when the file cannot be written.
bool WriteString(const std::string& path, std::string_view section, std::string_view key, std::string_view value,
                 FileAccess access = FileAccess::Shared);

} // namespace telvara::profile
