// Speed of the credential cipher, a cold INI read and loading host.dat.
#include "config/CredentialCipher.h"
#include "config/HostFile.h"
#include "config/ServerList.h"
#include "platform/files/IniDocument.h"
#include "platform/files/Profile.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace telvara {
namespace {

// A private folder for the benchmark's files, removed at the end.
class ScratchFolder {
public:
    // m_path, with a trailing slash, is set only when mkdtemp succeeds, so the destructor removes
    // nothing if it failed.
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "telvara-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern + "/";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted so two objects can never remove the same folder.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

void Write(const std::string& path, const std::string& content)
{
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the caller reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

void BM_CredentialCipherRoundTrip32(benchmark::State& state)
{
    // The plain text is 32 characters long, which is what the 32 in the name refers to.
    const std::string plain32 = "member-name@example.test/passwd!";
    for (auto _ : state) {
        std::string letters = EncipherCredential(plain32);
        std::string back = DecipherCredential(letters);
        benchmark::DoNotOptimize(back);
    }
    // Throughput counts plain-text bytes: iterations × 32.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain32.size()));
}
BENCHMARK(BM_CredentialCipherRoundTrip32);

// Open, parse and look up one key of a 200-key file, as every profile read does.
void BM_IniColdRead200Keys(benchmark::State& state)
{
    ScratchFolder folder;
    const std::string path = folder.Path() + "setting.ini";
    // Keys key0 to key199 under [Setting], each with its own value.
    std::string content = "; two hundred keys\n[Setting]\n";
    for (int i = 0; i < 200; ++i)
        content += "key" + std::to_string(i) + "=value number " + std::to_string(i) + "\n";
    Write(path, content);
    for (auto _ : state) {
        // The last of the 200 keys is read, named in a different case from the file; the file is
        // opened and parsed anew in every round.
        std::string value = profile::GetString(path, "setting", "KEY199", "");
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_IniColdRead200Keys);

void BM_LoadServerList(benchmark::State& state)
{
    ScratchFolder folder;
    // The host file is written at the place DataPaths gives for this folder, which is where
    // LoadServerList looks for it.
    const DataPaths paths = DataPaths::ForFolder(folder.Path());
    const HostFileContent made = MakeHostFile("http://127.0.0.1:8080/index.html", "http://127.0.0.1:8080/login.html",
                                              "http://127.0.0.1:8080/sign-up.html");
    // When MakeHostFile gives no bytes, its problem text becomes the skip reason.
    if (!made.bytes) {
        state.SkipWithError(made.problem.c_str());
        return;
    }
    Write(paths.HostFile(), *made.bytes);
    // Each round loads and parses the same host.dat again.
    for (auto _ : state) {
        ServerListResult result = LoadServerList(paths);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LoadServerList);

} // namespace
} // namespace telvara
