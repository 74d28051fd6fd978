// An INI file parsed once: case-insensitive lookups and byte-preserving edits.
#pragma once

#include "platform/files/Profile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvara::profile {

// Holds the file's bytes unchanged and an index of its sections and key lines.
//
// Lines (after a UTF-8 byte order mark, if any): a line whose first non-blank byte is "[" starts a section (its name runs to "]" or the
// line end); ";" and "#" start comments; a line with "=" is a key line (key before the first
// "=", value after it, blanks and tabs around both removed, the CR of a CRLF ending dropped).
// Anything else, and key lines before the first section, are kept but never looked up. Names
// are compared case-insensitively (ASCII). When a name occurs more than once, the first section
// of that name and the first key of that name inside it are the ones read and written.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string text);

    // Reads and parses a file. A missing or unreadable file gives an empty document, so every
    // lookup gives its default. The file is opened read-only.
    static IniDocument Load(const std::string& path);

    // Reads a file that is about to be changed. A missing file gives an empty document; a file
    // that exists but cannot be read gives nothing, because writing would replace content the
    // program never saw.
    static std::optional<IniDocument> LoadForUpdate(const std::string& path);

    // The raw value of a key, or nothing when the section or the key is absent. The view points
    // into the document, so it cannot be taken from a temporary one.
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const&;
    std::optional<std::string_view> Find(std::string_view section, std::string_view key) const&& = delete;

    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                          size_t bufferSize = kTextBufferSize) const;

    // Sets key=value, changing only the value of an existing key line, or adding the key after
    // the section's last key line, or adding the section at the end. Refuses (returns false and
    // changes nothing) names that could not be read back and values holding a line break or a
    // zero byte, which would otherwise add lines of their own to the file.
    bool Set(std::string_view section, std::string_view key, std::string_view value);

    // Writes the document over a file through an atomic replace. A symbolic link is followed,
    // so the file it points at is replaced and the link stays.
    bool Save(const std::string& path, FileAccess access) const;

    const std::string& Text() const { return m_text; }

    // The classic profile integer reader: leading blanks, an optional sign, then the leading
    // decimal digits; anything after them is ignored and no digits give 0. Values beyond the
    // 32-bit range saturate at INT_MIN or INT_MAX rather than wrapping into a random size.
    static int ParseInt(std::string_view value);

private:
    struct KeyLine {
        size_t keyBegin = 0;
        size_t keyEnd = 0;
        size_t valueBegin = 0;
        size_t valueEnd = 0;   // end of the value with its trailing blanks removed
        size_t contentEnd = 0; // end of the line before its CR and LF
        size_t lineEnd = 0;    // just after the LF, or the end of the text
    };
    struct Section {
        size_t nameBegin = 0;
        size_t nameEnd = 0;
        size_t headerEnd = 0; // just after the header line's LF, or the end of the text
        std::vector<KeyLine> keys;
    };

    void Reindex();
    const Section* FindSection(std::string_view name) const;
    const KeyLine* FindKey(const Section& section, std::string_view key) const;
    std::string_view Slice(size_t begin, size_t end) const;
    std::string LineEnding() const;
    std::string LineBreakBefore(size_t at, const std::string& eol) const;

    std::string m_text;
    std::vector<Section> m_sections;
};

} // namespace telvara::profile
