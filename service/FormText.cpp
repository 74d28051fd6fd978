// Form text helpers of the demo service: percent-decoding and reading url-encoded request bodies.
#include "service/FormText.h"

namespace telvara {

namespace {

// Value 0 to 15 of one hex digit in either case; -1 for any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Two characters must follow the '%': "%4" (size 2, i = 0) fails because i + 2 is not
            // below 2, and a '%' at the very end fails the same way.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // For "%2F" this is 2*16 + 15 = 47, a '/'; "%00" puts a NUL byte into the output.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+' && plus == PlusSign::Space) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> ParseFormBody(std::string_view text)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // The <= lets the piece after the last '&' be read; an empty body or a trailing '&' gives only
    // empty pieces, which are skipped.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const size_t equals = piece.find('=');
            // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
            auto key = PercentDecode(piece.substr(0, equals), PlusSign::Space);
            auto value = equals == std::string_view::npos ? std::optional<std::string>("")
                                                          : PercentDecode(piece.substr(equals + 1), PlusSign::Space);
            if (!key || !value || key->empty())
                return std::nullopt;
            // A repeated key keeps its last value.
            fields[*key] = *value;
        }
        start = end + 1;
    }
    return fields;
}

} // namespace telvara
