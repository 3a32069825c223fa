// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A window of clocks for measuring from outside (scripts/measure-screen): one master and
// N - 1 slaves at the demonstration's sizes, refreshed every Interval milliseconds.
//
//   clock_window [clocks] [interval ms]
//
// Prints "first paint at <microseconds since the epoch> us" on standard error when the first
// paint of its window is over (the same stopwatch as the timed demonstration's), so that a
// script can take the time from start to the first painted window.

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Forms.h>

#include "DemoClockSizes.h"
#include "FirstPaintStopwatch.h"

#include <cstdlib>

using namespace pendrax;

int main(int argc, char** argv)
{
    const int Clocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int Interval = argc > 2 ? std::atoi(argv[2]) : 10;
    const TRRate Rate = Interval <= 10 ? rr10ms : Interval <= 100 ? rr100ms : rr1second;
    SetCommandLine(argc, argv);
    Application->Initialize();
    first_paint::StartStopwatch();
    TForm* Form = nullptr;
    Application->CreateForm(Form);
    Form->SetCaption("clock_window");
    Form->SetBounds(0, 0, 1000, 740);
    int X = 0, Y = 0, RowHeight = 0;
    for (int I = 0; I < Clocks; ++I) {
        const int W = bench::DemoClockSizes[I % std::size(bench::DemoClockSizes)][0],
                  H = bench::DemoClockSizes[I % std::size(bench::DemoClockSizes)][1];
        if (X + W > 1000) {
            X = 0;
            Y += RowHeight + 4;
            RowHeight = 0;
        }
        auto* Clock = new TPendrax(Form);
        Clock->SetParent(Form);
        Clock->SetBounds(X, Y, W, H);
        Clock->SetRefreshInterval(Rate);
        Clock->SetClockMode(I == 0 ? cmMaster : cmSlave);
        X += W + 4;
        RowHeight = std::max(RowHeight, H);
    }
    Form->Show();
    Application->Run();
    return 0;
}
