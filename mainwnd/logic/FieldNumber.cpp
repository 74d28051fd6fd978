// The decimal value of a hidden page field.
#include "mainwnd/logic/FieldNumber.h"

#include <limits>

namespace telvara {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int FieldNumber(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Accumulated as a negative number so that the minimum of int is reachable.
    constexpr long long lowest = std::numeric_limits<int>::min();
    constexpr long long highest = std::numeric_limits<int>::max();
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > highest + 1)
            value = highest + 1;
    }
    if (negative)
        return static_cast<int>(-value < lowest ? lowest : -value);
    return static_cast<int>(value > highest ? highest : value);
}

} // namespace telvara
