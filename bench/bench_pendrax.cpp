// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Drawing cost of the clock against the floor of any frame: filling a 32-bit bitmap of the
// same size and copying it to the screen once; and the cost of one master tick over a form
// of fifteen clocks.

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace pendrax;

namespace {

struct TScene {
    std::unique_ptr<TForm> Form;
    TPendrax* Clock = nullptr;
};

enum TSceneKind { skPlain, skNumerals, skPicture };

TScene MakeScene(int Width, int Height, TSceneKind Kind)
{
    TScene S;
    S.Form = std::make_unique<TForm>(Application);
    S.Form->SetBounds(0, 0, Width + 40, Height + 60);
    S.Clock = new TPendrax(S.Form.get());
    S.Clock->SetParent(S.Form.get());
    S.Clock->SetBounds(0, 0, Width, Height);
    S.Clock->SetClockMode(cmManual);
    if (Kind == skNumerals) {
        S.Clock->SetCenter(true);
        S.Clock->Bezel()->SetStyle(bnArabic);
    }
    if (Kind == skPicture) {
        S.Clock->SetCenter(true);
        S.Clock->SetStretch(true);
        TBitmap* B = S.Clock->Picture()->Bitmap();
        B->SetSize(240, 180);
        for (int Y = 0; Y < 180; Y += 4)
            for (int X = 0; X < 240; X += 4)
                B->Canvas()->SetPixel(X, Y, static_cast<TColor>((X * 977 + Y * 131) & 0xFFFFFF));
    }
    S.Clock->Paint(); // sizes the bitmap and warms the caches
    return S;
}

void DrawClock(benchmark::State& State, int Width, int Height, TSceneKind Kind)
{
    TScene S = MakeScene(Width, Height, Kind);
    int Second = 0;
    for (auto _ : State) {
        S.Clock->SetTime({ 10, 8, static_cast<std::uint16_t>(Second) });
        Second = (Second + 1) % 60;
        S.Clock->UpdateClock();
    }
}

// The floor: fill a 32-bit bitmap of the clock's size and copy it to the control once.
void Floor(benchmark::State& State, int Width, int Height)
{
    TScene S = MakeScene(Width, Height, skPlain);
    TBitmap Bitmap;
    Bitmap.SetSize(Width, Height);
    TCanvas* C = Bitmap.Canvas();
    int Colour = 0;
    for (auto _ : State) {
        C->Brush()->SetColor(Colour++ & 0xFFFFFF);
        C->FillRect(Rect(0, 0, Width, Height));
        S.Clock->Canvas()->CopyRect(Rect(0, 0, Width, Height), C, Rect(0, 0, Width, Height));
    }
}

BENCHMARK_CAPTURE(Floor, 105x105, 105, 105);
BENCHMARK_CAPTURE(DrawClock, 105x105_plain, 105, 105, skPlain);
BENCHMARK_CAPTURE(Floor, 229x225, 229, 225);
BENCHMARK_CAPTURE(DrawClock, 229x225_plain, 229, 225, skPlain);
BENCHMARK_CAPTURE(Floor, 323x243, 323, 243);
BENCHMARK_CAPTURE(DrawClock, 323x243_numerals, 323, 243, skNumerals);
BENCHMARK_CAPTURE(Floor, 237x169, 237, 169);
BENCHMARK_CAPTURE(DrawClock, 237x169_stretched_picture, 237, 169, skPicture);

// One tick of the master of a form holding the demonstration's mix of fifteen clocks: one
// master, one clock on its own timer, four manual clocks and nine slaves, one of them
// recolouring itself at every refresh.
void MasterTick(benchmark::State& State)
{
    auto Form = std::make_unique<TForm>(Application);
    Form->SetBounds(0, 0, 900, 700);
    struct TClockShape {
        int W, H;
        TClockMode Mode;
    };
    const TClockShape Shapes[] = { { 221, 189, cmMaster }, { 157, 169, cmSlave },
        { 129, 97, cmNormal }, { 217, 185, cmSlave }, { 177, 97, cmSlave }, { 229, 225, cmSlave },
        { 313, 257, cmManual }, { 217, 205, cmManual }, { 217, 205, cmManual },
        { 113, 241, cmSlave }, { 237, 169, cmSlave }, { 127, 119, cmSlave }, { 105, 85, cmSlave },
        { 157, 145, cmManual }, { 323, 243, cmSlave } };
    TPendrax* Master = nullptr;
    TPendrax* Colour = nullptr;
    for (const TClockShape& Shape : Shapes) {
        auto* Clock = new TPendrax(Form.get());
        Clock->SetParent(Form.get());
        Clock->SetBounds(0, 0, Shape.W, Shape.H);
        Clock->SetClockMode(Shape.Mode);
        Clock->Paint();
        if (!Master) Master = Clock;
        Colour = Clock;
    }
    Colour->Bezel()->SetStyle(bnArabic);
    Colour->SetOnClockTick(TNotifyEvent([Colour](TObject*) {
        Colour->HourHand()->SetBrush_Color(Random(0xFFFFFF));
        Colour->MinuteHand()->SetBrush_Color(Random(0xFFFFFF));
        Colour->Bezel()->SetBrush_Color(Random(0xFFFFFF));
    }));
    for (auto _ : State)
        Master->TimerTick(Master->Timer());
}
BENCHMARK(MasterTick);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    SetCommandLine(argc, argv);
    Application->Initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
