// RegistryKey over this platform's stores: the user's store file and the autostart folder.
#include "config/RegistryKey.h"

namespace telvara {

RegistryRoots RegistryRoots::FromEnvironment()
{
    return RegistryRoots{RegistryStore::DefaultPath(), Autostart::SystemFolder(), {}};
}

RegistryKey::RegistryKey() : RegistryKey(RegistryRoots::FromEnvironment()) {}

RegistryKey::RegistryKey(RegistryRoots roots) : m_roots(std::move(roots)) {}

bool RegistryKey::IsRunKeyPath(std::string_view keyPath)
{
    // Both paths are normalized by RegistryStore and then compared with ASCII case folded, so an
    // upper-case spelling of the Run path matches kRunKeyPath; a length difference after
    // normalizing fails at once.
    std::string normalized = RegistryStore::NormalizeKeyPath(keyPath);
    if (normalized.size() != kRunKeyPath.size())
        return false;
    for (size_t i = 0; i < normalized.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(normalized[i]) != fold(kRunKeyPath[i]))
            return false;
    }
    return true;
}

RegistryKey::Target RegistryKey::TargetOf(std::string_view keyPath) const
{
    // The root is read on every call, not fixed at Open, so SetRoot after Open sends later reads
    // and writes of the same sub-key to another target.
    if (m_root == RootKey::CurrentUser)
        return Target::UserStore;
    // Of the machine-wide keys only the Run key has a home on this platform.
    return IsRunKeyPath(keyPath) ? Target::RunKey : Target::Unavailable;
}

bool RegistryKey::Open(std::string_view subKey, OpenMode mode)
{
    if (subKey.empty()) {
        m_subKey.clear();
        m_lastError = RegistryError::Success;
        return true;
    }
    bool opened = false;
    switch (TargetOf(subKey)) {
    case Target::UserStore: {
        RegistryStore store = UserStore();
        opened = mode == OpenMode::Create ? store.CreateKey(subKey) : store.KeyExists(subKey);
        if (!opened)
            m_lastError = mode == OpenMode::Create || store.Probe() == RegistryLoad::Unreadable
                              ? RegistryError::AccessDenied
                              : RegistryError::FileNotFound;
        break;
    }
    case Target::RunKey:
        // The Run key always exists; what matters is whether this user may change it.
        opened = RunFolder().HasFullAccess();
        if (!opened)
            m_lastError = RegistryError::AccessDenied;
        break;
    case Target::Unavailable:
        m_lastError = mode == OpenMode::Create ? RegistryError::AccessDenied : RegistryError::FileNotFound;
        break;
    }
    // On failure the sub-key opened before stays in place for later calls.
    if (!opened)
        return false;
    m_lastError = RegistryError::Success;
    m_subKey = std::string(subKey);
    return true;
}

std::optional<RegistryValue> RegistryKey::QueryValue(std::string_view name)
{
    std::optional<RegistryValue> value;
    switch (TargetOf(m_subKey)) {
    case Target::UserStore: value = UserStore().GetValue(m_subKey, name); break;
    case Target::RunKey:
        if (std::optional<std::string> program = RunFolder().ReadEntry(name))
            value = RegistryValue::FromText(*program);
        break;
    case Target::Unavailable: break;
    }
    // Every query resets the last error, so a read after a failed write no longer reports the
    // write's error.
    m_lastError = value ? RegistryError::Success : RegistryError::FileNotFound;
    return value;
}

uint32_t RegistryKey::ValueType(std::string_view name)
{
    std::optional<RegistryValue> value = QueryValue(name);
    // 0 also covers any query on an unavailable target.
    return value ? value->type : 0;
}

std::string RegistryKey::ReadString(std::string_view name, std::string_view defaultValue)
{
    std::optional<RegistryValue> value = QueryValue(name);
    std::optional<std::string> text = value ? value->Text() : std::nullopt;
    if (!text)
        return std::string(defaultValue);
    // The data must fit the read buffer, and the text must leave room for its terminating zero
    // even when the stored data lacks one.
    if (value->data.size() > kRegistryReadBuffer || text->size() >= kRegistryReadBuffer) {
        m_lastError = RegistryError::MoreData;
        return std::string(defaultValue);
    }
    return *text;
}

bool RegistryKey::WriteString(std::string_view name, std::string_view value)
{
    // Checked before any store is touched, so an oversized value changes nothing.
    if (value.size() > kRegistryWriteLimit) {
        m_lastError = RegistryError::InvalidParameter;
        return false;
    }
    bool written = false;
    switch (TargetOf(m_subKey)) {
    case Target::UserStore: {
        RegistryStore store = UserStore();
        // WriteString never makes the key; it must already exist, for instance through Open with
        // OpenMode::Create.
        if (!store.KeyExists(m_subKey)) {
            m_lastError = RegistryError::FileNotFound;
            return false;
        }
        written = store.SetValue(m_subKey, name, RegistryValue::FromText(value));
        m_lastError = written ? RegistryError::Success : RegistryError::WriteFault;
        break;
    }
    case Target::RunKey: {
        Autostart folder = RunFolder();
        // The folder's access is checked again on each write rather than taken from Open.
        if (!folder.HasFullAccess()) {
            m_lastError = RegistryError::AccessDenied;
            return false;
        }
        written = folder.WriteEntry(name, value);
        m_lastError = written ? RegistryError::Success : RegistryError::WriteFault;
        break;
    }
    // Machine-wide keys other than Run have no store here, so every write to them is refused.
    case Target::Unavailable: m_lastError = RegistryError::AccessDenied; break;
    }
    return written;
}

bool RegistryKey::DeleteValue(std::string_view name)
{
    bool gone = false;
    switch (TargetOf(m_subKey)) {
    case Target::UserStore: {
        RegistryStore store = UserStore();
        // A value already missing counts as deleted, so deleting twice succeeds both times.
        gone = !store.GetValue(m_subKey, name) || store.DeleteValue(m_subKey, name);
        break;
    }
    case Target::RunKey: gone = RunFolder().RemoveEntry(name); break;
    case Target::Unavailable: break;
    }
    // Any failure, including an unavailable target, is reported as AccessDenied.
    m_lastError = gone ? RegistryError::Success : RegistryError::AccessDenied;
    return gone;
}

void RegistryKey::Reset()
{
    m_subKey.clear();
    m_root = RootKey::CurrentUser;
    // The roots and the last error are left as they were.
    m_deferFlush = true;
}

} // namespace telvara
