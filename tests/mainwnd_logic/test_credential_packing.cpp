// PackCredential and UnpackCredential: round trips of any bytes, the stream format, bad input.
#include "mainwnd/logic/CredentialPacking.h"

#include <gtest/gtest.h>
#include <glib.h>
#include <zlib.h>

#include <random>
#include <string>

namespace telvara {
namespace {

std::string RandomBytes(size_t length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(generator));
    return bytes;
}

std::string DecodeBase64(const std::string& text)
{
    gsize length = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &length);
    std::string bytes(reinterpret_cast<char*>(decoded), length);
    g_free(decoded);
    return bytes;
}

TEST(CredentialPacking, RoundTripsAnyText)
{
    const std::string cases[] = {
        "",
        "a",
        "wx_8812secret",
        "用户名密码",
        std::string("zero\0inside", 11),
        std::string(100000, 'x'),
        RandomBytes(20 * 1024, 1),
        RandomBytes(8192, 2),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.size());
        const std::string packed = PackCredential(text);
        ASSERT_FALSE(packed.empty());
        EXPECT_EQ(UnpackCredential(packed), text);
    }
}

TEST(CredentialPacking, IncompressibleTextGrowsPastTheFirstBuffer)
{
    const std::string text = RandomBytes(20 * 1024, 3);
    const std::string packed = PackCredential(text);
    EXPECT_GT(DecodeBase64(packed).size(), kPackingBufferSize);
    EXPECT_EQ(UnpackCredential(packed), text);
}

TEST(CredentialPacking, PacksAZlibStreamInStandardBase64)
{
    const std::string packed = PackCredential("hello");
    // Deflate at the default level with a 32 KiB window: header 0x78 0x9C.
    const std::string bytes = DecodeBase64(packed);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x9C);
    EXPECT_EQ(packed, "eJzLSM3JyQcABiwCFQ==");

    // Any zlib inflater reads it back.
    char out[16] = {};
    uLongf outLength = sizeof out;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(out), &outLength, reinterpret_cast<const Bytef*>(bytes.data()),
                         bytes.size()),
              Z_OK);
    EXPECT_EQ(std::string(out, outLength), "hello");
}

TEST(CredentialPacking, DecodingStopsAtFillOrForeignCharacter)
{
    const std::string packed = PackCredential("stop here");
    ASSERT_EQ(packed.back(), '=');
    EXPECT_EQ(UnpackCredential(packed + "QUJD"), "stop here");
    EXPECT_EQ(UnpackCredential(packed + "\n\r garbage"), "stop here");
    // Without its fill the last group is still decoded.
    std::string unfilled = packed;
    while (!unfilled.empty() && unfilled.back() == '=')
        unfilled.pop_back();
    EXPECT_EQ(UnpackCredential(unfilled), "stop here");
    // A stop in the middle leaves a cut stream, which gives nothing.
    std::string broken = packed;
    broken.insert(8, " ");
    EXPECT_EQ(UnpackCredential(broken), "");
}

TEST(CredentialPacking, BadInputGivesEmptyText)
{
    const std::string packed = PackCredential(RandomBytes(3000, 4));
    const std::string cases[] = {
        "",
        "=",
        "A",
        "!!!!",
        "AAAA",
        "aGVsbG8gd29ybGQ=",                  // plain text, not a zlib stream
        packed.substr(0, packed.size() / 2), // cut stream
        "eJzLSM3JyQcABiwCFg==",              // checksum off by one
        "eK" + packed.substr(2),             // damaged header
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_EQ(UnpackCredential(text), "");
    }
}

TEST(CredentialPacking, InflatingPastTheLimitGivesEmptyText)
{
    // Zeros pack very small, so a short text can claim a huge inflated size.
    EXPECT_EQ(UnpackCredential(PackCredential(std::string(kUnpackedLimit + 1, '\0'))), "");
    const std::string atLimit(kUnpackedLimit, 'z');
    EXPECT_EQ(UnpackCredential(PackCredential(atLimit)), atLimit);
}

} // namespace
} // namespace telvara
