// The external-account hand-off record another process sends to the main window, and its delivery.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "mainwnd/logic/PageBridge.h"

namespace telvara {

inline constexpr size_t kExternalHandoffSize = 104;
// Bytes 0-99 hold the text; byte 99 is the last place its terminating zero can be, so the text
// has at most 99 bytes.
inline constexpr size_t kExternalHandoffTextLimit = 99;
// Bytes 100-103 hold the kind, least significant byte first.
inline constexpr size_t kExternalHandoffKindOffset = 100;

struct ExternalHandoff {
    std::string text;
    std::int32_t kind = 0;
};

// Reads a record of exactly 104 bytes: the text is bytes 0-98 up to the first zero byte, also
// when a sender left out the terminator; the kind is bytes 100-103, 32-bit signed
// little-endian. Any other length gives none.
std::optional<ExternalHandoff> ParseExternalHandoff(std::span<const std::uint8_t> record);

enum class HandoffOutcome {
    Refused,   // not a record
    Ignored,   // a negative kind
    Delivered, // the script call was made (whether or not the page had the function)
};

// Kind 3: DoThirdLogin(text) in the inner frame; kind 2: DoThirdLogin_MF(text) in the inner
// frame; any other kind that is not negative: DoThirdLogin(text) on the login page.
HandoffOutcome DeliverExternalHandoff(PageBridge& pages, std::span<const std::uint8_t> record);

} // namespace telvara
