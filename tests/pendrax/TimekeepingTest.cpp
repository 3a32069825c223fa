// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "ClockFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

using namespace pendrax;

namespace {

TEST_F(ClockTest, ANewClockRunsOnItsOwnOneSecondTimer)
{
    int Ticks = 0;
    auto* Clock = NewClock("Pendrax1");
    Clock->SetOnClockTick(TNotifyEvent([&](TObject*) { ++Ticks; }));
    EXPECT_EQ(Clock->ClockMode(), cmNormal);
    EXPECT_EQ(Clock->RefreshInterval(), rr1second);
    EXPECT_EQ(Clock->Offset(), 0.0);
    ASSERT_NE(Clock->Timer(), nullptr);
    EXPECT_EQ(Clock->Timer()->Interval(), 1000u);
    EXPECT_TRUE(Clock->Timer()->Enabled());
    EXPECT_EQ(Clock->Timer()->Owner(), Clock);
    EXPECT_EQ(Ticks, 0);
}

TEST_F(ClockTest, RefreshRatesReadBack)
{
    auto* Clock = NewClock("Pendrax1");
    struct Row {
        TRRate Rate;
        std::uint32_t Interval;
        TRRate ReadBack;
    };
    const Row Rows[] = { { rr10ms, 10, rr10ms }, { rr100ms, 100, rr100ms },
        { rr1second, 1000, rr1second }, { rr10seconds, 10000, rr10seconds },
        { rr1minute, 60000, rr1minute }, { static_cast<TRRate>(5), 1000, rr1second },
        { static_cast<TRRate>(200), 1000, rr1second } };
    for (const Row& R : Rows) {
        Clock->SetRefreshInterval(R.Rate);
        EXPECT_EQ(Clock->RefreshInterval(), R.ReadBack) << int(R.Rate);
        EXPECT_EQ(Clock->Timer()->Interval(), R.Interval) << int(R.Rate);
    }
}

TEST_F(ClockTest, ModesCreateKeepAndDestroyTheTimer)
{
    auto* Clock = NewClock("Pendrax1");
    TTimer* First = Clock->Timer();
    Clock->SetClockMode(cmMaster);
    EXPECT_EQ(Clock->Timer(), First) << "normal to master keeps the running timer";
    Clock->SetClockMode(cmMaster);
    EXPECT_EQ(Clock->Timer(), First) << "writing the current mode again changes nothing";
    const int Owned = Clock->ComponentCount();
    Clock->SetClockMode(cmSlave);
    EXPECT_EQ(Clock->Timer(), nullptr);
    EXPECT_EQ(Clock->ComponentCount(), Owned - 1) << "the timer is destroyed, not only stopped";
    Clock->SetClockMode(cmManual);
    EXPECT_EQ(Clock->Timer(), nullptr);
    Clock->SetRefreshInterval(rr100ms); // stored only: there is no timer
    EXPECT_EQ(Clock->RefreshInterval(), rr100ms);
    Clock->SetClockMode(cmNormal);
    ASSERT_NE(Clock->Timer(), nullptr);
    EXPECT_EQ(Clock->Timer()->Interval(), 100u);
    EXPECT_TRUE(Clock->Timer()->Enabled());

    // A mode outside the four is stored and leaves the timer alone.
    TTimer* Kept = Clock->Timer();
    Clock->SetClockMode(static_cast<TClockMode>(7));
    EXPECT_EQ(static_cast<int>(Clock->ClockMode()), 7);
    EXPECT_EQ(Clock->Timer(), Kept);
    Clock->SetClockMode(cmManual);
    Clock->SetClockMode(static_cast<TClockMode>(9));
    EXPECT_EQ(Clock->Timer(), nullptr);
}

// A form with a master and clocks of every mode; each records its refreshes into one list.
class MasterTest : public ClockTest {
protected:
    TProbeClock* Add(const std::string& Name, TClockMode Mode, TComponent* Owner = nullptr)
    {
        auto* Clock = NewClock(Name, 105, 105, Owner);
        Clock->SetClockMode(Mode);
        Clock->SetOnClockTick(TNotifyEvent([this, Name](TObject*) { Refreshed.push_back(Name); }));
        return Clock;
    }
    std::vector<std::string> Refreshed;
};

TEST_F(MasterTest, AMasterRefreshesItselfThenEachSlaveOfItsOwnerOnceInOrder)
{
    Add("Slave1", cmSlave);
    auto* Master = Add("Master", cmMaster);
    Add("Normal", cmNormal);
    Add("Slave2", cmSlave);
    Add("Manual", cmManual);
    TComponent OtherOwner(nullptr);
    Add("Stranger", cmSlave, &OtherOwner); // on the same window, owned elsewhere
    Add("Slave3", cmSlave);
    Master->Timer()->Tick();
    const std::vector<std::string> Expected = { "Master", "Slave1", "Slave2", "Slave3" };
    EXPECT_EQ(Refreshed, Expected);
    OtherOwner.DestroyComponents();
}

TEST_F(MasterTest, SlavesFollowEveryMasterAndNoneWithoutOne)
{
    auto* Slave = Add("Slave", cmSlave);
    const int Before = Slave->SecondHand()->Position();
    Application->ProcessMessages();
    EXPECT_TRUE(Refreshed.empty()) << "a slave never moves by itself";
    auto* A = Add("A", cmMaster);
    auto* B = Add("B", cmMaster);
    Time.AdvanceMs(3 * 1000.0);
    A->Timer()->Tick();
    B->Timer()->Tick();
    EXPECT_EQ(std::count(Refreshed.begin(), Refreshed.end(), "Slave"), 2);
    EXPECT_EQ(Slave->SecondHand()->Position(), (Before + 3) % 60);
}

TEST_F(MasterTest, InTheDesignerAMasterMovesButItsSlavesDoNot)
{
    Add("Slave", cmSlave);
    auto* Master = Add("Master", cmMaster);
    Master->SetDesigning(true);
    Master->Timer()->Tick();
    EXPECT_EQ(Refreshed, std::vector<std::string> { "Master" });
}

TEST(MasterWithoutOwner, TicksWithoutFailing)
{
    test::TScopedClock Time(At(9, 0, 0));
    auto Form = std::make_unique<TForm>(Application);
    TPendrax Clock(nullptr);
    Clock.SetParent(Form.get());
    Clock.SetClockMode(cmMaster);
    Time.AdvanceMs(61 * 1000.0);
    Clock.Timer()->Tick();
    EXPECT_EQ(Clock.MinuteHand()->Position(), 1);
    Clock.SetParent(nullptr);
}

TEST_F(ClockTest, TheTickEventComesFirstAndSeesThePreviousTime)
{
    auto* Clock = NewClock("Pendrax1");
    TClockTime Seen {};
    TObject* SeenSender = nullptr;
    Clock->SetOnClockTick(TNotifyEvent([&](TObject* Sender) {
        SeenSender = Sender;
        Seen = Clock->GetTime();
        Clock->SetFace_Color(clAqua); // takes effect in this same refresh
        Clock->SetOffset(1.0 / 24);
    }));
    Time.Set(At(16, 10, 30));
    Clock->Timer()->Tick();
    EXPECT_EQ(SeenSender, Clock);
    EXPECT_EQ(Seen.Hour, 3);
    EXPECT_EQ(Seen.Minute, 42);
    EXPECT_EQ(Seen.Second, 7);
    EXPECT_EQ(Clock->BitmapCanvas()->Pixels(1, 1), clAqua);
    const TClockTime Now = Clock->GetTime();
    EXPECT_EQ(Now.Hour, 5) << "17:10:30 with the offset written by the handler";
    EXPECT_EQ(Now.Minute, 10);
    EXPECT_EQ(Now.Second, 30);
}

TEST_F(ClockTest, AHandlerMayStopTheMastersWalk)
{
    auto* Slave = NewClock("Slave");
    Slave->SetClockMode(cmSlave);
    int SlaveTicks = 0;
    Slave->SetOnClockTick(TNotifyEvent([&](TObject*) { ++SlaveTicks; }));
    auto* Master = NewClock("Master");
    Master->SetClockMode(cmMaster);
    Master->SetOnClockTick(TNotifyEvent([&](TObject*) { Master->SetClockMode(cmNormal); }));
    Master->Timer()->Tick();
    EXPECT_EQ(SlaveTicks, 0) << "the mode is read again after the refresh";
}

TEST_F(ClockTest, AnExceptionInTheTickEventLeavesTheClockUnmovedAndIsReported)
{
    test::TScopedExceptionCatcher Reports;
    auto* Slave = NewClock("Slave");
    Slave->SetClockMode(cmSlave);
    int SlaveTicks = 0;
    Slave->SetOnClockTick(TNotifyEvent([&](TObject*) { ++SlaveTicks; }));
    auto* Master = NewClock("Master");
    Master->SetClockMode(cmMaster);
    Master->SetOnClockTick(TNotifyEvent([](TObject*) { throw EConvertError("tick failed"); }));
    Time.AdvanceMs(5 * 1000.0);
    for (int I = 0; I < 3; ++I)
        Master->Timer()->Tick();
    EXPECT_EQ(Reports.Messages(), std::vector<std::string>(3, "tick failed"));
    EXPECT_EQ(Master->SecondHand()->Position(), 7) << "the hands did not move";
    EXPECT_EQ(SlaveTicks, 0) << "the walk over the slaves is skipped";
    EXPECT_TRUE(Master->Timer()->Enabled());
    EXPECT_TRUE(Master->Timer()->Running());
}

TEST_F(ClockTest, OffsetComparesFirstAndRepaintsWithoutReadingTheTime)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->Paints = 0;
    Clock->SetOffset(0);
    EXPECT_EQ(Clock->Paints, 0);
    Clock->SetOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Clock->Paints, 0);
    EXPECT_EQ(Clock->Offset(), 0.0) << "NaN is never stored";
    Time.AdvanceMs(3600 * 1000.0);
    Clock->SetOffset(1.0 / 24);
    EXPECT_EQ(Clock->Paints, 1);
    EXPECT_EQ(Clock->GetTime().Hour, 3) << "the hands stay until the next refresh";
    Clock->Timer()->Tick();
    EXPECT_EQ(Clock->GetTime().Hour, 5) << "16:42 plus one hour";
}

TEST_F(ClockTest, ACountingClockStartsFromZero)
{
    auto* Master = NewClock("Master");
    Master->SetClockMode(cmMaster);
    auto* Counter = NewClock("Counter");
    Counter->SetClockMode(cmSlave);
    Counter->SetOffset(-Now());
    Counter->UpdateClock();
    TClockTime T = Counter->GetTime();
    EXPECT_EQ(T.Hour * 3600 + T.Minute * 60 + T.Second, 0);
    Time.AdvanceMs(65.4 * 1000.0);
    Master->Timer()->Tick();
    T = Counter->GetTime();
    EXPECT_EQ(T.Minute, 1);
    EXPECT_EQ(T.Second, 5);
    Counter->SetClockMode(cmManual); // frozen
    Time.AdvanceMs(10 * 1000.0);
    Master->Timer()->Tick();
    EXPECT_EQ(Counter->GetTime().Second, 5);
}

TEST_F(ClockTest, AManualClockShowsItsOffsetNever)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetClockMode(cmManual);
    Clock->SetTime({ 8, 20, 0 });
    Clock->SetOffset(0.25);
    Clock->UpdateClock();
    EXPECT_EQ(Clock->GetTime().Hour, 8);
}

// ---- Ticks on the boundaries of the shown time --------------------------------------------------

// Clocks whose timers are armed on a schedule the test plays: the loop's own (monotonic) clock
// runs on its own, and the wall clock the clocks read follows it, late or early as the test says.
class AlignedClockTest : public ClockTest {
protected:
    static constexpr double Ms = 1.0 / MSecsPerDay;

    // A clock switched to cmNormal with the rate and offset given, at the wall time Start.
    TProbeClock* StartClock(const std::string& Name, TRRate Rate, double OffsetMs, TDateTime Start)
    {
        auto* Clock = NewClock(Name, 40, 40);
        Clock->SetClockMode(cmManual);
        Clock->SetRefreshInterval(Rate);
        Clock->SetOffset(OffsetMs * Ms);
        Time.Set(Start);
        Clock->SetClockMode(cmNormal);
        return Clock;
    }
    static int ShownSecond(const TProbeClock* Clock)
    {
        return Clock->FHour * 3600 + Clock->FMinute * 60 + Clock->FSecond;
    }
    // Lets the armed delay of the clock's timer pass (Late ms more on the wall clock) and
    // delivers what the loop would.
    void RunPending(TProbeClock* Clock, double Late = 0)
    {
        const std::int64_t Delay = Schedule.Pending(Clock->Timer());
        ASSERT_GE(Delay, 0) << "no tick is due";
        Time.AdvanceMs(static_cast<double>(Delay) + Late);
        Clock->Timer()->Expire();
    }

    test::TScopedTimerSchedule Schedule;
};

TEST_F(AlignedClockTest, TheDelayChosenForEachRateAndPhaseOfTheShownTime)
{
    struct Row {
        TRRate Rate;
        int PhaseMs; // wall time past 15:42:07.000
        double OffsetMs;
        std::int64_t Delay;
    };
    const Row Rows[] = {
        { rr10ms, 0, 0, 10 },
        { rr10ms, 4, 0, 6 },
        { rr10ms, 0, 2.5, 8 },
        { rr100ms, 0, 0, 100 },
        { rr100ms, 250, 0, 50 },
        { rr100ms, 0, 30, 70 },
        { rr1second, 0, 0, 1000 },
        { rr1second, 900, 0, 100 }, // made 900 ms into a second: the next second is 100 ms away
        { rr1second, 0, 250, 750 },
        { rr1second, 500, -700, 200 },
        { rr1second, 0, 3600 * 1000.0, 1000 },
        { rr10seconds, 0, 0, 3000 },
        { rr10seconds, 400, 0, 2600 },
        { rr10seconds, 0, -7000, 10000 },
        { rr1minute, 0, 0, 53000 },
        { rr1minute, 900, 0, 52100 },
        { rr1minute, 0, 52999, 1 },
        { rr1minute, 0, -86400 * 1000.0, 53000 },
    };
    int N = 0;
    for (const Row& R : Rows) {
        auto* Clock = StartClock(
            "Clock" + std::to_string(++N), R.Rate, R.OffsetMs, At(15, 42, 7, R.PhaseMs));
        EXPECT_EQ(Schedule.Pending(Clock->Timer()), R.Delay)
            << "rate " << int(R.Rate) << ", phase " << R.PhaseMs << ", offset " << R.OffsetMs;
        // The interval the clock reports and stores is unchanged.
        EXPECT_EQ(Clock->RefreshInterval(), R.Rate);
    }
}

TEST_F(AlignedClockTest, EachTickShowsTheNewSecondJustAfterItsBoundary)
{
    auto* Clock = StartClock("Clock", rr1second, 250, At(12, 0, 0, 900));
    std::vector<int> Seen;
    Clock->SetOnClockTick(TNotifyEvent([&](TObject*) { Seen.push_back(ShownSecond(Clock)); }));
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 850) << "12:00:01.150 shown: 850 ms to 12:00:02";
    for (int I = 0; I < 5; ++I) {
        RunPending(Clock);
        EXPECT_EQ(ShownSecond(Clock), 12 * 3600 + 2 + I);
        EXPECT_EQ(Schedule.Pending(Clock->Timer()), 1000);
    }
    EXPECT_EQ(Seen.size(), 5u);
    // Switching to cmMaster and back keeps the timer and its phase.
    TTimer* Timer = Clock->Timer();
    Time.AdvanceMs(300);
    Clock->SetClockMode(cmMaster);
    Clock->SetClockMode(cmNormal);
    EXPECT_EQ(Clock->Timer(), Timer);
    EXPECT_EQ(Schedule.Pending(Timer), 1000) << "armed as before";
    RunPending(Clock, -300);
    EXPECT_EQ(ShownSecond(Clock), 12 * 3600 + 7);
    // A new rate is aligned at once: 12:00:07.000 shown, a minute boundary 53 s away.
    Time.AdvanceMs(500);
    Clock->SetRefreshInterval(rr1minute);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 52500);
    Clock->SetRefreshInterval(rr10ms);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 10);
}

TEST_F(AlignedClockTest, AnOffsetChangeRealignsWithoutLosingASecond)
{
    auto* Clock = StartClock("Clock", rr1second, 0, At(15, 42, 7, 200));
    RunPending(Clock); // 15:42:08.000
    ASSERT_EQ(ShownSecond(Clock), 56528);
    const int PaintsBefore = Clock->Paints;
    Time.AdvanceMs(200);
    // Within the same shown second: the tick waits for the new boundary.
    Clock->SetOffset(500 * Ms);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 300);
    EXPECT_EQ(ShownSecond(Clock), 56528) << "an offset shows at the next refresh, not at once";
    EXPECT_EQ(Clock->Paints, PaintsBefore + 1);
    RunPending(Clock);
    EXPECT_EQ(ShownSecond(Clock), 56529);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 1000);
    // Past a boundary (09.100 shown becomes 10.100): the tick comes at once, 10 follows 9.
    Time.AdvanceMs(100);
    Clock->SetOffset(1500 * Ms);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 0);
    RunPending(Clock);
    EXPECT_EQ(ShownSecond(Clock), 56530);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 900);
    // Back a second: the shown time really is 9 again, at once.
    Clock->SetOffset(500 * Ms);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 0);
    RunPending(Clock);
    EXPECT_EQ(ShownSecond(Clock), 56529);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 900);
    // A handler that writes the offset in a tick: the refresh shows 09.750 of the new time
    // (15:42:09.500 on the wall), and the next tick comes at its 10.000.
    Clock->SetOnClockTick(TNotifyEvent([&](TObject*) { Clock->SetOffset(250 * Ms); }));
    RunPending(Clock);
    EXPECT_EQ(ShownSecond(Clock), 56529);
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 250);
}

TEST_F(AlignedClockTest, TheTimeSourceJumpingBackAndForwardIsFollowedFromTheNextTick)
{
    auto* Clock = StartClock("Clock", rr1second, 0, At(15, 42, 7));
    RunPending(Clock);
    ASSERT_EQ(ShownSecond(Clock), 56528);
    struct Row {
        double JumpMs;
        int Shown; // at the tick that was armed before the jump
        std::int64_t Next;
    };
    // Each jump happens while a tick is armed, 1000 ms before it comes.
    const Row Rows[] = {
        { -3600 * 1000.0 - 250, 56529 - 3601, 250 }, // set back an hour and a quarter second
        { 86400 * 1000.0 * 3 + 10 * 1000.0 + 600, 52939, 400 }, // a resume three days on
        { -400, 52939, 400 }, // back less than a second: 19 again, which is right
        { 0.0, 52940, 1000 },
        { 0.0, 52941, 1000 },
    };
    for (const Row& R : Rows) {
        Time.AdvanceMs(R.JumpMs);
        RunPending(Clock);
        EXPECT_EQ(ShownSecond(Clock), R.Shown) << R.JumpMs;
        EXPECT_EQ(Schedule.Pending(Clock->Timer()), R.Next) << R.JumpMs;
    }
}

// Plays the loop for clocks' timers: each armed delay passes on the loop's own clock. At each
// wake-up Late says how late the loop woke (the loop's clock moves on by as much), or, when
// negative, how far the wall clock the clocks read lags behind the loop's deadline.
class TPlayedLoop {
public:
    TPlayedLoop(test::TScopedClock& Wall, test::TScopedTimerSchedule& Schedule)
        : FWall(Wall)
        , FSchedule(Schedule)
        , FStart(Wall.Value())
    {
    }
    void Add(TTimer* Timer) { FTimers.push_back({ Timer, -1, 0, 0 }); }
    // Runs until the loop's clock reaches UntilMs; Late gives the wall clock's lateness at each
    // wake-up.
    void Run(double UntilMs, const std::function<double()>& Late)
    {
        for (;;) {
            Refresh();
            auto Next = std::min_element(FTimers.begin(), FTimers.end(),
                [](const TEntry& A, const TEntry& B) { return A.Due < B.Due; });
            if (Next == FTimers.end() || Next->Due > UntilMs) return;
            const double L = Late();
            FLoopMs = std::max(FLoopMs, Next->Due) + std::max(L, 0.0);
            FWall.Set(FStart + (FLoopMs + std::min(L, 0.0)) / MSecsPerDay);
            ++Next->WakeUps;
            Next->Timer->Expire();
        }
    }
    int WakeUps(const TTimer* Timer) const
    {
        for (const TEntry& E : FTimers)
            if (E.Timer == Timer) return E.WakeUps;
        return 0;
    }

private:
    struct TEntry {
        TTimer* Timer;
        double Due;
        int Armings;
        int WakeUps;
    };
    // Timers armed since the last look are due their delay from now.
    void Refresh()
    {
        for (TEntry& E : FTimers) {
            const int Armings = FSchedule.Armings(E.Timer);
            if (Armings == E.Armings) continue;
            E.Armings = Armings;
            const std::int64_t Delay = FSchedule.Pending(E.Timer);
            E.Due = Delay < 0 ? std::numeric_limits<double>::infinity()
                              : FLoopMs + static_cast<double>(Delay);
        }
    }
    test::TScopedClock& FWall;
    test::TScopedTimerSchedule& FSchedule;
    TDateTime FStart;
    double FLoopMs = 0;
    std::vector<TEntry> FTimers;
};

TEST_F(AlignedClockTest, ADayAtOneSecondShowsEverySecondOnceInOrder)
{
    // Made at 12:00:00.900, as a clock that used to be 900 ms late for ever.
    auto* Clock = StartClock("Clock", rr1second, 0, At(12, 0, 0, 900));
    Clock->Timer()->Expire(); // as if its tick came now: it waits for 12:00:01
    EXPECT_EQ(Schedule.Pending(Clock->Timer()), 100);
    int Ticks = 0;
    std::vector<double> Lateness;
    Clock->SetOnClockTick(TNotifyEvent([&](TObject*) {
        ++Ticks;
        const double TimeOfDayMs = (Now() - std::floor(Now())) * MSecsPerDay;
        Lateness.push_back(TimeOfDayMs - std::floor(TimeOfDayMs / 1000 + 1e-5) * 1000);
    }));
    TPlayedLoop Loop(Time, Schedule);
    Loop.Add(Clock->Timer());
    // Mostly on time; some wake-ups up to 14 ms late, some with the wall clock 1 ms behind (an
    // early tick), a few 600 ms late.
    std::uint32_t Seed = 17;
    int Early = 0;
    auto Late = [&] {
        Seed = Seed * 134775813u + 1;
        const std::uint32_t R = Seed >> 16;
        if (R % 50 == 0) {
            ++Early;
            return -1.0;
        }
        if (R % 997 == 0) return 600.0;
        return R % 10 == 0 ? double(R % 15) : double(R % 4);
    };
    std::vector<int> Shown;
    int Previous = ShownSecond(Clock);
    const int Day = 86400;
    Loop.Run(Day * 1000.0, [&] {
        if (ShownSecond(Clock) != Previous) Shown.push_back(Previous = ShownSecond(Clock));
        return Late();
    });
    if (ShownSecond(Clock) != Previous) Shown.push_back(ShownSecond(Clock));
    // Every second of the day shown by one tick each, in order, across midnight.
    EXPECT_EQ(Ticks, Day);
    std::vector<int> Seconds;
    for (int I = 1; I <= Day; ++I)
        Seconds.push_back((12 * 3600 + I) % Day);
    EXPECT_TRUE(Shown == Seconds) << Shown.size() << " seconds changed";
    // Never before the boundary; as late as the loop woke up, or the wait after an early
    // wake-up, rounded up to a millisecond, made it.
    ASSERT_EQ(Lateness.size(), std::size_t(Day));
    EXPECT_GE(*std::min_element(Lateness.begin(), Lateness.end()), -1e-3);
    EXPECT_LE(*std::max_element(Lateness.begin(), Lateness.end()), 601 + 1e-3);
    EXPECT_EQ(std::count_if(Lateness.begin(), Lateness.end(), [](double L) { return L > 15; }),
        std::count_if(Lateness.begin(), Lateness.end(), [](double L) { return L >= 600 - 1e-3; }));
    // One wake-up a second, and one more for each early one.
    EXPECT_GE(Early, 1000);
    EXPECT_LE(Loop.WakeUps(Clock->Timer()), Day + Early);
}

TEST_F(AlignedClockTest, FifteenClocksAtOneSecondWakeOnceASecondEach)
{
    std::vector<TProbeClock*> Clocks;
    for (int I = 0; I < 15; ++I)
        Clocks.push_back(
            StartClock("Clock" + std::to_string(I), rr1second, I * 70.0, At(9, 30, 0, 123)));
    TPlayedLoop Loop(Time, Schedule);
    for (auto* Clock : Clocks)
        Loop.Add(Clock->Timer());
    std::uint32_t Seed = 3;
    Loop.Run(60 * 1000.0, [&] {
        Seed = Seed * 134775813u + 1;
        return double((Seed >> 16) % 3);
    });
    for (auto* Clock : Clocks) {
        EXPECT_EQ(Loop.WakeUps(Clock->Timer()), 60) << Clock->Name();
        const double Shown = Time.Value() + Clock->Offset();
        std::uint16_t H, M, S, MS;
        DecodeTime(Shown, H, M, S, MS);
        EXPECT_EQ(ShownSecond(Clock), H * 3600 + M * 60 + S) << Clock->Name();
    }
}

// The one test on real timers: a normal clock on the event loop really moves.
TEST(RealTimers, ANormalClockTicksOnTheEventLoop)
{
    auto Form = std::make_unique<TForm>(Application);
    auto* Clock = new TPendrax(Form.get());
    Clock->SetParent(Form.get());
    Clock->SetRefreshInterval(rr10ms);
    int Ticks = 0;
    Clock->SetOnClockTick(TNotifyEvent([&](TObject*) { ++Ticks; }));
    for (int Round = 0; Round < 200 && Ticks < 3; ++Round)
        Application->RunFor(10);
    EXPECT_GE(Ticks, 3);
}

} // namespace
