// The start every whole-process benchmark shares: an X server, and a fresh copy of the demo
// installation with its demo service running.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/app/ShellTestSupport.h"

namespace telvara::shelltest {

// Prepares install; returns why the benchmark cannot run, or nothing when it can.
inline std::optional<std::string> StartDemoInstallation(TempInstallation& install) {
  if (!TestDisplay().Ready() && std::getenv("DISPLAY") == nullptr) return "no X server";
  install.UseSingleProcessUpdater();
  if (!install.StartService()) return "the demo service did not start";
  return std::nullopt;
}

} // namespace telvara::shelltest
