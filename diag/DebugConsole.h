// The developer's debug console: where ConsolePrintf output goes on this platform.
#pragma once

#include <cstdio>
#include <string>

#include "diag/TraceText.h"

namespace telvara {

// Size of the formatting buffer of one ConsolePrintf call; formatted text keeps at most
// kConsoleBufferSize - 1 bytes.
inline constexpr size_t kConsoleBufferSize = 4096;

// Environment variable naming a file that receives the console's output.
inline constexpr const char* kDebugLogEnvironment = "TELVARA_DEBUG_LOG";

// The console is a developer's tool, chosen once per process on first use and never retried:
// - the file TELVARA_DEBUG_LOG names, when it names one: appended to, or created with mode 0600
//   (an existing regular file that others could read is narrowed to 0600); a file that cannot
//   be opened, a symbolic link, a file another user owns or anything but a regular file leaves
//   the console closed, said in one line on standard error;
// - otherwise standard error, when it is a terminal;
// - otherwise none: the console is closed and its writes are dropped. A program started from a
//   desktop menu has no terminal, so nothing it traces ends in the session's log.
// Standard output is never used: it carries only what a user asked for.

// Formats like printf and writes the text to the console. A null format writes a single line
// break. Text longer than 4095 bytes is cut. Returns the number of bytes written, 0 when
// nothing could be written (the console is closed).
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the shown form of line (secrets masked) and a line end to the console.
void ConsoleLine(const TraceText& line);

// The console's stream, opened on first use; null while the console is closed.
std::FILE* ConsoleStream();

// Formats like ConsolePrintf into a string, bounded the same way (at most 4095 bytes). A null
// format gives "\n".
std::string FormatConsoleText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes text to stream, returning the bytes written or 0 when stream is null or the write
// failed. ConsolePrintf uses it with the opened console.
int WriteConsoleText(std::FILE* stream, const std::string& text);

// Chooses the console stream the way the first use does (see above); null for a closed console.
// Exposed so the choice can be checked without touching the process-wide console.
std::FILE* OpenConsoleStream(bool standardErrorIsTerminal, const char* logFileName);

} // namespace telvara
