// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The demonstration program, timed: when the first paint of its window is over, it prints the
// wall-clock time ("first paint at N us") on standard error, then goes on as the demonstration.
// scripts/measure-demo and scripts/measure-screen start it to measure the time from start to a
// painted window.

#include "FirstPaintStopwatch.h"
#include "MainForm.h"

#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

using namespace pendrax;

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    Application->Initialize();
    first_paint::StartStopwatch();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
