// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TTimer: a timer on the user-interface thread that calls OnTimer under the application's
// exception handler. A plain timer repeats; an aligned one is a single shot, armed again on every
// tick for the next boundary of its clock. All of them wait in one queue on one QTimer.

#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace pendrax {

namespace {
const TTypeInfo TypeInfoCardinal { "Cardinal", TTypeKind::Integer, 0, 4294967295 };

TTimerSchedule& CurrentSchedule()
{
    static TTimerSchedule Schedule;
    return Schedule;
}

// A clock reading is a sum and a product of doubles (days, offset, milliseconds a day): a
// reading this little below a boundary is the boundary itself, not an early tick.
constexpr double BoundarySlackMs = 0.01;
// How early a tick may come and still be waited for: the loop's deadlines and the clock's
// readings differ by the clock's millisecond steps. A tick that finds its boundary further
// ahead found a clock set back, or one that stands still (a test's); it ticks at once, so that
// such a clock still ticks about every interval.
constexpr double EarlyToleranceMs = 2;
// Beyond this (some 30,000 years either way) a double no longer resolves the boundaries of a
// short interval; such a reading, or a non-finite one, leaves the timer counting intervals.
constexpr double AlignableMs = 1e15;

bool Alignable(double T)
{
    return std::isfinite(T) && std::fabs(T) < AlignableMs;
}

// The first multiple of Interval after the reading T.
double NextBoundary(double T, double Interval)
{
    return (std::floor((T + BoundarySlackMs) / Interval) + 1) * Interval;
}

// Whether the reading T lies in the interval that ends at Target: the tick that showed this
// interval has come, and the next one waits for Target. A reading before that interval means
// the clock went back past a boundary, one at or after Target that it went on.
bool WithinIntervalBefore(double T, double Target, double Interval)
{
    return Alignable(T) && std::isfinite(Target) && T + BoundarySlackMs < Target
        && T + BoundarySlackMs >= Target - Interval;
}

// Whole milliseconds from T to Target, rounded up so that the tick never comes before it.
std::int64_t DelayTo(double Target, double T)
{
    const double Delay = std::ceil(Target - T - BoundarySlackMs);
    return Delay > 0 ? static_cast<std::int64_t>(Delay) : 0;
}
} // namespace

void SetTimerSchedule(TTimerSchedule Schedule)
{
    CurrentSchedule() = std::move(Schedule);
}

using TTimerDeadline = std::chrono::steady_clock::time_point;
// Where an armed timer waits: its deadline, then the order of arming among equal deadlines.
using TTimerQueueKey = std::pair<TTimerDeadline, std::uint64_t>;
struct TTimerImpl;
using TTimerQueueMap = std::map<TTimerQueueKey, std::pair<TTimer*, TTimerImpl*>>;

struct TTimerImpl {
    // The timer's place in the queue while it waits there.
    std::optional<TTimerQueueMap::iterator> Queued;
    // A plain timer comes back every Period once it has fired; an aligned one does not.
    bool Repeats = false;
    std::chrono::milliseconds Period { 0 };
    // > 0 while OnTimer runs; the handler may destroy the timer it runs from.
    int TickDepth = 0;
    // Cleared when the TTimer is destroyed, for a tick that is still on the stack.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
    // A tick is due: the Qt timer, or the schedule a test installed, is armed.
    bool Armed = false;
    // Counts the armings, so that a tick knows whether its handler armed the timer itself.
    std::uint64_t Arms = 0;
    // The boundary an aligned timer is armed for; NaN when it counts intervals for now.
    double Target = std::numeric_limits<double>::quiet_NaN();
    // The tick came early once and waits for the rest: it does not wait twice.
    bool Waited = false;
};

namespace {

// Every armed timer waits here, on one Qt timer set for the earliest deadline. Qt keeps its own
// timers in a list that it searches whenever one starts or stops, so that a form of thousands
// of clocks, each with its timer, would cost time in the square of their number; here each
// costs a logarithm. A plain timer is put back a period after its last deadline (or a period
// from now, when that has passed) before its tick is delivered, as a repeating Qt timer is.
class TTimerQueue {
public:
    static TTimerQueue& Instance()
    {
        // Never destroyed: a timer may be disarmed while static objects are destroyed.
        static TTimerQueue* Queue = new TTimerQueue;
        return *Queue;
    }

    void Add(TTimer* Timer, TTimerImpl& Impl, std::int64_t DelayMs, bool Repeats)
    {
        Remove(Impl);
        const std::chrono::milliseconds Delay(std::clamp<std::int64_t>(DelayMs, 0, INT32_MAX));
        Impl.Repeats = Repeats;
        Impl.Period = Delay;
        Insert(Timer, Impl, std::chrono::steady_clock::now() + Delay);
    }

    void Remove(TTimerImpl& Impl)
    {
        if (!Impl.Queued) return;
        const bool First = *Impl.Queued == FDue.begin();
        FDue.erase(*Impl.Queued);
        Impl.Queued.reset();
        if (First) Reschedule();
    }

private:
    void Insert(TTimer* Timer, TTimerImpl& Impl, TTimerDeadline Deadline)
    {
        Impl.Queued
            = FDue.emplace(TTimerQueueKey(Deadline, FArmings++), std::pair(Timer, &Impl)).first;
        if (*Impl.Queued == FDue.begin()) Reschedule();
    }

    void Reschedule()
    {
        if (!FTimer) {
            if (FDue.empty() || !QCoreApplication::instance()) return;
            // Owned by the application, so that it goes with the application's thread.
            FTimer = new QTimer(QCoreApplication::instance());
            FTimer->setSingleShot(true);
            FTimer->setTimerType(Qt::PreciseTimer);
            QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { Fire(); });
        }
        if (FDue.empty()) {
            FTimer->stop();
            return;
        }
        const auto Wait = std::chrono::ceil<std::chrono::milliseconds>(
            FDue.begin()->first.first - std::chrono::steady_clock::now());
        FTimer->start(int(std::clamp<std::int64_t>(Wait.count(), 0, INT32_MAX)));
    }

    // Delivers every tick that is due, earliest first; those armed while this runs wait for
    // the next round, so that a timer of no period cannot keep it going.
    void Fire()
    {
        const std::uint64_t Armed = FArmings;
        while (!FDue.empty()) {
            const auto It = FDue.begin();
            const TTimerDeadline Deadline = It->first.first;
            if (It->first.second >= Armed || Deadline > std::chrono::steady_clock::now()) break;
            TTimer* Timer = It->second.first;
            TTimerImpl& Impl = *It->second.second;
            FDue.erase(It);
            Impl.Queued.reset();
            if (Impl.Repeats) {
                const TTimerDeadline Now = std::chrono::steady_clock::now();
                TTimerDeadline Next = Deadline + Impl.Period;
                if (Next < Now) Next = Now + Impl.Period;
                Impl.Queued
                    = FDue.emplace(TTimerQueueKey(Next, FArmings++), std::pair(Timer, &Impl)).first;
            }
            // Set for the next deadline first: the tick may open a modal loop, in which the
            // other timers go on.
            Reschedule();
            Timer->Expire(); // may arm, disarm or destroy any timer, this one included
        }
        Reschedule();
    }

    TTimerQueueMap FDue;
    std::uint64_t FArmings = 0;
    QPointer<QTimer> FTimer;
};

} // namespace

TClassInfo& TTimer::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TTimer", &TComponent::StaticClass(), CreateComponent<TTimer>);
        TPropInfo OnTimer;
        OnTimer.Name = "OnTimer";
        OnTimer.Type = &TypeInfoNotifyEvent;
        OnTimer.Get = [](const TPersistent& O) {
            TPropValue V;
            const TNotifyEvent E = static_cast<const TTimer&>(O).OnTimer();
            V.String = E.Assigned() ? E.Name() : std::string();
            return V;
        };
        // Through SetOnTimer, so that a timer read from a form starts when it should.
        OnTimer.Set = [](TPersistent& O, const TPropValue& V) {
            auto& Timer = static_cast<TTimer&>(O);
            if (!V.Method.Code.has_value()) {
                Timer.SetOnTimer(nullptr);
                return;
            }
            const auto* Fn = std::any_cast<TNotifyEvent::Function>(&V.Method.Code);
            if (!Fn) throw EConvertError("Handler " + V.Method.Name + " does not fit this event");
            Timer.SetOnTimer(TNotifyEvent(*Fn, V.Method.Name));
        };
        OnTimer.Stored = [](const TPersistent& O) {
            return static_cast<const TTimer&>(O).OnTimer().Assigned();
        };
        I.Publish({
            Prop<TTimer>("Enabled", TypeInfoBoolean, &TTimer::Enabled, &TTimer::SetEnabled, true),
            Prop<TTimer>(
                "Interval", TypeInfoCardinal, &TTimer::Interval, &TTimer::SetInterval, 1000u),
            std::move(OnTimer),
        });
        return I;
    }();
    return Info;
}

TTimer::TTimer(TComponent* AOwner)
    : TComponent(AOwner)
    , FImpl(std::make_unique<TTimerImpl>())
{
}

TTimer::~TTimer()
{
    *FImpl->Alive = false;
    TTimerQueue::Instance().Remove(*FImpl);
    if (FImpl->Armed && CurrentSchedule()) CurrentSchedule()(this, -1);
}

void TTimer::SetInterval(std::uint32_t Value)
{
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value)
{
    const bool WasAssigned = FOnTimer.Assigned();
    FOnTimer = std::move(Value);
    // Another handler keeps the running timer and its phase.
    if (WasAssigned != FOnTimer.Assigned()) UpdateTimer();
}

void TTimer::SetAlignClock(TTimerClock Value)
{
    FAlignClock = std::move(Value);
    UpdateTimer();
}

void TTimer::Realign()
{
    // In a tick, the arming that follows it reads the clock afresh anyway.
    if (!FAlignClock || !FImpl->Armed || FImpl->TickDepth > 0) return;
    const double T = FAlignClock();
    // Still within the interval shown: the same boundary, from the new reading. Past it, or
    // back before the interval: the shown time is wrong now, so the tick comes at once.
    Arm(WithinIntervalBefore(T, FImpl->Target, FInterval) ? DelayTo(FImpl->Target, T) : 0);
}

bool TTimer::Running() const
{
    return FImpl->Armed;
}

bool TTimer::ShouldRun() const
{
    return FEnabled && FInterval > 0 && FOnTimer.Assigned();
}

void TTimer::UpdateTimer()
{
    Disarm();
    if (!ShouldRun()) return;
    if (FAlignClock)
        ArmAligned(FAlignClock());
    else
        Arm(FInterval);
}

void TTimer::Arm(std::int64_t DelayMs)
{
    TTimerImpl& Impl = *FImpl;
    ++Impl.Arms;
    Impl.Waited = false;
    if (const TTimerSchedule& Schedule = CurrentSchedule()) {
        Impl.Armed = true;
        Schedule(this, DelayMs);
        return;
    }
    if (!QCoreApplication::instance()) throw EOutOfResources("Not enough timers available");
    // A plain timer repeats by itself; an aligned one is armed again on each tick.
    TTimerQueue::Instance().Add(this, Impl, DelayMs, !FAlignClock);
    Impl.Armed = true;
}

void TTimer::Disarm()
{
    TTimerImpl& Impl = *FImpl;
    TTimerQueue::Instance().Remove(Impl);
    if (!Impl.Armed) return;
    Impl.Armed = false;
    if (const TTimerSchedule& Schedule = CurrentSchedule()) Schedule(this, -1);
}

void TTimer::ArmAligned(double ClockNow)
{
    if (!Alignable(ClockNow)) {
        FImpl->Target = std::numeric_limits<double>::quiet_NaN();
        Arm(FInterval);
        return;
    }
    FImpl->Target = NextBoundary(ClockNow, FInterval);
    Arm(DelayTo(FImpl->Target, ClockNow));
}

void TTimer::Tick()
{
    Deliver(false);
}

void TTimer::Expire()
{
    if (!FImpl->Armed) return; // stopped meanwhile: no tick is due
    bool Wait = false;
    if (FAlignClock) {
        GuardedCall(this, [&] {
            const double T = FAlignClock();
            // A little early: showing the time now would show the old interval twice, so wait
            // for the rest of the way, once.
            Wait = ShouldRun() && !FImpl->Waited
                && WithinIntervalBefore(T, FImpl->Target, FInterval)
                && FImpl->Target - T <= EarlyToleranceMs;
            if (Wait) {
                Arm(DelayTo(FImpl->Target, T));
                FImpl->Waited = true;
            }
        });
    }
    if (!Wait) Deliver(true);
}

void TTimer::Deliver(bool FromLoop)
{
    const std::shared_ptr<bool> Alive = FImpl->Alive;
    TTimerImpl& Impl = *FImpl;
    const std::uint64_t Arms = Impl.Arms;
    double Shown = std::numeric_limits<double>::quiet_NaN();
    // The reading this tick shows (the handler reads the time itself, a moment later).
    if (FAlignClock) GuardedCall(this, [&] { Shown = FAlignClock(); });
    ++Impl.TickDepth;
    GuardedCall(this, [&] {
        // A copy: the handler may replace the event, or destroy the timer.
        const TNotifyEvent Handler = FOnTimer;
        Handler(this);
    });
    if (!*Alive) return;
    --Impl.TickDepth;
    // The handler stopped, restarted or realigned the timer: that stands.
    if (Impl.Arms != Arms || !ShouldRun()) return;
    if (!FAlignClock) {
        // The queue repeats a plain timer by itself; a test's schedule is told of each next
        // tick.
        if (FromLoop && CurrentSchedule()) GuardedCall(this, [this] { Arm(FInterval); });
        return;
    }
    GuardedCall(this, [&] {
        const double T = FAlignClock();
        if (!Alignable(Shown) || !Alignable(T)) {
            ArmAligned(T);
            return;
        }
        const double Interval = FInterval;
        double Target = NextBoundary(Shown, Interval);
        // The next boundary passed while the handler ran. After a short handler (the tick
        // itself came late) the next tick follows at once, so that the clock is not behind
        // for a whole interval; after a long one, which would keep the loop busy, that
        // boundary is left out, as a late tick is not made up.
        if (Target <= T + BoundarySlackMs && T - Shown >= Interval / 2)
            Target = NextBoundary(T, Interval);
        // The clock went back while the handler ran: from the new reading.
        if (Target - T > Interval) Target = NextBoundary(T, Interval);
        Impl.Target = Target;
        Arm(DelayTo(Target, T));
    });
}

namespace {
const TRegisteredClasses<TTimer> Registered;
} // namespace

} // namespace pendrax
