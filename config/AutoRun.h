// The machine-wide autorun entry whose presence makes the client start silently in the tray.
#pragma once

#include <string_view>

#include "config/RegistryKey.h"

namespace telvara {

// The name of the client's entry in the Run key.
inline constexpr std::string_view kAutoRunName = "veltranoxis";

// True when the Run key opens with full access and the entry holds a non-empty program. A user
// without full access always gets false, whatever the key holds.
bool IsAutoRunEnabled(std::string_view name);
bool IsAutoRunEnabled(std::string_view name, const RegistryRoots& roots);

// Writes the running program's full path as the entry. Nothing is written without full access
// to the Run key or when the path is unknown or longer than 254 bytes. True when written.
bool SetAutoRun(std::string_view name);
bool SetAutoRun(std::string_view name, const RegistryRoots& roots, std::string_view programPath);

// Removes the entry (for administrators; the client itself never does). True when it is gone.
bool RemoveAutoRun(std::string_view name);
bool RemoveAutoRun(std::string_view name, const RegistryRoots& roots);

} // namespace telvara
