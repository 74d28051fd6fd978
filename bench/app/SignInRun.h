// One run of a program through the service's bench-login.html: start it, wait until the page's
// last sign-in round has been answered, read the memory of its process tree, and collect the
// round times the page reports when it leaves.
#pragma once

#include <cstdio>

#include "bench/app/ProcessMemory.h"

namespace telvara::testing {

// Rounds the page runs when its address carries no count; the page's default.
inline constexpr int kSignInRounds = 50;

struct SignInRun {
    bool finished = false; // the page reported and the program left
    int answeredCorrectly = 0;
    int rounds = 0;
    std::vector<double> milliseconds; // one per answered round, in order
    // After the last round, while the page is still shown.
    double pssMiB = 0;
    double dirtyMiB = 0;
    int processes = 0;
    std::string problem; // why the run is not usable; empty when it is

    bool Usable() const { return problem.empty(); }
};

// "<answered correctly>/<rounds>|<ms>,<ms>,..." as the page writes it into hidExitWinTipAgain.
inline bool ParseSignInReport(const std::string& report, SignInRun& run)
{
    const auto slash = report.find('/');
    const auto bar = report.find('|');
    if (slash == std::string::npos || bar == std::string::npos || slash > bar)
        return false;
    run.answeredCorrectly = std::atoi(report.c_str());
    run.rounds = std::atoi(report.c_str() + slash + 1);
    std::istringstream times(report.substr(bar + 1));
    std::string item;
    while (std::getline(times, item, ',')) {
        char* end = nullptr;
        const double ms = std::strtod(item.c_str(), &end);
        if (end == item.c_str() || *end != '\0')
            return false;
        run.milliseconds.push_back(ms);
    }
    return true;
}

// The last lines of a program's output, for a report of what went wrong.
inline std::string Tail(const std::string& text, std::size_t length = 600)
{
    return text.size() <= length ? text : text.substr(text.size() - length);
}

// How a program shows that the page's rounds are done, and where its report is found.
struct SignInProbe {
    std::function<bool()> lastRoundStored;
    std::function<std::string()> report; // read after the program has left
};

inline SignInRun RunThroughSignIn(const std::vector<std::string>& argv, const fs::path& log, const SignInProbe& probe)
{
    SignInRun run;
    fs::remove(log);
    Child child(argv, log);
    if (!WaitFor([&] { return probe.lastRoundStored() || !ProcessAlive(child.Pid()); }, 120s) ||
        !ProcessAlive(child.Pid())) {
        run.problem =
            "the page's sign-in rounds did not finish; the program's output ends with: " + Tail(ReadText(log));
        return run;
    }
    // The page stays for three seconds after its last round; the memory is read after one, as the
    // start-up figure is.
    std::this_thread::sleep_for(1s);
    run.pssMiB = PssMiB(child.Pid());
    run.dirtyMiB = PrivateDirtyMiB(child.Pid());
    run.processes = static_cast<int>(ProcessTree(child.Pid()).size());
    if (!child.WaitExit(30s)) {
        run.problem = "the program did not leave through the page's exit command";
        return run;
    }
    run.finished = true;
    if (!ParseSignInReport(probe.report(), run)) {
        run.problem = "the page's report could not be read";
    } else if (run.rounds <= 1 || run.answeredCorrectly != run.rounds ||
               static_cast<int>(run.milliseconds.size()) != run.rounds) {
        char text[120];
        std::snprintf(text, sizeof text, "%d of %d rounds were answered with the right texts", run.answeredCorrectly,
                      run.rounds);
        run.problem = text;
    }
    return run;
}

} // namespace telvara::testing
