// The registry store's text file: value lines, key sections, parsing, writing and atomic saving.
#include "platform/files/RegistryDocument.h"

#include <cerrno>
#include <sys/stat.h>

#include <optional>

#include "platform/files/AtomicFile.h"

namespace telvara {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

char FoldCase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Writes control bytes, DEL, '%' and any byte of alsoEncoded as '%' plus two upper-case hex
// digits, and copies all other bytes; a newline becomes "%0A". Encoding '%' itself is what lets
// Decode undo the result unambiguously.
std::string Encode(std::string_view bytes, std::string_view alsoEncoded)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%' || alsoEncoded.find(c) != std::string_view::npos) {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = FoldCase(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes Encode and accepts either hex case; a '%' not followed by two hex digits, as at the end
// of "ab%4", rejects the whole text.
std::optional<std::string> Decode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        int high = HexValue(text[i + 1]);
        int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Splits "name=type:data" at the first '=' and the first ':' after it, so data may hold ':' while
// names (which encode '=') cannot hold '='. For "W=4:%10%00%00%00" the name is "W", the type 4 and
// the data four bytes.
std::optional<StoreLine> ParseValueLine(std::string_view line)
{
    size_t equals = line.find('=');
    size_t colon = equals == std::string_view::npos ? equals : line.find(':', equals + 1);
    if (colon == std::string_view::npos)
        return std::nullopt;
    std::string_view typeText = line.substr(equals + 1, colon - equals - 1);
    // Ten digits are enough for UINT32_MAX (4294967295) and cannot overflow the 64-bit
    // accumulator, so the range check below is exact.
    if (typeText.empty() || typeText.size() > 10)
        return std::nullopt;
    uint64_t type = 0;
    for (char c : typeText) {
        if (c < '0' || c > '9')
            return std::nullopt;
        type = type * 10 + static_cast<uint64_t>(c - '0');
    }
    if (type > UINT32_MAX)
        return std::nullopt;
    auto name = Decode(line.substr(0, equals));
    auto data = Decode(line.substr(colon + 1));
    if (!name || !data)
        return std::nullopt;
    return StoreLine{std::string(line), true, *name, RegistryValue{static_cast<uint32_t>(type), *data}};
}

// Creates each parent folder of filePath with mode 0700, up to the last '/'; the search starts at
// index 1 so an absolute path does not try to create "". For "/a/b/f.ini" it makes "/a" then
// "/a/b", and folders that already exist are accepted.
bool MakeFolders(const std::string& filePath)
{
    for (size_t slash = filePath.find('/', 1); slash != std::string::npos; slash = filePath.find('/', slash + 1)) {
        std::string folder = filePath.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

bool SameFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

// True only when path continues past parent with a backslash, so under "a" the path "A\B" is a
// subkey but "AB" is not.
bool IsSubKeyOf(std::string_view path, std::string_view parent)
{
    return path.size() > parent.size() && path[parent.size()] == '\\' &&
           SameFolded(path.substr(0, parent.size()), parent);
}

std::string ValueLine(std::string_view name, const RegistryValue& value)
{
    // The name also encodes '=', '[', ';' and '#', so it can neither end early nor make the line
    // read as a header or comment; a name "a=b" with type 1 and data "x\0" gives "a%3Db=1:x%00".
    return Encode(name, "=[;#") + "=" + std::to_string(value.type) + ":" + Encode(value.data, "");
}

StoreDocument ParseDocument(std::string_view content)
{
    StoreDocument document;
    // The preamble section collects every line before the first header, so it always exists and
    // stays first.
    document.sections.push_back(StoreSection{true, {}, {}});
    // Editors may add a byte-order mark, which would otherwise hide the first key header.
    if (content.starts_with("\xEF\xBB\xBF"))
        content.remove_prefix(3);
    while (!content.empty()) {
        size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        // Kept as read, CR included, so that a line no change touches is written back byte for
        // byte: dropping the CR on every rewrite would eat raw CRs at the end of a value.
        const std::string_view whole = line;
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // A header whose text does not decode falls through and is kept as an ordinary line.
            if (auto path = Decode(line.substr(1, line.size() - 2))) {
                document.sections.push_back(StoreSection{false, RegistryStore::NormalizeKeyPath(*path), {}});
                continue;
            }
        }
        // Names never start with these bytes (they are encoded), so such lines are comments or
        // broken headers.
        std::optional<StoreLine> value;
        if (!line.empty() && line.front() != ';' && line.front() != '#' && line.front() != '[')
            value = ParseValueLine(line);
        // raw becomes the line as read, CR included, rather than ParseValueLine's CR-less copy.
        if (value)
            value->raw = std::string(whole);
        // Lines that are not values keep only their raw text, so they are written back unchanged.
        document.sections.back().lines.push_back(value ? std::move(*value)
                                                       : StoreLine{std::string(whole), false, {}, {}});
    }
    return document;
}

// Headers are rebuilt from the normalized keyPath, so unlike value lines they lose their original
// spelling; every line ends in '\n', so a file without a final newline gains one.
std::string Serialize(const StoreDocument& document)
{
    std::string out;
    for (const StoreSection& section : document.sections) {
        if (!section.isPreamble)
            out += "[" + Encode(section.keyPath, "[]") + "]\n";
        for (const StoreLine& line : section.lines)
            out += line.raw + "\n";
    }
    return out;
}

// A file that cannot be read yields an empty document with just the preamble, marked Missing when
// stat reports ENOENT and Unreadable otherwise; SaveDocument refuses the latter.
StoreDocument LoadDocument(const std::string& path)
{
    std::string content;
    if (ReadWholeFile(path, content)) {
        StoreDocument document = ParseDocument(content);
        document.load = RegistryLoad::Loaded;
        return document;
    }
    StoreDocument empty;
    empty.sections.push_back(StoreSection{true, {}, {}});
    struct stat status {};
    bool missing = ::stat(path.c_str(), &status) != 0 && errno == ENOENT;
    empty.load = missing ? RegistryLoad::Missing : RegistryLoad::Unreadable;
    return empty;
}

bool SaveDocument(const std::string& path, const StoreDocument& document)
{
    // A file that exists but cannot be read would lose its content if it were replaced.
    if (document.load == RegistryLoad::Unreadable)
        return false;
    // Missing folders are created first, and the file is asked to be written with mode 0600.
    return MakeFolders(path) && ReplaceFileContent(path, Serialize(document), 0600, false);
}

} // namespace telvara
