// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The "Chess clock" page, two clocks that count each player's time, and the "Color clock"
// page, whose clock recolours itself at random on every refresh and drives a mirrored clock.

#include "MainForm.h"

#include <pendrax/vcl/Windows.h>

namespace pendrax {

// A clock used as a stop-watch (the photographic timer and each chess clock) runs as a slave
// whose Offset is its start value minus the moment of starting, and stands still as a manual
// clock that keeps its hands. Reset starts it from 00:00:00; otherwise it goes on from the
// time it shows.
void StartClock(TPendrax* Clock, bool Reset)
{
    Clock->SetClockMode(cmSlave);
    if (Reset) {
        Clock->SetOffset(-Now());
    } else {
        // Whole seconds: the part of a second since the last refresh is dropped.
        const TClockTime Shown = Clock->GetTime();
        Clock->SetOffset(EncodeTime(Shown.Hour, Shown.Minute, Shown.Second, 0) - Now());
    }
}

void ResetClock(TPendrax* Clock)
{
    Clock->SetClockMode(cmSlave);
    Clock->SetOffset(-Now());
    Clock->UpdateClock();
    Clock->SetClockMode(cmManual);
}

void TForm1::Clock89SwitchClick(TObject* /*Sender*/)
{
    // The clock that starts is started before the other is stopped.
    if (Pendrax8->ClockMode() == cmManual) {
        StartClock(Pendrax8, FWhiteReset);
        Pendrax9->SetClockMode(cmManual);
        FBlackReset = false;
    } else {
        StartClock(Pendrax9, FBlackReset);
        Pendrax8->SetClockMode(cmManual);
        FWhiteReset = false;
    }
}

void TForm1::Clock89ResetClick(TObject* /*Sender*/)
{
    ResetClock(Pendrax8);
    ResetClock(Pendrax9);
    FWhiteReset = true;
    FBlackReset = true;
}

TColor RandomColor()
{
    const auto Blue = static_cast<std::uint8_t>(Random(255));
    const auto Green = static_cast<std::uint8_t>(Random(255));
    const auto Red = static_cast<std::uint8_t>(Random(255));
    return RGB(Red, Green, Blue);
}

void TForm1::Pendrax14ClockTick(TObject* Sender)
{
    auto* Clock = static_cast<TPendrax*>(Sender);
    Clock->HourHand()->SetBrush_Color(RandomColor());
    Clock->MinuteHand()->SetBrush_Color(RandomColor());
    Clock->SecondHand()->SetBrush_Color(RandomColor());
    Clock->SecondHand()->SetPen_Color(RandomColor());
    Clock->Bezel()->SetBrush_Color(RandomColor());
    if (Random(20) == 1) {
        const auto Blue = static_cast<std::uint8_t>(156 + Random(20));
        const auto Green = static_cast<std::uint8_t>(156 + Random(20));
        const auto Red = static_cast<std::uint8_t>(156 + Random(20));
        Clock->SetFace_Color(RGB(Red, Green, Blue));
    }
    // The time shown before this refresh, mirrored across the line from 12 to 6.
    const TClockTime T = Clock->GetTime();
    Pendrax15->SetTime({ static_cast<std::uint16_t>(60 - T.Hour),
        static_cast<std::uint16_t>(60 - T.Minute), static_cast<std::uint16_t>(60 - T.Second) });
    Pendrax15->UpdateClock();
}

} // namespace pendrax
