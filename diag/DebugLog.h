// Trace lines and the hex dump: the diagnostic helpers the rest of the client calls.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "diag/DebugConsole.h"
#include "diag/TraceText.h"

namespace telvara {

// Trace lines of this length or more are reported instead of being dropped.
inline constexpr size_t kTraceLineLimit = 4096;

// Warning written through ConsolePrintf for an over-long trace line; %d is kTraceLineLimit.
inline constexpr char kTraceLineWarning[] = "缓冲区大于%d";

// The trace-line operation. Trace lines are not shown in normal operation: a text shorter than
// 4096 bytes is discarded; a longer one writes the over-long warning to the console. An installed
// observer is given every text first.
void DebugLog(std::string text);

// Where a developer's tool or a test reads the trace lines the client writes.
class TraceObserver {
public:
    virtual ~TraceObserver() = default;
    virtual void OnTraceLine(const std::string& text) = 0;
};

// Installs observer (not owned; null removes it) and returns the one it replaces. None is
// installed in the client.
TraceObserver* SetTraceObserver(TraceObserver* observer);

// Writes a hexadecimal dump of bytes to the debug console (nothing while it is closed): per line
// the address of its first byte ("%08X | ", low 32 bits), 16 cells "%02X " (missing ones "__ "),
// "| " and the bytes as characters, with bytes below 0x21 and 0xFF shown as ".". Ends with a
// line break.
void HexDump(const void* bytes, size_t length);

// The same dump of the shown form of text: its secrets are dumped masked.
void HexDump(const TraceText& text);

// The same dump written to stream.
void HexDump(std::FILE* stream, const void* bytes, size_t length);

// The same dump returned as text.
std::string HexDumpText(const void* bytes, size_t length);

} // namespace telvara
