// Reporting broken programming contracts of the skin without stopping the program.
#pragma once

#include <functional>
#include <string>

namespace telvara {

using AssertionHandler = std::function<void(const std::string& text)>;

// Formats "Assertion failed: <expression>, file <file>, line <line>" and hands it to the
// handler, which by default writes it to the debug console. The caller then goes on with a safe
// value, so a release build never stops on a programming error.
void ReportAssertion(const char* expression, const char* file, int line);

// Replaces the handler (an empty one restores the console) and returns the previous one.
AssertionHandler SetAssertionHandler(AssertionHandler handler);

} // namespace telvara
