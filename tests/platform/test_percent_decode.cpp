// Percent-decoding: every escape into its byte, and a broken escape as an unusable text.
#include "platform/files/PercentDecode.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace telvara {
namespace {

// Each case pairs an input with its expected result; nullopt marks text with a broken escape,
// which is refused as a whole rather than partly decoded.
TEST(PercentDecode, DecodesEscapesAndRefusesBrokenOnes)
{
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    // The cases cover a plus sign left as is, hex digits of either case, three escapes that
    // together form one multibyte character, an embedded zero byte, and escapes that are cut
    // short, hold a non-hex digit, or follow a bare percent sign.
    const Case cases[] = {
        {"", std::string()},
        {"plain+text", std::string("plain+text")},
        {"a%20b", std::string("a b")},
        {"%41%6a%6A", std::string("Ajj")},
        {"%E4%B8%AD", std::string("中")},
        {"x%00y", std::string("x\0y", 3)},
        {"%", std::nullopt},
        {"ab%4", std::nullopt},
        {"%zz", std::nullopt},
        {"%4g", std::nullopt},
        {"%%41", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PercentDecode(c.text), c.decoded) << "'" << c.text << "'";
}

} // namespace
} // namespace telvara
