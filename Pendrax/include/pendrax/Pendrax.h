// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// TPendrax, the analogue clock control.
///
/// A graphic control that composes each image of the clock in an off-screen bitmap — face
/// colour, optional background picture, then bezel, hour, minute and second hand — and copies
/// it to the screen in one block. It shows the local time of day plus Offset, refreshed by its
/// own timer (cmNormal, cmMaster), by a master clock of the same owner (cmSlave), or only when
/// its program calls UpdateClock (cmManual). Each refresh fires OnClockTick first.
///
/// The clock owns its bitmap, its picture holder, its four face objects and, in cmNormal and
/// cmMaster modes, its timer. A new clock is 105 pixels square, cmNormal with a one-second
/// timer, face colour clBtnFace, and shows the time of its creation until its first refresh.

#include <pendrax/Export.h>

#include "DialGeometry.h"
#include "FaceObjects.h"

#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Graphics.h>

#include <cstdint>
#include <memory>

namespace pendrax {

/// How often a clock with a timer refreshes: every 10 ms, 100 ms, second, 10 seconds or minute.
enum TRRate : std::uint8_t { rr10ms, rr100ms, rr1second, rr10seconds, rr1minute };
/// The type information of TRRate, for the published properties.
extern PENDRAX_EXPORT const TTypeInfo TypeInfoRRate;

/// What refreshes a clock: its own timer (cmNormal), its own timer and then every slave of its
/// owner (cmMaster), a master clock of the same owner (cmSlave), or only its program's calls
/// of UpdateClock (cmManual).
enum TClockMode : std::uint8_t { cmNormal, cmMaster, cmSlave, cmManual };
/// The type information of TClockMode, for the published properties.
extern PENDRAX_EXPORT const TTypeInfo TypeInfoClockMode;

/// The analogue clock control: a graphic control that draws a face, a bezel and three hands
/// and keeps them at the time of day (the description of Pendrax.h tells how).
class PENDRAX_EXPORT TPendrax : public TGraphicControl {
    PENDRAX_CLASS(TPendrax)
public:
    /// Creates a clock owned by AOwner, with the defaults of Pendrax.h.
    explicit TPendrax(TComponent* AOwner);
    ~TPendrax() override;

    // ---- Appearance ----
    /// Whether the clock takes the size of its picture (false by default).
    ///@{
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    ///@}
    /// Whether an unstretched picture is centred (false by default); see DestRect.
    ///@{
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    // Draws the dial with smooth (antialiased) edges: dots, hands, hub, second hand and
    // numerals keep their positions, only their edges are blended with the face. Off by
    // default, so that a clock draws the platform's aliased pixels.
    bool Antialiased() const;
    void SetAntialiased(bool Value);
    ///@}
    /// Whether the clock repaints while its picture loads, at each progress report that asks
    /// for a redraw (false by default).
    ///@{
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
    ///@}
    /// The background picture, drawn on the face colour (empty by default), owned by the
    /// clock; SetPicture copies Value into it.
    ///@{
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    ///@}
    /// Whether the picture is stretched over the whole clock (false by default).
    ///@{
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    ///@}
    /// Whether a bitmap picture is drawn with its transparent colour left out (false by
    /// default); icons and metafiles keep their own transparency.
    ///@{
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    ///@}
    /// The colour of the face behind the picture (clBtnFace by default).
    ///@{
    TColor Face_Color() const { return FFace_Color; }
    void SetFace_Color(TColor Value);
    ///@}
    /// The font of the bitmap's canvas: the numerals are drawn in it.
    ///@{
    TFont* GetFace_Font() const;
    TFont* Face_Font() const { return GetFace_Font(); }
    void SetFace_Font(TFont* Value);
    ///@}

    // ---- Face objects ----
    /// The bezel and the three hands, owned by the clock.
    ///@{
    TBezel* Bezel() const { return FBezel.get(); }
    THandObject* HourHand() const { return FHourHand.get(); }
    THandObject* MinuteHand() const { return FMinuteHand.get(); }
    TSecondHandObject* SecondHand() const { return FSecondHand.get(); }
    ///@}
    /// The clock takes the object and frees the one it replaces. Only a face object created for
    /// this clock is accepted: it draws on this clock's bitmap and reports to this clock. Nil
    /// and objects of other clocks raise EInvalidOperation.
    ///@{
    void SetBezel(std::unique_ptr<TBezel> Value);
    void SetHourHand(std::unique_ptr<THandObject> Value);
    void SetMinuteHand(std::unique_ptr<THandObject> Value);
    void SetSecondHand(std::unique_ptr<TSecondHandObject> Value);
    ///@}

    // ---- Timekeeping ----
    /// How often the clock's timer refreshes it (rr1second by default).
    ///@{
    TRRate GetRefreshInterval() const;
    TRRate RefreshInterval() const { return GetRefreshInterval(); }
    void SetRefreshInterval(TRRate Value);
    ///@}
    /// What refreshes the clock (cmNormal by default). cmNormal and cmMaster give the clock a
    /// timer aligned to the time it shows; cmSlave and cmManual free it.
    ///@{
    TClockMode GetClockMode() const { return FClockMode; }
    TClockMode ClockMode() const { return GetClockMode(); }
    void SetClockMode(TClockMode Value);
    ///@}
    /// Added to the local time the clock shows, in days (a TDateTime difference; 0 by
    /// default). A new offset realigns the timer and redraws; NaN is ignored.
    ///@{
    double Offset() const { return FOffset; }
    virtual void SetOffset(double Value);
    ///@}
    /// Fires at the start of every refresh (UpdateClock).
    ///@{
    TNotifyEvent OnClockTick() const { return FOnClockTick; }
    void SetOnClockTick(TNotifyEvent Value) { FOnClockTick = std::move(Value); }
    ///@}
    /// Passes on the picture's progress reports while it loads.
    ///@{
    TProgressEvent OnProgress() const { return FOnProgress; }
    void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }
    ///@}

    /// Refreshes the clock now: fires OnClockTick, reads the time unless cmManual, moves the
    /// hands and draws.
    void UpdateClock();
    /// Refreshes the clock if it is a slave; masters call it on every clock of their owner.
    virtual void SlaveUpdate();
    /// The owned timer's handler.
    virtual void TimerTick(TObject* Sender);

    // ---- Dial and time ----
    /// The hour hand's dial position for the time read last: five positions an hour, plus one
    /// for every ten whole minutes past it.
    virtual std::int32_t GetHourPosition();
    /// The time the hands show, on a 12-hour dial.
    TClockTime GetTime() const;
    /// Stores the time a cmManual clock shows at its next UpdateClock; draws nothing.
    void SetTime(TClockTime Time);

    // ---- Accessibility ----
    /// To a screen reader the clock is a clock, named by its hint or else its name, whose value
    /// is the time its hands show ("10:08:37"). A refresh tells a changed time at most once a
    /// minute unless the program sets another AccessibleValueInterval.
    ///@{
    TAccessibleRole AccessibleRole() const override { return arClock; }
    std::string AccessibleValue() const override;
    ///@}

    // ---- Drawing ----
    /// Sizes the bitmap to the control, at the screen's density, and draws the clock
    /// (DrawClock) at the time read last.
    void Paint() override;
    /// Composes the image in the bitmap (face colour, picture, bezel, hands) and copies it to
    /// the control.
    void DrawClock();
    /// Where the picture is drawn: the whole control when stretched, centred, or at its own
    /// size in the top-left corner.
    TRect DestRect() const;
    /// The picture or how it is shown changed: applies AutoSize and Transparent, decides
    /// whether the picture covers the whole control (csOpaque), and repaints.
    void PictureChanged(TObject* Sender);
    /// When the picture's palette changed, has the form realise it (WM_QUERYNEWPALETTE: at
    /// once while drawing, else posted); returns whether it did.
    bool DoPaletteChange();
    /// The picture's palette; 0 for none.
    HPALETTE GetPalette() override;

    /// The timer, while the clock has one (cmNormal, cmMaster); for inspection.
    TTimer* Timer() const { return FTimer.get(); }
    /// Whether the clock is composing its image now (DrawClock).
    bool Drawing() const { return FDrawing; }

protected:
    /// A progress report of the picture: repaints with IncrementalDisplay, then fires
    /// OnProgress.
    virtual void Progress(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
        bool RedrawNow, const TRect& R, const std::string& Msg);
    /// Fires OnClockTick.
    virtual void DoClockTick(TObject* Sender);

    /// Fields are protected so that a derived clock (and a test) can see the layout and time
    /// state; only the clock and its face objects write them.
    friend class TFaceObject;

    /// The state behind the properties above, the bitmap the image is composed in, the dial's
    /// layout (origin, radius, diameter in pixels), the time read last and the timer's interval
    /// in milliseconds.
    ///@{
    std::unique_ptr<TPicture> FPicture;
    TProgressEvent FOnProgress;
    TNotifyEvent FOnClockTick;
    bool FAutoSize = false;
    bool FStretch = false;
    bool FCenter = false;
    bool FIncrementalDisplay = false;
    bool FTransparent = false;
    bool FDrawing = false;
    std::unique_ptr<TBitmap> FBitmap;
    std::int32_t FOriginX = 0;
    std::int32_t FOriginY = 0;
    std::int32_t FRadius = 0;
    std::int32_t FDiameter = 0;
    TColor FFace_Color = clBtnFace;
    std::unique_ptr<TBezel> FBezel;
    std::unique_ptr<THandObject> FHourHand;
    std::unique_ptr<THandObject> FMinuteHand;
    std::unique_ptr<TSecondHandObject> FSecondHand;
    std::uint16_t FHour = 0;
    std::uint16_t FMinute = 0;
    std::uint16_t FSecond = 0;
    std::uint16_t FMSec = 0;
    std::unique_ptr<TTimer> FTimer;
    std::uint16_t FInterval = 1000;
    double FOffset = 0;
    TClockMode FClockMode = cmNormal;
    ///@}

private:
    template <class T> void ReplaceFaceObject(std::unique_ptr<T>& Field, std::unique_ptr<T> Value);
};

/// Registers TPendrax, its face objects (TBezel, THandObject, TSecondHandObject) and every
/// class of the layer (RegisterStandardClasses), so that a form whose class publishes no fields
/// can read any description made of them. Calling it again does nothing more.
PENDRAX_EXPORT void RegisterPendraxClasses();

} // namespace pendrax
