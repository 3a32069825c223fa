// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The canvas's primitives at the sizes a clock face uses, a whole dial-like frame, and the floor
// it is measured against: filling a 32-bit image of the same size and copying it once.

#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Windows.h>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// Each drawing benchmark creates its bitmaps with Face before its timed loop, so allocation stays
// out of the result, and OnCircle places the parts that lie around the dial. DialFrame combines
// the separately timed primitives into one image and copies it to a second bitmap that stands for
// the screen. The text and stretch benchmarks come in pairs: the warm one draws once before
// timing, the cold one changes the font or the picture in every iteration. BENCHMARK registers
// each function before main starts, and main runs them once Qt is up.
constexpr int FaceW = 229, FaceH = 225;

std::unique_ptr<TBitmap> Face()
{
    auto B = std::make_unique<TBitmap>();
    B->SetSize(FaceW, FaceH);
    return B;
}

// Angle is in radians, clockwise from twelve o'clock; the cosine is subtracted because Y grows
// downwards. The centre is (114, 112) by integer division, so a quarter turn at radius 100 gives
// (214, 112).
TPoint OnCircle(double Angle, double Radius)
{
    return Point(FaceW / 2 + static_cast<int>(std::lround(Radius * std::sin(Angle))),
        FaceH / 2 - static_cast<int>(std::lround(Radius * std::cos(Angle))));
}

void BM_Floor_FillAndCopy(benchmark::State& State)
{
    std::vector<std::uint32_t> Image(std::size_t(FaceW) * FaceH), Screen(Image.size());
    for (auto _ : State) {
        std::fill(Image.begin(), Image.end(), 0xFFC0C0C0u);
        std::memcpy(Screen.data(), Image.data(), Image.size() * 4);
        // These two calls make the stores count as used; without them the optimiser could drop the
        // fill and the copy.
        benchmark::DoNotOptimize(Screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor_FillAndCopy);

void BM_FillRect_Face(benchmark::State& State)
{
    auto B = Face();
    for (auto _ : State)
        B->Canvas()->FillRect(Rect(0, 0, FaceW, FaceH));
}
BENCHMARK(BM_FillRect_Face);

void BM_Ellipse(benchmark::State& State)
{
    auto B = Face();
    const int Size = static_cast<int>(State.range(0));
    for (auto _ : State)
        B->Canvas()->Ellipse(20, 20, 20 + Size, 20 + Size);
}
// The argument is the diameter: 2, 4 and 12 are the minute dot, hour dot and hub of DialFrame, and
// 200 still fits the face, ending at 220.
BENCHMARK(BM_Ellipse)->Arg(2)->Arg(4)->Arg(12)->Arg(200);

void BM_Rectangle_Face(benchmark::State& State)
{
    auto B = Face();
    for (auto _ : State)
        B->Canvas()->Rectangle(0, 0, FaceW, FaceH);
}
BENCHMARK(BM_Rectangle_Face);

void BM_Polygon_Hand(benchmark::State& State)
{
    auto B = Face();
    for (auto _ : State)
        B->Canvas()->Polygon({ Point(114, 112), Point(60, 40), Point(110, 118) });
}
BENCHMARK(BM_Polygon_Hand);

void BM_LineTo_Hand(benchmark::State& State)
{
    auto B = Face();
    for (auto _ : State) {
        // Inside the loop, so that each line starts at the centre wherever the previous one ended.
        B->Canvas()->MoveTo(114, 112);
        B->Canvas()->LineTo(200, 30);
    }
}
BENCHMARK(BM_LineTo_Hand);

void BM_CopyRect_Face(benchmark::State& State)
{
    auto Src = Face();
    auto Dst = Face();
    for (auto _ : State)
        Dst->Canvas()->CopyRect(Rect(0, 0, FaceW, FaceH), Src->Canvas(), Rect(0, 0, FaceW, FaceH));
}
BENCHMARK(BM_CopyRect_Face);

// One frame of an analogue clock face: background, minute and hour dots, two hands, a second
// hand, the hub, and the copy to the screen.
void DialFrame(TCanvas& C, TCanvas& Screen, int Second)
{
    C.Brush()->SetColor(clBtnFace);
    C.FillRect(Rect(0, 0, FaceW, FaceH));
    C.Brush()->SetColor(clBlack);
    // Position 60 falls on position 0 again, so the top dot is drawn twice; the hour loop does the
    // same with its thirteenth dot.
    for (int I = 0; I < 61; ++I) {
        const TPoint P = OnCircle(I * std::numbers::pi / 30, 100);
        C.Ellipse(P.X - 1, P.Y - 1, P.X + 1, P.Y + 1);
    }
    for (int I = 0; I < 13; ++I) {
        const TPoint P = OnCircle(I * std::numbers::pi / 6, 100);
        C.Ellipse(P.X - 2, P.Y - 2, P.X + 2, P.Y + 2);
    }
    const TPoint Hour = OnCircle(1.1, 55), Minute = OnCircle(4.0, 85);
    // The base corners lie about a quarter turn to either side of the hand, 5 pixels from the
    // centre, which makes a thin triangle with its tip at radius 55.
    C.Polygon({ OnCircle(1.1 + 1.57, 5), Hour, OnCircle(1.1 - 1.57, 5) });
    C.Polygon({ OnCircle(4.0 + 1.57, 4), Minute, OnCircle(4.0 - 1.57, 4) });
    C.Pen()->SetColor(clRed);
    C.MoveTo(FaceW / 2, FaceH / 2);
    const TPoint Sec = OnCircle(Second * std::numbers::pi / 30, 95);
    C.LineTo(Sec.X, Sec.Y);
    // The canvas keeps its pen between frames, so black must be restored here or the hub and the
    // next frame's dots and hands would be outlined in red.
    C.Pen()->SetColor(clBlack);
    C.Ellipse(FaceW / 2 - 6, FaceH / 2 - 6, FaceW / 2 + 6, FaceH / 2 + 6);
    C.Ellipse(FaceW / 2 - 1, FaceH / 2 - 1, FaceW / 2 + 1, FaceH / 2 + 1);
    Screen.CopyRect(Rect(0, 0, FaceW, FaceH), &C, Rect(0, 0, FaceW, FaceH));
}

void BM_DialFrame(benchmark::State& State)
{
    auto B = Face();
    auto Screen = Face();
    int Second = 0;
    for (auto _ : State)
        DialFrame(*B->Canvas(), *Screen->Canvas(), Second++ % 60);
}
BENCHMARK(BM_DialFrame);

void BM_Numerals_Warm(benchmark::State& State)
{
    auto B = Face();
    TCanvas* C = B->Canvas();
    C->Font()->SetName("Arial");
    C->Font()->SetHeight(-13);
    SetBkMode(C->Handle(), TRANSPARENT);
    const auto Draw = [&] {
        for (int H = 1; H <= 12; ++H) {
            // The fixed shift roughly centres the numeral on its point: 3 has its point at (199,
            // 112) and is drawn from (195, 105).
            const TPoint P = OnCircle(H * std::numbers::pi / 6, 85);
            C->TextOut(P.X - 4, P.Y - 7, std::to_string(H));
        }
    };
    Draw(); // warms the cache
    for (auto _ : State)
        Draw();
}
BENCHMARK(BM_Numerals_Warm);

void BM_Numerals_Cold(benchmark::State& State)
{
    auto B = Face();
    TCanvas* C = B->Canvas();
    // Heights run from -18 to -27, then from -8 to -17, and repeat, so successive iterations never
    // ask for the same size.
    int Height = 10;
    for (auto _ : State) {
        // A new font each time: every numeral is rendered by Qt again.
        C->Font()->SetHeight(-(Height++ % 20 + 8));
        for (int H = 1; H <= 12; ++H)
            C->TextOut(H * 10, 100, std::to_string(H));
    }
}
BENCHMARK(BM_Numerals_Cold);

void BM_StretchDraw_Warm(benchmark::State& State)
{
    TBitmap Picture;
    Picture.SetSize(240, 180);
    Picture.Canvas()->Brush()->SetColor(clNavy);
    Picture.Canvas()->Ellipse(10, 10, 230, 170);
    // Set before the warming draw, so that it runs in the same mode as the timed ones.
    Picture.SetTransparent(State.range(0) != 0);
    auto B = Face();
    const TRect R = Rect(0, 0, 237, 169);
    B->Canvas()->StretchDraw(R, &Picture); // warms the cache
    for (auto _ : State)
        B->Canvas()->StretchDraw(R, &Picture);
}
BENCHMARK(BM_StretchDraw_Warm)->Arg(0)->Arg(1);

void BM_StretchDraw_Cold(benchmark::State& State)
{
    TBitmap Picture;
    Picture.SetSize(240, 180);
    auto B = Face();
    for (auto _ : State) {
        Picture.SetModified(true); // a new generation: the cached copy is stale
        B->Canvas()->StretchDraw(Rect(0, 0, 237, 169), &Picture);
    }
}
BENCHMARK(BM_StretchDraw_Cold);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform when constructed; the
    // final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication App(argc, argv); // text needs Qt's font system
    benchmark::Initialize(&argc, argv);
    // Qt and the benchmark library have each removed the arguments they know, so whatever is left
    // is a mistake and ends the run with code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
