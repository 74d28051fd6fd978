// Ending the process at once, for the exit paths that do not return through the message loop.
#pragma once

#include <functional>

namespace telvara {

// Flushes standard streams and ends the process with code, without running static destructors
// (the browser's threads may still be running; the single-instance lock goes with the process).
[[noreturn]] void ExitProcessNow(int code);

// Tests replace the ending with a function that records the code. An empty function restores
// the real ending. Returns the previous replacement.
using ProcessExitHook = std::function<void(int)>;
ProcessExitHook SetProcessExitHook(ProcessExitHook hook);

// Calls the hook when one is installed and returns, else ends the process; callers return at
// once after it.
void RequestProcessExit(int code);

} // namespace telvara
