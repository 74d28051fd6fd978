// The 104-byte hand-off record: its reading, its refusals and the document each kind reaches.
#include "mainwnd/logic/ExternalHandoff.h"

#include "tests/mainwnd_logic/Fakes.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace telvara {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScriptCall;

// Builds a zero-filled record of `size` bytes with `text` copied from byte 0 and cut at `size`.
// The kind goes into bytes 100-103 only when the record is at least kExternalHandoffSize long, so
// shorter records carry no kind at all.
std::vector<std::uint8_t> Record(const std::string& text, std::int32_t kind, size_t size = kExternalHandoffSize)
{
    std::vector<std::uint8_t> record(size, 0);
    std::copy_n(text.begin(), std::min(text.size(), size), record.begin());
    if (size >= kExternalHandoffSize) {
        // The unsigned cast keeps the shifts well defined for negative kinds. Byte i takes bits
        // 8*i to 8*i+7, least significant first: 0x01020304 is stored as 04 03 02 01, and -2 as FE
        // FF FF FF.
        const auto bits = static_cast<std::uint32_t>(kind);
        for (int i = 0; i < 4; ++i)
            record[100 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    return record;
}

TEST(ExternalHandoff, ReadsTextAndLittleEndianKind)
{
    const auto handoff = ParseExternalHandoff(Record("uid=7&sig=ab", 0x01020304));
    ASSERT_TRUE(handoff);
    EXPECT_EQ(handoff->text, "uid=7&sig=ab");
    EXPECT_EQ(handoff->kind, 0x01020304);
    // A kind of -2 must come back as -2, so the four bytes are read as a signed value.
    EXPECT_EQ(ParseExternalHandoff(Record("x", -2))->kind, -2);
}

TEST(ExternalHandoff, RefusesAnyOtherLength)
{
    // The sizes cover lengths below 104 and above it, up to a record of twice the length; each
    // must be refused.
    for (size_t size : {size_t{0}, size_t{4}, size_t{103}, size_t{105}, size_t{208}}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(ParseExternalHandoff(Record("abc", 3, size)));
        // A fresh fake per size, so that the empty-calls check sees only this delivery.
        testing::FakePageBridge pages;
        EXPECT_EQ(DeliverExternalHandoff(pages, Record("abc", 3, size)), HandoffOutcome::Refused);
        // A refused record must reach no page and call no function.
        EXPECT_THAT(pages.calls, IsEmpty());
    }
}

TEST(ExternalHandoff, TextEndsAtItsZeroOrAfterNinetyNineBytes)
{
    const struct {
        std::string fill; // bytes 0-99 as sent
        std::string expected;
    } cases[] = {
        {"", ""},
        {std::string(98, 'a'), std::string(98, 'a')},
        {std::string(99, 'b'), std::string(99, 'b')},
        // No terminator anywhere: byte 99 is the terminator's place and is not text.
        {std::string(100, 'c'), std::string(99, 'c')},
        {std::string("ab\0cd", 5) + std::string(95, 'z'), "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill.size());
        // A fill of 100 bytes overwrites byte 99 as well, leaving no zero before the kind field;
        // the parser must still stop after 99 bytes.
        auto record = Record(c.fill, 3);
        const auto handoff = ParseExternalHandoff(record);
        ASSERT_TRUE(handoff);
        EXPECT_EQ(handoff->text, c.expected);
        EXPECT_EQ(handoff->kind, 3);
    }
}

TEST(ExternalHandoff, KindChoosesFunctionAndDocument)
{
    const struct {
        std::int32_t kind;
        HandoffOutcome outcome;
        std::vector<ScriptCall> calls;
    } cases[] = {
        {3, HandoffOutcome::Delivered, {{PageId::InnerFrame, "DoThirdLogin", {"tok"}}}},
        {2, HandoffOutcome::Delivered, {{PageId::InnerFrame, "DoThirdLogin_MF", {"tok"}}}},
        {0, HandoffOutcome::Delivered, {{PageId::LoginPage, "DoThirdLogin", {"tok"}}}},
        {1, HandoffOutcome::Delivered, {{PageId::LoginPage, "DoThirdLogin", {"tok"}}}},
        {0x7FFFFFFF, HandoffOutcome::Delivered, {{PageId::LoginPage, "DoThirdLogin", {"tok"}}}},
        {-1, HandoffOutcome::Ignored, {}},
        {INT32_MIN, HandoffOutcome::Ignored, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new fake per kind, so that the expected call list holds exactly one delivery.
        testing::FakePageBridge pages;
        EXPECT_EQ(DeliverExternalHandoff(pages, Record("tok", c.kind)), c.outcome);
        EXPECT_EQ(pages.calls, c.calls);
    }
}

} // namespace
} // namespace telvara
