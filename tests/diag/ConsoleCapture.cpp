// Test helpers that give the debug console a known destination and read back what it got.
#include "tests/diag/ConsoleCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "diag/DebugConsole.h"

namespace telvara {

TempLogFile::TempLogFile()
{
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/telvara-diag-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd >= 0)
        close(fd);
    m_path = pattern;
}

TempLogFile::~TempLogFile()
{
    std::remove(m_path.c_str());
}

std::string TempLogFile::Content() const
{
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

ConsoleLog::ConsoleLog()
{
    // A named log file is the console whether or not standard error is a terminal.
    m_environment.Set(kDebugLogEnvironment, m_log.Path());
}

ConsoleLog& ConsoleLog::Instance()
{
    static ConsoleLog log;
    return log;
}

// Set up before main so no test can open the console with another destination first.
[[maybe_unused]] static ConsoleLog& g_consoleLog = ConsoleLog::Instance();

} // namespace telvara
