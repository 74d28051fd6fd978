// Report: the one way client code reports what happened, with a level that chooses where it goes.
#pragma once

#include <string>

#include "diag/TraceText.h"

namespace telvara {

// Where a report goes is decided by its level alone:
// - Debug: a trace line of the trace-line operation. It is not shown in normal operation: a text
//   shorter than kTraceLineLimit (4096) bytes is dropped; a longer one writes the over-long
//   warning (kTraceLineWarning) to the developer's console instead of itself.
// - Trace: the developer's console (see diag/DebugConsole.h: a TELVARA_DEBUG_LOG file or a
//   terminal, otherwise nowhere), formatted and bounded as ConsolePrintf does.
// - Info: standard error, the text as it is. For notices a reader of the session's log needs
//   ("refused the command ...") and the opt-in timing lines ("main-page-ready <ms>").
// - Warning, Error: standard error, after the program's prefix "telvara: ".
// Lines on standard error carry no GLib framing ("** Message:", "WARNING **:", time stamps): the
// tests and journeys look for the texts, never for that framing.
// Secrets reach no destination unmasked: compose such a line as a TraceText (diag/TraceText.h).
//
// This is reporting, not output. What a user asked for is written where it belongs and not
// through here: the usage, --help and --version texts and the errors of tools/ctl, the
// updater's answer to a user's update request (dist/updater), and the demo service (service/).
enum class ReportLevel {
    Debug,
    Trace,
    Info,
    Warning,
    Error,
};

// The prefix of Warning and Error lines on standard error.
inline constexpr char kReportProgramPrefix[] = "telvara: ";

// Formats like printf (the format's own line end included) and sends the text where level goes.
// Returns the bytes written, 0 when nothing was written (a dropped trace line, a closed console).
int Report(ReportLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Sends the shown form of line (secrets masked) where level goes; a line end follows it, except
// for Debug, whose text is only measured.
int Report(ReportLevel level, const TraceText& line);

} // namespace telvara
