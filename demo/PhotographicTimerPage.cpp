// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The "A photographic timer" page: Pendrax7 as a stop-watch counting up from 00:00:00, with
// an alarm set in the time picker. Running, the clock is a slave whose Offset is its start
// value minus the moment of starting; stopped or reset, it is a manual clock that keeps its
// hands. The alarm is tested in Pendrax7's tick event, before each refresh.

#include "MainForm.h"

#include <pendrax/vcl/Windows.h>

#include <cmath>

namespace pendrax {

void SoundAlarm()
{
    for (int I = 0; I < 21; ++I)
        MessageBeep(MB_OK);
}

TDateTime TForm1::TimePart(TDateTime Value) const
{
    return Value - static_cast<double>(Trunc(Value));
}

void TForm1::Clock7ResetClick(TObject* /*Sender*/)
{
    ResetClock(Pendrax7);
    FTimerReset = true;
    Clock7Reset->SetEnabled(false);
    Clock7Stop->SetEnabled(false);
    Clock7Go->SetEnabled(true);
    DateTimePicker1->SetTime(0);
    Pendrax7->SetOnClockTick(nullptr);
}

void TForm1::Clock7GoClick(TObject* /*Sender*/)
{
    StartClock(Pendrax7, FTimerReset);
    Clock7Reset->SetEnabled(true);
    Clock7Stop->SetEnabled(true);
    Clock7Go->SetEnabled(false);
}

void TForm1::Clock7StopClick(TObject* /*Sender*/)
{
    FTimerReset = false;
    Pendrax7->SetClockMode(cmManual);
    Clock7Reset->SetEnabled(true);
    Clock7Stop->SetEnabled(false);
    Clock7Go->SetEnabled(true);
}

void TForm1::DateTimePicker1Change(TObject* /*Sender*/)
{
    if (TimePart(DateTimePicker1->Time()) != 0)
        Pendrax7->SetOnClockTick(
            TNotifyEvent(this, &TForm1::Pendrax7ClockTick, "Pendrax7ClockTick"));
    else
        Pendrax7->SetOnClockTick(nullptr);
    FAlarmInterval = TimePart(DateTimePicker1->Time());
}

void TForm1::Pendrax7ClockTick(TObject* Sender)
{
    auto* Clock = static_cast<TPendrax*>(Sender);
    const TDateTime OneSecond = EncodeTime(0, 0, 1, 0);
    const TDateTime Limit = TimePart(DateTimePicker1->Time()) - OneSecond;
    // The tick comes before the refresh: this is the time shown since the previous one.
    const TClockTime T = Clock->GetTime();
    const TDateTime Shown = EncodeTime(T.Hour, T.Minute, T.Second, 0);
    // Both are whole seconds, but the picker's time of day is the fraction of a value that
    // holds its date too, and comes back a few units in the last place off: compared as they
    // are, an alarm could sound a second late. Compare whole seconds.
    const auto Seconds = [](TDateTime Value) { return std::llround(Value * SecsPerDay); };
    if (Seconds(Limit) > Seconds(Shown)) return;
    SoundAlarm();
    if (Clock7AlarmMode->Checked()) {
        DateTimePicker1->SetTime(DateTimePicker1->Time() + FAlarmInterval);
    } else {
        DateTimePicker1->SetTime(0);
        Clock->SetOnClockTick(nullptr);
    }
}

} // namespace pendrax
