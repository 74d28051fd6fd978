// Persistent cookies: the engine's SQLite cookie storage in the user's data folder.
#pragma once

#include <string>

namespace telvara {

// The name of the cookie database inside the data folder.
inline constexpr const char* kCookieFileName = "cookies.sqlite";

// Makes the default web context keep persistent cookies in folder/cookies.sqlite, so they
// survive a restart; session cookies still end with the process. The folder is created and
// kept readable by the user alone (0700), and so is the file (0600) before the engine opens it.
// Call before the first web view loads. False, leaving cookies in memory, when the folder or
// the file cannot be made private.
bool UsePersistentCookies(const std::string& folder);

} // namespace telvara
