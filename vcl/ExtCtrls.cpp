// TTimer: a QTimer on the user-interface thread that calls OnTimer under the application's
// exception handler.

#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace pendrax {

namespace {
const TTypeInfo TypeInfoCardinal { "Cardinal", TTypeKind::Integer, 0, 4294967295 };
}

struct TTimerImpl {
    std::unique_ptr<QTimer> Timer;
    // > 0 while OnTimer runs; the handler may destroy the timer it runs from.
    int TickDepth = 0;
    // Cleared when the TTimer is destroyed, for a tick that is still on the stack.
    std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};

TClassInfo& TTimer::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TTimer", &TComponent::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new TTimer(Owner); });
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
    if (QTimer* T = FImpl->Timer.get()) {
        T->stop();
        QObject::disconnect(T, nullptr, nullptr, nullptr);
        // Destroyed from its own tick: Qt is still delivering the timer event to it.
        if (FImpl->TickDepth > 0) FImpl->Timer.release()->deleteLater();
    }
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

bool TTimer::Running() const
{
    return FImpl->Timer && FImpl->Timer->isActive();
}

void TTimer::UpdateTimer()
{
    if (FImpl->Timer) FImpl->Timer->stop();
    if (!FEnabled || FInterval == 0 || !FOnTimer.Assigned()) return;
    if (!FImpl->Timer) {
        if (!QCoreApplication::instance()) throw EOutOfResources("Not enough timers available");
        FImpl->Timer = std::make_unique<QTimer>();
        QObject::connect(
            FImpl->Timer.get(), &QTimer::timeout, FImpl->Timer.get(), [this] { Tick(); });
    }
    QTimer& T = *FImpl->Timer;
    // Sub-second rates need the precise timer; a coarse one may be 5 % late on each tick.
    T.setTimerType(FInterval < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    T.setInterval(static_cast<int>(std::min<std::uint32_t>(FInterval, INT32_MAX)));
    T.start();
    if (!T.isActive()) throw EOutOfResources("Not enough timers available");
}

void TTimer::Tick()
{
    const std::shared_ptr<bool> Alive = FImpl->Alive;
    TTimerImpl& Impl = *FImpl;
    ++Impl.TickDepth;
    GuardedCall(this, [this] {
        // A copy: the handler may replace the event, or destroy the timer.
        const TNotifyEvent Handler = FOnTimer;
        Handler(this);
    });
    if (*Alive) --Impl.TickDepth;
}

namespace {
const bool TimerRegistered = [] {
    RegisterClass(TTimer::StaticClass());
    return true;
}();
} // namespace

} // namespace pendrax
