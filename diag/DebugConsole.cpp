// The debug console: bounded formatting and the once-only choice of the output stream.
#include "diag/DebugConsole.h"

#include <cstdarg>
#include <cstdlib>
#include <unistd.h>

namespace telvara {

namespace {

// The console record: created on the first ConsolePrintf and kept for the life of the process.
// A null stream means no console could be opened; later calls do not retry.
struct DebugConsole {
    std::FILE* stream = nullptr;
};

DebugConsole& Console()
{
    static DebugConsole console{OpenConsoleStream(isatty(STDERR_FILENO) == 1,
                                                  std::getenv(kDebugLogEnvironment))};
    return console;
}

std::string FormatBounded(const char* format, va_list arguments)
{
    if (format == nullptr)
        return "\n";
    char buffer[kConsoleBufferSize];
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    if (length < 0)
        return {};
    // vsnprintf reports the length the full text would have had; the buffer holds at most
    // kConsoleBufferSize - 1 bytes of it.
    size_t kept = static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length)
                                                              : sizeof buffer - 1;
    return std::string(buffer, kept);
}

} // namespace

std::FILE* OpenConsoleStream(bool standardErrorIsTerminal, const char* logFileName)
{
    if (!standardErrorIsTerminal && logFileName != nullptr && *logFileName != '\0') {
        if (std::FILE* file = std::fopen(logFileName, "a")) {
            // Each trace should reach the file even if the process ends abruptly.
            std::setvbuf(file, nullptr, _IOLBF, 0);
            return file;
        }
    }
    return stderr;
}

int WriteConsoleText(std::FILE* stream, const std::string& text)
{
    if (stream == nullptr)
        return 0;
    size_t written = std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
    return static_cast<int>(written);
}

std::string FormatConsoleText(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatBounded(format, arguments);
    va_end(arguments);
    return text;
}

int ConsolePrintf(const char* format, ...)
{
    DebugConsole& console = Console();
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatBounded(format, arguments);
    va_end(arguments);
    return WriteConsoleText(console.stream, text);
}

} // namespace telvara
