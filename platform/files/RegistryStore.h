// The per-user registry store: typed values under case-insensitive key paths, kept in one file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvara {

// Value types, numbered as the classic registry numbers them.
enum class RegistryType : uint32_t {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD
};

// A stored value: its type number and its data bytes exactly as stored. Texts are stored with
// their terminating zero, as the classic registry stores them.
struct RegistryValue {
    uint32_t type = 0;
    std::string data;

    static RegistryValue FromText(std::string_view text, RegistryType type = RegistryType::String);
    static RegistryValue FromDWord(uint32_t number);
    // The text of a String or ExpandString value (its data up to the first zero byte).
    std::optional<std::string> Text() const;
    // The number of a DWord value of 4 bytes (little-endian).
    std::optional<uint32_t> DWord() const;

    bool operator==(const RegistryValue&) const = default;
};

// How reading the store's file went.
enum class RegistryLoad {
    Loaded,     // the file was read
    Missing,    // no file: the store is empty
    Unreadable, // the file exists but cannot be read: reads see an empty store, writes fail
};

// The store keeps keys as sections of a text file:
//
//   [Software\Veltrano\Stock]
//   SID=1:A1234%00
//
// Each value line is name=type:data, with the type as its number and name and data
// percent-encoded where a byte would break the line (controls, '%', and '=' in names). Key
// paths and value names are compared case-insensitively (ASCII); the first spelling is kept.
// Every operation reads the file afresh; every change rewrites it atomically with mode 0600,
// keeping comments and lines it does not understand. A key exists when it has a section of its
// own or a sub-key does; the root key (empty path) always exists.
class RegistryStore {
public:
    explicit RegistryStore(std::string filePath);

    // $XDG_CONFIG_HOME/telvara/registry.ini, with ~/.config in place of an unset or relative
    // XDG_CONFIG_HOME.
    static std::string DefaultPath();

    const std::string& FilePath() const { return m_filePath; }

    // Whether the file could be read; exposed for callers that report the store's condition.
    RegistryLoad Probe() const;

    bool KeyExists(std::string_view keyPath) const;
    // Creates the key (and so its parents). True when it exists afterwards.
    bool CreateKey(std::string_view keyPath);

    std::optional<RegistryValue> GetValue(std::string_view keyPath, std::string_view name) const;
    // Sets the value, creating its key as needed. False when the file could not be written.
    bool SetValue(std::string_view keyPath, std::string_view name, const RegistryValue& value);
    // Removes the value. True when it was there and the file was written.
    bool DeleteValue(std::string_view keyPath, std::string_view name);
    // The value names of a key in stored order (each name once).
    std::vector<std::string> ValueNames(std::string_view keyPath) const;

    // Key paths are compared after dropping empty components ("A\\B\" is "A\B").
    static std::string NormalizeKeyPath(std::string_view keyPath);

private:
    std::string m_filePath;
};

} // namespace telvara
