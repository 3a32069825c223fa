// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The "A photographic timer" page: Pendrax7 as a stop-watch driven by the Start, Stop and
// Reset buttons, and the alarm set by typing a time into the picker. The buttons are pressed
// and the picker typed into as a user does; the master clock ticks once a second of the
// controlled clock.

#include "PageTestSupport.h"

#include <QDateTimeEdit>

#include <cmath>
#include <string>
#include <vector>

using namespace pendrax;

using namespace demo_test;

namespace {

constexpr double OneSecond = 1.0 / 86400;

struct TTimerState {
    const char* Name;
    TClockMode Mode;
    bool Start;
    bool Stop;
    bool Reset;
};

constexpr TTimerState ResetState { "Reset", cmManual, true, false, false };
constexpr TTimerState Running { "Running", cmSlave, false, true, true };
constexpr TTimerState Stopped { "Stopped", cmManual, true, false, true };

class PhotographicTimerPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Timer = Form->Pendrax7;
        Picker = Form->DateTimePicker1;
        ShowPage(Form->Aphotographictimer);
    }

    void Start() { Click(Form->Clock7Go); }
    void Stop() { Click(Form->Clock7Stop); }
    void Reset() { Click(Form->Clock7Reset); }

    // Types hh mm ss into the picker, field by field, as the user does.
    void TypeAlarm(int H, int M, int S)
    {
        TabIntoAndType(WidgetOf(Picker), QString::asprintf("%02d%02d%02d", H, M, S));
    }

    // Time passes without a tick of the master clock.
    void Wait(double Milliseconds) { Time.AdvanceMs(Milliseconds); }
    // One second passes and the master clock ticks: the running timer is updated.
    void Tick()
    {
        Time.AdvanceMs(1000);
        Refresh();
    }
    void Ticks(int N)
    {
        for (int I = 0; I < N; ++I)
            Tick();
    }

    int Shown() const { return SecondsShown(Timer); }
    bool Armed() const { return Timer->OnClockTick().Assigned(); }
    // The alarm time of day in the picker, in seconds.
    int AlarmShown() const
    {
        return static_cast<int>(std::lround(Form->TimePart(Picker->Time()) * 86400));
    }
    QString PickerText() const
    {
        auto* Edit = qobject_cast<QDateTimeEdit*>(WidgetOf(Picker));
        return Edit ? Edit->text() : QString();
    }

    void ExpectState(const TTimerState& S, bool TimerReset)
    {
        SCOPED_TRACE(S.Name);
        EXPECT_EQ(Timer->ClockMode(), S.Mode);
        EXPECT_EQ(Form->TimerReset(), TimerReset);
        const struct {
            const char* Name;
            TBitBtn* Button;
            bool Enabled;
        } Buttons[] = { { "Start", Form->Clock7Go, S.Start }, { "Stop", Form->Clock7Stop, S.Stop },
            { "Reset", Form->Clock7Reset, S.Reset } };
        for (const auto& B : Buttons) {
            EXPECT_EQ(B.Button->Enabled(), B.Enabled) << B.Name;
            EXPECT_EQ(WidgetOf(B.Button)->isEnabled(), B.Enabled) << B.Name << " on the screen";
        }
    }

    // Clicks the buttons that are disabled now: nothing may change.
    void ClickTheDisabledButtons()
    {
        const TClockMode Mode = Timer->ClockMode();
        const double Offset = Timer->Offset();
        const bool TimerReset = Form->TimerReset();
        const int Before = Shown();
        for (TBitBtn* B : { Form->Clock7Go, Form->Clock7Stop, Form->Clock7Reset })
            if (!B->Enabled()) Click(B);
        EXPECT_EQ(Timer->ClockMode(), Mode);
        EXPECT_EQ(Timer->Offset(), Offset);
        EXPECT_EQ(Form->TimerReset(), TimerReset);
        EXPECT_EQ(Shown(), Before);
    }

    // Updates the running timer 0.4 s after now and then once a second, until the alarm
    // sounds; returns the seconds the hands show after the update in which it sounded, or -1.
    int SecondsShownWhenTheAlarmSounds(int MaxUpdates)
    {
        Wait(400);
        Refresh();
        for (int I = 0; I < MaxUpdates && Beeped() == 0; ++I)
            Tick();
        return Beeped() > 0 ? Shown() : -1;
    }

    TPendrax* Timer = nullptr;
    TDateTimePicker* Picker = nullptr;
};

TEST_F(PhotographicTimerPage, StartUpLeavesTheTimerResetAtZeroWithNoAlarm)
{
    ExpectState(ResetState, true);
    EXPECT_EQ(Shown(), 0);
    EXPECT_DOUBLE_EQ(Timer->Offset(), -Time.Value());
    EXPECT_EQ(AlarmShown(), 0);
    EXPECT_EQ(PickerText(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(Armed());
    EXPECT_EQ(Form->AlarmInterval(), 0);
    ClickTheDisabledButtons();
    Ticks(3);
    EXPECT_EQ(Shown(), 0) << "the master leaves a reset timer alone";
    EXPECT_EQ(Beeped(), 0);
}

TEST_F(PhotographicTimerPage, TheButtonsMoveTheTimerThroughItsThreeStates)
{
    // Reset --Start--> Running, from 00:00:00.
    Wait(250);
    Start();
    ExpectState(Running, true);
    EXPECT_DOUBLE_EQ(Timer->Offset(), -Time.Value());
    ClickTheDisabledButtons();
    Wait(400);
    Ticks(5);
    EXPECT_EQ(Shown(), 5);

    // Running --Stop--> Stopped, the Offset kept, the hands where the last update put them.
    Wait(300);
    const double Offset = Timer->Offset();
    Stop();
    ExpectState(Stopped, false);
    EXPECT_EQ(Timer->Offset(), Offset);
    ClickTheDisabledButtons();
    Ticks(3);
    EXPECT_EQ(Shown(), 5) << "the master leaves a stopped timer alone";

    // Stopped --Start--> Running, from the whole seconds shown: the 0.3 s before the Stop,
    // never shown, and the time stopped are not counted.
    Start();
    ExpectState(Running, false);
    EXPECT_NEAR(Timer->Offset(), 5 * OneSecond - Time.Value(), 1e-9);
    Wait(400);
    Refresh();
    EXPECT_EQ(Shown(), 5);
    Ticks(2);
    EXPECT_EQ(Shown(), 7);

    // Running --Reset--> Reset: 00:00:00 at once.
    Wait(100);
    Reset();
    ExpectState(ResetState, true);
    EXPECT_DOUBLE_EQ(Timer->Offset(), -Time.Value());
    EXPECT_EQ(Shown(), 0);
    ClickTheDisabledButtons();
    Ticks(2);
    EXPECT_EQ(Shown(), 0);

    // Reset --Start--> Running counts from zero again.
    Start();
    ExpectState(Running, true);
    EXPECT_DOUBLE_EQ(Timer->Offset(), -Time.Value());
    Wait(400);
    Ticks(2);
    EXPECT_EQ(Shown(), 2);

    // Running --Stop--> Stopped --Reset--> Reset.
    Stop();
    ExpectState(Stopped, false);
    Wait(700);
    Reset();
    ExpectState(ResetState, true);
    EXPECT_DOUBLE_EQ(Timer->Offset(), -Time.Value());
    EXPECT_EQ(Shown(), 0);

    // A Start after Reset from Stopped counts from zero, not from what was shown before.
    Start();
    Wait(400);
    Tick();
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(Beeped(), 0);
}

TEST_F(PhotographicTimerPage, TheTimerRunsOnWhileAnotherPageIsShown)
{
    Start();
    ShowPage(Form->Chessclock);
    Wait(500);
    Ticks(4);
    EXPECT_EQ(Shown(), 4);
}

// ---- The alarm --------------------------------------------------------------------------------

TEST_F(PhotographicTimerPage, OnlyTheUsersChangeOfThePickerArmsOrDisarmsTheAlarm)
{
    const TDateTime Date = Picker->Date();

    // The program's write shows in the picker but raises no change.
    Picker->SetTime(5 * 60 * OneSecond);
    EXPECT_EQ(PickerText(), QStringLiteral("00:05:00"));
    EXPECT_FALSE(Armed());
    EXPECT_EQ(Form->AlarmInterval(), 0);
    Picker->SetTime(0);

    TypeAlarm(0, 5, 0);
    EXPECT_EQ(PickerText(), QStringLiteral("00:05:00"));
    EXPECT_EQ(AlarmShown(), 300);
    EXPECT_EQ(Picker->Date(), Date) << "the picker keeps its date";
    EXPECT_TRUE(Armed());
    EXPECT_EQ(Timer->OnClockTick().Name(), "Pendrax7ClockTick");
    EXPECT_NEAR(Form->AlarmInterval(), 300 * OneSecond, 1e-9);

    TypeAlarm(1, 2, 3);
    EXPECT_TRUE(Armed());
    EXPECT_NEAR(Form->AlarmInterval(), 3723 * OneSecond, 1e-9);

    TypeAlarm(0, 0, 0);
    EXPECT_EQ(AlarmShown(), 0);
    EXPECT_FALSE(Armed());
    EXPECT_EQ(Form->AlarmInterval(), 0);

    // And a program write of another time leaves the alarm off.
    Picker->SetTime(10 * OneSecond);
    EXPECT_FALSE(Armed());
    EXPECT_EQ(Form->AlarmInterval(), 0);
}

TEST_F(PhotographicTimerPage, TheAlarmSounds21BeepsOnceAtTheUpdateThatReachesItsTime)
{
    // The test reads the time the hands showed before the update, so the alarm sounds in the
    // update that brings the hands to the alarm time (one earlier would read the new time).
    const struct {
        int H, M, S;
        int ShownWhenSounding;
    } Cases[] = {
        { 0, 0, 1, 0 }, // at the first update after Start: the hands showed 00:00:00
        { 0, 0, 2, 2 },
        { 0, 0, 5, 5 },
        { 0, 1, 0, 60 },
        { 0, 10, 0, 600 },
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(
            std::to_string(Case.H) + ":" + std::to_string(Case.M) + ":" + std::to_string(Case.S));
        TearDown();
        SetUp();
        TypeAlarm(Case.H, Case.M, Case.S);
        Start();
        EXPECT_EQ(SecondsShownWhenTheAlarmSounds(700), Case.ShownWhenSounding);
        EXPECT_EQ(Beeped(), 21);
        for (UINT Type : Beeps.Types())
            EXPECT_EQ(Type, static_cast<UINT>(MB_OK));
        // A single alarm: off, and the picker back at 00:00:00.
        EXPECT_FALSE(Armed());
        EXPECT_EQ(AlarmShown(), 0);
        EXPECT_EQ(PickerText(), QStringLiteral("00:00:00"));
        Ticks(5);
        EXPECT_EQ(Beeped(), 21);
    }
}

TEST_F(PhotographicTimerPage, ARepeatingAlarmSoundsEveryIntervalAndShowsTheNextTime)
{
    Click(Form->Clock7AlarmMode);
    ASSERT_TRUE(Form->Clock7AlarmMode->Checked());
    TypeAlarm(0, 5, 0);
    Start();
    Wait(400);
    Refresh();

    std::vector<int> SoundedAt;
    std::vector<int> NextAlarm;
    for (int I = 0; I < 16 * 60; ++I) {
        const int Before = Beeped();
        Tick();
        if (Beeped() != Before) {
            EXPECT_EQ(Beeped() - Before, 21);
            SoundedAt.push_back(Shown());
            NextAlarm.push_back(AlarmShown());
            // "Repeat alarm" is read only when the alarm sounds: cleared now, the third
            // alarm is the last.
            if (SoundedAt.size() == 2) Click(Form->Clock7AlarmMode);
        }
    }
    EXPECT_EQ(SoundedAt, (std::vector<int> { 300, 600, 900 }));
    EXPECT_EQ(NextAlarm, (std::vector<int> { 600, 900, 0 }));
    EXPECT_NEAR(Form->AlarmInterval(), 300 * OneSecond, 1e-9) << "the interval stays";
    EXPECT_FALSE(Armed());
}

TEST_F(PhotographicTimerPage, TheRepeatingPickerShowsTheNextAlarmTime)
{
    Click(Form->Clock7AlarmMode);
    TypeAlarm(0, 0, 3);
    Start();
    Wait(400);
    Refresh();
    Ticks(3);
    EXPECT_EQ(Beeped(), 21);
    EXPECT_EQ(PickerText(), QStringLiteral("00:00:06"));
    Ticks(3);
    EXPECT_EQ(Beeped(), 42);
    EXPECT_EQ(PickerText(), QStringLiteral("00:00:09"));
    EXPECT_TRUE(Armed());
}

TEST_F(PhotographicTimerPage, AnAlarmAtTwelveHoursSoundsAtElevenFiftyNineFiftyNineAndLaterOnesNever)
{
    const struct {
        int H, M, S;
        int Beeps;
    } Cases[] = { { 12, 0, 0, 21 }, { 12, 0, 5, 0 }, { 11, 59, 59, 21 } };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(
            std::to_string(Case.H) + ":" + std::to_string(Case.M) + ":" + std::to_string(Case.S));
        TearDown();
        SetUp();
        TypeAlarm(Case.H, Case.M, Case.S);
        Start();
        // Close to twelve hours of timing.
        Wait(((11 * 60 + 59) * 60 + 50) * 1000.0 + 400);
        Refresh();
        ASSERT_EQ(Shown(), (11 * 60 + 59) * 60 + 50);
        EXPECT_EQ(Beeped(), 0);
        int SoundedAt = -1;
        for (int I = 0; I < 40 && SoundedAt < 0; ++I) {
            Tick();
            if (Beeped() > 0) SoundedAt = Shown();
        }
        EXPECT_EQ(Beeped(), Case.Beeps);
        if (Case.Beeps) {
            // 12:00:00 and 11:59:59 both sound as the hands reach the alarm time's second
            // before twelve or twelve itself, which the dial shows as 00:00:00.
            const int Expected = Case.S == 59 ? (11 * 60 + 59) * 60 + 59 : 0;
            EXPECT_EQ(SoundedAt, Expected);
        } else {
            EXPECT_TRUE(Armed()) << "an alarm past the dial's twelve hours stays armed, silent";
        }
    }
}

TEST_F(PhotographicTimerPage, AnAlarmTheTimerHasPassedSoundsAtTheNextUpdate)
{
    const auto RunTo1730 = [this] {
        Start();
        Wait((17 * 60 + 30) * 1000.0 + 400);
        Refresh();
        ASSERT_EQ(Shown(), 17 * 60 + 30);
    };

    // A single alarm: once, at the next update.
    RunTo1730();
    TypeAlarm(0, 5, 0);
    EXPECT_EQ(Beeped(), 0) << "nothing before the update";
    Tick();
    EXPECT_EQ(Beeped(), 21);
    EXPECT_FALSE(Armed());
    Ticks(5);
    EXPECT_EQ(Beeped(), 21);

    // Repeating: every update sounds and moves the alarm on by one interval, until the alarm
    // lies ahead of the time shown (5, 10, 15 sound; 20 is ahead of 17:3x).
    TearDown();
    SetUp();
    Click(Form->Clock7AlarmMode);
    RunTo1730();
    TypeAlarm(0, 5, 0);
    std::vector<int> Alarms;
    for (int I = 0; I < 4; ++I) {
        const int Before = Beeped();
        Tick();
        EXPECT_EQ(Beeped() - Before, I < 3 ? 21 : 0) << "update " << I + 1;
        Alarms.push_back(AlarmShown());
    }
    EXPECT_EQ(Alarms, (std::vector<int> { 600, 900, 1200, 1200 }));
    EXPECT_TRUE(Armed());
    // 00:20:00 sounds when the hands reach it.
    const int Sounded = Beeped();
    Ticks(20 * 60 - Shown() - 1);
    EXPECT_EQ(Beeped(), Sounded);
    Tick();
    EXPECT_EQ(Shown(), 20 * 60);
    EXPECT_EQ(Beeped(), Sounded + 21);
}

TEST_F(PhotographicTimerPage, ResetSoundsAnArmedAlarmThatTheStoppedTimeHasPassed)
{
    // Stopped at 00:00:30; Reset's own update tests the alarm before it zeroes the timer.
    const struct {
        int S;
        int Beeps;
    } Cases[] = { { 10, 21 }, { 31, 21 }, { 32, 0 }, { 300, 0 } };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.S);
        TearDown();
        SetUp();
        Start();
        Wait(30 * 1000 + 400);
        Refresh();
        Stop();
        ASSERT_EQ(Shown(), 30);
        TypeAlarm(0, Case.S / 60, Case.S % 60);
        ASSERT_TRUE(Armed());
        Ticks(3);
        EXPECT_EQ(Beeped(), 0) << "a stopped timer is not updated";
        Reset();
        EXPECT_EQ(Beeped(), Case.Beeps);
        EXPECT_EQ(Shown(), 0);
        EXPECT_FALSE(Armed()) << "Reset turns the alarm off";
        EXPECT_EQ(AlarmShown(), 0);
        ExpectState(ResetState, true);
    }
}

TEST_F(PhotographicTimerPage, ResetTurnsTheAlarmOff)
{
    TypeAlarm(0, 0, 20);
    Start();
    Wait(400);
    Ticks(5);
    Reset();
    EXPECT_FALSE(Armed());
    EXPECT_EQ(PickerText(), QStringLiteral("00:00:00"));
    Start();
    Wait(400);
    Ticks(40);
    EXPECT_EQ(Beeped(), 0);
    EXPECT_EQ(Shown(), 40);
}

} // namespace
