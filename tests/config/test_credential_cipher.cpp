// The credential letter cipher: known vectors, round trips and lenient deciphering.
#include "config/CredentialCipher.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

// Vectors worked out by hand from the cipher's definition (start key 0x6D2B, multiplier 1581).
struct Vector {
    const char* name;
    std::string plain;
    std::string letters;
};

const Vector kVectors[] = {
    {"empty", "", ""},
    {"one letter", "a", "AM"},
    {"abc", "abc", "AMJKFT"},
    {"user name", "zhangsan", "AXCGGAGQBGALHLHZ"},
    {"password with symbols", "P@ssw0rd!", "CJBOGWBIEEBEFTIWDW"},
    {"UTF-8 Chinese", "\xE4\xB8\xAD\xE6\x96\x87\xE7\x94\xA8\xE6\x88\xB7", "FHBQJJGJAXBUBFGZFIHLEIHE"},
    {"UTF-8 accented", "M\xC3\xBCller", "BGIIHXGIEBFBGD"},
    {"GBK double-byte text",
     "\xB2\xE2\xCA\xD4"
     "123",
     "IPGBDUGUECIFIC"},
    {"zero and 0xFF bytes", std::string("\0\xFF", 2), "EFHK"},
};

TEST(CredentialCipher, KnownVectors)
{
    for (const auto& v : kVectors) {
        EXPECT_EQ(EncipherCredential(v.plain), v.letters) << v.name;
        EXPECT_EQ(DecipherCredential(v.letters), v.plain) << v.name;
    }
}

TEST(CredentialCipher, EveryByteValueRoundTripsAsCapitalLetterPairs)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    // Twice over, so each byte meets the key in more than one state.
    const std::string plain = all + std::string(all.rbegin(), all.rend());
    const std::string letters = EncipherCredential(plain);

    ASSERT_EQ(letters.size(), plain.size() * 2);
    for (size_t i = 0; i < letters.size(); ++i) {
        const char highest = (i % 2 == 0) ? 'J' : 'Z';
        EXPECT_TRUE(letters[i] >= 'A' && letters[i] <= highest) << "letter " << i << " is " << letters[i];
    }
    EXPECT_EQ(DecipherCredential(letters), plain);
}

TEST(CredentialCipher, DeciphersOddAndForeignInputWithTheSameArithmetic)
{
    struct Case {
        const char* name;
        std::string letters;
        std::string plain;
    };
    const Case cases[] = {
        {"trailing single letter ignored", "AMJKFTQ", "abc"}, {"single letter only", "Q", ""},
        {"lower-case letters", "amjkft", "\x01\x11\xBC"},     {"digits", "0123", "[\xFF"},
        {"pair beyond the enciphered range", "zz", "n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecipherCredential(c.letters), c.plain) << c.name;
}

} // namespace
} // namespace telvara
