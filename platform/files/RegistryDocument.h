// The registry store's text file as a document: key sections of value lines, kept byte for byte
// where no change touches them, and saved by atomic replacement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/RegistryStore.h"

namespace telvara {

// One line of the file. Value lines are parsed; every other line (comments, blanks, lines that
// cannot be parsed) is kept as it was and otherwise ignored.
struct StoreLine {
    std::string raw;
    bool isValue = false;
    std::string name;
    RegistryValue value;
};

struct StoreSection {
    bool isPreamble = false; // the lines before the first key header
    std::string keyPath;     // normalized
    std::vector<StoreLine> lines;
};

struct StoreDocument {
    RegistryLoad load = RegistryLoad::Missing;
    std::vector<StoreSection> sections;
};

// Key paths and value names compare without regard to ASCII case.
bool SameFolded(std::string_view a, std::string_view b);
// True when path names a key below parent.
bool IsSubKeyOf(std::string_view path, std::string_view parent);

// The stored line of a value: its name and data percent-encoded where needed, and its type.
std::string ValueLine(std::string_view name, const RegistryValue& value);

StoreDocument ParseDocument(std::string_view content);
std::string Serialize(const StoreDocument& document);
// The file's document; a missing or unreadable file gives an empty one that says which.
StoreDocument LoadDocument(const std::string& path);
// Refuses to replace a file that could not be read; makes the folders it needs.
bool SaveDocument(const std::string& path, const StoreDocument& document);

} // namespace telvara
