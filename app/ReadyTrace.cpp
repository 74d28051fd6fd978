// The opt-in trace of when the main page is ready.
#include "app/ReadyTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace telvara {
namespace {

std::chrono::steady_clock::time_point& StartTime() {
  static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}

} // namespace

void MarkProgramStart() {
  StartTime() = std::chrono::steady_clock::now();
}

void TraceMainPageReady() {
  static bool traced = false;
  const char* wanted = std::getenv("TELVARA_TRACE_READY");
  if (traced || wanted == nullptr || std::strcmp(wanted, "1") != 0) {
    return;
  }
  traced = true;
  const auto elapsed = std::chrono::steady_clock::now() - StartTime();
  std::fprintf(stderr, "main-page-ready %lld\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
  std::fflush(stderr);
}

} // namespace telvara
