// The debug console: bounded formatting and the once-only choice of the output stream.
#include "diag/DebugConsole.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvara {

namespace {

// The console record: created on the first use and kept for the life of the process. A null
// stream means the console is closed; later calls do not retry.
struct DebugConsole {
    std::FILE* stream = nullptr;
};

DebugConsole& Console()
{
    static DebugConsole console{OpenConsoleStream(isatty(STDERR_FILENO) == 1, std::getenv(kDebugLogEnvironment))};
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
    size_t kept = static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length) : sizeof buffer - 1;
    return std::string(buffer, kept);
}

// The log holds addresses and the machine identity: it is the user's alone. A symbolic link or a
// file of another user is refused, so nobody can point the trace at a file of their choosing or
// read it from a file they made; the reason is set when nothing is opened.
std::FILE* OpenLogFile(const char* name, std::string& refusal)
{
    int fd = ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        refusal = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        refusal = !S_ISREG(status.st_mode) ? "it is not a regular file" : "another user owns it";
        ::close(fd);
        return nullptr;
    }
    if ((status.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        refusal = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // Each trace should reach the file even if the process ends abruptly.
    std::setvbuf(file, nullptr, _IOLBF, 0);
    return file;
}

} // namespace

std::FILE* OpenConsoleStream(bool standardErrorIsTerminal, const char* logFileName)
{
    if (logFileName != nullptr && *logFileName != '\0') {
        std::string refusal;
        std::FILE* file = OpenLogFile(logFileName, refusal);
        if (file == nullptr)
            std::fprintf(stderr, "telvara: the debug log %s cannot be opened (%s); the debug console stays closed\n",
                         logFileName, refusal.c_str());
        return file;
    }
    return standardErrorIsTerminal ? stderr : nullptr;
}

std::FILE* ConsoleStream()
{
    return Console().stream;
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
    std::FILE* stream = ConsoleStream();
    if (stream == nullptr)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatBounded(format, arguments);
    va_end(arguments);
    return WriteConsoleText(stream, text);
}

void ConsoleLine(const TraceText& line)
{
    std::FILE* stream = ConsoleStream();
    if (stream != nullptr)
        WriteConsoleText(stream, line.Shown() + "\n");
}

} // namespace telvara
