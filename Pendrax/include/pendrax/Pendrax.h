#pragma once
// TPendrax, the analogue clock control.
//
// A graphic control that composes each image of the clock in an off-screen bitmap — face
// colour, optional background picture, then bezel, hour, minute and second hand — and copies
// it to the screen in one block. It shows the local time of day plus Offset, refreshed by its
// own timer (cmNormal, cmMaster), by a master clock of the same owner (cmSlave), or only when
// its program calls UpdateClock (cmManual). Each refresh fires OnClockTick first.
//
// The clock owns its bitmap, its picture holder, its four face objects and, in cmNormal and
// cmMaster modes, its timer. A new clock is 105 pixels square, cmNormal with a one-second
// timer, face colour clBtnFace, and shows the time of its creation until its first refresh.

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

enum TRRate : std::uint8_t { rr10ms, rr100ms, rr1second, rr10seconds, rr1minute };
extern PENDRAX_EXPORT const TTypeInfo TypeInfoRRate;

enum TClockMode : std::uint8_t { cmNormal, cmMaster, cmSlave, cmManual };
extern PENDRAX_EXPORT const TTypeInfo TypeInfoClockMode;

class PENDRAX_EXPORT TPendrax : public TGraphicControl {
    PENDRAX_CLASS(TPendrax)
public:
    explicit TPendrax(TComponent* AOwner);
    ~TPendrax() override;

    // ---- Appearance ----
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    // Draws the dial with smooth (antialiased) edges: dots, hands, hub, second hand and
    // numerals keep their positions, only their edges are blended with the face. Off by
    // default, so that a clock draws the platform's aliased pixels.
    bool Antialiased() const;
    void SetAntialiased(bool Value);
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TColor Face_Color() const { return FFace_Color; }
    void SetFace_Color(TColor Value);
    // The font of the bitmap's canvas: the numerals are drawn in it.
    TFont* GetFace_Font() const;
    TFont* Face_Font() const { return GetFace_Font(); }
    void SetFace_Font(TFont* Value);

    // ---- Face objects ----
    TBezel* Bezel() const { return FBezel.get(); }
    THandObject* HourHand() const { return FHourHand.get(); }
    THandObject* MinuteHand() const { return FMinuteHand.get(); }
    TSecondHandObject* SecondHand() const { return FSecondHand.get(); }
    // The clock takes the object and frees the one it replaces. Only a face object created for
    // this clock is accepted: it draws on this clock's bitmap and reports to this clock. Nil
    // and objects of other clocks raise EInvalidOperation.
    void SetBezel(std::unique_ptr<TBezel> Value);
    void SetHourHand(std::unique_ptr<THandObject> Value);
    void SetMinuteHand(std::unique_ptr<THandObject> Value);
    void SetSecondHand(std::unique_ptr<TSecondHandObject> Value);

    // ---- Timekeeping ----
    TRRate GetRefreshInterval() const;
    TRRate RefreshInterval() const { return GetRefreshInterval(); }
    void SetRefreshInterval(TRRate Value);
    TClockMode GetClockMode() const { return FClockMode; }
    TClockMode ClockMode() const { return GetClockMode(); }
    void SetClockMode(TClockMode Value);
    double Offset() const { return FOffset; }
    virtual void SetOffset(double Value);
    TNotifyEvent OnClockTick() const { return FOnClockTick; }
    void SetOnClockTick(TNotifyEvent Value) { FOnClockTick = std::move(Value); }
    TProgressEvent OnProgress() const { return FOnProgress; }
    void SetOnProgress(TProgressEvent Value) { FOnProgress = std::move(Value); }

    // Refreshes the clock now: fires OnClockTick, reads the time unless cmManual, moves the
    // hands and draws.
    void UpdateClock();
    // Refreshes the clock if it is a slave; masters call it on every clock of their owner.
    virtual void SlaveUpdate();
    // The owned timer's handler.
    virtual void TimerTick(TObject* Sender);

    // ---- Dial and time ----
    virtual std::int32_t GetHourPosition();
    // The time the hands show, on a 12-hour dial.
    TClockTime GetTime() const;
    // Stores the time a cmManual clock shows at its next UpdateClock; draws nothing.
    void SetTime(TClockTime Time);

    // ---- Accessibility ----
    // To a screen reader the clock is a clock, named by its hint or else its name, whose value
    // is the time its hands show ("10:08:37"). A refresh tells a changed time at most once a
    // minute unless the program sets another AccessibleValueInterval.
    TAccessibleRole AccessibleRole() const override { return arClock; }
    std::string AccessibleValue() const override;

    // ---- Drawing ----
    void Paint() override;
    void DrawClock();
    // Where the picture is drawn: the whole control when stretched, centred, or at its own
    // size in the top-left corner.
    TRect DestRect() const;
    void PictureChanged(TObject* Sender);
    bool DoPaletteChange();
    HPALETTE GetPalette() override;

    // The timer, while the clock has one (cmNormal, cmMaster); for inspection.
    TTimer* Timer() const { return FTimer.get(); }
    bool Drawing() const { return FDrawing; }

protected:
    virtual void Progress(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
        bool RedrawNow, const TRect& R, const std::string& Msg);
    virtual void DoClockTick(TObject* Sender);

    // Fields are protected so that a derived clock (and a test) can see the layout and time
    // state; only the clock and its face objects write them.
    friend class TFaceObject;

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

private:
    template <class T> void ReplaceFaceObject(std::unique_ptr<T>& Field, std::unique_ptr<T> Value);
};

// Registers TPendrax, its face objects (TBezel, THandObject, TSecondHandObject) and every
// class of the layer (RegisterStandardClasses), so that a form whose class publishes no fields
// can read any description made of them. Calling it again does nothing more.
PENDRAX_EXPORT void RegisterPendraxClasses();

} // namespace pendrax
