// The start every whole-process benchmark shares: an X server, and a fresh copy of the demo
// installation with its demo service running.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"

namespace telvara::testing {

// Prepares install; returns why the benchmark cannot run, or nothing when it can.
inline std::optional<std::string> StartDemoInstallation(TempInstallation& install)
{
    if (!TestDisplay().Ready() && std::getenv("DISPLAY") == nullptr)
        return "no X server";
    install.UseSingleProcessUpdater();
    // The demo updater stays up 30 s so that tests see it run; here it ends at once, as an updater
    // that finds nothing to install does, so the process tree at rest is what the client keeps.
    setenv("TELVAUPDATE_SLEEP", "0", 1);
    if (!install.StartService())
        return "the demo service did not start";
    // The copy's pages are written back first: while they wait in the page cache, the freshly
    // copied program's mapped pages count as its private dirty memory (about 0.8 MiB), which a
    // program started from an installed file does not have.
    sync();
    return std::nullopt;
}

} // namespace telvara::testing
