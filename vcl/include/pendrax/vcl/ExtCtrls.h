#pragma once
// Timers, and the panels and images of the demonstration window.

#include "Classes.h"
#include "Controls.h"

#include <memory>

namespace pendrax {

struct TTimerImpl;

// A real timer on the user-interface thread. It fires OnTimer about every Interval
// milliseconds while Enabled and Interval > 0 and OnTimer is assigned. An exception from
// OnTimer is reported through the application, and the timer keeps running.
class TTimer : public TComponent {
    PENDRAX_CLASS(TTimer)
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

enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
extern const TTypeInfo TypeInfoBevelCut;

// A container drawn with an outer and an inner bevel; its client area lies inside the bevels
// (and BorderWidth), so that an alClient child of a panel with one raised bevel sits at 1,1.
// The caption is drawn centred, under any children.
class TPanel : public TWinControl {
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
class TImage : public TGraphicControl {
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
