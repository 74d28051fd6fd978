// Parsing, lookup and byte-preserving editing of INI text.
#include "platform/files/IniDocument.h"

#include "platform/files/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

namespace telvara::profile {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool HasLineBreakOrZero(std::string_view text)
{
    // The explicit length of 3 keeps the NUL in the set; a plain literal would stop at it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool HasOuterBlanks(std::string_view text)
{
    return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// A section name must come back unchanged when the header is parsed again.
bool IsStorableSectionName(std::string_view name)
{
    // "a]b" would be read back as "a", because the header ends at the first ']'. Outer blanks
    // would be trimmed when the file is parsed again.
    return !name.empty() && !HasLineBreakOrZero(name) && name.find(']') == std::string_view::npos &&
           !HasOuterBlanks(name);
}

// A key must parse as a key line again: no "=", and not read as a header or a comment.
bool IsStorableKeyName(std::string_view key)
{
    // A key starting with '[' would become a header, and one starting with ';' or '#' would become
    // a comment.
    if (key.empty() || HasLineBreakOrZero(key) || HasOuterBlanks(key) || key.find('=') != std::string_view::npos)
        return false;
    return key.front() != '[' && key.front() != ';' && key.front() != '#';
}

// The mode a new shared file gets: 0644 less the process's umask. The umask is read from
// /proc because setting and restoring it would race with other threads creating files.
mode_t SharedFileMode()
{
    // Falls back to 022 when /proc cannot be read or has no Umask line. A umask of 027 gives 0640.
    // The "e" flag opens the file close-on-exec.
    mode_t mask = 022;
    if (std::unique_ptr<FILE, int (*)(FILE*)> status(std::fopen("/proc/self/status", "re"), &std::fclose); status) {
        char line[256];
        while (std::fgets(line, sizeof line, status.get())) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
    }
    return 0644 & ~mask;
}

std::string ResolveLinks(const std::string& path)
{
    // Following symlinks makes Save replace the file the link points to rather than the link
    // itself. A path that realpath cannot resolve, such as a file not created yet, is used as
    // given.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

} // namespace

IniDocument::IniDocument(std::string text) : m_text(std::move(text))
{
    Reindex();
}

IniDocument IniDocument::Load(const std::string& path)
{
    std::string content;
    // A missing or unreadable file gives an empty document, so every lookup returns its default.
    if (!ReadWholeFile(path, content))
        return IniDocument();
    return IniDocument(std::move(content));
}

std::optional<IniDocument> IniDocument::LoadForUpdate(const std::string& path)
{
    std::string content;
    // Separates a missing file, which gives an empty document to create, from a file that exists
    // but cannot be read. The latter gives nullopt, so the caller never overwrites content it
    // could not see.
    if (ReadWholeFile(path, content))
        return IniDocument(std::move(content));
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT)
        return IniDocument();
    return std::nullopt;
}

void IniDocument::Reindex()
{
    // The sections hold offsets into m_text, so this must run again after every edit.
    m_sections.clear();
    // Editors on some systems start a UTF-8 file with a byte order mark; it is not part of the
    // first line.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    size_t position = std::string_view(m_text).starts_with(byteOrderMark) ? byteOrderMark.size() : 0;
    while (position < m_text.size()) {
        size_t newline = m_text.find('\n', position);
        size_t lineEnd = newline == std::string::npos ? m_text.size() : newline + 1;
        size_t contentEnd = newline == std::string::npos ? m_text.size() : newline;
        // A CR before the LF is excluded from the line's content but still lies inside lineEnd, so
        // edits keep the line ending.
        if (contentEnd > position && m_text[contentEnd - 1] == '\r')
            --contentEnd;

        size_t begin = position;
        while (begin < contentEnd && IsBlank(m_text[begin]))
            ++begin;

        if (begin < contentEnd && m_text[begin] == '[') {
            Section section;
            size_t close = m_text.find(']', begin + 1);
            // A header without ']' takes the rest of the line, and text after ']' is ignored: "[
            // Main ] x" names "Main".
            size_t nameEnd = (close == std::string::npos || close > contentEnd) ? contentEnd : close;
            section.nameBegin = begin + 1;
            while (section.nameBegin < nameEnd && IsBlank(m_text[section.nameBegin]))
                ++section.nameBegin;
            while (nameEnd > section.nameBegin && IsBlank(m_text[nameEnd - 1]))
                --nameEnd;
            section.nameEnd = nameEnd;
            section.headerEnd = lineEnd;
            m_sections.push_back(std::move(section));
        } else if (begin < contentEnd && m_text[begin] != ';' && m_text[begin] != '#' && !m_sections.empty()) {
            size_t equals = m_text.find('=', begin);
            if (equals != std::string::npos && equals < contentEnd) {
                KeyLine line;
                line.keyBegin = begin;
                line.keyEnd = equals;
                while (line.keyEnd > line.keyBegin && IsBlank(m_text[line.keyEnd - 1]))
                    --line.keyEnd;
                line.valueBegin = equals + 1;
                while (line.valueBegin < contentEnd && IsBlank(m_text[line.valueBegin]))
                    ++line.valueBegin;
                line.valueEnd = contentEnd;
                while (line.valueEnd > line.valueBegin && IsBlank(m_text[line.valueEnd - 1]))
                    --line.valueEnd;
                line.contentEnd = contentEnd;
                line.lineEnd = lineEnd;
                m_sections.back().keys.push_back(line);
            }
        }
        position = lineEnd;
    }
}

std::string_view IniDocument::Slice(size_t begin, size_t end) const
{
    return std::string_view(m_text).substr(begin, end - begin);
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const
{
    for (const Section& section : m_sections) {
        if (EqualsIgnoringCase(Slice(section.nameBegin, section.nameEnd), name))
            return &section;
    }
    return nullptr;
}

const IniDocument::KeyLine* IniDocument::FindKey(const Section& section, std::string_view key) const
{
    for (const KeyLine& line : section.keys) {
        if (EqualsIgnoringCase(Slice(line.keyBegin, line.keyEnd), key))
            return &line;
    }
    return nullptr;
}

std::optional<std::string_view> IniDocument::Find(std::string_view section, std::string_view key) const&
{
    const Section* found = FindSection(section);
    if (!found)
        return std::nullopt;
    const KeyLine* line = FindKey(*found, key);
    if (!line)
        return std::nullopt;
    return Slice(line->valueBegin, line->valueEnd);
}

int IniDocument::GetInt(std::string_view section, std::string_view key, int defaultValue) const
{
    auto value = Find(section, key);
    return value ? ParseInt(*value) : defaultValue;
}

std::string IniDocument::GetString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                   size_t bufferSize) const
{
    std::string_view value = Find(section, key).value_or(defaultValue);
    if (bufferSize == 0)
        return {};
    // An empty value that is present stays empty, because the default only replaces an absent key.
    // With bufferSize 4 at most 3 bytes are kept, and with 0 nothing is kept.
    return std::string(value.substr(0, bufferSize - 1));
}

int IniDocument::ParseInt(std::string_view value)
{
    size_t i = 0;
    while (i < value.size() && IsBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    // One past INT_MAX is still needed for INT_MIN.
    constexpr int64_t limit = int64_t(INT_MAX) + 1;
    int64_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        magnitude = std::min<int64_t>(magnitude * 10 + (value[i] - '0'), limit);
    if (negative)
        return static_cast<int>(-magnitude);
    return static_cast<int>(std::min<int64_t>(magnitude, INT_MAX));
}

std::string IniDocument::LineEnding() const
{
    // Only the first line decides: if it ends in CRLF, every inserted line uses CRLF. A text with
    // no newline uses "\n".
    size_t newline = m_text.find('\n');
    if (newline != std::string::npos && newline > 0 && m_text[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

// What ends an unterminated last line before text is added at position at. A last line that
// ends in a lone CR only needs its LF: another CR would become part of that line's value.
std::string IniDocument::LineBreakBefore(size_t at, const std::string& eol) const
{
    if (at == 0 || m_text[at - 1] == '\n')
        return {};
    return m_text[at - 1] == '\r' ? "\n" : eol;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    // Input that would not read back unchanged is refused, and the text is left as it was.
    if (!IsStorableSectionName(section) || !IsStorableKeyName(key) || HasLineBreakOrZero(value))
        return false;

    const std::string eol = LineEnding();
    if (const Section* found = FindSection(section)) {
        if (const KeyLine* line = FindKey(*found, key)) {
            // The replacement runs from the old value to the end of its content, so trailing
            // blanks go but the line ending stays. "Port = 80  \r\n" set to 81 gives "Port =
            // 81\r\n".
            m_text.replace(line->valueBegin, line->contentEnd - line->valueBegin, value);
        } else {
            // A new key goes right after the section's last key line, before any comments or blank
            // lines that follow it, or right after the header if the section has no keys. An
            // unterminated header at the end of the file first gets a line break.
            size_t at = found->keys.empty() ? found->headerEnd : found->keys.back().lineEnd;
            std::string insertion = LineBreakBefore(at, eol);
            insertion.append(key).append("=").append(value).append(eol);
            m_text.insert(at, insertion);
        }
    } else {
        // A new section is appended at the end of the file.
        m_text += LineBreakBefore(m_text.size(), eol);
        m_text.append("[").append(section).append("]").append(eol);
        m_text.append(key).append("=").append(value).append(eol);
    }
    // Every insertion or replacement shifts the offsets after it, so the index is rebuilt.
    Reindex();
    return true;
}

bool IniDocument::Save(const std::string& path, FileAccess access) const
{
    const std::string target = ResolveLinks(path);
    // OwnerOnly forces 0600 even on an existing file. Shared keeps an existing file's mode, and a
    // new file gets 0644 less the umask.
    if (access == FileAccess::OwnerOnly)
        return ReplaceFileContent(target, m_text, 0600, false);
    return ReplaceFileContent(target, m_text, SharedFileMode(), true);
}

} // namespace telvara::profile
