// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// A stopwatch on the first paint of a program's window, shared by every program that
// scripts/measure-screen and scripts/measure-demo time from outside, so that each one stops it
// at the same moment: when the event in which the window was first painted is over, that is when
// all of its widgets have been painted and the window has been handed to the screen.
// It then prints "first paint at <microseconds since the epoch> us" on standard error, once.

namespace first_paint {

// Starts watching. Call once the program's application object exists and before its window is
// shown.
void StartStopwatch();

} // namespace first_paint
