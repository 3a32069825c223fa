// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Measures when clocks with their own timer really tick on the event loop: a window of clocks
// at every rate, each tick's lateness behind the boundary of the time the clock shows, and the
// boundaries left out (skipped) or shown by two ticks (doubled).
//
//   tickmeter [seconds] [--fifteen]
//
// Prints one line per rate, then (on standard error) how often the user-interface thread woke
// up. With --fifteen the window holds fifteen clocks at one second and nothing else, to count
// the wake-ups a window of one-second clocks costs. Run it on a real display (scripts/measure-ticks
// starts one under Xvfb).

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

struct TRateRow {
    TRRate Rate;
    const char* Name;
    double IntervalMs;
};

constexpr TRateRow Rates[] = { { rr10ms, "10ms", 10 }, { rr100ms, "100ms", 100 },
    { rr1second, "1s", 1000 }, { rr10seconds, "10s", 10000 }, { rr1minute, "1min", 60000 } };

struct TRateStats {
    std::vector<double> Lateness;
    long Skipped = 0;
    long Doubled = 0;
};

// The wall clock to the microsecond. Time zones differ from UTC by whole minutes, so the
// boundaries of every rate lie at the same moments in local time.
double WallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// What one clock has shown so far.
struct TTrack {
    TRateStats* Stats;
    double IntervalMs;
    double OffsetMs;
    std::int64_t LastBoundary = INT64_MIN;
};

// Voluntary context switches of this (the user-interface) thread: each is a wake-up after
// waiting in the event loop.
long WakeUps()
{
    std::ifstream Status("/proc/thread-self/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::atol(Line.c_str() + std::strlen("voluntary_ctxt_switches:"));
    return -1;
}

double Percentile(std::vector<double> Values, double P)
{
    if (Values.empty()) return 0;
    std::sort(Values.begin(), Values.end());
    const std::size_t I
        = static_cast<std::size_t>(std::ceil(P * static_cast<double>(Values.size()))) - 1;
    return Values[std::min(I, Values.size() - 1)];
}

} // namespace

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    int Seconds = 120;
    bool Fifteen = false;
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--fifteen") == 0)
            Fifteen = true;
        else if ((Seconds = std::atoi(argv[I])) <= 0) {
            std::fprintf(stderr, "usage: %s [seconds] [--fifteen]\n", argv[0]);
            return 2;
        }
    }
    Application->Initialize();
    TForm* Form = nullptr;
    Application->CreateForm(Form);
    Form->SetCaption("tickmeter");
    Form->SetBounds(0, 0, 5 * 110, 4 * 110);

    TRateStats Stats[std::size(Rates)];
    std::vector<std::unique_ptr<TTrack>> Tracks;
    auto AddClock = [&](std::size_t RateIndex, double OffsetMs, TClockMode Mode) {
        const int N = static_cast<int>(Tracks.size());
        auto* Clock = new TPendrax(Form); // owned by the form
        Clock->SetParent(Form);
        Clock->SetBounds(N % 5 * 110, N / 5 * 110, 105, 105);
        Clock->SetRefreshInterval(Rates[RateIndex].Rate);
        Clock->SetOffset(OffsetMs / MSecsPerDay);
        Clock->SetClockMode(Mode);
        Tracks.push_back(std::make_unique<TTrack>(
            TTrack { &Stats[RateIndex], Rates[RateIndex].IntervalMs, OffsetMs }));
        TTrack* Track = Tracks.back().get();
        Clock->SetOnClockTick(TNotifyEvent([Track](TObject*) {
            // The tick event comes just before the clock reads the time: this is the moment
            // the new time is shown.
            const double Shown = WallMs() + Track->OffsetMs;
            const auto Boundary = static_cast<std::int64_t>(std::floor(Shown / Track->IntervalMs));
            if (Track->LastBoundary != INT64_MIN) {
                if (Boundary == Track->LastBoundary)
                    ++Track->Stats->Doubled;
                else if (Boundary > Track->LastBoundary + 1)
                    Track->Stats->Skipped += Boundary - Track->LastBoundary - 1;
            }
            Track->LastBoundary = Boundary;
            Track->Stats->Lateness.push_back(
                Shown - static_cast<double>(Boundary) * Track->IntervalMs);
        }));
    };
    if (Fifteen) {
        for (int I = 0; I < 15; ++I)
            AddClock(2, I * 37.0, I == 0 ? cmMaster : cmNormal);
    } else {
        // Three clocks at each rate, at offsets that put their boundaries at other phases of
        // the system clock's; the first of each rate is a master (with no slaves).
        for (std::size_t R = 0; R < std::size(Rates); ++R)
            for (int K = 0; K < 3; ++K)
                AddClock(
                    R, std::round(K * 0.37 * Rates[R].IntervalMs), K == 0 ? cmMaster : cmNormal);
    }
    Form->Show();
    Application->RunFor(1000); // the window is up and painted
    for (TRateStats& S : Stats)
        S = TRateStats {};
    for (auto& T : Tracks)
        T->LastBoundary = INT64_MIN;

    const long WakeUpsBefore = WakeUps();
    Application->RunFor(Seconds * 1000);
    const long WakeUpsAfter = WakeUps();

    for (std::size_t R = 0; R < std::size(Rates); ++R) {
        const TRateStats& S = Stats[R];
        if (Fifteen && S.Lateness.empty()) continue;
        std::printf("rate %s: ticks %zu, late p50 %.1f ms, p99 %.1f ms, max %.1f ms, skipped %ld, "
                    "doubled %ld\n",
            Rates[R].Name, S.Lateness.size(), Percentile(S.Lateness, 0.50),
            Percentile(S.Lateness, 0.99),
            S.Lateness.empty() ? 0.0 : *std::max_element(S.Lateness.begin(), S.Lateness.end()),
            S.Skipped, S.Doubled);
    }
    std::fflush(stdout);
    std::fprintf(stderr,
        "tickmeter: %zu clocks, %d s, %.1f wake-ups a second on the user-interface thread\n",
        Tracks.size(), Seconds, static_cast<double>(WakeUpsAfter - WakeUpsBefore) / Seconds);
    delete Form;
    return 0;
}
