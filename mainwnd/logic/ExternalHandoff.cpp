// The external-account hand-off record another process sends to the main window, and its delivery.
#include "mainwnd/logic/ExternalHandoff.h"

#include <algorithm>

namespace telvara {

std::optional<ExternalHandoff> ParseExternalHandoff(std::span<const std::uint8_t> record)
{
    // Any other length is refused whole; no partial record is read.
    if (record.size() != kExternalHandoffSize)
        return std::nullopt;
    // Only bytes 0-98 are searched for the zero. With none there, the text is all 99 bytes.
    const auto textArea = record.first(kExternalHandoffTextLimit);
    const auto end = std::find(textArea.begin(), textArea.end(), std::uint8_t{0});
    ExternalHandoff handoff;
    handoff.text.assign(textArea.begin(), end);
    std::uint32_t kind = 0;
    // The kind is assembled least significant byte first, independent of host byte order. For
    // example, bytes 03 00 00 00 give 3.
    for (size_t byte = 0; byte < 4; ++byte)
        kind |= static_cast<std::uint32_t>(record[kExternalHandoffKindOffset + byte]) << (8 * byte);
    // Values with the top bit set become negative here, so a byte 103 of 0x80 or more leads to
    // Ignored.
    handoff.kind = static_cast<std::int32_t>(kind);
    return handoff;
}

HandoffOutcome DeliverExternalHandoff(PageBridge& pages, std::span<const std::uint8_t> record)
{
    const auto handoff = ParseExternalHandoff(record);
    if (!handoff)
        return HandoffOutcome::Refused;
    if (handoff->kind < 0)
        return HandoffOutcome::Ignored;
    // Kinds 3 and 2 go to the inner frame; kinds 0, 1 and 4 and above go to the login page.
    if (handoff->kind == 3)
        pages.CallScript(PageId::InnerFrame, "DoThirdLogin", {handoff->text});
    else if (handoff->kind == 2)
        pages.CallScript(PageId::InnerFrame, "DoThirdLogin_MF", {handoff->text});
    else
        pages.CallScript(PageId::LoginPage, "DoThirdLogin", {handoff->text});
    return HandoffOutcome::Delivered;
}

} // namespace telvara
