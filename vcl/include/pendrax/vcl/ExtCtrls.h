// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Timers, and the panels and images of the demonstration window.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Controls.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace pendrax {

struct TTimerImpl;
class TTimer;

/// The time an aligned timer keeps step with: a reading in milliseconds, on any scale whose
/// multiples of the timer's Interval are the moments it should tick at.
using TTimerClock = std::function<double()>;

/// Where the next tick of a timer is put on the message loop. By default on a Qt timer; a test
/// installs its own to see each delay chosen, and delivers the ticks itself (TTimer::Expire).
/// It is told the delay in milliseconds until the timer's next tick, or -1 when none is due any
/// more (the timer stopped or is being destroyed). Passing an empty function restores the default.
///@{
using TTimerSchedule = std::function<void(TTimer* Timer, std::int64_t DelayMs)>;
PENDRAX_VCL_EXPORT void SetTimerSchedule(TTimerSchedule Schedule);
///@}

/// A real timer on the user-interface thread. It fires OnTimer about every Interval
/// milliseconds while Enabled and Interval > 0 and OnTimer is assigned. An exception from
/// OnTimer is reported through the application, and the timer keeps running.
///
/// An aligned timer (SetAlignClock) keeps its Interval but chooses the moment of each tick: just
/// after the next multiple of Interval in the time its clock gives, read afresh on every tick. A
/// late tick is not made up, a tick that comes a little before its boundary waits for the rest
/// of the way instead of firing early, and a clock that jumps is followed from the next tick on.
/// A clock that stands still (a test's) still gets a tick about every interval.
class PENDRAX_VCL_EXPORT TTimer : public TComponent {
    PENDRAX_CLASS(TTimer)
public:
    /// Creates an enabled timer of 1000 milliseconds, owned by AOwner; it runs once OnTimer is
    /// assigned.
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    /// The period in milliseconds (1000 by default); 0 stops the timer.
    std::uint32_t Interval() const { return FInterval; }
    /// A changed interval restarts the period (an aligned timer: from the next boundary).
    void SetInterval(std::uint32_t Value);
    /// Whether the timer runs (true by default).
    ///@{
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    ///@}
    /// The handler of each tick; the timer runs only while one is assigned.
    ///@{
    TNotifyEvent OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);
    ///@}
    /// Nil (the default) counts intervals from the start; a clock aligns the ticks to it.
    void SetAlignClock(TTimerClock Value);
    /// Whether the timer has a clock to align its ticks to.
    bool Aligned() const { return static_cast<bool>(FAlignClock); }
    /// The aligned clock's time moved other than by running (its owner shifted it): the next
    /// tick is chosen afresh, at once if the time now lies past a boundary since the last tick.
    void Realign();

    /// Whether a tick is due: the platform timer (or the test's schedule) is armed.
    bool Running() const;
    /// Delivers one tick as the message loop would (guarded); for tests.
    void Tick();
    /// What the message loop does when the armed delay has passed: a tick, unless the timer is
    /// aligned and its boundary lies a little ahead, in which case it waits for the rest once
    /// (guarded).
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

/// A bevel of a TPanel: none, lowered, raised, or an empty space of its width.
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
/// The type information of TBevelCut, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoBevelCut;

/// A container drawn with an outer and an inner bevel; its client area lies inside the bevels
/// (and BorderWidth), so that an alClient child of a panel with one raised bevel sits at 1,1.
/// The caption is drawn centred, under any children.
class PENDRAX_VCL_EXPORT TPanel : public TWinControl {
    PENDRAX_CLASS(TPanel)
public:
    /// Creates a panel owned by AOwner.
    explicit TPanel(TComponent* AOwner);
    /// The inner bevel (bvNone by default).
    ///@{
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    ///@}
    /// The outer bevel (bvRaised by default).
    ///@{
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    ///@}
    /// The width of each bevel in pixels (1 by default; less is taken as 1).
    ///@{
    std::int32_t BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(std::int32_t Value);
    ///@}
    /// The space in pixels between the outer and the inner bevel (0 by default).
    ///@{
    std::int32_t BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(std::int32_t Value);
    ///@}
    /// The area inside the bevels and the border, where children are aligned.
    TRect ClientRect() const override;

protected:
    void CreateWidget() override;
    /// The caption is drawn on the panel.
    void TextChanged() override;

private:
    // Bevels or border changed: the client area and the drawing.
    void FrameChanged();
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    std::int32_t FBevelWidth = 1;
    std::int32_t FBorderWidth = 0;
};

/// Shows a picture. With AutoSize it takes the picture's size.
class PENDRAX_VCL_EXPORT TImage : public TGraphicControl {
    PENDRAX_CLASS(TImage)
public:
    /// Creates an image without a picture, owned by AOwner.
    explicit TImage(TComponent* AOwner);
    ~TImage() override;
    /// The picture shown, owned by the image; SetPicture copies Value into it.
    ///@{
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    ///@}
    /// Whether the image takes the picture's size (false by default).
    ///@{
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    ///@}
    /// Whether the picture is stretched to fill the image (false by default).
    ///@{
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    ///@}
    /// Whether an unstretched picture is centred rather than drawn at the top left (false by
    /// default).
    ///@{
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    ///@}
    /// Whether a bitmap shown is drawn with its transparent colour left out (false by default);
    /// icons and vector pictures carry their own transparency.
    ///@{
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    ///@}
    /// Draws the picture: stretched, centred or at the top left.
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
