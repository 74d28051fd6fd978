// The callback guard: a handler that throws inside a GLib callback is reported and dropped, and
// the main loop and the process carry on.
#include "platform/framework/CallbackGuard.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "tests/diag/ConsoleCapture.h"

namespace telvara {
namespace {

struct Throws {
    const char* name;
    std::function<void()> raise;
    // What the guard writes after "<failure>".
    std::string reason;
};

const Throws kThrows[] = {
    {"a standard exception", [] { throw std::runtime_error("out of frames"); }, ": out of frames"},
    {"a value that is no exception", [] { throw 42; }, ""},
};

// A handler run from a real idle source of a running main loop, which a second idle source then
// ends; a watchdog ends the loop if the first never returns to it.
struct LoopRun {
    std::function<void()> handler;
    bool afterwards = false;
    bool watchdog = false;
};

gboolean RunHandler(gpointer data)
{
    auto* run = static_cast<LoopRun*>(data);
    Guarded("idle handler failed", [&] { run->handler(); });
    return G_SOURCE_REMOVE;
}

void RunInLoop(LoopRun& run)
{
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    struct Quit {
        LoopRun* run;
        GMainLoop* loop;
    } quit{&run, loop};
    g_idle_add(RunHandler, &run);
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* q = static_cast<Quit*>(data);
            q->run->afterwards = true;
            g_main_loop_quit(q->loop);
            return G_SOURCE_REMOVE;
        },
        &quit);
    const guint watchdog = g_timeout_add_seconds(
        10,
        [](gpointer data) -> gboolean {
            auto* q = static_cast<Quit*>(data);
            q->run->watchdog = true;
            g_main_loop_quit(q->loop);
            return G_SOURCE_REMOVE;
        },
        &quit);
    g_main_loop_run(loop);
    if (!run.watchdog)
        g_source_remove(watchdog);
    g_main_loop_unref(loop);
}

// What a guard reported: the text on standard error and what reached the developer's console.
struct Reported {
    std::string standardError;
    std::string console;
};

template <typename Run>
Reported Capture(Run&& run)
{
    const size_t before = ConsoleLog::Instance().Content().size();
    ::testing::internal::CaptureStderr();
    run();
    Reported reported;
    reported.standardError = ::testing::internal::GetCapturedStderr();
    reported.console = ConsoleLog::Instance().Content().substr(before);
    return reported;
}

TEST(CallbackGuard, AThrowingHandlerInAMainLoopCallbackIsReportedAndTheLoopGoesOn)
{
    for (const Throws& t : kThrows) {
        LoopRun run;
        run.handler = t.raise;
        const Reported reported = Capture([&] { RunInLoop(run); });
        EXPECT_TRUE(run.afterwards) << t.name << ": the loop stopped dispatching";
        EXPECT_FALSE(run.watchdog) << t.name;
        EXPECT_EQ(reported.standardError, "telvara: idle handler failed" + t.reason + "\n") << t.name;
        EXPECT_EQ(reported.console, "") << t.name;
    }
}

TEST(CallbackGuard, AnsweringCallbacksGetTheHandlersResultOrTheFallback)
{
    EXPECT_EQ(Guarded("draw failed", FALSE, [] { return TRUE; }), TRUE);
    for (const Throws& t : kThrows) {
        gboolean answer = TRUE;
        const Reported reported = Capture([&] {
            answer = Guarded("draw failed", FALSE, [&]() -> gboolean {
                t.raise();
                return TRUE;
            });
        });
        EXPECT_EQ(answer, FALSE) << t.name;
        EXPECT_EQ(reported.standardError, "telvara: draw failed" + t.reason + "\n") << t.name;
        EXPECT_EQ(reported.console, "") << t.name;
    }
}

// Every boundary reports the same way, the framework's windows and the web view's signals alike:
// one line on standard error with the reason, nothing on the developer's console.
TEST(CallbackGuard, EveryBoundaryReportsItsFailureWithTheReasonOnStandardError)
{
    const char* const failures[] = {"page dialog paint failed", "web view decide-policy handler failed",
                                    "posted task failed"};
    for (const char* failure : failures) {
        for (const Throws& t : kThrows) {
            int answer = 1;
            const Reported reported = Capture([&] {
                answer = Guarded(failure, 0, [&] {
                    t.raise();
                    return 1;
                });
            });
            EXPECT_EQ(answer, 0) << failure << ", " << t.name;
            EXPECT_EQ(reported.standardError, std::string("telvara: ") + failure + t.reason + "\n")
                << failure << ", " << t.name;
            EXPECT_EQ(reported.console, "") << failure << ", " << t.name;
        }
    }
}

} // namespace
} // namespace telvara
