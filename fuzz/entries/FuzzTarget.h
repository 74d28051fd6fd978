// The parsers exposed to the fuzzers and the replay tests: one entry point per target, by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace telvara::fuzz {

// What an entry point found wrong with the code under test, or none when every property held.
// Crashes and sanitizer reports end the process instead; a problem is a wrong result.
using FuzzProblem = std::optional<std::string>;

struct FuzzTarget {
    std::string_view name; // also the folder name of its corpus and crashes
    size_t maxLength;      // the input length worth exploring (-max_len)
    FuzzProblem (*run)(std::span<const std::uint8_t> input);
};

// Every target, in a fixed order.
std::span<const FuzzTarget> FuzzTargets();

// The target of that name, or nullptr.
const FuzzTarget* FindFuzzTarget(std::string_view name);

// The entry points, one per parser.
FuzzProblem FuzzIniDocument(std::span<const std::uint8_t> input);
FuzzProblem FuzzSpriteConfig(std::span<const std::uint8_t> input);
FuzzProblem FuzzRegistryStore(std::span<const std::uint8_t> input);
FuzzProblem FuzzHostFile(std::span<const std::uint8_t> input);
FuzzProblem FuzzCredentialCipher(std::span<const std::uint8_t> input);
FuzzProblem FuzzInstanceFrame(std::span<const std::uint8_t> input);
FuzzProblem FuzzHandoffRecord(std::span<const std::uint8_t> input);
FuzzProblem FuzzCredentialPacking(std::span<const std::uint8_t> input);
FuzzProblem FuzzNavigationFilter(std::span<const std::uint8_t> input);
FuzzProblem FuzzErrorText(std::span<const std::uint8_t> input);
FuzzProblem FuzzProxyFile(std::span<const std::uint8_t> input);

// The input as text, byte for byte.
inline std::string AsText(std::span<const std::uint8_t> input)
{
    return std::string(reinterpret_cast<const char*>(input.data()), input.size());
}

} // namespace telvara::fuzz
