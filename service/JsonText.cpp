// JSON text helpers of the demo service: quoting values and reading flat request objects.
#include "service/JsonText.h"

#include <cctype>
#include <cstdio>

namespace telvara {

// Works byte by byte: bytes from 0x80 up are copied unchanged except the UTF-8 forms of U+2028 and
// U+2029, so valid UTF-8 input stays valid in the output.
std::string JsonQuote(std::string_view text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '/':
            // Escaping "</" keeps "</script>" from ending a script block the text is placed in.
            out += (i > 0 && text[i - 1] == '<') ? "\\/" : "/";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // E2 80 A8 and E2 80 A9 are U+2028 and U+2029 in UTF-8; the i + 2 bound keeps the
                // lookahead inside the text, and i += 2 skips the two bytes just matched.
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

namespace {

// Single-pass reader with m_pos as its only cursor: each helper moves m_pos forward and reports
// failure, and any failure makes ReadObject give std::nullopt.
class FlatJsonReader {
public:
    explicit FlatJsonReader(std::string_view text) : m_text(text) {}

    std::optional<std::map<std::string, std::string>> ReadObject()
    {
        std::map<std::string, std::string> fields;
        SkipBlanks();
        // Empty or blank-only text fails here, as does any top-level value other than an object.
        if (!Take('{'))
            return std::nullopt;
        SkipBlanks();
        // Taking '}' straight after '{' accepts "{}" and "{ }" without entering the member loop.
        if (!Take('}')) {
            for (;;) {
                SkipBlanks();
                auto key = ReadString();
                SkipBlanks();
                if (!key || !Take(':'))
                    return std::nullopt;
                SkipBlanks();
                auto value = ReadValue();
                if (!value)
                    return std::nullopt;
                // A repeated key keeps the value read last.
                fields[*key] = *value;
                SkipBlanks();
                if (Take('}'))
                    break;
                // After a ',' another key is required, so a trailing comma as in {"a":1,} fails in
                // ReadString.
                if (!Take(','))
                    return std::nullopt;
            }
        }
        SkipBlanks();
        // Only blanks may follow the closing brace; {"a":1} x gives std::nullopt.
        if (m_pos != m_text.size())
            return std::nullopt;
        return fields;
    }

private:
    // Only these four blanks are skipped; a form feed is left in place and then fails the next
    // Take or read.
    void SkipBlanks()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }

    bool Take(char c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<std::string> ReadValue()
    {
        if (m_pos < m_text.size() && m_text[m_pos] == '"')
            return ReadString();
        const size_t start = m_pos;
        // Any run of letters, digits, '-', '+' and '.' is kept as written, so true, null and
        // 1.5e-3 come back as those texts; '{' or '[' gives an empty run, which is how nested
        // values are refused.
        while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) ||
                                         m_text[m_pos] == '-' || m_text[m_pos] == '+' || m_text[m_pos] == '.'))
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        return std::string(m_text.substr(start, m_pos - start));
    }

    // Reads exactly four hex digits into 0 to 0xFFFF; "00e9" gives 0xE9. m_pos also moves on
    // failure, and the caller then gives up the whole read.
    std::optional<unsigned> ReadHex4()
    {
        if (m_pos + 4 > m_text.size())
            return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    // Picks 1 to 4 bytes by range: 0xE9 is below 0x800, so it becomes 0xC0|3 = C3 and 0x80|0x29 =
    // A9.
    static void AppendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::optional<std::string> ReadString()
    {
        if (!Take('"'))
            return std::nullopt;
        std::string out;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return out;
            // Raw control bytes are refused inside strings; they must come escaped.
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return std::nullopt;
            const char escape = m_text[m_pos++];
            switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto code = ReadHex4();
                if (!code)
                    return std::nullopt;
                if (*code >= 0xD800 && *code < 0xDC00) {
                    // A high surrogate must be followed by its low half.
                    if (!Take('\\') || !Take('u'))
                        return std::nullopt;
                    auto low = ReadHex4();
                    if (!low || *low < 0xDC00 || *low >= 0xE000)
                        return std::nullopt;
                    *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
                } else if (*code >= 0xDC00 && *code < 0xE000) {
                    // A low half without a high half before it is refused.
                    return std::nullopt;
                }
                AppendUtf8(out, *code);
                break;
            }
            default: return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    // Not owned: the text must outlive the reader, which ParseFlatJsonObject keeps by using a
    // temporary.
    std::string_view m_text;
    size_t m_pos = 0;
};

} // namespace

std::optional<std::map<std::string, std::string>> ParseFlatJsonObject(std::string_view text)
{
    return FlatJsonReader(text).ReadObject();
}

} // namespace telvara
