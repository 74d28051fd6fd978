// Form text helpers of the demo service: percent-decoding and reading url-encoded request bodies.
#include "service/FormText.h"

namespace telvara {

std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus)
{
    if (plus == PlusSign::Literal)
        return PercentDecode(text);
    // A "+" stands for a space only where it is written as itself: an escaped "%2B" stays "+".
    std::string spaced(text);
    for (char& c : spaced) {
        if (c == '+')
            c = ' ';
    }
    return PercentDecode(spaced);
}

std::optional<std::map<std::string, std::string>> ParseFormBody(std::string_view text)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const size_t equals = piece.find('=');
            auto key = PercentDecode(piece.substr(0, equals), PlusSign::Space);
            auto value = equals == std::string_view::npos ? std::optional<std::string>("")
                                                          : PercentDecode(piece.substr(equals + 1), PlusSign::Space);
            if (!key || !value || key->empty())
                return std::nullopt;
            fields[*key] = *value;
        }
        start = end + 1;
    }
    return fields;
}

} // namespace telvara
