// A private file the file-reading parsers are fed through, reused by every input of a run.
#pragma once

#include <string>
#include <string_view>

namespace telvara::fuzz {

// A file name in a private folder made once per process under the temporary folder; the
// folder and what is in it are removed at exit.
class ScratchFile {
public:
    // name: the file's name inside the private folder.
    explicit ScratchFile(std::string_view name);

    // Replaces the file's content; false when it cannot be written.
    bool Write(std::string_view content) const;
    // Removes the file, so that the parser sees a missing one.
    void Remove() const;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace telvara::fuzz
