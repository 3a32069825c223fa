// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include <pendrax/Pendrax.h>

#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include <cmath>

namespace pendrax {

const TTypeInfo TypeInfoRRate = EnumTypeInfo<rr1minute>(
    "TRRate", { "rr10ms", "rr100ms", "rr1second", "rr10seconds", "rr1minute" });
const TTypeInfo TypeInfoClockMode
    = EnumTypeInfo<cmManual>("TClockMode", { "cmNormal", "cmMaster", "cmSlave", "cmManual" });

namespace {

struct TRateInterval {
    TRRate Rate;
    std::uint16_t Interval;
};
constexpr TRateInterval RateIntervals[] = {
    { rr10ms, 10 },
    { rr100ms, 100 },
    { rr1second, 1000 },
    { rr10seconds, 10000 },
    { rr1minute, 60000 },
};

} // namespace

TClassInfo& TPendrax::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TPendrax", &TGraphicControl::StaticClass(), CreateComponent<TPendrax>);
        I.Publish({
            // Republished with the size the constructor gives.
            Prop<TControl>(
                "Height", TypeInfoControlSize, &TControl::Height, &TControl::SetHeight, 105),
            Prop<TControl>(
                "Width", TypeInfoControlSize, &TControl::Width, &TControl::SetWidth, 105),
            ControlProp("Align"),
            Prop<TPendrax>("Antialiased", TypeInfoBoolean, &TPendrax::Antialiased,
                &TPendrax::SetAntialiased, false),
            Prop<TPendrax>(
                "AutoSize", TypeInfoBoolean, &TPendrax::AutoSize, &TPendrax::SetAutoSize, false),
            Prop<TPendrax>(
                "Center", TypeInfoBoolean, &TPendrax::Center, &TPendrax::SetCenter, false),
            ControlProp("DragCursor"),
            ControlProp("DragMode"),
            ControlProp("Enabled"),
            Prop<TPendrax>("IncrementalDisplay", TypeInfoBoolean, &TPendrax::IncrementalDisplay,
                &TPendrax::SetIncrementalDisplay, false),
            ControlProp("ParentShowHint"),
            ObjectProp<TPendrax, TPicture>("Picture", TPicture::StaticClass(), &TPendrax::Picture),
            ControlProp("ShowHint"),
            Prop<TPendrax>(
                "Stretch", TypeInfoBoolean, &TPendrax::Stretch, &TPendrax::SetStretch, false),
            Prop<TPendrax>("Transparent", TypeInfoBoolean, &TPendrax::Transparent,
                &TPendrax::SetTransparent, false),
            ControlProp("Visible"),
            ControlProp("OnClick"),
            ControlProp("OnDblClick"),
            ControlProp("OnDragDrop"),
            ControlProp("OnDragOver"),
            ControlProp("OnEndDrag"),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
            EventProp("OnProgress", TypeInfoProgressEvent, &TPendrax::FOnProgress),
            EventProp("OnClockTick", TypeInfoNotifyEvent, &TPendrax::FOnClockTick),
            ControlProp("OnStartDrag"),
            Prop<TPendrax>("Face_Color", TypeInfoColor, &TPendrax::Face_Color,
                &TPendrax::SetFace_Color, clBtnFace),
            ObjectProp<TPendrax, TFont>("Face_Font", TFont::StaticClass(), &TPendrax::GetFace_Font),
            ObjectProp<TPendrax, TBezel>("Bezel", TBezel::StaticClass(), &TPendrax::Bezel),
            ObjectProp<TPendrax, TSecondHandObject>(
                "SecondHand", TSecondHandObject::StaticClass(), &TPendrax::SecondHand),
            ObjectProp<TPendrax, THandObject>(
                "MinuteHand", THandObject::StaticClass(), &TPendrax::MinuteHand),
            ObjectProp<TPendrax, THandObject>(
                "HourHand", THandObject::StaticClass(), &TPendrax::HourHand),
            Prop<TPendrax>("RefreshInterval", TypeInfoRRate, &TPendrax::GetRefreshInterval,
                &TPendrax::SetRefreshInterval, rr1second),
            Prop<TPendrax>("Offset", TypeInfoDouble, &TPendrax::Offset, &TPendrax::SetOffset),
            Prop<TPendrax>("ClockMode", TypeInfoClockMode, &TPendrax::GetClockMode,
                &TPendrax::SetClockMode, cmNormal),
        });
        return I;
    }();
    return Info;
}

namespace {
const TRegisteredClasses<TPendrax> Registered;
} // namespace

// ---- Lifecycle --------------------------------------------------------------------------------

TPendrax::TPendrax(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    FBitmap = std::make_unique<TBitmap>();
    SetControlStyle(ControlStyle() + TControlStyle { csReplicatable });
    FPicture = std::make_unique<TPicture>();
    FPicture->OnChange = TNotifyEvent([this](TObject* Sender) { PictureChanged(Sender); });
    // Through the virtual, so that a derived clock receives the reports.
    FPicture->OnProgress
        = TProgressEvent([this](TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
                             bool RedrawNow, const TRect& R, const std::string& Msg) {
              Progress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
          });
    SetHeight(105);
    SetWidth(105);
    SetAccessibleValueInterval(60 * 1000);
    TCanvas* Canvas = FBitmap->Canvas();
    FBezel = std::make_unique<TBezel>(this, Canvas, -10);
    FHourHand = std::make_unique<THandObject>(this, Canvas, -30);
    FMinuteHand = std::make_unique<THandObject>(this, Canvas, -20);
    FSecondHand = std::make_unique<TSecondHandObject>(this, Canvas, -15);
    FBitmap->SetWidth(Width());
    FBitmap->SetHeight(Height());
    FFace_Color = clBtnFace;
    Canvas->Brush()->SetColor(FFace_Color);
    Canvas->Pen()->SetColor(FFace_Color);
    SetColor(FFace_Color);
    // Every clock computes the table again (61 points, a few microseconds), so that a table a
    // program changed is whole again for the clocks made after it.
    FillDialPoints();
    DecodeTime(Now(), FHour, FMinute, FSecond, FMSec);
    FOffset = 0;
    SetRefreshInterval(rr1second);
    SetClockMode(cmNormal);
    FHourHand->SetPosition(GetHourPosition());
    FMinuteHand->SetPosition(FMinute);
    FSecondHand->SetPosition(FSecond);
}

TPendrax::~TPendrax()
{
    FBitmap.reset();
    FPicture.reset();
    FBezel.reset();
    FHourHand.reset();
    FMinuteHand.reset();
    FSecondHand.reset();
    FTimer.reset();
}

// ---- Drawing ----------------------------------------------------------------------------------

void TPendrax::Paint()
{
    // The off-screen dial is drawn at the screen's density, so that it is as sharp as the text
    // around it.
    FBitmap->SetDevicePixelRatio(Canvas()->DevicePixelRatio());
    FBitmap->SetSize(Width(), Height());
    DrawClock();
}

void TPendrax::DrawClock()
{
    const TScopedValue Drawing(FDrawing, true);
    // Only Paint sizes the bitmap: a clock drawn before it is ever painted (a tick, a
    // program's call) draws at the size the constructor gave it.
    TCanvas* Bmp = FBitmap->Canvas();
    Bmp->Brush()->SetColor(FFace_Color);
    Bmp->Pen()->SetColor(FFace_Color);
    Bmp->FillRect(Rect(0, 0, Width(), Height()));
    if (ComponentState().Contains(csDesigning)) {
        // The designer's frame; the brush stays clear unless a face object sets a colour.
        Bmp->Pen()->SetStyle(psDash);
        Bmp->Brush()->SetStyle(bsClear);
        Bmp->Rectangle(0, 0, Width(), Height());
    }
    Bmp->Pen()->SetStyle(psSolid);
    Bmp->StretchDraw(DestRect(), FPicture->Graphic());
    FDiameter = Height() < Width() ? Height() : Width();
    FBezel->Draw();
    FHourHand->Draw();
    FMinuteHand->Draw();
    FSecondHand->Draw();
    Canvas()->SetCopyMode(cmSrcCopy);
    Canvas()->CopyRect(Rect(0, 0, Width(), Height()), Bmp, Rect(0, 0, Width(), Height()));
}

TRect TPendrax::DestRect() const
{
    const std::int32_t PW = FPicture->Width();
    const std::int32_t PH = FPicture->Height();
    if (FStretch) return Rect(0, 0, Width(), Height());
    if (FCenter) {
        const std::int32_t L = (Width() - PW) / 2;
        const std::int32_t T = (Height() - PH) / 2;
        return Rect(L, T, L + PW, T + PH);
    }
    return Rect(0, 0, PW, PH);
}

void TPendrax::PictureChanged(TObject* /*Sender*/)
{
    const std::int32_t PW = FPicture->Width();
    const std::int32_t PH = FPicture->Height();
    if (FAutoSize && PW > 0 && PH > 0) SetBounds(Left(), Top(), PW, PH);
    if (TGraphic* G = FPicture->Graphic()) {
        if (!G->KeepsOwnTransparency()) G->SetTransparent(FTransparent);
        const bool Covers
            = !G->Transparent() && (FStretch || (G->Width() >= Width() && G->Height() >= Height()));
        SetControlStyle(Covers ? ControlStyle() + TControlStyle { csOpaque }
                               : ControlStyle() - TControlStyle { csOpaque });
        if (DoPaletteChange() && FDrawing) Update();
    } else {
        SetControlStyle(ControlStyle() - TControlStyle { csOpaque });
    }
    if (!FDrawing) Invalidate();
}

bool TPendrax::DoPaletteChange()
{
    TGraphic* G = FPicture->Graphic();
    if (!Visible() || ComponentState().Contains(csLoading) || !G || G->Empty()
        || !G->PaletteModified())
        return false;
    if (G->Palette() == 0) {
        G->SetPaletteModified(false);
        return false;
    }
    TCustomForm* F = GetParentForm(this);
    if (F && F->Active() && F->HandleAllocated()) {
        // While drawing the palette must be realised before the draw goes on.
        if (FDrawing)
            F->Perform(WM_QUERYNEWPALETTE, 0, 0);
        else
            PostMessage(F->Handle(), WM_QUERYNEWPALETTE, 0, 0);
        G->SetPaletteModified(false);
        return true;
    }
    return false;
}

HPALETTE TPendrax::GetPalette()
{
    TGraphic* G = FPicture->Graphic();
    return G ? G->Palette() : 0;
}

void TPendrax::Progress(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
    bool RedrawNow, const TRect& R, const std::string& Msg)
{
    if (FIncrementalDisplay && RedrawNow) {
        if (DoPaletteChange())
            Update();
        else
            Paint();
    }
    if (FOnProgress) FOnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

// ---- Appearance writers -----------------------------------------------------------------------

void TPendrax::SetAutoSize(bool Value)
{
    FAutoSize = Value;
    PictureChanged(this);
}

void TPendrax::SetCenter(bool Value)
{
    if (Value == FCenter) return;
    FCenter = Value;
    PictureChanged(this);
}

bool TPendrax::Antialiased() const
{
    return FBitmap->Canvas()->Antialiased();
}

void TPendrax::SetAntialiased(bool Value)
{
    if (Value == Antialiased()) return;
    FBitmap->Canvas()->SetAntialiased(Value);
    if (!FDrawing) Invalidate();
}

void TPendrax::SetStretch(bool Value)
{
    if (Value == FStretch) return;
    FStretch = Value;
    PictureChanged(this);
}

void TPendrax::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    PictureChanged(this);
}

void TPendrax::SetFace_Color(TColor Value)
{
    if (Value == FFace_Color) return;
    FFace_Color = Value;
    PictureChanged(this);
}

void TPendrax::SetPicture(TPicture* Value)
{
    FPicture->Assign(Value);
}

TFont* TPendrax::GetFace_Font() const
{
    return FBitmap->Canvas()->Font();
}

void TPendrax::SetFace_Font(TFont* Value)
{
    TFont* Own = GetFace_Font();
    if (Value == Own) return;
    Own->Assign(Value);
    PictureChanged(this);
}

template <class T>
void TPendrax::ReplaceFaceObject(std::unique_ptr<T>& Field, std::unique_ptr<T> Value)
{
    if (!Value) throw EInvalidOperation("A TPendrax cannot be left without a face object");
    if (Value->Clock() != this)
        throw EInvalidOperation("A face object can only be given to the clock that created it");
    Field = std::move(Value);
    PictureChanged(this);
}

void TPendrax::SetBezel(std::unique_ptr<TBezel> Value)
{
    ReplaceFaceObject(FBezel, std::move(Value));
}
void TPendrax::SetHourHand(std::unique_ptr<THandObject> Value)
{
    ReplaceFaceObject(FHourHand, std::move(Value));
}
void TPendrax::SetMinuteHand(std::unique_ptr<THandObject> Value)
{
    ReplaceFaceObject(FMinuteHand, std::move(Value));
}
void TPendrax::SetSecondHand(std::unique_ptr<TSecondHandObject> Value)
{
    ReplaceFaceObject(FSecondHand, std::move(Value));
}

// ---- Dial and time ----------------------------------------------------------------------------

std::int32_t TPendrax::GetHourPosition()
{
    return FHour * 5 + FMinute / 10;
}

TClockTime TPendrax::GetTime() const
{
    TClockTime T;
    // Hands placed by a program can stand where the hour comes out negative (an hour hand at
    // 12 with the minute hand at 59); such a dial reads as the hour before, so the hour is
    // brought into 0..11 instead of wrapping round the unsigned field.
    const std::int32_t Hour = ((FHourHand->Position() - FMinuteHand->Position() / 10) / 5) % 12;
    T.Hour = static_cast<std::uint16_t>(Hour < 0 ? Hour + 12 : Hour);
    T.Minute = static_cast<std::uint16_t>(FMinuteHand->Position());
    T.Second = static_cast<std::uint16_t>(FSecondHand->Position());
    return T;
}

void TPendrax::SetTime(TClockTime Time)
{
    FHour = Time.Hour;
    FMinute = Time.Minute;
    FSecond = Time.Second;
}

std::string TPendrax::AccessibleValue() const
{
    if (!FHourHand || !FMinuteHand || !FSecondHand) return {};
    const TClockTime T = GetTime();
    return Format("%.2d:%.2d:%.2d", int(T.Hour), int(T.Minute), int(T.Second));
}

// ---- Timekeeping ------------------------------------------------------------------------------

TRRate TPendrax::GetRefreshInterval() const
{
    for (const auto& R : RateIntervals)
        if (R.Interval == FInterval) return R.Rate;
    return rr1second;
}

void TPendrax::SetRefreshInterval(TRRate Value)
{
    FInterval = 1000;
    for (const auto& R : RateIntervals)
        if (R.Rate == Value) FInterval = R.Interval;
    if (FTimer) FTimer->SetInterval(FInterval);
}

void TPendrax::SetClockMode(TClockMode Value)
{
    FClockMode = Value;
    if ((Value == cmNormal || Value == cmMaster) && !FTimer) {
        auto Timer = std::make_unique<TTimer>(this);
        // Ticks come just after each boundary of the rate in the time shown, not every
        // interval from whenever the clock was made: the hands move when the time changes.
        Timer->SetAlignClock([this] { return (Now() + FOffset) * MSecsPerDay; });
        Timer->SetInterval(FInterval);
        Timer->SetOnTimer(TNotifyEvent([this](TObject* Sender) { TimerTick(Sender); }));
        Timer->SetEnabled(true);
        FTimer = std::move(Timer);
    } else if ((Value == cmSlave || Value == cmManual) && FTimer) {
        FTimer->SetEnabled(false);
        FTimer.reset();
    }
}

void TPendrax::SetOffset(double Value)
{
    // NaN compares unequal to everything, itself included; it is treated as no change.
    if (Value == FOffset || std::isnan(Value)) return;
    FOffset = Value;
    // The boundaries of the shown time moved: the next tick follows them.
    if (FTimer) FTimer->Realign();
    Paint();
}

void TPendrax::UpdateClock()
{
    DoClockTick(this);
    if (FClockMode != cmManual) DecodeTime(Now() + FOffset, FHour, FMinute, FSecond, FMSec);
    FHourHand->SetPosition(GetHourPosition());
    FMinuteHand->SetPosition(FMinute);
    FSecondHand->SetPosition(FSecond);
    DrawClock();
    AccessibleValueChanged();
}

void TPendrax::SlaveUpdate()
{
    if (FClockMode == cmSlave) UpdateClock();
}

void TPendrax::TimerTick(TObject* /*Sender*/)
{
    if (FClockMode != cmManual) UpdateClock();
    // The tick event may have changed the mode: read it again.
    if (FClockMode != cmMaster || ComponentState().Contains(csDesigning)) return;
    TComponent* AOwner = Owner();
    if (!AOwner) return; // a master of nobody has no slaves to refresh
    // The count is taken once: components a slave's tick handler adds are not visited. One
    // it destroys shortens the list, and the walk stops at its end rather than run past it.
    const int N = AOwner->ComponentCount();
    for (int I = 0; I < N && I < AOwner->ComponentCount(); ++I)
        if (auto* Clock = dynamic_cast<TPendrax*>(AOwner->Components(I))) Clock->SlaveUpdate();
}

void TPendrax::DoClockTick(TObject* Sender)
{
    if (FOnClockTick) FOnClockTick(Sender);
}

} // namespace pendrax
