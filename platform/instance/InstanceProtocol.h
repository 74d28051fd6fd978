// The framed messages one start of the program sends to the running one over its local socket.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace telvara {

// A frame is: kind (1 byte), payload length (4 bytes, big-endian), payload. The receiver
// answers one byte, kReplyAccepted or kReplyRefused, and closes the connection.
enum class InstanceMessageKind : std::uint8_t {
    Raise = 1,    // restore, raise and focus the main window; empty payload
    CopyData = 2, // WM_COPYDATA bytes for the frame
    Handoff = 3,  // the 104-byte external-account hand-off record for the main window
};

inline constexpr std::size_t kFrameHeaderSize = 5;
inline constexpr std::size_t kMaxInstancePayload = 64 * 1024;
inline constexpr std::size_t kHandoffRecordSize = 104;
inline constexpr std::size_t kHandoffTextCapacity = 100; // bytes 0-99, zero-terminated
inline constexpr std::uint8_t kReplyAccepted = 'A';
inline constexpr std::uint8_t kReplyRefused = 'R';

struct InstanceMessage {
    InstanceMessageKind kind = InstanceMessageKind::Raise;
    std::vector<std::uint8_t> payload;
};

// The frame for a message; none when the payload does not suit its kind (see Validate).
std::optional<std::vector<std::uint8_t>> EncodeInstanceMessage(InstanceMessageKind kind,
                                                               std::span<const std::uint8_t> payload);

// Why a frame is refused, or none when it is acceptable: an unknown kind, a payload longer
// than kMaxInstancePayload, a Raise with a payload, a Handoff that is not a well-formed record.
std::optional<std::string> ValidateInstanceMessage(std::uint8_t kind, std::span<const std::uint8_t> payload);

// Accumulates bytes from a connection into one frame. The header is checked as soon as it is
// complete, so an oversized length is refused before any payload is read.
class InstanceFrameReader {
public:
    enum class State { NeedMore, Complete, Malformed };

    State Feed(std::span<const std::uint8_t> bytes);
    State GetState() const { return m_state; }
    const std::string& Error() const { return m_error; }
    // The message once Complete.
    const InstanceMessage& GetMessage() const { return m_message; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_expected = 0;
    State m_state = State::NeedMore;
    std::string m_error;
    InstanceMessage m_message;
};

// The hand-off record: bytes 0-99 a zero-terminated text (at most 99 bytes), bytes 100-103
// the kind as a 32-bit signed little-endian number.
struct HandoffRecord {
    std::string text;
    std::int32_t kind = 0;
};

// Builds the record; none when text is longer than 99 bytes or contains a zero byte.
std::optional<std::array<std::uint8_t, kHandoffRecordSize>> BuildHandoffRecord(std::int32_t kind,
                                                                               std::string_view text);
// Reads a record; none unless it is exactly 104 bytes with a terminator within bytes 0-99.
std::optional<HandoffRecord> ParseHandoffRecord(std::span<const std::uint8_t> bytes);

} // namespace telvara
