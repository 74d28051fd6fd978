// Downloads of every web view: saved in the user's download folder under a name never taken.
#pragma once

#include <functional>
#include <string>

namespace telvara {

// How one download ended.
struct DownloadOutcome {
    enum class Result { Saved, Failed };
    Result result = Result::Failed;
    std::string name;   // the file's name as saved, or as suggested when nothing was saved
    std::string folder; // the folder it went to, or was meant for
    std::string reason; // why it failed (empty when saved)
};

using DownloadReporter = std::function<void(const DownloadOutcome&)>;

// The user's download folder (XDG), or the home folder when none is set.
std::string DefaultDownloadFolder();

// While it exists, every download of the default web context is saved into the folder that
// folder() names (created when missing), under the suggested name made safe and never over an
// existing file ("report (1).csv"), and its outcome is reported on the main loop. The page that
// started it is not touched.
class DownloadWatch {
public:
    explicit DownloadWatch(DownloadReporter reporter, std::function<std::string()> folder = DefaultDownloadFolder);
    ~DownloadWatch();
    DownloadWatch(const DownloadWatch&) = delete;
    DownloadWatch& operator=(const DownloadWatch&) = delete;

    struct Core;

private:
    Core* m_core;
    unsigned long m_handler = 0;
};

} // namespace telvara
