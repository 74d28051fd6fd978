// The opt-in trace of when the main page is ready, for start-up measurements.
#pragma once

namespace telvara {

// The words that start the ready trace's lines: start-up benchmarks, journeys and the package
// test wait for them, and measurements are read by them.
inline constexpr char kMainPageReadyTrace[] = "main-page-ready";
inline constexpr char kStartPhaseTrace[] = "start-phase";

// Remembers the moment the program started; main calls it first.
void MarkProgramStart();

// When the environment has TELVARA_TRACE_READY=1, writes "main-page-ready <ms>" (milliseconds
// since MarkProgramStart) to standard error, once per process.
void TraceMainPageReady();

// The same trace for a step of the start on the way there: "start-phase <name> <ms>".
void TraceStartPhase(const char* name);

} // namespace telvara
