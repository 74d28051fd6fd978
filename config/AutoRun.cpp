// The autorun entry in the machine-wide Run key: reading, writing and removing it.
#include "config/AutoRun.h"

#include <optional>

#include "platform/files/ExecutablePath.h"

namespace telvara {

namespace {

// The Run key opened with full access, as every autorun operation opens it first.
std::optional<RegistryKey> OpenRunKey(const RegistryRoots& roots)
{
    RegistryKey key(roots);
    key.SetRoot(RootKey::LocalMachine);
    if (!key.Open(kRunKeyPath))
        return std::nullopt;
    return key;
}

} // namespace

bool IsAutoRunEnabled(std::string_view name)
{
    return IsAutoRunEnabled(name, RegistryRoots::FromEnvironment());
}

bool IsAutoRunEnabled(std::string_view name, const RegistryRoots& roots)
{
    std::optional<RegistryKey> key = OpenRunKey(roots);
    return key && !key->ReadString(name, "").empty();
}

bool SetAutoRun(std::string_view name)
{
    return SetAutoRun(name, RegistryRoots::FromEnvironment(), ExecutablePath());
}

bool SetAutoRun(std::string_view name, const RegistryRoots& roots, std::string_view programPath)
{
    std::optional<RegistryKey> key = OpenRunKey(roots);
    // An unknown path would write an entry that starts nothing.
    if (!key || programPath.empty())
        return false;
    return key->WriteString(name, programPath);
}

bool RemoveAutoRun(std::string_view name)
{
    return RemoveAutoRun(name, RegistryRoots::FromEnvironment());
}

bool RemoveAutoRun(std::string_view name, const RegistryRoots& roots)
{
    std::optional<RegistryKey> key = OpenRunKey(roots);
    return key && key->DeleteValue(name);
}

} // namespace telvara
