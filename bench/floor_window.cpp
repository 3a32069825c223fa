// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The floor of the 15-clock window for scripts/measure-screen: plain Xlib, no toolkit. Every
// Interval milliseconds it fills 15 bitmaps of the demonstration's clock sizes with a new colour
// in one shared-memory image laid out as clock_window lays out its clocks, puts that image with
// one shared-memory put and waits for the server with XSync. Anything a clock program spends
// beyond this is its own.
//
//   floor_window [clocks] [interval ms]
//
// Prints "first paint at <microseconds since the epoch> us" on standard error after its first
// put, as the clock programs do.

#include "DemoClockSizes.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <iterator>

namespace {

struct TPlace {
    int X, Y, W, H;
};

std::int64_t MicrosecondsNow(clockid_t Clock)
{
    timespec T {};
    clock_gettime(Clock, &T);
    return std::int64_t(T.tv_sec) * 1000000 + T.tv_nsec / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    const int Clocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int Interval = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    Display* D = XOpenDisplay(nullptr);
    if (!D || !XShmQueryExtension(D)) {
        std::fprintf(stderr, "floor_window: no X display with the shared-memory extension\n");
        return 1;
    }
    // The places of clock_window's clocks.
    TPlace Places[64];
    const int N = std::min(Clocks, int(std::size(Places)));
    int X = 0, Y = 0, RowHeight = 0, Width = 0, Height = 0;
    for (int I = 0; I < N; ++I) {
        const int W = bench::DemoClockSizes[I % 15][0], H = bench::DemoClockSizes[I % 15][1];
        if (X + W > 1000) {
            X = 0;
            Y += RowHeight + 4;
            RowHeight = 0;
        }
        Places[I] = { X, Y, W, H };
        Width = std::max(Width, X + W);
        Height = std::max(Height, Y + H);
        X += W + 4;
        RowHeight = std::max(RowHeight, H);
    }
    const int ScreenNumber = DefaultScreen(D);
    Window Win = XCreateSimpleWindow(
        D, RootWindow(D, ScreenNumber), 0, 0, 1000, 740, 0, 0, WhitePixel(D, ScreenNumber));
    XStoreName(D, Win, "floor_window");
    XSelectInput(D, Win, ExposureMask);
    XMapWindow(D, Win);
    XShmSegmentInfo Shm {};
    XImage* Image = XShmCreateImage(
        D, DefaultVisual(D, ScreenNumber), 24, ZPixmap, nullptr, &Shm, Width, Height);
    Shm.shmid = shmget(IPC_PRIVATE, std::size_t(Image->bytes_per_line) * Height, IPC_CREAT | 0600);
    Shm.shmaddr = Image->data = static_cast<char*>(shmat(Shm.shmid, nullptr, 0));
    Shm.readOnly = False;
    XShmAttach(D, &Shm);
    XSync(D, False);
    shmctl(Shm.shmid, IPC_RMID, nullptr);
    GC Gc = XCreateGC(D, Win, 0, nullptr);
    // Wait for the window to be shown.
    for (XEvent E; XNextEvent(D, &E), E.type != Expose;) { }
    const int Stride = Image->bytes_per_line / 4;
    std::uint32_t Colour = 0;
    bool First = true;
    std::int64_t Next = MicrosecondsNow(CLOCK_MONOTONIC);
    for (;;) {
        ++Colour;
        for (int I = 0; I < N; ++I) {
            const TPlace& P = Places[I];
            for (int Row = 0; Row < P.H; ++Row)
                std::wmemset(reinterpret_cast<wchar_t*>(Image->data) + (P.Y + Row) * Stride + P.X,
                    static_cast<wchar_t>((Colour * 2654435761u) & 0xFFFFFFu), std::size_t(P.W));
        }
        XShmPutImage(D, Win, Gc, Image, 0, 0, 0, 0, Width, Height, False);
        XSync(D, False);
        if (First) {
            First = false;
            std::fprintf(stderr, "first paint at %lld us\n",
                static_cast<long long>(MicrosecondsNow(CLOCK_REALTIME)));
        }
        while (XPending(D)) {
            XEvent E;
            XNextEvent(D, &E);
        }
        Next += Interval * 1000;
        const std::int64_t Wait = Next - MicrosecondsNow(CLOCK_MONOTONIC);
        if (Wait > 0) {
            const timespec T { time_t(Wait / 1000000), long(Wait % 1000000) * 1000 };
            nanosleep(&T, nullptr);
        }
    }
}
