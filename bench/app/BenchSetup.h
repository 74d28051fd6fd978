// What every whole-process benchmark sets up the same way for the client and the bare window:
// the engine's compositing mode, the client's window size and the bare window's matching page
// size, and the page's own report of its load event.
#pragma once

#include <time.h>

#include <cstdlib>
#include <string>

#include "platform/files/Profile.h"
#include "tests/support/Files.h"
#include "tests/support/TempInstallation.h"

namespace telvara::testing {

// The client's window in every run, and the page area it leaves inside its caption and edges:
// the size the bare window is given, so both lay out the same page at the same size.
inline constexpr int kClientWindowWidth = 1000;
inline constexpr int kClientWindowHeight = 700;
inline constexpr const char* kBarePageSize = "--size=996x600";

// Compositing on is the engine's default and what users run; off is the software path that some
// set with WEBKIT_DISABLE_COMPOSITING_MODE=1. Both programs inherit the setting.
inline void UseCompositing(bool on)
{
    if (on)
        unsetenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    else
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
}

inline const char* CompositingName(bool on)
{
    return on ? "compositing on" : "compositing off";
}

// The runs of each benchmark: TELVARA_BENCH_RUNS, else 5.
inline int BenchRuns()
{
    const char* text = std::getenv("TELVARA_BENCH_RUNS");
    const int runs = text != nullptr ? std::atoi(text) : 0;
    return runs > 0 ? runs : 5;
}

// Writes the client's window size into the installation's settings.
inline bool UseClientWindowSize(const TempInstallation& install)
{
    const std::string setting = install.SettingFile().string();
    return profile::WriteString(setting, "Setting", "winWidth", std::to_string(kClientWindowWidth)) &&
           profile::WriteString(setting, "Setting", "winHeight", std::to_string(kClientWindowHeight));
}

// The monotonic clock in microseconds, the clock the demo service stamps a page's report with.
inline long long MonotonicMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The service's "page-loaded <page> <µs>" lines, in order.
inline std::vector<long long> PageLoadedStamps(const fs::path& serviceLog, const std::string& page)
{
    std::vector<long long> stamps;
    const std::string text = ReadText(serviceLog);
    const std::string marker = "page-loaded " + page + " ";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1))
        stamps.push_back(std::atoll(text.c_str() + at + marker.size()));
    return stamps;
}

} // namespace telvara::testing
