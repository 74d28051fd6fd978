// Replaces a file's content all at once: readers see the old file or the new one, never half.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace telvara {

// Writes content to a temporary file in the target's folder, flushes it to disk and renames it
// over the target. mode applies to the new file; with keepExistingMode an existing target's
// mode is kept instead. Returns false (and leaves the target untouched) on any failure.
bool ReplaceFileContent(const std::string& path, std::string_view content, mode_t mode, bool keepExistingMode);

// Reads a whole file into content; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

} // namespace telvara
