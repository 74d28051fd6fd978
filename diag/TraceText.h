// TraceText: the text of a trace line or dump, made of plain pieces and secrets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diag/Secret.h"

namespace telvara {

// A trace line is composed where it is written, with the secrets marked as they are put in:
//     ConsoleLine(url + "|" + id + "|" + Secret(password));
// Only its shown form can be taken out, with every secret masked, so the line keeps its shape
// and no secret reaches the console, whatever the line is used for.
class TraceText {
public:
    TraceText() = default;
    TraceText(std::string plain);
    TraceText(const char* plain);
    TraceText(Secret secret);

    TraceText& operator+=(const TraceText& other);

    // The text with each secret replaced by its masked form.
    std::string Shown() const;

private:
    struct Piece {
        std::string text;
        bool secret = false;
    };
    std::vector<Piece> m_pieces;
};

TraceText operator+(TraceText left, const TraceText& right);

// An address as it may be traced: the password of its user information ("scheme://user:password@
// host/...") is a secret; everything else is plain.
TraceText AddressTraceText(std::string_view address);

} // namespace telvara
