// Ending the process at once.
#include "mainwnd/ProcessExit.h"

#include <unistd.h>

#include <cstdio>

namespace telvara {
namespace {

ProcessExitHook& Hook()
{
    // A function-local static is built on first use, whatever the order of static initialisation.
    static ProcessExitHook hook;
    return hook;
}

} // namespace

void ExitProcessNow(int code)
{
    // _exit skips the flushing a normal exit does, so buffered output is written here first.
    std::fflush(nullptr);
    _exit(code);
}

ProcessExitHook SetProcessExitHook(ProcessExitHook hook)
{
    ProcessExitHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

void RequestProcessExit(int code)
{
    if (Hook()) {
        Hook()(code);
        return;
    }
    ExitProcessNow(code);
}

} // namespace telvara
