// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The Win32-style calls of the graphics unit: a device context is a canvas seen through its
// handle.

#include <pendrax/vcl/Windows.h>

namespace pendrax {

int SetBkMode(HDC DC, int Mode)
{
    TCanvas* Canvas = TCanvas::FromHandle(DC);
    if (!Canvas || (Mode != TRANSPARENT && Mode != OPAQUE))
        return 0; // the platform's failure value
    const int Old = Canvas->BkMode();
    Canvas->SetBkMode(Mode);
    return Old;
}

} // namespace pendrax
