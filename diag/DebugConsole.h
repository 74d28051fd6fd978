// The developer's debug console: where ConsolePrintf output goes on this platform.
#pragma once

#include <cstdio>
#include <string>

namespace telvara {

// Size of the formatting buffer of one ConsolePrintf call; formatted text keeps at most
// kConsoleBufferSize - 1 bytes.
inline constexpr size_t kConsoleBufferSize = 4096;

// Environment variable naming a file that receives console output when standard error is not a
// terminal (for example when the client was started from a desktop menu).
inline constexpr const char* kDebugLogEnvironment = "TELVARA_DEBUG_LOG";

// Formats like printf and writes the text to the console, opening the console on first use.
// The console is the process's standard error stream, or, when standard error is not a terminal
// and TELVARA_DEBUG_LOG names a file, that file opened for append. It is chosen once per process
// and never retried. A null format writes a single line break. Text longer than 4095 bytes is
// cut. Returns the number of bytes written, 0 when nothing could be written.
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats like ConsolePrintf into a string, bounded the same way (at most 4095 bytes). A null
// format gives "\n".
std::string FormatConsoleText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text to stream, returning the bytes written or 0 when stream is null or the write
// failed. ConsolePrintf uses it with the opened console.
int WriteConsoleText(std::FILE* stream, const std::string& text);

// Chooses the console stream the way ConsolePrintf does on first use: standard error when it is
// a terminal or no log file is named (or it cannot be opened); otherwise the named file, opened
// for append. Exposed so the choice can be checked without touching the process-wide console.
std::FILE* OpenConsoleStream(bool standardErrorIsTerminal, const char* logFileName);

} // namespace telvara
