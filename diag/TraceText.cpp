// Trace texts: composing plain pieces and secrets, the masked form, addresses with user passwords.
#include "diag/TraceText.h"

#include <utility>

namespace telvara {

// A plain piece is kept as given and shown unchanged by Shown.
TraceText::TraceText(std::string plain)
{
    m_pieces.push_back({std::move(plain), false});
}

// A null pointer becomes an empty plain piece instead of being passed to std::string.
TraceText::TraceText(const char* plain) : TraceText(std::string(plain != nullptr ? plain : "")) {}

TraceText::TraceText(Secret secret)
{
    // The secret's whole text is stored, marked secret, so Shown can print only its masked length.
    m_pieces.push_back({secret.Reveal(), true});
}

TraceText& TraceText::operator+=(const TraceText& other)
{
    // Appending other's pieces in order keeps each piece's secret mark, so a composed line masks
    // exactly the secrets that were put into it.
    m_pieces.insert(m_pieces.end(), other.m_pieces.begin(), other.m_pieces.end());
    return *this;
}

std::string TraceText::Shown() const
{
    std::string shown;
    for (const Piece& piece : m_pieces)
        shown += piece.secret ? MaskedText(piece.text.size()) : piece.text;
    return shown;
}

TraceText operator+(TraceText left, const TraceText& right)
{
    left += right;
    return left;
}

TraceText AddressTraceText(std::string_view address)
{
    const size_t schemeEnd = address.find("://");
    // Without "://" there is no user information to find, so the whole address is plain.
    if (schemeEnd == std::string_view::npos)
        return TraceText(std::string(address));
    const size_t authorityStart = schemeEnd + 3;
    // The authority runs from after "://" to the first "/", "?" or "#", or to the end.
    const size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    const std::string_view authority =
        address.substr(authorityStart,
                       authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - authorityStart);
    // The host follows the last "@"; a password is what lies between the first ":" and it.
    const size_t at = authority.rfind('@');
    const size_t colon = authority.find(':');
    if (at == std::string_view::npos || colon == std::string_view::npos || colon > at)
        return TraceText(std::string(address));
    const size_t passwordStart = authorityStart + colon + 1;
    const size_t passwordEnd = authorityStart + at;
    return TraceText(std::string(address.substr(0, passwordStart))) +
           Secret(std::string(address.substr(passwordStart, passwordEnd - passwordStart))) +
           TraceText(std::string(address.substr(passwordEnd)));
}

} // namespace telvara
