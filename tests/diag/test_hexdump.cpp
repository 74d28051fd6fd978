// Tests of the hexadecimal dump layout: address column, cells, padding and character column.
#include "diag/DebugLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/diag/ConsoleCapture.h"

namespace telvara {
namespace {

// The expected address column is the pointer's low 32 bits as eight upper-case hex digits,
// followed by " | ".
std::string AddressColumn(const void* address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%08X | ",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address) & 0xFFFFFFFFu));
    return text;
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(HexDump, ShortLineIsPaddedToSixteenCells)
{
    const unsigned char bytes[] = {'A', 0x00, 0x7E};
    // Three byte cells and 13 "__ " cells fill the row to 16; the character column shows only the
    // three bytes, with 0x00 as '.'.
    std::string expected = AddressColumn(bytes) + "41 00 7E " + Repeat("__ ", 13) + "| A.~\n";
    EXPECT_EQ(HexDumpText(bytes, sizeof bytes), expected);
}

TEST(HexDump, FullLineHasNoPaddingAndNoSecondLine)
{
    std::vector<unsigned char> bytes;
    for (unsigned char c = 'a'; c < 'a' + 16; ++c)
        bytes.push_back(c);
    std::string expected =
        AddressColumn(bytes.data()) + "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 | abcdefghijklmnop\n";
    EXPECT_EQ(HexDumpText(bytes.data(), bytes.size()), expected);
}

TEST(HexDump, SeventeenBytesSpanTwoLinesWithTheSecondAddress)
{
    std::string source = "0123456789ABCDEFG";
    // The second row's address is the start plus 16, and its single byte is followed by 15 padding
    // cells.
    std::string expected = AddressColumn(source.data()) +
                           "30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46 | 0123456789ABCDEF\n" +
                           AddressColumn(source.data() + 16) + "47 " + Repeat("__ ", 15) + "| G\n";
    EXPECT_EQ(HexDumpText(source.data(), source.size()), expected);
}

TEST(HexDump, CharacterColumnHidesBlanksControlsAnd0xFF)
{
    struct Case {
        unsigned char byte;
        char shown;
    };
    // By these cases, bytes up to 0x20 and 0xFF show as '.', while 0x21, 0x7F and 0xFE are shown
    // as the byte itself.
    for (Case c : {Case{0x00, '.'}, Case{0x0A, '.'}, Case{0x20, '.'}, Case{0x21, '!'}, Case{0x7F, '\x7F'},
                   Case{0xFE, '\xFE'}, Case{0xFF, '.'}}) {
        std::string text = HexDumpText(&c.byte, 1);
        ASSERT_GE(text.size(), 2u);
        // The character sits just before the final line break, and for a single byte the two
        // characters before it are "| ".
        EXPECT_EQ(text[text.size() - 2], c.shown) << "byte " << int(c.byte);
        EXPECT_EQ(text.substr(text.size() - 4, 2), "| ") << "byte " << int(c.byte);
    }
}

TEST(HexDump, AddressKeepsItsLow32Bits)
{
    // Nothing is read for an empty dump, so any address value may be shown.
    const void* address = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x90ABCDEFu));
    // With no bytes the line is just the address column and a line break.
    EXPECT_EQ(HexDumpText(address, 0), "90ABCDEF | \n");
    if constexpr (sizeof(std::uintptr_t) == 8) {
        const void* high = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x1234567890ABCDEFull));
        // With 64-bit pointers the upper half is dropped, so 0x1234567890ABCDEF shows as 90ABCDEF.
        EXPECT_EQ(HexDumpText(high, 0), "90ABCDEF | \n");
    }
}

TEST(HexDump, NullBytesDumpNothing)
{
    // A null pointer with a length of 5 reads nothing and shows address 00000000.
    EXPECT_EQ(HexDumpText(nullptr, 5), "00000000 | \n");
}

TEST(HexDump, StreamAndConsoleGetTheSameText)
{
    const char bytes[] = "https://a.example/$LOGIN_OK";
    // The terminating zero is left out of the count.
    std::string expected = HexDumpText(bytes, sizeof bytes - 1);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    HexDump(file, bytes, sizeof bytes - 1);
    std::rewind(file);
    // The buffer is 16 bytes longer than expected, so extra output shows up as a mismatch instead
    // of being cut off.
    std::string written(expected.size() + 16, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written, expected);

    // The console of this test program is the log file named before main; standard output
    // gets nothing.
    ConsoleLog& console = ConsoleLog::Instance();
    size_t before = console.Content().size();
    ::testing::internal::CaptureStdout();
    HexDump(bytes, sizeof bytes - 1);
    // Standard output is flushed so anything still buffered is captured before the check.
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(console.Content().substr(before), expected);
}

} // namespace
} // namespace telvara
