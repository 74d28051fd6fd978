// Test helpers that give the debug console a known destination and read back what it got.
#pragma once

#include <string>

#include "tests/support/ScopedEnvironment.h"

namespace telvara {

// A uniquely named empty file in the temporary folder, removed when the holder goes.
class TempLogFile {
public:
    TempLogFile();
    ~TempLogFile();
    TempLogFile(const TempLogFile&) = delete;
    TempLogFile& operator=(const TempLogFile&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Content() const;

private:
    std::string m_path;
};

// The log file this test program's console writes to. Created before any test runs:
// TELVARA_DEBUG_LOG names the log, so whichever test opens the console first opens the log.
class ConsoleLog {
public:
    static ConsoleLog& Instance();

    const std::string& Path() const { return m_log.Path(); }
    std::string Content() const { return m_log.Content(); }

private:
    ConsoleLog();
    TempLogFile m_log;
    testing::ScopedEnvironment m_environment;
};

} // namespace telvara
