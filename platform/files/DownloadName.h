// Names of downloaded files: a safe name from what the server suggests, and a free one in a folder.
#pragma once

#include <optional>
#include <string>

namespace telvara {

// The name a suggested download name is saved under: only its last path element (after any "/"
// or "\"), control characters replaced by "_", surrounding blanks and leading dots removed (no
// hidden file, no "." or ".."), at most kMaxDownloadNameBytes bytes with the extension kept.
// An empty result becomes "download".
std::string SafeDownloadName(const std::string& suggested);
inline constexpr size_t kMaxDownloadNameBytes = 200;

// The number-th other name for name: 0 gives name itself; 1 gives "report (1).csv", 2
// "report (2).csv"; the number goes before the extension ("archive (1).tar.gz") and at the end
// of a name without one ("README (1)").
std::string NumberedName(const std::string& name, unsigned number);

// Creates an empty file for name in folder that did not exist before: name itself, or else the
// first free numbered name. Each try creates the file exclusively, so an existing file is never
// opened, truncated or replaced, even when another program creates files meanwhile. Returns the
// path created, or none (with errno set) when the folder takes no new file.
std::optional<std::string> ReserveDownloadFile(const std::string& folder, const std::string& name);

} // namespace telvara
