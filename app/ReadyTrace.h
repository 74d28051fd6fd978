// The opt-in trace of when the main page is ready, for start-up measurements.
#pragma once

namespace telvara {

// Remembers the moment the program started; main calls it first.
void MarkProgramStart();

// When the environment has TELVARA_TRACE_READY=1, writes "main-page-ready <ms>" (milliseconds
// since MarkProgramStart) to standard error, once per process.
void TraceMainPageReady();

// The same trace for a step of the start on the way there: "start-phase <name> <ms>".
void TraceStartPhase(const char* name);

} // namespace telvara
