// Encoding, checking and reading the single-instance frames and the hand-off record.
#include "platform/instance/InstanceProtocol.h"

#include <algorithm>
#include <cstring>

namespace telvara {

std::optional<std::string> ValidateInstanceMessage(std::uint8_t kind, std::span<const std::uint8_t> payload)
{
    // The size limit is checked before the kind, so an oversized payload is refused whatever kind
    // it claims.
    if (payload.size() > kMaxInstancePayload) {
        return "payload of " + std::to_string(payload.size()) + " bytes is over the limit";
    }
    // A byte outside 1-3 matches no case and falls through, so kind 0 or 7 yields "unknown message
    // kind 7".
    switch (static_cast<InstanceMessageKind>(kind)) {
    case InstanceMessageKind::Raise:
        if (!payload.empty()) {
            return std::string("raise request with a payload");
        }
        return std::nullopt;
    // CopyData takes any payload up to the limit, including an empty one.
    case InstanceMessageKind::CopyData: return std::nullopt;
    case InstanceMessageKind::Handoff:
        if (!ParseHandoffRecord(payload)) {
            return "hand-off record of " + std::to_string(payload.size()) + " bytes is malformed";
        }
        return std::nullopt;
    }
    return "unknown message kind " + std::to_string(kind);
}

std::optional<std::vector<std::uint8_t>> EncodeInstanceMessage(InstanceMessageKind kind,
                                                               std::span<const std::uint8_t> payload)
{
    // This runs the same check that Feed applies on the receiving side, so any frame built here
    // passes it.
    if (ValidateInstanceMessage(static_cast<std::uint8_t>(kind), payload)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> frame;
    frame.reserve(kFrameHeaderSize + payload.size());
    // The payload is at most 64 KiB, so the cast loses nothing. For example, a 104-byte Handoff
    // gives the header 03 00 00 00 68.
    const auto length = static_cast<std::uint32_t>(payload.size());
    frame.push_back(static_cast<std::uint8_t>(kind));
    frame.push_back(static_cast<std::uint8_t>(length >> 24));
    frame.push_back(static_cast<std::uint8_t>(length >> 16));
    frame.push_back(static_cast<std::uint8_t>(length >> 8));
    frame.push_back(static_cast<std::uint8_t>(length));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

InstanceFrameReader::State InstanceFrameReader::Feed(std::span<const std::uint8_t> bytes)
{
    // Once Complete or Malformed, the reader stays final. Empty input leaves it as it is, but
    // further bytes after Complete turn it Malformed.
    if (m_state != State::NeedMore) {
        if (m_state == State::Complete && !bytes.empty()) {
            m_state = State::Malformed;
            m_error = "bytes after the end of the message";
        }
        return m_state;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    // m_expected of 0 means the header is not decoded yet. The five header bytes may arrive across
    // several Feed calls.
    if (m_expected == 0 && m_buffer.size() >= kFrameHeaderSize) {
        const std::uint8_t kind = m_buffer[0];
        if (kind < 1 || kind > 3) {
            m_state = State::Malformed;
            m_error = "unknown message kind " + std::to_string(kind);
            return m_state;
        }
        const std::uint32_t length = (std::uint32_t{m_buffer[1]} << 24) | (std::uint32_t{m_buffer[2]} << 16) |
                                     (std::uint32_t{m_buffer[3]} << 8) | std::uint32_t{m_buffer[4]};
        // A header of 02 00 01 00 01 declares 65537 bytes, which is over 65536, so it is refused
        // before any payload is buffered.
        if (length > kMaxInstancePayload) {
            m_state = State::Malformed;
            m_error = "payload length " + std::to_string(length) + " is over the limit";
            return m_state;
        }
        m_expected = kFrameHeaderSize + length;
    }
    if (m_expected == 0 || m_buffer.size() < m_expected) {
        return m_state;
    }
    // One connection carries exactly one frame, so a chunk that runs past the declared length is
    // refused rather than kept.
    if (m_buffer.size() > m_expected) {
        m_state = State::Malformed;
        m_error = "bytes after the end of the message";
        return m_state;
    }
    std::span<const std::uint8_t> payload(m_buffer.data() + kFrameHeaderSize, m_expected - kFrameHeaderSize);
    // The full check runs only on the complete frame, where it catches a Raise with a payload or a
    // malformed hand-off record.
    if (auto error = ValidateInstanceMessage(m_buffer[0], payload)) {
        m_state = State::Malformed;
        m_error = *error;
        return m_state;
    }
    m_message.kind = static_cast<InstanceMessageKind>(m_buffer[0]);
    m_message.payload.assign(payload.begin(), payload.end());
    m_state = State::Complete;
    return m_state;
}

std::optional<std::array<std::uint8_t, kHandoffRecordSize>> BuildHandoffRecord(std::int32_t kind, std::string_view text)
{
    // The limit is 99 text bytes because byte 99 must stay free for a terminator. An embedded zero
    // would cut the text short when parsed.
    if (text.size() >= kHandoffTextCapacity || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // The record is zero-filled, so the terminator and every byte after the text are zero.
    std::array<std::uint8_t, kHandoffRecordSize> record{};
    std::memcpy(record.data(), text.data(), text.size());
    // The kind is written little-endian into bytes 100-103: 2 becomes 02 00 00 00, and -1 becomes
    // FF FF FF FF.
    const auto bits = static_cast<std::uint32_t>(kind);
    for (int i = 0; i < 4; ++i) {
        record[kHandoffTextCapacity + i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return record;
}

std::optional<HandoffRecord> ParseHandoffRecord(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() != kHandoffRecordSize) {
        return std::nullopt;
    }
    // Only bytes 0-99 are searched. With no zero among them the record is refused, and bytes after
    // the first zero are ignored.
    const auto end = std::find(bytes.begin(), bytes.begin() + kHandoffTextCapacity, std::uint8_t{0});
    if (end == bytes.begin() + kHandoffTextCapacity) {
        return std::nullopt;
    }
    HandoffRecord record;
    record.text.assign(bytes.begin(), end);
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= std::uint32_t{bytes[kHandoffTextCapacity + i]} << (8 * i);
    }
    record.kind = static_cast<std::int32_t>(bits);
    return record;
}

} // namespace telvara
