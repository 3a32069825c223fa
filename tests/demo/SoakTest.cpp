// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The demonstration window driven through many simulated hours on a controlled clock, and clocks
// whose tick handlers fail at run time.
//
// The soak ticks every clock that has a timer of its own once per simulated second (the master
// clock refreshes its slaves), presses the chess clock's buttons, runs the photographic timer
// with alarms and lets the colour clock recolour itself on every tick. It checks that no clock
// ever shows a time more than one refresh behind its source, that the alarms sound when they
// should and only then, that nothing reaches the application's error handler, and that the
// resident memory does not grow once warmed up. PENDRAX_SOAK_HOURS sets the simulated hours
// (2 by default); see fuzz/README.md.

#include "DemoFixture.h"
#include "MainForm.h"
#include "TestSupport.h"

#include <private/ClassesInternal.h>

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

#if defined(__SANITIZE_ADDRESS__)
#define PENDRAX_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PENDRAX_UNDER_ASAN 1
#endif
#endif

namespace {

// While it exists, Qt's complaints about an exception that reached its event loop fail the
// test: every place where Qt calls our code must have caught it.
class TScopedQtExceptionWatch {
public:
    TScopedQtExceptionWatch() { Previous = qInstallMessageHandler(Handler); }
    ~TScopedQtExceptionWatch() { qInstallMessageHandler(Previous); }
    TScopedQtExceptionWatch(const TScopedQtExceptionWatch&) = delete;
    TScopedQtExceptionWatch& operator=(const TScopedQtExceptionWatch&) = delete;

private:
    static void Handler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
    {
        if (Text.contains(QLatin1String("exception"), Qt::CaseInsensitive))
            ADD_FAILURE() << "Qt reported: " << Text.toStdString();
        if (Previous) Previous(Type, Context, Text);
    }
    static inline QtMessageHandler Previous = nullptr;
};

std::int64_t ResidentBytes()
{
    std::ifstream Statm("/proc/self/statm");
    std::int64_t Size = 0, Resident = 0;
    Statm >> Size >> Resident;
    return Resident * sysconf(_SC_PAGESIZE);
}

double SoakHours()
{
    const char* Value = std::getenv("PENDRAX_SOAK_HOURS");
    const double Hours = Value ? std::strtod(Value, nullptr) : 2.0;
    return Hours > 0 ? Hours : 2.0;
}

constexpr int HalfDay = 12 * 3600;

// Seconds into the 12-hour dial.
int DialSeconds(TDateTime Time)
{
    std::uint16_t H = 0, M = 0, S = 0, Ms = 0;
    DecodeTime(Time, H, M, S, Ms);
    return (H % 12) * 3600 + M * 60 + S;
}

int ShownSeconds(const TPendrax& Clock)
{
    const TClockTime T = Clock.GetTime();
    return T.Hour * 3600 + T.Minute * 60 + T.Second;
}

TDateTime Seconds(int S)
{
    return EncodeTime(static_cast<std::uint16_t>(S / 3600), static_cast<std::uint16_t>(S / 60 % 60),
        static_cast<std::uint16_t>(S % 60), 0);
}

// One run of the photographic timer: armed for Interval seconds, once or again and again.
struct TTimerRun {
    int Interval;
    bool Repeat;
};
constexpr TTimerRun TimerRuns[]
    = { { 45, true }, { 90, false }, { 61, true }, { 150, true }, { 37, false }, { 300, true } };
constexpr int TimerCycle = 20 * 60; // a run starts every 20 minutes...
constexpr int TimerRunLength = 15 * 60 + 30; // ...and is stopped after 15 1/2
constexpr int ChessSwitchEvery = 7 * 60;
constexpr int ChessResetEvery = 50 * 60;
constexpr int BeepsPerAlarm = 21;

// A click as a user gives it: a disabled button takes none.
void Press(TControl* Button)
{
    if (Button->Enabled()) Button->Click();
}

class DemoSoak : public testing::Test {
protected:
    demo_test::TProgramFolder ProgramFolder;
    test::TScopedClock Clock { EncodeDate(2024, 3, 30) + EncodeTime(21, 17, 3, 0) };
    test::TScopedBeepCounter Beeps;
    test::TScopedExceptionCatcher Errors;
};

TEST_F(DemoSoak, SimulatedHoursKeepEveryClockOnTimeSoundTheAlarmsAndHoldMemory)
{
    const int TotalSeconds = static_cast<int>(SoakHours() * 3600);
    const int WarmUp = std::min(3600, TotalSeconds / 2);
    const int LiveBefore = vcl_internal::LiveComponentCount();
    auto Form = std::make_unique<TForm1>(Application);
    Form->Show();
    ASSERT_EQ(Errors.Count(), 0) << "FormCreate: " << Errors.Messages().front();

    std::vector<TPendrax*> Clocks;
    for (int I = 0; I < Form->ComponentCount(); ++I)
        if (auto* P = dynamic_cast<TPendrax*>(Form->Components(I))) Clocks.push_back(P);
    ASSERT_EQ(Clocks.size(), 15u);
    std::map<TPendrax*, TDateTime> LastFired;
    for (TPendrax* P : Clocks)
        LastFired[P] = Clock.Value();

    // A stopped clock keeps its hands: what each one showed when it stopped.
    std::map<TPendrax*, int> Frozen;
    const auto Unfreeze = [&](std::initializer_list<TPendrax*> List) {
        for (TPendrax* P : List)
            Frozen.erase(P);
    };

    int Run = -1; // the photographic timer's current run
    int RunStart = 0;
    std::vector<std::vector<int>> Alarms(1); // per run: seconds after its start
    int BeepsSeen = 0;
    int ColourChanges = 0;
    int MaxLag = 0;
    std::int64_t RssAfterWarmUp = 0;
    const std::int64_t RssAtStart = ResidentBytes();

    for (int Second = 1; Second <= TotalSeconds; ++Second) {
        Clock.AdvanceMs(1000);
        const TColor HourHandColour = Form->Pendrax14->HourHand()->Brush_Color();

        // Timers, as the message loop would deliver them.
        for (TPendrax* P : Clocks)
            if (TTimer* T = P->Timer())
                if ((Clock.Value() - LastFired[P]) * MSecsPerDay >= T->Interval() - 0.5) {
                    T->Tick();
                    LastFired[P] = Clock.Value();
                }

        // Every running clock shows its source's time, at most one refresh late.
        for (TPendrax* P : Clocks) {
            const TClockMode Mode = P->ClockMode();
            if (Mode == cmManual) {
                if (P == Form->Pendrax15) continue; // set by the colour clock on every tick
                const auto [It, New] = Frozen.try_emplace(P, ShownSeconds(*P));
                if (!New && It->second != ShownSeconds(*P)) {
                    ADD_FAILURE() << P->Name() << " moved while stopped, at second " << Second;
                    It->second = ShownSeconds(*P);
                }
                continue;
            }
            Frozen.erase(P);
            const TPendrax* Refresher = Mode == cmSlave ? Form->Pendrax1 : P;
            const int Period = std::max<int>(1, Refresher->Timer()->Interval() / 1000);
            const int Lag
                = (DialSeconds(Now() + P->Offset()) - ShownSeconds(*P) + HalfDay) % HalfDay;
            MaxLag = std::max(MaxLag, Lag);
            if (Lag > Period) {
                ADD_FAILURE() << P->Name() << " is " << Lag << " s behind at second " << Second;
                break;
            }
        }
        if (Form->Pendrax14->HourHand()->Brush_Color() != HourHandColour) ++ColourChanges;

        // Alarms: each one is a run of beeps within a single tick.
        if (Beeps.Count() != BeepsSeen) {
            EXPECT_EQ((Beeps.Count() - BeepsSeen) % BeepsPerAlarm, 0) << "at second " << Second;
            for (int K = (Beeps.Count() - BeepsSeen) / BeepsPerAlarm; K > 0; --K)
                Alarms.back().push_back(Second - RunStart);
            BeepsSeen = Beeps.Count();
        }
        if (Errors.Count() > 0) break;

        // The user's actions.
        if (Second % TimerCycle == 1) {
            ++Run;
            const TTimerRun& R = TimerRuns[Run % std::size(TimerRuns)];
            Unfreeze({ Form->Pendrax7 });
            Press(Form->Clock7Reset);
            Form->Clock7AlarmMode->SetChecked(R.Repeat);
            // The picker's value changes, then it reports the change, as the widget does.
            Form->DateTimePicker1->SetTime(Seconds(R.Interval));
            Form->DateTimePicker1Change(Form->DateTimePicker1);
            Press(Form->Clock7Go);
            RunStart = Second;
            Alarms.emplace_back();
        } else if (Second % TimerCycle == 1 + TimerRunLength % TimerCycle) {
            Press(Form->Clock7Stop);
        }
        if (Second % ChessResetEvery == 0) {
            Unfreeze({ Form->Pendrax8, Form->Pendrax9 });
            Press(Form->Clock89Reset);
        } else if (Second % ChessSwitchEvery == 0) {
            Press(Form->Clock89Switch);
        }
        // Pending paints, now and then, as the loop carries them out.
        if (Second % 60 == 0) QCoreApplication::sendPostedEvents();
        if (Second == WarmUp) RssAfterWarmUp = ResidentBytes();
    }
    const std::int64_t RssAtEnd = ResidentBytes();

    EXPECT_EQ(Errors.Count(), 0) << (Errors.Count() ? Errors.Messages().front() : "");
    EXPECT_GT(ColourChanges, TotalSeconds * 9 / 10) << "the colour clock recolours every tick";

    // Each run's alarms: once at its interval, or at every multiple of it while it runs.
    for (int R = 0; R <= Run; ++R) {
        SCOPED_TRACE("timer run " + std::to_string(R));
        const TTimerRun& Plan = TimerRuns[R % std::size(TimerRuns)];
        const int Length = std::min(TimerRunLength, TotalSeconds - (R * TimerCycle + 1));
        const int Expected = Plan.Repeat ? Length / Plan.Interval : Length >= Plan.Interval;
        const std::vector<int>& Seen = Alarms[static_cast<std::size_t>(R) + 1];
        // An alarm due on the run's last tick may sound on the tick after it, which never came.
        const bool LastDueAtTheEnd = Expected > 0 && Expected * Plan.Interval == Length;
        const int Count = static_cast<int>(Seen.size());
        EXPECT_TRUE(Count == Expected || (LastDueAtTheEnd && Count == Expected - 1))
            << Count << " alarms, " << Expected << " expected";
        for (std::size_t J = 0; J < Seen.size(); ++J) {
            const int Due = static_cast<int>(J + 1) * Plan.Interval;
            EXPECT_TRUE(Seen[J] >= Due && Seen[J] <= Due + 1)
                << "alarm " << J + 1 << " at " << Seen[J] << " s, due at " << Due << " s";
        }
    }

    std::printf("[          ] %.2f simulated hours, %d timer runs, %d alarms (%d beeps), "
                "largest lag %d s; resident memory %lld KiB at start, %lld KiB after warm-up, "
                "%lld KiB at the end\n",
        TotalSeconds / 3600.0, Run + 1, BeepsSeen / BeepsPerAlarm, BeepsSeen, MaxLag,
        static_cast<long long>(RssAtStart / 1024), static_cast<long long>(RssAfterWarmUp / 1024),
        static_cast<long long>(RssAtEnd / 1024));
    RecordProperty("ResidentKiBAfterWarmUp", static_cast<int>(RssAfterWarmUp / 1024));
    RecordProperty("ResidentKiBAtEnd", static_cast<int>(RssAtEnd / 1024));
#ifndef PENDRAX_UNDER_ASAN
    // AddressSanitizer holds freed memory back in quarantine, so the resident size means
    // nothing there; LeakSanitizer checks that build instead.
    EXPECT_LE(RssAtEnd - RssAfterWarmUp, 1 << 20) << "resident memory grew after the warm-up";
#endif
    Form.reset();
    EXPECT_EQ(vcl_internal::LiveComponentCount(), LiveBefore);
}

// ---- Faults at run time -----------------------------------------------------------------------

class DemoRunTimeFaults : public testing::Test {
protected:
    // Runs the message loop in short slices until Done, for at most about five seconds.
    template <class F> static void RunUntil(F Done)
    {
        for (int I = 0; I < 250 && !Done(); ++I)
            Application->RunFor(20);
    }

    TScopedQtExceptionWatch QtWatch;
    test::TScopedExceptionCatcher Errors;
    test::TScopedClock Clock { EncodeDate(2024, 5, 17) + EncodeTime(10, 20, 30, 0) };
};

TEST_F(DemoRunTimeFaults, AThrowingTickHandlerIsReportedOncePerTickAndTheClockKeepsItsTimer)
{
    const int LiveBefore = vcl_internal::LiveComponentCount();
    {
        TForm Form(Application);
        auto* Pendrax = new TPendrax(&Form);
        Pendrax->SetParent(&Form);
        Pendrax->SetRefreshInterval(rr10ms);
        Pendrax->UpdateClock();
        const int Start = ShownSeconds(*Pendrax);
        ASSERT_EQ(Start, DialSeconds(Clock.Value()));

        int Calls = 0;
        Pendrax->SetOnClockTick(TNotifyEvent([&](TObject*) {
            ++Calls;
            // Time goes on, but a tick that fails before the refresh leaves the hands alone.
            Clock.AdvanceMs(1000);
            throw EInvalidOperation("The tick handler failed");
        }));
        for (int I = 0; I < 5; ++I)
            Pendrax->Timer()->Tick();
        EXPECT_EQ(Calls, 5);
        EXPECT_EQ(Errors.Count(), 5);
        EXPECT_EQ(ShownSeconds(*Pendrax), Start);

        // Real ticks through the message loop: each one is reported, none escapes into Qt.
        RunUntil([&] { return Calls >= 15; });
        EXPECT_GE(Calls, 15);
        EXPECT_EQ(Errors.Count(), Calls);
        EXPECT_TRUE(std::all_of(Errors.Messages().begin(), Errors.Messages().end(),
            [](const std::string& M) { return M == "The tick handler failed"; }));
        EXPECT_TRUE(std::all_of(Errors.Senders().begin(), Errors.Senders().end(), [&](TObject* S) {
            return S == Pendrax->Timer();
        })) << "reported as the timer's";
        EXPECT_EQ(ShownSeconds(*Pendrax), Start);
        ASSERT_NE(Pendrax->Timer(), nullptr);
        EXPECT_TRUE(Pendrax->Timer()->Running());

        // Once the handler stops failing, the clock shows the time again.
        Pendrax->SetOnClockTick(nullptr);
        Pendrax->Timer()->Tick();
        EXPECT_EQ(ShownSeconds(*Pendrax), DialSeconds(Clock.Value()));
    }
    EXPECT_EQ(vcl_internal::LiveComponentCount(), LiveBefore);
}

TEST_F(DemoRunTimeFaults, ASlaveWhoseTickFailsIsReportedOncePerMasterTickAndTheMasterKeepsTime)
{
    demo_test::TProgramFolder ProgramFolder;
    const int LiveBefore = vcl_internal::LiveComponentCount();
    {
        TForm1 Form(Application);
        ASSERT_EQ(Errors.Count(), 0);
        TPendrax& Master = *Form.Pendrax1;
        TPendrax& Slave = *Form.Pendrax14;
        Master.SetRefreshInterval(rr10ms);
        int Calls = 0;
        Slave.SetOnClockTick(TNotifyEvent([&](TObject*) {
            ++Calls;
            throw EInvalidOperation("The colour clock failed");
        }));
        const int SlaveShows = ShownSeconds(Slave);
        Clock.AdvanceMs(5000);
        RunUntil([&] { return Calls >= 10; });
        EXPECT_GE(Calls, 10);
        EXPECT_EQ(Errors.Count(), Calls);
        EXPECT_EQ(ShownSeconds(Master), DialSeconds(Clock.Value()));
        EXPECT_EQ(ShownSeconds(Slave), SlaveShows);
        EXPECT_TRUE(Master.Timer()->Running());
    }
    EXPECT_EQ(vcl_internal::LiveComponentCount(), LiveBefore);
}

} // namespace
