// The single-instance frames and the hand-off record, without sockets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/instance/InstanceProtocol.h"

namespace telvara {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Five header bytes: the kind, then the length most significant byte first; Header(3, 104) gives
// {3, 0, 0, 0, 104}.
Bytes Header(std::uint8_t kind, std::uint32_t length)
{
    return Bytes{kind, static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                 static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
}

TEST(InstanceProtocol, FramesRoundTripEvenByteByByte)
{
    const Bytes text(5000, 'x');
    auto frame = EncodeInstanceMessage(InstanceMessageKind::CopyData, text);
    ASSERT_TRUE(frame.has_value());
    // The frame is the header followed by the payload unchanged.
    EXPECT_EQ(frame->size(), kFrameHeaderSize + 5000);
    InstanceFrameReader reader;
    // Feeding one byte at a time shows the reader keeps partial state across calls: every byte but
    // the last gives NeedMore, the last gives Complete.
    for (std::size_t i = 0; i < frame->size(); ++i) {
        const auto state = reader.Feed(std::span<const std::uint8_t>(&(*frame)[i], 1));
        ASSERT_EQ(state,
                  i + 1 == frame->size() ? InstanceFrameReader::State::Complete : InstanceFrameReader::State::NeedMore)
            << i;
    }
    EXPECT_EQ(reader.GetMessage().kind, InstanceMessageKind::CopyData);
    EXPECT_EQ(reader.GetMessage().payload, text);
}

TEST(InstanceProtocol, MalformedFramesAreRefused)
{
    // The right record size, but with no zero byte anywhere, so the text has no terminator.
    Bytes handoffWithoutTerminator = Header(3, 104);
    handoffWithoutTerminator.resize(kFrameHeaderSize + 104, 'a');
    Bytes shortHandoff = Header(3, 103);
    shortHandoff.resize(kFrameHeaderSize + 103, 0);
    // A Raise carries no payload, so even one byte is refused.
    Bytes raiseWithPayload = Header(1, 1);
    raiseWithPayload.push_back('x');
    // A complete empty Raise followed by one more byte in the same Feed is refused, so a frame
    // must end exactly where its buffer ends.
    Bytes trailing = Header(1, 0);
    trailing.push_back(9);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"unknown kind", Header(9, 0)},
        {"kind zero", Header(0, 0)},
        {"length over the limit", Header(2, kMaxInstancePayload + 1)},
        {"length near 4 GiB", Header(2, 0xFFFFFFFFu)},
        {"raise with a payload", raiseWithPayload},
        {"hand-off of 103 bytes", shortHandoff},
        {"hand-off without a terminator", handoffWithoutTerminator},
        {"bytes after the message", trailing},
    };
    for (const Case& c : cases) {
        InstanceFrameReader reader;
        EXPECT_EQ(reader.Feed(c.bytes), InstanceFrameReader::State::Malformed) << c.name;
        // Every refusal comes with a reason text.
        EXPECT_FALSE(reader.Error().empty()) << c.name;
    }
}

TEST(InstanceProtocol, OversizedLengthIsRefusedBeforeThePayloadArrives)
{
    InstanceFrameReader reader;
    // The header alone is enough to refuse: the reader does not wait for payload bytes it would
    // reject.
    EXPECT_EQ(reader.Feed(Header(2, kMaxInstancePayload + 1)), InstanceFrameReader::State::Malformed);
    // Exactly kMaxInstancePayload bytes encode; one more is refused by the encoder as well as the
    // reader.
    auto atLimit = EncodeInstanceMessage(InstanceMessageKind::CopyData, Bytes(kMaxInstancePayload, 1));
    EXPECT_TRUE(atLimit.has_value());
    EXPECT_FALSE(EncodeInstanceMessage(InstanceMessageKind::CopyData, Bytes(kMaxInstancePayload + 1, 1)).has_value());
}

TEST(InstanceProtocol, HandoffRecordLayout)
{
    auto record = BuildHandoffRecord(-2, "user=abc");
    ASSERT_TRUE(record.has_value());
    // The text starts at byte 0 and is zero-terminated, so reading it as a C string yields it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->data())), "user=abc");
    // The kind is little-endian in bytes 100-103.
    EXPECT_EQ((*record)[100], 0xFE);
    EXPECT_EQ((*record)[103], 0xFF);
    auto parsed = ParseHandoffRecord(*record);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->kind, -2);
    EXPECT_EQ(parsed->text, "user=abc");

    // 99 characters plus the terminator exactly fill the 100 bytes before the kind.
    const std::string longest(99, 'k');
    auto full = BuildHandoffRecord(3, longest);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(ParseHandoffRecord(*full)->text, longest);
    EXPECT_FALSE(BuildHandoffRecord(3, std::string(100, 'k')).has_value()) << "no room for the terminator";
    // An embedded zero would cut the text short when parsed, so it is refused.
    EXPECT_FALSE(BuildHandoffRecord(3, std::string("a\0b", 3)).has_value());
    // A record must have exactly its size: 105 bytes are refused.
    EXPECT_FALSE(ParseHandoffRecord(Bytes(105, 0)).has_value());
    // Ten bytes are no record, so the encoder refuses them as a hand-off payload.
    EXPECT_FALSE(EncodeInstanceMessage(InstanceMessageKind::Handoff, Bytes(10, 0)).has_value());
}

} // namespace
} // namespace telvara
