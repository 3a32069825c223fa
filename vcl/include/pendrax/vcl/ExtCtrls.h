#pragma once
// Timers, and the panels and images of the demonstration window.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Controls.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pendrax {

struct TTimerImpl;
class TTimer;

// The time an aligned timer keeps step with: a reading in milliseconds, on any scale whose
// multiples of the timer's Interval are the moments it should tick at.
using TTimerClock = std::function<double()>;

// Where the next tick of a timer is put on the message loop. By default on a Qt timer; a test
// installs its own to see each delay chosen, and delivers the ticks itself (TTimer::Expire).
// It is told the delay in milliseconds until the timer's next tick, or -1 when none is due any
// more (the timer stopped or is being destroyed). Passing an empty function restores the default.
using TTimerSchedule = std::function<void(TTimer* Timer, std::int64_t DelayMs)>;
PENDRAX_VCL_EXPORT void SetTimerSchedule(TTimerSchedule Schedule);

// A real timer on the user-interface thread. It fires OnTimer about every Interval
// milliseconds while Enabled and Interval > 0 and OnTimer is assigned. An exception from
// OnTimer is reported through the application, and the timer keeps running.
//
// An aligned timer (SetAlignClock) keeps its Interval but chooses the moment of each tick: just
// after the next multiple of Interval in the time its clock gives, read afresh on every tick. A
// late tick is not made up, a tick that comes a little before its boundary waits for the rest
// of the way instead of firing early, and a clock that jumps is followed from the next tick on.
// A clock that stands still (a test's) still gets a tick about every interval.
class PENDRAX_VCL_EXPORT TTimer : public TComponent {
    PENDRAX_CLASS(TTimer)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    std::uint32_t Interval() const { return FInterval; }
    // A changed interval restarts the period (an aligned timer: from the next boundary).
    void SetInterval(std::uint32_t Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    TNotifyEvent OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);
    // Nil (the default) counts intervals from the start; a clock aligns the ticks to it.
    void SetAlignClock(TTimerClock Value);
    bool Aligned() const { return static_cast<bool>(FAlignClock); }
    // The aligned clock's time moved other than by running (its owner shifted it): the next
    // tick is chosen afresh, at once if the time now lies past a boundary since the last tick.
    void Realign();

    // Whether a tick is due: the platform timer (or the test's schedule) is armed.
    bool Running() const;
    // Delivers one tick as the message loop would (guarded); for tests.
    void Tick();
    // What the message loop does when the armed delay has passed: a tick, unless the timer is
    // aligned and its boundary lies a little ahead, in which case it waits for the rest once
    // (guarded).
    void Expire();

private:
    bool ShouldRun() const;
    void UpdateTimer();
    void Arm(std::int64_t DelayMs);
    void Disarm();
    void ArmAligned(double ClockNow);
    void Deliver(bool FromLoop);
    std::unique_ptr<TTimerImpl> FImpl;
    std::uint32_t FInterval = 1000;
    bool FEnabled = true;
    TNotifyEvent FOnTimer;
    TTimerClock FAlignClock;
};

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoBevelCut;

// A container drawn with an outer and an inner bevel; its client area lies inside the bevels
// (and BorderWidth), so that an alClient child of a panel with one raised bevel sits at 1,1.
// The caption is drawn centred, under any children.
class PENDRAX_VCL_EXPORT TPanel : public TWinControl {
    PENDRAX_CLASS(TPanel)
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    std::int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(std::int32_t Value);
    std::int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(std::int32_t Value);
    TRect ClientRect() const override;

protected:
    void CreateWidget() override;
    // The caption is drawn on the panel.
    void TextChanged() override;

private:
    // Bevels or border changed: the client area and the drawing.
    void FrameChanged();
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    std::int32_t FBevelWidth = 1;
    std::int32_t FBorderWidth = 0;
};

// Shows a picture. With AutoSize it takes the picture's size.
class PENDRAX_VCL_EXPORT TImage : public TGraphicControl {
    PENDRAX_CLASS(TImage)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    void Paint() override;

private:
    void PictureChanged(TObject* Sender);
    std::unique_ptr<TPicture> FPicture;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FTransparent = false;
};

} // namespace pendrax
