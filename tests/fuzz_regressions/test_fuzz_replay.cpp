// Every saved fuzz input, seeds and crashes alike, replayed through its target's entry point.
#include "fuzz/entries/FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace telvara::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzFolder = fs::path(TELVARA_SOURCE_DIR) / "fuzz";

struct SavedInput {
    std::string target;
    fs::path file;
};

void PrintTo(const SavedInput& input, std::ostream* stream)
{
    *stream << input.file.string();
}

// The files of fuzz/corpus/<target>/ and fuzz/crashes/<target>/, in a stable order.
std::vector<SavedInput> SavedInputs()
{
    std::vector<SavedInput> inputs;
    for (const char* kind : {"corpus", "crashes"}) {
        std::error_code error;
        for (const auto& folder : fs::directory_iterator(kFuzzFolder / kind, error)) {
            if (!folder.is_directory())
                continue;
            for (const auto& file : fs::directory_iterator(folder.path(), error)) {
                if (file.is_regular_file())
                    inputs.push_back({folder.path().filename().string(), file.path()});
            }
        }
    }
    std::sort(inputs.begin(), inputs.end(), [](const SavedInput& a, const SavedInput& b) { return a.file < b.file; });
    return inputs;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<SavedInput> {};

TEST_P(FuzzReplay, InputKeepsEveryProperty)
{
    const SavedInput& input = GetParam();
    const FuzzTarget* target = FindFuzzTarget(input.target);
    ASSERT_NE(target, nullptr) << "folder " << input.target << " names no fuzz target";
    const std::vector<std::uint8_t> bytes = ReadBytes(input.file);
    const FuzzProblem problem = target->run(bytes);
    EXPECT_FALSE(problem.has_value()) << input.file << ": " << problem.value_or("");
}

std::string CaseName(const ::testing::TestParamInfo<SavedInput>& info)
{
    std::string name = info.param.file.parent_path().parent_path().filename().string() + "_" + info.param.target + "_" +
                       info.param.file.filename().string();
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Saved, FuzzReplay, ::testing::ValuesIn(SavedInputs()), CaseName);

// A target without seeds would be fuzzed from nothing in CI and replay nothing here.
TEST(FuzzCorpus, EveryTargetHasSeeds)
{
    for (const FuzzTarget& target : FuzzTargets()) {
        const fs::path folder = kFuzzFolder / "corpus" / std::string(target.name);
        std::error_code error;
        EXPECT_TRUE(fs::is_directory(folder, error) && !fs::is_empty(folder, error)) << folder;
    }
}

} // namespace
} // namespace telvara::fuzz
