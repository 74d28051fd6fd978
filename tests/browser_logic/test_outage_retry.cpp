// The retry schedule of a page whose failure can pass: which failures count, when probes are due,
// one probe at a time, one check for a storm of signals, and the end of the retry.
#include <gtest/gtest.h>

#include "browser/logic/OutageRetry.h"

namespace telvara {
namespace {

using namespace std::chrono_literals;
using State = OutageRetry::State;

constexpr const char* kPage = "http://127.0.0.1:8080/index.html";

TEST(FailureCanPass, OnlyFailuresThatMayPassByThemselves)
{
    struct Case {
        FailureCause cause;
        int status;
        bool passes;
    };
    const Case cases[] = {
        {FailureCause::Unreachable, 0, true},
        {FailureCause::NameResolution, 0, true},
        {FailureCause::TimedOut, 0, true},
        {FailureCause::ConnectionReset, 0, true},
        {FailureCause::ProxyUnreachable, 0, true},
        {FailureCause::Other, 502, true},
        {FailureCause::Other, 503, true},
        {FailureCause::Other, 504, true},
        // The server answered, and its answer will not change by waiting.
        {FailureCause::Other, 0, false},
        {FailureCause::Other, 404, false},
        {FailureCause::Other, 500, false},
        {FailureCause::Other, 501, false},
        {FailureCause::Other, 505, false},
        {FailureCause::Unreachable, 404, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureCanPass(c.cause, c.status), c.passes) << static_cast<int>(c.cause) << " " << c.status;
}

TEST(ErrorPageAddress, TheHostsOwnErrorPagesOnly)
{
    EXPECT_TRUE(IsErrorPageAddress("res://browser/dnserror.htm"));
    EXPECT_TRUE(IsErrorPageAddress("file:///opt/telvara/Z2Urav/html/404Error.html?C=x"));
    EXPECT_TRUE(IsErrorPageAddress("file:///opt/telvara/Z2Urav/html/404SmallError.html?C=x"));
    EXPECT_FALSE(IsErrorPageAddress("file:///opt/telvara/Z2Urav/html/StartApp.html"));
    EXPECT_FALSE(IsErrorPageAddress("http://127.0.0.1/404Error.html"));
    EXPECT_FALSE(IsErrorPageAddress(kPage));
    EXPECT_FALSE(IsErrorPageAddress("about:blank"));
}

class Retry : public ::testing::Test {
protected:
    OutageRetry::TimePoint At(std::chrono::milliseconds offset) const { return m_start + offset; }
    void Fail(std::chrono::milliseconds at = 0ms)
    {
        ASSERT_TRUE(m_retry.OnFailure(kPage, FailureCause::Unreachable, 0, At(at)));
    }

    OutageRetry m_retry;
    const OutageRetry::TimePoint m_start = RetryClock::now();
};

TEST_F(Retry, AFailureThatCannotPassStartsNothingAndEndsAnOutage)
{
    EXPECT_FALSE(m_retry.OnFailure(kPage, FailureCause::Other, 404, At(0ms)));
    EXPECT_FALSE(m_retry.Active());
    EXPECT_FALSE(m_retry.NextProbeAt());

    Fail();
    EXPECT_FALSE(m_retry.OnFailure(kPage, FailureCause::Other, 0, At(1s)));
    EXPECT_EQ(m_retry.Current(), State::Idle);
    EXPECT_FALSE(m_retry.StartProbe(At(1h)));
}

TEST_F(Retry, ProbesAreDueEveryFewSecondsForTenMinutesThenEveryThirtySeconds)
{
    Fail();
    EXPECT_EQ(m_retry.Target(), kPage);
    ASSERT_EQ(m_retry.NextProbeAt(), At(kEarlyProbePeriod));
    EXPECT_LE(kEarlyProbePeriod, 5s);
    EXPECT_FALSE(m_retry.StartProbe(At(kEarlyProbePeriod - 1ms)));

    // Probes that fail at once follow each other by the early period until ten minutes have passed.
    auto now = At(kEarlyProbePeriod);
    int probes = 0;
    while (now - At(0ms) < kEarlyOutage) {
        ASSERT_TRUE(m_retry.StartProbe(now));
        ++probes;
        EXPECT_FALSE(m_retry.OnProbeAnswer(false, now));
        ASSERT_TRUE(m_retry.NextProbeAt());
        EXPECT_EQ(*m_retry.NextProbeAt() - now, kEarlyProbePeriod);
        now = *m_retry.NextProbeAt();
    }
    // The probes start at one period, two periods, ... while the outage is younger than ten minutes.
    EXPECT_EQ(probes, static_cast<int>((kEarlyOutage - 1ms) / kEarlyProbePeriod));
    ASSERT_TRUE(m_retry.StartProbe(now));
    m_retry.OnProbeAnswer(false, now);
    EXPECT_EQ(*m_retry.NextProbeAt() - now, kLateProbePeriod);
}

TEST_F(Retry, AProbeThatTakesLongIsNeverFollowedAtOnceAndOnlyOneIsPending)
{
    Fail();
    ASSERT_TRUE(m_retry.StartProbe(At(kEarlyProbePeriod)));
    // While it is pending no other may start, scheduled or asked for.
    EXPECT_FALSE(m_retry.StartProbe(At(kEarlyProbePeriod * 3)));
    EXPECT_FALSE(m_retry.NextProbeAt());
    EXPECT_FALSE(m_retry.OnTrigger(At(kEarlyProbePeriod * 3)));
    // A target that accepts and never answers: the probe gives up after its time-out.
    const auto end = At(kEarlyProbePeriod + 10s);
    EXPECT_FALSE(m_retry.OnProbeAnswer(false, end));
    EXPECT_EQ(m_retry.NextProbeAt(), end + kProbeGap);
}

TEST_F(Retry, AnAnsweringProbeReloadsOnceAndTheFailureOfThatLoadContinuesTheOutage)
{
    Fail();
    ASSERT_TRUE(m_retry.StartProbe(At(kEarlyProbePeriod)));
    EXPECT_TRUE(m_retry.OnProbeAnswer(true, At(kEarlyProbePeriod)));
    EXPECT_EQ(m_retry.Current(), State::Reloading);
    // The reload's own navigation keeps it; nothing more is probed while it loads.
    m_retry.OnNavigation(kPage, At(kEarlyProbePeriod));
    EXPECT_EQ(m_retry.Current(), State::Reloading);
    EXPECT_FALSE(m_retry.NextProbeAt());
    EXPECT_FALSE(m_retry.OnTrigger(At(20s)));

    // Eleven minutes into the outage the page fails again: the late period applies.
    const auto later = At(11min);
    ASSERT_TRUE(m_retry.OnFailure(kPage, FailureCause::ConnectionReset, 0, later));
    EXPECT_EQ(m_retry.NextProbeAt(), later + kLateProbePeriod);

    // A stale answer (no probe pending) changes nothing.
    EXPECT_FALSE(m_retry.OnProbeAnswer(true, later));
    EXPECT_EQ(m_retry.Current(), State::Waiting);
}

TEST_F(Retry, ALoadOfThePageThatNeverEndsIsWaitedForNoLongerThanTheLimit)
{
    Fail();
    ASSERT_TRUE(m_retry.StartProbe(At(kEarlyProbePeriod)));
    ASSERT_TRUE(m_retry.OnProbeAnswer(true, At(kEarlyProbePeriod)));
    ASSERT_EQ(m_retry.ReloadOverdueAt(), At(kEarlyProbePeriod) + kReloadLimit);
    EXPECT_FALSE(m_retry.OnReloadOverdue(At(kEarlyProbePeriod) + kReloadLimit - 1ms));
    EXPECT_EQ(m_retry.Current(), State::Reloading);
    // The load was dropped without a word: the page waits for its service again, probed at once.
    const auto overdue = At(kEarlyProbePeriod) + kReloadLimit;
    ASSERT_TRUE(m_retry.OnReloadOverdue(overdue));
    EXPECT_EQ(m_retry.Current(), State::Waiting);
    EXPECT_FALSE(m_retry.ReloadOverdueAt());
    EXPECT_TRUE(m_retry.StartProbe(overdue));
}

TEST_F(Retry, TheRetryEndsWhenThePageWorksGoesElsewhereOrItsWindowCloses)
{
    struct Case {
        const char* name;
        void (*end)(OutageRetry&);
    };
    const Case cases[] = {
        {"works", [](OutageRetry& retry) { retry.OnPageWorking(); }},
        {"elsewhere",
         [](OutageRetry& retry) { retry.OnNavigation("http://127.0.0.1:8080/other.html", RetryClock::now()); }},
        {"closed", [](OutageRetry& retry) { retry.Stop(); }},
    };
    for (const Case& c : cases) {
        OutageRetry retry;
        ASSERT_TRUE(retry.OnFailure(kPage, FailureCause::TimedOut, 0, At(0ms)));
        // Its own error pages are no navigation elsewhere.
        retry.OnNavigation("res://browser/dnserror.htm", At(1ms));
        retry.OnNavigation("file:///opt/telvara/Z2Urav/html/404Error.html?C=x", At(2ms));
        ASSERT_EQ(retry.Current(), State::Waiting) << c.name;
        c.end(retry);
        EXPECT_EQ(retry.Current(), State::Idle) << c.name;
        EXPECT_FALSE(retry.NextProbeAt()) << c.name;
        EXPECT_FALSE(retry.OnTrigger(At(1min))) << c.name;
        EXPECT_FALSE(retry.StartProbe(At(1h))) << c.name;
    }
}

TEST_F(Retry, ANewFailureOfAnotherPageStartsANewOutage)
{
    Fail();
    ASSERT_TRUE(m_retry.OnFailure("http://127.0.0.1:8080/b.html", FailureCause::NameResolution, 0, At(11min)));
    EXPECT_EQ(m_retry.Target(), "http://127.0.0.1:8080/b.html");
    EXPECT_EQ(m_retry.NextProbeAt(), At(11min) + kEarlyProbePeriod);
}

TEST_F(Retry, AStormOfChecksFromOutsideStartsOneProbe)
{
    Fail();
    int started = 0;
    // A hundred wake signals within a second, each probe answering "no" at once.
    for (int i = 0; i < 100; ++i) {
        const auto now = At(1s + i * 10ms);
        if (m_retry.OnTrigger(now)) {
            ++started;
            m_retry.OnProbeAnswer(false, now);
        }
    }
    EXPECT_EQ(started, 1);
    // The storm did not bring the schedule forward: the next probe is a period after the check.
    EXPECT_EQ(m_retry.NextProbeAt(), At(1s) + kEarlyProbePeriod);
    // A check well after the storm probes again at once.
    EXPECT_TRUE(m_retry.OnTrigger(At(1s + 990ms) + kTriggerQuiet));
}

TEST_F(Retry, ACheckFromOutsideProbesAtOnceOnlyWhileThePageWaits)
{
    EXPECT_FALSE(m_retry.OnTrigger(At(0ms))) << "a working page is never probed";
    Fail(10s);
    ASSERT_TRUE(m_retry.OnTrigger(At(11s)));
    EXPECT_EQ(m_retry.Current(), State::Probing);
    EXPECT_TRUE(m_retry.OnProbeAnswer(true, At(11s)));
}

} // namespace
} // namespace telvara
