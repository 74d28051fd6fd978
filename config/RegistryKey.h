// RegistryKey: a root and a sub-key path, opened, used and closed on every operation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/Autostart.h"
#include "platform/files/RegistryStore.h"

namespace telvara {

enum class RootKey { CurrentUser, LocalMachine };

// Whether Open makes a missing key.
enum class OpenMode { Existing, Create };

// Results kept as the key's last error, numbered as the classic registry numbers them.
enum class RegistryError : int32_t {
    Success = 0,
    FileNotFound = 2,
    AccessDenied = 5,
    WriteFault = 29,
    InvalidParameter = 87,
    MoreData = 234,
};

// The machine-wide key whose values start programs at log-in. Its values are autostart entries.
inline constexpr std::string_view kRunKeyPath = "software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Values are read into a buffer of this size, terminating zero included.
inline constexpr size_t kRegistryReadBuffer = 255;
// Longest text WriteString stores.
inline constexpr size_t kRegistryWriteLimit = 254;

// Where the two roots live: the current user's keys in a store file, the Run key of the local
// machine in the system autostart folder. Tests point these at temporary folders.
struct RegistryRoots {
    std::string userStorePath;
    std::string autostartFolder;
    Autostart::WritableCheck autostartWritable; // empty: the real write-access check

    // The store at RegistryStore::DefaultPath() and the folder Autostart::SystemFolder(), read
    // from the environment now.
    static RegistryRoots FromEnvironment();
};

class RegistryKey {
public:
    RegistryKey();
    explicit RegistryKey(RegistryRoots roots);

    // An empty sub-key clears the stored one and succeeds. Otherwise the key must exist (or, with
    // OpenMode::Create, is made); the Run key opens only with full access to the autostart
    // folder. On success the sub-key is stored for the operations below.
    bool Open(std::string_view subKey, OpenMode mode = OpenMode::Existing);
    // The value's type number, 0 when it is missing.
    uint32_t ValueType(std::string_view name);
    // The text of a String or ExpandString value (not expanded); the default for a missing value,
    // another type, or a text that does not fit the 255-byte read buffer with its terminating zero.
    std::string ReadString(std::string_view name, std::string_view defaultValue);
    // Stores value as a String; a value longer than 254 bytes writes nothing and gives false.
    bool WriteString(std::string_view name, std::string_view value);
    // Removes the value; true when it is gone afterwards.
    bool DeleteValue(std::string_view name);
    // Empties the sub-key, sets the root back to CurrentUser and defer flush to true.
    void Reset();

    RegistryError LastError() const { return m_lastError; }
    RootKey Root() const { return m_root; }
    void SetRoot(RootKey root) { m_root = root; }
    // Kept for callers of the classic interface: every change is already synced to disk when it
    // is written, so flushing has nothing left to do.
    bool DeferFlush() const { return m_deferFlush; }
    void SetDeferFlush(bool deferFlush) { m_deferFlush = deferFlush; }
    const std::string& SubKey() const { return m_subKey; }

    static bool IsRunKeyPath(std::string_view keyPath);

private:
    enum class Target { UserStore, RunKey, Unavailable };
    Target TargetOf(std::string_view keyPath) const;
    RegistryStore UserStore() const { return RegistryStore(m_roots.userStorePath); }
    Autostart RunFolder() const { return Autostart(m_roots.autostartFolder, m_roots.autostartWritable); }
    // The stored data of a value as the registry holds it; sets the last error.
    std::optional<RegistryValue> QueryValue(std::string_view name);

    RegistryError m_lastError = RegistryError::Success;
    RootKey m_root = RootKey::CurrentUser;
    bool m_deferFlush = true;
    std::string m_subKey;
    RegistryRoots m_roots;
};

} // namespace telvara
