// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TTimer: when it runs, ticks delivered by the message loop, exceptions in ticks, and a timer
// destroyed by its own tick. Ticks are waited for in a bounded loop of short runs, so that a
// slow machine only makes the test take longer, never fail.

#include "TestSupport.h"
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace pendrax;

namespace {

// Runs the loop in short slices until Done says so or about five seconds have passed.
bool RunUntil(const std::function<bool()>& Done)
{
    for (int Slice = 0; Slice < 500; ++Slice) {
        if (Done()) return true;
        Application->RunFor(10);
    }
    return Done();
}

TNotifyEvent Counter(int& Count)
{
    return TNotifyEvent([&Count](TObject*) { ++Count; });
}

} // namespace

TEST(Timer, RunsWhileEnabledWithAnIntervalAndAHandler)
{
    TTimer Timer(nullptr);
    EXPECT_TRUE(Timer.Enabled());
    EXPECT_EQ(Timer.Interval(), 1000u);
    EXPECT_FALSE(Timer.Running());
    int Ticks = 0;
    Timer.SetOnTimer(Counter(Ticks));
    EXPECT_TRUE(Timer.Running());
    Timer.SetEnabled(false);
    EXPECT_FALSE(Timer.Running());
    Timer.SetEnabled(true);
    EXPECT_TRUE(Timer.Running());
    Timer.SetInterval(0);
    EXPECT_FALSE(Timer.Running());
    Timer.SetInterval(250);
    EXPECT_TRUE(Timer.Running());
    Timer.SetOnTimer(nullptr);
    EXPECT_FALSE(Timer.Running());
    EXPECT_EQ(Ticks, 0);
}

TEST(Timer, TheLoopDeliversTicks)
{
    TTimer Timer(nullptr);
    int Ticks = 0;
    TObject* Sender = nullptr;
    Timer.SetInterval(5);
    Timer.SetOnTimer(TNotifyEvent([&](TObject* S) {
        Sender = S;
        ++Ticks;
    }));
    EXPECT_TRUE(RunUntil([&] { return Ticks >= 3; }));
    EXPECT_EQ(Sender, &Timer);

    // A disabled timer delivers nothing.
    Timer.SetEnabled(false);
    const int Before = Ticks;
    Application->RunFor(30);
    EXPECT_EQ(Ticks, Before);
}

TEST(Timer, ANewIntervalRestartsThePeriod)
{
    TTimer Timer(nullptr);
    int Ticks = 0;
    Timer.SetInterval(5);
    Timer.SetOnTimer(Counter(Ticks));
    ASSERT_TRUE(RunUntil([&] { return Ticks >= 1; }));
    // A minute from now, not from the last 5 ms tick: nothing comes in the next 50 ms.
    Timer.SetInterval(60000);
    const int Before = Ticks;
    Application->RunFor(50);
    EXPECT_EQ(Ticks, Before);
    EXPECT_TRUE(Timer.Running());
    Timer.SetInterval(5);
    EXPECT_TRUE(RunUntil([&] { return Ticks >= Before + 2; }));
}

TEST(Timer, AnExceptionInATickIsReportedAndTheTimerKeepsRunning)
{
    test::TScopedExceptionCatcher Catcher;
    TTimer Timer(nullptr);
    Timer.SetInterval(5);
    Timer.SetOnTimer(TNotifyEvent([](TObject*) { throw EConvertError("Tick failed"); }));
    EXPECT_TRUE(RunUntil([&] { return Catcher.Count() >= 3; }));
    EXPECT_TRUE(Timer.Running());
    EXPECT_EQ(Catcher.Messages()[0], "Tick failed");
    EXPECT_EQ(Catcher.Senders()[0], &Timer);
}

TEST(Timer, AnExceptionInATickShowsTheErrorBox)
{
    test::TScopedMessageBoxes Boxes;
    TTimer Timer(nullptr);
    Timer.SetOnTimer(TNotifyEvent([](TObject*) { throw std::runtime_error("out of range"); }));
    Timer.Tick();
    ASSERT_EQ(Boxes.Calls().size(), 1u);
    EXPECT_EQ(Boxes.Calls()[0].Text, "out of range.");
    EXPECT_EQ(Boxes.Calls()[0].Flags, MB_OK | MB_ICONERROR);
}

TEST(Timer, TickDeliversOneTickAsTheLoopWould)
{
    TTimer Timer(nullptr);
    Timer.Tick();
    int Ticks = 0;
    Timer.SetOnTimer(Counter(Ticks));
    Timer.Tick();
    Timer.Tick();
    EXPECT_EQ(Ticks, 2);
    // A handler may replace itself.
    int Other = 0;
    Timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        Timer.SetOnTimer(Counter(Other));
        ++Ticks;
    }));
    Timer.Tick();
    Timer.Tick();
    EXPECT_EQ(Ticks, 3);
    EXPECT_EQ(Other, 1);
}

TEST(Timer, TimerDestroyedByItsOwnTick)
{
    for (const bool FromLoop : { false, true }) {
        auto Owner = std::make_unique<TComponent>(nullptr);
        auto* Timer = new TTimer(Owner.get());
        int Ticks = 0;
        Timer->SetInterval(5);
        Timer->SetOnTimer(TNotifyEvent([&](TObject* Sender) {
            ++Ticks;
            delete static_cast<TTimer*>(Sender);
        }));
        if (FromLoop)
            EXPECT_TRUE(RunUntil([&] { return Ticks >= 1; }));
        else
            Timer->Tick();
        EXPECT_EQ(Owner->ComponentCount(), 0);
        Application->RunFor(30);
        EXPECT_EQ(Ticks, 1) << FromLoop;
    }
}

TEST(Timer, OwnerDestroysTheTimer)
{
    int Ticks = 0;
    {
        TComponent Owner(nullptr);
        auto* Timer = new TTimer(&Owner);
        Timer->SetInterval(5);
        Timer->SetOnTimer(Counter(Ticks));
    }
    Application->RunFor(30);
    EXPECT_EQ(Ticks, 0);
}

TEST(Timer, PublishedRowsAndDefaults)
{
    EXPECT_EQ(FindClass("TTimer"), &TTimer::StaticClass());
    const TClassInfo& Class = TTimer::StaticClass();
    TTimer Timer(nullptr);
    for (const char* Name : { "Enabled", "Interval" }) {
        const TPropInfo* Row = Class.FindProperty(Name);
        ASSERT_NE(Row, nullptr) << Name;
        ASSERT_TRUE(Row->Default.has_value()) << Name;
        EXPECT_EQ(Row->Get(Timer).Ordinal, *Row->Default) << Name;
    }
    EXPECT_EQ(*Class.FindProperty("Interval")->Default, 1000);
    const TPropInfo* OnTimer = Class.FindProperty("OnTimer");
    ASSERT_NE(OnTimer, nullptr);
    EXPECT_EQ(OnTimer->Type, &TypeInfoNotifyEvent);
    EXPECT_FALSE(OnTimer->Stored(Timer));
    Timer.SetOnTimer(TNotifyEvent([](TObject*) {}, "Clock1Tick"));
    EXPECT_TRUE(OnTimer->Stored(Timer));
    EXPECT_EQ(OnTimer->Get(Timer).String, "Clock1Tick");
}

TEST(Timer, WritingOnTimerThroughItsRowStartsTheTimer)
{
    TTimer Timer(nullptr);
    const TPropInfo* OnTimer = TTimer::StaticClass().FindProperty("OnTimer");
    int Ticks = 0;
    TPropValue Value;
    Value.Method.Name = "Tick1";
    Value.Method.Code = TNotifyEvent::Function([&](TObject*) { ++Ticks; });
    OnTimer->Set(Timer, Value);
    EXPECT_TRUE(Timer.Running());
    EXPECT_EQ(Timer.OnTimer().Name(), "Tick1");
    Timer.Tick();
    EXPECT_EQ(Ticks, 1);
    OnTimer->Set(Timer, TPropValue {});
    EXPECT_FALSE(Timer.Running());
    TPropValue Wrong;
    Wrong.Method.Name = "Wrong";
    Wrong.Method.Code = std::function<void(int)>([](int) {});
    EXPECT_THROW(OnTimer->Set(Timer, Wrong), EConvertError);
}

// ---- Aligned timers, on a schedule the test plays ----------------------------------------------

namespace {

// A boundary of every interval: 46371 days in milliseconds, as a clock of today reads.
constexpr double Base = 46371.0 * 86400000.0;

// An aligned timer on a clock the test sets, with its armings recorded instead of put on the loop.
class AlignedTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Timer.SetAlignClock([this] { return ClockMs; });
        Timer.SetOnTimer(TNotifyEvent([this](TObject*) {
            Shown.push_back(ClockMs);
            if (OnTick) OnTick();
        }));
    }
    // Starts the timer afresh with this interval at the clock's present reading.
    void Restart(std::uint32_t Interval)
    {
        Timer.SetInterval(0);
        Timer.SetInterval(Interval);
    }
    // Lets the armed delay pass on the loop's clock, with the wall clock Late ms further on,
    // and delivers what the loop would.
    void RunPending(double Late = 0)
    {
        const std::int64_t Delay = Schedule.Pending(&Timer);
        ASSERT_GE(Delay, 0) << "no tick is due";
        ClockMs += static_cast<double>(Delay) + Late;
        Timer.Expire();
    }
    // Where the last tick came within its interval.
    double LastPhase(double Interval = 1000) const { return std::fmod(Shown.back(), Interval); }

    test::TScopedTimerSchedule Schedule;
    double ClockMs = Base;
    std::vector<double> Shown;
    std::function<void()> OnTick;
    TTimer Timer { nullptr };
};

} // namespace

TEST_F(AlignedTimerTest, TheDelayReachesTheNextBoundaryOfTheInterval)
{
    struct Row {
        std::uint32_t Interval;
        double Phase; // milliseconds past a boundary
        std::int64_t Delay;
    };
    const Row Rows[] = { { 10, 0, 10 }, { 10, 3, 7 }, { 10, 9.5, 1 }, { 100, 0, 100 },
        { 100, 99, 1 }, { 100, 40.25, 60 }, { 1000, 0, 1000 }, { 1000, 1, 999 }, { 1000, 900, 100 },
        { 1000, 999.98, 1 },
        // A microsecond short of a boundary is the clock's rounding: on it, not before it.
        { 1000, 999.999, 1000 }, { 10000, 3500, 6500 }, { 60000, 0, 60000 }, { 60000, 59000, 1000 },
        { 60000, 12345, 47655 } };
    for (const Row& R : Rows) {
        ClockMs = Base + R.Phase;
        Restart(R.Interval);
        EXPECT_EQ(Schedule.Pending(&Timer), R.Delay) << R.Interval << " ms at phase " << R.Phase;
    }
    Timer.SetInterval(0);
    EXPECT_EQ(Schedule.Pending(&Timer), -1);
}

TEST_F(AlignedTimerTest, EachTickIsArmedForTheBoundaryAfterTheOneItShows)
{
    ClockMs = Base + 300; // started a third of the way into a second
    Restart(1000);
    EXPECT_EQ(Schedule.Pending(&Timer), 700);
    for (const double Late : { 0.0, 4.0, 12.0, 999.0, 0.5 }) {
        RunPending(Late);
        ASSERT_FALSE(Shown.empty());
        EXPECT_NEAR(LastPhase(), Late, 1e-3) << "on the boundary, as late as the loop";
        // Lateness is not carried into the next tick.
        EXPECT_EQ(Schedule.Pending(&Timer), static_cast<std::int64_t>(std::ceil(1000 - Late)));
    }
    EXPECT_EQ(Shown.size(), 5u);
}

TEST_F(AlignedTimerTest, ATickALittleEarlyWaitsForTheRestOnce)
{
    for (const double Early : { 0.4, 1.0, 2.0 }) {
        ClockMs = Base;
        Restart(1000);
        RunPending(-Early);
        EXPECT_TRUE(Shown.empty()) << "no tick before the boundary, early by " << Early;
        EXPECT_EQ(Schedule.Pending(&Timer), static_cast<std::int64_t>(std::ceil(Early)));
        RunPending();
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_GE(LastPhase(), 0.0);
        EXPECT_LT(LastPhase(), 1.0) << "less than the millisecond the wait is rounded up to";
        Shown.clear();
    }
    // Still early after the wait: the clock went back meanwhile; it ticks.
    ClockMs = Base;
    Restart(1000);
    RunPending(-1);
    ClockMs -= 1;
    Timer.Expire();
    EXPECT_EQ(Shown.size(), 1u);
    // Rounding noise of the clock's arithmetic is not an early tick.
    Shown.clear();
    ClockMs = Base;
    Restart(1000);
    ClockMs += 1000 - 0.001;
    Timer.Expire();
    EXPECT_EQ(Shown.size(), 1u);
}

TEST_F(AlignedTimerTest, AClockThatStandsStillTicksAboutEveryInterval)
{
    ClockMs = Base + 960;
    Restart(1000);
    for (int I = 0; I < 3; ++I) {
        EXPECT_EQ(Schedule.Pending(&Timer), 40);
        Timer.Expire(); // the delay passed on the loop, not on the clock
    }
    EXPECT_EQ(Shown.size(), 3u);
}

TEST_F(AlignedTimerTest, AClockThatJumpsIsFollowedFromTheNextTick)
{
    RunPending();
    ASSERT_EQ(Shown.size(), 1u);
    // Set back by an hour while the tick was armed: the tick comes as armed, shows the new
    // time, and the next one keeps to the new boundaries.
    ClockMs -= 3600 * 1000.0 + 250;
    RunPending();
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_NEAR(LastPhase(), 750.0, 1e-3);
    EXPECT_EQ(Schedule.Pending(&Timer), 250);
    RunPending();
    EXPECT_NEAR(LastPhase(), 0.0, 1e-3);
    // Forward by a day and half a second (a resume from suspend): the same.
    ClockMs += 86400 * 1000.0 + 500;
    RunPending();
    EXPECT_NEAR(LastPhase(), 500.0, 1e-3);
    EXPECT_EQ(Schedule.Pending(&Timer), 500);
    RunPending();
    EXPECT_NEAR(LastPhase(), 0.0, 1e-3);
    // Back by less than the interval: the tick comes, shows the second again (the time went
    // back), and the next one keeps to the boundary.
    ClockMs -= 400;
    const std::size_t Before = Shown.size();
    RunPending();
    EXPECT_EQ(Shown.size(), Before + 1);
    EXPECT_NEAR(LastPhase(), 600.0, 1e-3);
    EXPECT_EQ(Schedule.Pending(&Timer), 400);
}

TEST_F(AlignedTimerTest, RealignTicksAtOnceOnlyWhenTheShownIntervalIsWrong)
{
    RunPending();
    ClockMs += 200;
    struct Row {
        double Shift;
        std::int64_t Delay;
    };
    // From 200 ms into an interval.
    const Row Rows[]
        = { { 0, 800 }, { 500, 300 }, { -150, 950 }, { 850, 0 }, { -250, 0 }, { 3600000, 0 } };
    for (const Row& R : Rows) {
        ClockMs += R.Shift;
        Timer.Realign();
        EXPECT_EQ(Schedule.Pending(&Timer), R.Delay) << R.Shift;
        ClockMs -= R.Shift;
    }
    // A tick armed at once shows the moved time; nothing is lost or shown twice.
    ClockMs += 850;
    Timer.Realign();
    const std::size_t Before = Shown.size();
    RunPending();
    ASSERT_EQ(Shown.size(), Before + 1);
    EXPECT_NEAR(LastPhase(), 50.0, 1e-3);
    EXPECT_EQ(Schedule.Pending(&Timer), 950);
    // A stopped timer is not armed by Realign.
    Timer.SetEnabled(false);
    Timer.Realign();
    EXPECT_EQ(Schedule.Pending(&Timer), -1);
    EXPECT_FALSE(Timer.Running());
}

TEST_F(AlignedTimerTest, ALongHandlerLeavesOutTheBoundaryItRanPastAShortOneDoesNot)
{
    Restart(10);
    double HandlerMs = 2;
    OnTick = [&] { ClockMs += HandlerMs; };
    // A tick 9 ms late with a 2 ms handler: the next boundary is behind; tick again at once.
    RunPending(9);
    EXPECT_EQ(Schedule.Pending(&Timer), 0);
    RunPending();
    EXPECT_NEAR(LastPhase(10), 1.0, 1e-3) << "the boundary after, 1 ms late";
    EXPECT_EQ(Schedule.Pending(&Timer), 7);
    // A handler of 12 ms at a 10 ms rate: the boundary it ran past is left out, so that the
    // loop is not kept busy.
    HandlerMs = 12;
    RunPending();
    EXPECT_EQ(Schedule.Pending(&Timer), 8);
}

TEST_F(AlignedTimerTest, AHandlerThatRearmsTheTimerIsNotOverruled)
{
    OnTick = [&] { Timer.SetInterval(100); };
    RunPending(30);
    EXPECT_EQ(Schedule.Pending(&Timer), 70) << "armed by SetInterval for the next 100 ms boundary";
    OnTick = [&] { Timer.SetEnabled(false); };
    RunPending();
    EXPECT_EQ(Schedule.Pending(&Timer), -1);
    EXPECT_FALSE(Timer.Running());
}

TEST_F(AlignedTimerTest, AnUnusableClockCountsIntervals)
{
    for (const double Reading : { std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300 }) {
        ClockMs = Reading;
        Restart(1000);
        EXPECT_EQ(Schedule.Pending(&Timer), 1000) << Reading;
        const std::size_t Before = Shown.size();
        Timer.Expire();
        EXPECT_EQ(Shown.size(), Before + 1) << Reading;
        EXPECT_EQ(Schedule.Pending(&Timer), 1000) << Reading;
    }
}

TEST(TimerSchedule, APlainTimerIsArmedOnceForEachTickOfItsInterval)
{
    test::TScopedTimerSchedule Schedule;
    int Ticks = 0;
    auto Timer = std::make_unique<TTimer>(nullptr);
    const TTimer* Raw = Timer.get();
    Timer->SetInterval(250);
    Timer->SetOnTimer(Counter(Ticks));
    EXPECT_TRUE(Timer->Running());
    EXPECT_EQ(Schedule.Pending(Raw), 250);
    Timer->Expire();
    Timer->Expire();
    EXPECT_EQ(Ticks, 2);
    EXPECT_EQ(Schedule.Armings(Raw), 3);
    Timer->Tick(); // a test's tick is not the loop's: nothing is armed for it
    EXPECT_EQ(Ticks, 3);
    EXPECT_EQ(Schedule.Armings(Raw), 3);
    EXPECT_EQ(Schedule.Pending(Raw), 250);
    Timer.reset();
    EXPECT_EQ(Schedule.Pending(Raw), -1) << "the destroyed timer took its pending tick with it";
}
