// A running-key cipher: each byte is mixed with a key that depends on the previous cipher byte.
#include "config/CredentialCipher.h"

#include <cstdint>

namespace telvara {

namespace {

constexpr uint32_t kStartKey = 0x6D2B;
// The stored files were written with the multiplier 03055, an octal literal: 1581.
constexpr uint32_t kMultiplier = 03055;
constexpr uint32_t kAddend = 70475;
// The numeric value of the letter pair "AA": 'A' * 26 + 'A'.
constexpr int kPairBase = 'A' * 26 + 'A';

// The key moves on with the enciphered byte, in both directions.
uint32_t NextKey(uint32_t key, uint8_t cipherByte)
{
    return (kAddend - (cipherByte + key) * kMultiplier) & 0xFFFFu;
}

} // namespace

std::string EncipherCredential(std::string_view plain)
{
    std::string letters;
    letters.reserve(plain.size() * 2);
    uint32_t key = kStartKey;
    for (char ch : plain) {
        auto cipherByte = static_cast<uint8_t>(static_cast<uint8_t>(ch) ^ (key >> 8));
        key = NextKey(key, cipherByte);
        letters += static_cast<char>('A' + cipherByte / 26);
        letters += static_cast<char>('A' + cipherByte % 26);
    }
    return letters;
}

std::string DecipherCredential(std::string_view letters)
{
    std::string plain;
    plain.reserve(letters.size() / 2);
    uint32_t key = kStartKey;
    for (size_t i = 0; i + 1 < letters.size(); i += 2) {
        // Only the low 8 bits count, so the letters' signedness makes no difference.
        int pair = static_cast<uint8_t>(letters[i]) * 26 + static_cast<uint8_t>(letters[i + 1]) - kPairBase;
        auto cipherByte = static_cast<uint8_t>(pair & 0xFF);
        plain += static_cast<char>(cipherByte ^ (key >> 8));
        key = NextKey(key, cipherByte);
    }
    return plain;
}

} // namespace telvara
