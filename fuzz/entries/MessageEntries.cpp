// Fuzz entry points of the local-socket messages and the packed external-account credentials.
#include "fuzz/entries/FuzzTarget.h"

#include "mainwnd/logic/CredentialPacking.h"
#include "mainwnd/logic/ExternalHandoff.h"
#include "platform/instance/InstanceProtocol.h"

#include <algorithm>
#include <vector>

namespace telvara::fuzz {

// Checks that the frame reader's verdict does not depend on how the bytes arrive, by comparing a
// reader fed in pieces with one fed the whole frame at once. When a frame is complete, its message
// must also validate and encode back to exactly the frame's bytes.
FuzzProblem FuzzInstanceFrame(std::span<const std::uint8_t> input)
{
    if (input.empty())
        return std::nullopt;
    // The first byte chooses how the rest arrives: in pieces of 1 to 16 bytes, as a connection
    // may deliver it.
    const size_t piece = input[0] % 16 + 1;
    // The choosing byte is dropped, so both readers see the same bytes.
    const auto frame = input.subspan(1);
    InstanceFrameReader reader;
    for (size_t at = 0; at < frame.size(); at += piece)
        reader.Feed(frame.subspan(at, std::min(piece, frame.size() - at)));

    InstanceFrameReader whole;
    whole.Feed(frame);
    // The states are compared before completeness is checked, so an unfinished or refused frame
    // must also get the same verdict both ways.
    if (whole.GetState() != reader.GetState())
        return std::string("the frame reader's verdict depends on how the bytes arrive");
    if (reader.GetState() != InstanceFrameReader::State::Complete)
        return std::nullopt;

    const InstanceMessage& message = reader.GetMessage();
    // A true result from ValidateInstanceMessage counts as a refusal here.
    if (ValidateInstanceMessage(static_cast<std::uint8_t>(message.kind), message.payload))
        return std::string("a complete frame holds a message that does not validate");
    const auto encoded = EncodeInstanceMessage(message.kind, message.payload);
    // std::equal with both ranges also requires equal lengths, so no byte of the frame may be left
    // unencoded.
    if (!encoded || !std::equal(encoded->begin(), encoded->end(), frame.begin(), frame.end()))
        return std::string("a complete frame does not encode back to its own bytes");
    return std::nullopt;
}

// Compares the socket's strict reader with the main window's lenient one. Whatever the strict
// reader accepts, the lenient one must also accept, with the same kind and text. Strict records
// must rebuild through BuildHandoffRecord and read back unchanged.
FuzzProblem FuzzHandoffRecord(std::span<const std::uint8_t> input)
{
    const auto strict = ParseHandoffRecord(input);
    const auto lenient = ParseExternalHandoff(input);
    if (strict && !lenient)
        return std::string("the main window refuses a record the socket accepts");
    if (lenient) {
        // This limit applies to any lenient result, including records the strict reader refuses.
        if (lenient->text.size() > kExternalHandoffTextLimit || lenient->text.find('\0') != std::string::npos)
            return std::string("a hand-off text is too long or holds a zero byte");
        if (strict && (strict->text != lenient->text || strict->kind != lenient->kind))
            return std::string("the two readers of the hand-off record disagree");
    }
    if (strict) {
        const auto rebuilt = BuildHandoffRecord(strict->kind, strict->text);
        if (!rebuilt)
            return std::string("an accepted record cannot be rebuilt");
        const auto again = ParseHandoffRecord(*rebuilt);
        if (!again || again->text != strict->text || again->kind != strict->kind)
            return std::string("a rebuilt record reads differently");
    }
    return std::nullopt;
}

// Unpacking any input, packed or not, must stay within kUnpackedLimit. Packing must always give a
// non-empty result, even for empty input, and unpacking that result must give back the input.
FuzzProblem FuzzCredentialPacking(std::span<const std::uint8_t> input)
{
    const std::string text = AsText(input);
    if (UnpackCredential(text).size() > kUnpackedLimit)
        return std::string("unpacking went past its limit");
    const std::string packed = PackCredential(text);
    if (packed.empty())
        return std::string("packing failed");
    if (UnpackCredential(packed) != text)
        return std::string("unpacking a packed text does not give it back");
    return std::nullopt;
}

} // namespace telvara::fuzz
