// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The frame table: what one frame of the clock costs against the floor of any frame of its
// size (a 32-bit fill of the frame plus one copy of it), both measured in this process,
// interleaved, on the CPU time of this thread; and what one master tick costs per clock over
// 1 to 1,000 slaves. Each figure is the median of several runs.
//
//   bench_frames [runs]        5 runs by default (at least 3)
//   bench_frames 1 <row>       frames of one row only, for about ten seconds (for a profiler)
//   bench_frames [runs] smooth only the smooth rows
//
// The strict table follows: the floor is the fastest honest one (a plain fill of the frame with
// the C library's 32-bit fill, then one memcpy), and the floor and the clock's frames take
// turns frame by frame, each frame timed on its own, so that none runs with caches warmed by
// a loop of itself. Its ratios are the medians over the runs of each run's total time of a
// variant over that of the floor.

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

double ThreadSeconds()
{
    timespec T {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

// Seconds per call of Step, over enough calls to fill about Budget seconds.
double TimePerCall(const std::function<void()>& Step, double Budget = 0.05)
{
    Step(); // warm
    long Calls = 1;
    for (;;) {
        const double Start = ThreadSeconds();
        for (long I = 0; I < Calls; ++I)
            Step();
        const double Spent = ThreadSeconds() - Start;
        if (Spent >= Budget) return Spent / double(Calls);
        Calls = Spent > 0 ? std::max(Calls * 2, long(double(Calls) * Budget / Spent * 1.2))
                          : Calls * 8;
    }
}

double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    const std::size_t N = V.size();
    return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

// The floor of a W x H frame: fill it with one 32-bit value (Qt's own fill, the fastest this
// process has), then copy it once.
class TFloor {
public:
    TFloor(int W, int H)
        : FFrame(W, H, QImage::Format_RGB32)
        , FScreen(W, H, QImage::Format_RGB32)
    {
    }
    void operator()()
    {
        FFrame.fill(0xFF000000u | (FColour++ & 0xFFFFFFu));
        std::memcpy(FScreen.bits(), FFrame.constBits(), std::size_t(FFrame.sizeInBytes()));
        // Keep the compiler from dropping the work.
        asm volatile("" : : "r"(FScreen.constBits()) : "memory");
    }

private:
    QImage FFrame;
    QImage FScreen;
    std::uint32_t FColour = 0;
};

// The strict floor: a plain fill with the widest stores the C library has, then one memcpy.
class TPlainFloor {
public:
    TPlainFloor(int W, int H)
        : FFrame(std::size_t(W) * std::size_t(H))
        , FScreen(FFrame.size())
    {
    }
    void operator()()
    {
        static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
        std::wmemset(reinterpret_cast<wchar_t*>(FFrame.data()),
            static_cast<wchar_t>(0xFF000000u | (FColour++ & 0xFFFFFFu)), FFrame.size());
        std::memcpy(FScreen.data(), FFrame.data(), FFrame.size() * sizeof(std::uint32_t));
        asm volatile("" : : "r"(FScreen.data()) : "memory");
    }

private:
    std::vector<std::uint32_t> FFrame;
    std::vector<std::uint32_t> FScreen;
    std::uint32_t FColour = 0;
};

double MonotonicSeconds()
{
    timespec T {};
    clock_gettime(CLOCK_MONOTONIC, &T);
    return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

enum TSceneKind { skPlain, skNumeralsPicture, skPlainShown };

// A clock on a form of its own, in manual mode: each frame is SetTime and UpdateClock with a
// new time, so that every hand moves. The form is not shown, except for skPlainShown, where a
// frame also takes the turn of the event loop that puts it on the (offscreen) screen.
struct TScene {
    std::unique_ptr<TForm> Form;
    TPendrax* Clock = nullptr;
    int Frame = 0;

    TScene(int W, int H, TSceneKind Kind)
        : Form(std::make_unique<TForm>(Application))
    {
        Form->SetBounds(0, 0, W + 40, H + 60);
        Clock = new TPendrax(Form.get());
        Clock->SetParent(Form.get());
        Clock->SetBounds(0, 0, W, H);
        Clock->SetClockMode(cmManual);
        if (Kind == skNumeralsPicture) {
            Clock->Bezel()->SetStyle(bnArabic);
            Clock->SetCenter(true);
            Clock->SetStretch(true);
            TBitmap* B = Clock->Picture()->Bitmap();
            B->SetSize(320, 240);
            TCanvas* C = B->Canvas();
            for (int Y = 0; Y < 240; Y += 8)
                for (int X = 0; X < 320; X += 8) {
                    C->Brush()->SetColor(static_cast<TColor>((X * 977 + Y * 131) & 0xFFFFFF));
                    C->FillRect(Rect(X, Y, X + 8, Y + 8));
                }
        }
        Clock->Paint();
        if (Kind == skPlainShown) {
            Shown = true;
            Form->Show();
            Application->ProcessMessages();
        }
    }
    bool Shown = false;

    void operator()()
    {
        ++Frame;
        Clock->SetTime({ static_cast<std::uint16_t>(Frame % 12),
            static_cast<std::uint16_t>(Frame % 60), static_cast<std::uint16_t>((Frame * 7) % 60) });
        Clock->UpdateClock();
        if (Shown) Application->ProcessMessages();
    }
};

// A form of one master and N slaves of 105 x 105; each tick shows a new time.
struct TSlaves {
    std::unique_ptr<TForm> Form;
    TPendrax* Master = nullptr;

    explicit TSlaves(int N)
        : Form(std::make_unique<TForm>(Application))
    {
        Form->SetBounds(0, 0, 800, 600);
        for (int I = 0; I <= N; ++I) {
            auto* Clock = new TPendrax(Form.get());
            Clock->SetParent(Form.get());
            Clock->SetBounds((I % 7) * 110, (I / 7 % 5) * 110, 105, 105);
            Clock->SetClockMode(I == 0 ? cmMaster : cmSlave);
            Clock->Paint();
            if (I == 0) Master = Clock;
        }
    }

    void operator()() { Master->TimerTick(Master->Timer()); }
};

TDateTime ShownTime = 0;

struct TRow {
    std::string Name;
    std::vector<double> Ratios;
    std::vector<double> Micros; // per frame, or per clock
};

void PrintRow(const TRow& R, const char* Unit)
{
    std::printf("| %-44s | %8.2f us %-9s | %6.2fx floor |\n", R.Name.c_str(), Median(R.Micros),
        Unit, Median(R.Ratios));
}

} // namespace

// ---- Smooth drawing ---------------------------------------------------------------------------
// The antialiased clock against the aliased one and against the same dial drawn by QPainter
// with antialiasing, all three measured in the same run, interleaved.
namespace {

// The default dial of a W x H clock with numerals, drawn by QPainter with antialiasing at the
// positions the clock's integer geometry gives, then copied once, as the clock copies its
// bitmap to its surface.
class TQPainterDial {
public:
    TQPainterDial(int W, int H, bool Numerals)
        : FFrame(W, H, QImage::Format_RGB32)
        , FScreen(W, H, QImage::Format_RGB32)
        , FNumerals(Numerals)
    {
        FillDialPoints();
        FFont.setPixelSize(11);
    }
    void operator()()
    {
        ++FCount;
        const int D = std::min(FFrame.width(), FFrame.height());
        const int Cx = FFrame.width() / 2, Cy = FFrame.height() / 2;
        auto At = [&](int P, int R) {
            return QPoint(DialPoints[std::size_t(P % 60)].X * R / 200 + Cx - R,
                DialPoints[std::size_t(P % 60)].Y * R / 200 + Cy - R);
        };
        QPainter P(&FFrame);
        P.setRenderHint(QPainter::Antialiasing);
        P.setRenderHint(QPainter::TextAntialiasing);
        P.fillRect(FFrame.rect(), QColor(240, 240, 240));
        P.setPen(Qt::black);
        P.setBrush(Qt::white);
        int R = D / 2 - 10;
        if (FNumerals) {
            P.setFont(FFont);
            for (int N = 1; N <= 12; ++N) {
                const QPoint C = At(5 * N, R);
                P.drawText(
                    QRect(C.x() - 10, C.y() - 8, 20, 16), Qt::AlignCenter, QString::number(N));
            }
            R -= 11;
        }
        for (int I = 0; I <= 60; ++I)
            P.drawEllipse(QRectF(At(I, R), QSizeF(2, 2)));
        for (int I = 0; I <= 12; ++I)
            P.drawEllipse(QRectF(At(5 * I, R) - QPointF(2, 2), QSizeF(4, 4)));
        const int Positions[] = { int(FCount % 60), int((FCount * 7) % 60) };
        const int Lengths[] = { D / 2 - 30, D / 2 - 20 };
        for (int H = 0; H < 2; ++H) {
            const int Pos = Positions[H];
            P.drawPolygon(QPolygon({ At(Pos + 15, 5), At(Pos, Lengths[H]), At(Pos + 45, 5) }));
        }
        P.drawLine(QPoint(Cx, Cy), At(int((FCount * 13) % 60), D / 2 - 15));
        P.drawEllipse(QRect(Cx - 6, Cy - 6, 12, 12));
        P.drawEllipse(QRect(Cx - 1, Cy - 1, 2, 2));
        P.end();
        std::memcpy(FScreen.bits(), FFrame.constBits(), std::size_t(FFrame.sizeInBytes()));
        asm volatile("" : : "r"(FScreen.constBits()) : "memory");
    }

private:
    QImage FFrame;
    QImage FScreen;
    QFont FFont;
    bool FNumerals;
    long FCount = 0;
};

void PrintSmoothRows(int Runs)
{
    struct TSmoothCase {
        std::string Name;
        TSceneKind Kind;
        bool Numerals;
    };
    const TSmoothCase Cases[] = {
        { "plain clock 229x225", skPlain, false },
        { "numerals + stretched picture 229x225", skNumeralsPicture, true },
    };
    std::printf("\nSmooth frames (Antialiased), medians of %d interleaved runs: against the "
                "aliased frame and against the same dial drawn by QPainter with antialiasing\n\n",
        Runs);
    std::printf("| %-44s | %-12s | %-12s | %-12s | %-9s | %-10s |\n", "", "aliased", "smooth",
        "QPainter AA", "smooth/al", "smooth/QP");
    std::printf("| %s | %s | %s | %s | %s | %s |\n", std::string(44, '-').c_str(),
        std::string(12, '-').c_str(), std::string(12, '-').c_str(), std::string(12, '-').c_str(),
        std::string(9, '-').c_str(), std::string(10, '-').c_str());
    for (const TSmoothCase& Case : Cases) {
        TScene Aliased(229, 225, Case.Kind);
        TScene Smooth(229, 225, Case.Kind);
        Smooth.Clock->SetAntialiased(true);
        TQPainterDial Painter(229, 225, Case.Numerals);
        std::vector<double> A, S, Q, SA, SQ;
        for (int Run = 0; Run < Runs; ++Run) {
            const double TA = TimePerCall(std::ref(Aliased));
            const double TS = TimePerCall(std::ref(Smooth));
            const double TQ = TimePerCall(std::ref(Painter));
            A.push_back(TA * 1e6);
            S.push_back(TS * 1e6);
            Q.push_back(TQ * 1e6);
            SA.push_back(TS / TA);
            SQ.push_back(TS / TQ);
        }
        std::printf("| %-44s | %9.2f us | %9.2f us | %9.2f us | %8.2fx | %9.2fx |\n",
            ("frame, " + Case.Name).c_str(), Median(A), Median(S), Median(Q), Median(SA),
            Median(SQ));
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int Runs = std::max(3, argc > 1 ? std::atoi(argv[1]) : 5);
    SetCommandLine(argc, argv);
    // Every tick of a master reads the time: it moves on by 1 h 1 min 1 s at each tick.
    ShownTime = EncodeDate(2026, 12, 15) + EncodeTime(10, 8, 37, 0);
    SetTimeSource([] { return ShownTime; });
    Application->Initialize();

    struct TFrameCase {
        std::string Name;
        int W, H;
        TSceneKind Kind;
    };
    const std::vector<TFrameCase> Frames = {
        { "frame, plain clock 229x225", 229, 225, skPlain },
        { "frame, numerals + stretched 320x240 picture", 229, 225, skNumeralsPicture },
        { "frame + paint of a shown window (offscreen)", 229, 225, skPlainShown },
        { "scale: plain clock 105x105", 105, 105, skPlain },
        { "scale: plain clock 229x229", 229, 229, skPlain },
        { "scale: plain clock 512x512", 512, 512, skPlain },
        { "scale: plain clock 1024x1024", 1024, 1024, skPlain },
    };
    const std::vector<int> SlaveCounts = { 1, 15, 100, 1000 };

    if (argc > 2 && std::strcmp(argv[2], "smooth") == 0) {
        // bench_frames <runs> smooth: only the smooth rows.
        PrintSmoothRows(Runs);
        return 0;
    }
    if (argc > 2) {
        // bench_frames <runs> <case>: only draw frames of that case (an index into the frame
        // rows) for about ten seconds, for a profiler to look at.
        const std::size_t Case = std::min<std::size_t>(std::atoi(argv[2]), Frames.size() - 1);
        TScene Scene(Frames[Case].W, Frames[Case].H, Frames[Case].Kind);
        TimePerCall(std::ref(Scene), 10);
        return 0;
    }

    std::vector<std::unique_ptr<TScene>> Scenes;
    std::vector<std::unique_ptr<TFloor>> Floors;
    for (const TFrameCase& F : Frames) {
        Scenes.push_back(std::make_unique<TScene>(F.W, F.H, F.Kind));
        Floors.push_back(std::make_unique<TFloor>(F.W, F.H));
    }
    TFloor SlaveFloor(105, 105);

    std::vector<TRow> FrameRows(Frames.size()), SlaveRows(SlaveCounts.size());
    for (std::size_t I = 0; I < Frames.size(); ++I)
        FrameRows[I].Name = Frames[I].Name;
    for (std::size_t I = 0; I < SlaveCounts.size(); ++I)
        SlaveRows[I].Name = "master tick, " + std::to_string(SlaveCounts[I]) + " slaves 105x105";

    for (int Run = 0; Run < Runs; ++Run) {
        for (std::size_t I = 0; I < Frames.size(); ++I) {
            // Floor, clock, floor: the clock against the mean of the floors on either side.
            const double F0 = TimePerCall(std::ref(*Floors[I]));
            const double C = TimePerCall(std::ref(*Scenes[I]));
            const double F1 = TimePerCall(std::ref(*Floors[I]));
            FrameRows[I].Ratios.push_back(C / ((F0 + F1) / 2));
            FrameRows[I].Micros.push_back(C * 1e6);
        }
        for (std::size_t I = 0; I < SlaveCounts.size(); ++I) {
            const int N = SlaveCounts[I];
            TSlaves Form(N);
            const double F0 = TimePerCall(std::ref(SlaveFloor));
            const double T = TimePerCall(
                [&Form] {
                    ShownTime += (3600 + 60 + 1) / SecsPerDay;
                    Form();
                },
                N >= 1000 ? 0.3 : 0.1);
            const double F1 = TimePerCall(std::ref(SlaveFloor));
            const double PerClock = T / (N + 1);
            SlaveRows[I].Ratios.push_back(PerClock / ((F0 + F1) / 2));
            SlaveRows[I].Micros.push_back(PerClock * 1e6);
        }
        std::fprintf(stderr, "run %d of %d done\n", Run + 1, Runs);
    }

    // The strict runs: floor and variants take turns frame by frame, in an order that rotates.
    struct TStrict {
        std::string Name;
        std::function<void()> Frame;
        std::vector<double> Ratios;
        std::vector<double> Micros;
        double Sum = 0;
    };
    TPlainFloor PlainFloor(229, 225);
    TScene StrictPlain(229, 225, skPlain), StrictFull(229, 225, skNumeralsPicture);
    std::vector<TStrict> Strict = {
        { "floor: plain fill + memcpy 229x225", std::ref(PlainFloor), {}, {}, 0 },
        { "frame, plain clock 229x225", std::ref(StrictPlain), {}, {}, 0 },
        { "frame, numerals + stretched 320x240 picture", std::ref(StrictFull), {}, {}, 0 },
    };
    constexpr int Rounds = 4000;
    for (int Run = 0; Run < Runs; ++Run) {
        for (TStrict& V : Strict)
            V.Sum = 0;
        for (int Round = 0; Round < Rounds; ++Round)
            for (std::size_t K = 0; K < Strict.size(); ++K) {
                TStrict& V = Strict[(K + std::size_t(Round)) % Strict.size()];
                const double Start = MonotonicSeconds();
                V.Frame();
                V.Sum += MonotonicSeconds() - Start;
            }
        for (TStrict& V : Strict) {
            V.Ratios.push_back(V.Sum / Strict[0].Sum);
            V.Micros.push_back(V.Sum / Rounds * 1e6);
        }
    }

    std::printf("Medians of %d interleaved runs (thread CPU time); floor = 32-bit fill of the "
                "frame + one memcpy of it\n\n",
        Runs);
    std::printf("| %-44s | %-21s | %-12s |\n", "", "cost", "against floor");
    std::printf("| %s | %s | %s |\n", std::string(44, '-').c_str(), std::string(21, '-').c_str(),
        std::string(12, '-').c_str());
    for (const TRow& R : FrameRows)
        PrintRow(R, "a frame");
    for (const TRow& R : SlaveRows)
        PrintRow(R, "a clock");

    std::printf("\nStrict: medians of %d runs of %d rounds, floor and frames taking turns frame "
                "by frame, each frame timed alone; floor = plain 32-bit fill + one memcpy\n\n",
        Runs, Rounds);
    std::printf("| %-44s | %-21s | %-12s | %-12s |\n", "", "cost", "strict ratio", "old ratio");
    std::printf("| %s | %s | %s | %s |\n", std::string(44, '-').c_str(),
        std::string(21, '-').c_str(), std::string(12, '-').c_str(), std::string(12, '-').c_str());
    for (std::size_t I = 0; I < Strict.size(); ++I) {
        const TStrict& V = Strict[I];
        // The old ratios of the same frames, from the table above.
        const std::string Old
            = I == 0 ? std::string("-") : Format("%.2fx", Median(FrameRows[I - 1].Ratios));
        std::printf("| %-44s | %8.2f us %-9s | %11.2fx | %12s |\n", V.Name.c_str(),
            Median(V.Micros), "a frame", Median(V.Ratios), Old.c_str());
    }

    PrintSmoothRows(Runs);
    return 0;
}
