// The outcome of a synchronous script call into a web view.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace telvara {

enum class ScriptStatus {
    Ok,       // the script ran; value holds its result as text
    NoView,   // there is no web view (never created, or already destroyed)
    Refused,  // too many calls were already waiting inside each other
    TimedOut, // the page did not answer in time
    Failed,   // the script threw, or the result could not be read
    ViewGone, // the view was destroyed while the call was waiting
};

struct ScriptResult {
    ScriptStatus status = ScriptStatus::Failed;
    // The result as text: strings as they are, null and undefined as "", others as JSON.
    std::string value;
    bool isNull = false; // the script answered null or undefined
    // For an array answer (value holds its JSON too): each element as value would give it.
    std::vector<std::string> items;

    bool Ok() const { return status == ScriptStatus::Ok; }
};

// Named text arguments of a script function body; they reach the page as string values, never
// as source text.
using ScriptArguments = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::chrono::milliseconds kDefaultScriptTimeout{5000};

// Calls may wait inside each other (a command read inside a navigation inside a wait); deeper
// nesting than this is refused so a page cannot exhaust the stack.
inline constexpr int kMaxScriptNesting = 8;

} // namespace telvara
