#pragma once
// Timers, and the panels and images of the demonstration window.

#include "Classes.h"
#include "Controls.h"

#include <memory>

struct TTimerImpl;

// A real timer on the user-interface thread. It fires OnTimer about every Interval
// milliseconds while Enabled and Interval > 0 and OnTimer is assigned. An exception from
// OnTimer is reported through the application, and the timer keeps running.
class TTimer : public TComponent {
    VCL_CLASS(TTimer)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    std::uint32_t Interval() const { return FInterval; }
    // A changed interval restarts the period.
    void SetInterval(std::uint32_t Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TNotifyEvent OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

    // Whether the platform timer is running now.
    bool Running() const;
    // Delivers one tick as the message loop would (guarded); for tests.
    void Tick();

private:
    void UpdateTimer();
    std::unique_ptr<TTimerImpl> FImpl;
    std::uint32_t FInterval = 1000;
    bool FEnabled = true;
    TNotifyEvent FOnTimer;
};
