// The private scratch folder and its files.
#include "fuzz/entries/ScratchFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace telvara::fuzz {

namespace {

// Made on first use and removed when the process ends normally.
class ScratchFolder {
public:
    // mkdtemp replaces the XXXXXX in place and creates the folder readable only by its owner. If
    // the temporary folder cannot be found, the pattern falls back to /tmp. If mkdtemp fails,
    // m_path stays empty.
    ScratchFolder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "telvara-fuzz-XXXXXX").string();
        if (error)
            pattern = "/tmp/telvara-fuzz-XXXXXX";
        // data() gives the writable buffer that mkdtemp rewrites, so pattern holds the real name
        // afterwards.
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~ScratchFolder()
    {
        // An empty path means no folder was made, so there is nothing to remove.
        if (!m_path.empty()) {
            std::error_code error;
            // The error_code overload keeps the destructor from throwing at exit.
            std::filesystem::remove_all(m_path, error);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& FolderPath()
{
    // This function-local static makes the folder on the first call and destroys it when the
    // process ends normally.
    static const ScratchFolder folder;
    return folder.Path();
}

} // namespace

ScratchFile::ScratchFile(std::string_view name) : m_path(FolderPath() + "/" + std::string(name)) {}

bool ScratchFile::Write(std::string_view content) const
{
    // trunc makes each write replace the previous input's bytes entirely.
    std::ofstream stream(m_path, std::ios::binary | std::ios::trunc);
    stream.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(stream);
}

void ScratchFile::Remove() const
{
    std::error_code error;
    // The error is ignored, so removing a file that does not exist does nothing.
    std::filesystem::remove(m_path, error);
}

} // namespace telvara::fuzz
