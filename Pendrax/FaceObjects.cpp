// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include <pendrax/FaceObjects.h>

#include <pendrax/Pendrax.h>

#include <pendrax/vcl/Limits.h>
#include <pendrax/vcl/Windows.h>

#include <algorithm>

namespace pendrax {

namespace {

// A stored size may be any 32-bit value, and the numerals' width any a font gives: radii are
// worked out in 64 bits and kept within MaxDialRadius, far outside any surface a clock draws
// on, so that every point placed on the circle stays well inside 32 bits.
std::int32_t DialRadius(std::int64_t R)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(R, -MaxDialRadius, MaxDialRadius));
}

} // namespace

// The names stand in the order of the enumerators, with the last enumerator as the template
// argument; a new style has to extend both.
const TTypeInfo TypeInfoBezelNumerals
    = EnumTypeInfo<bnArabic>("TBezelNumerals", { "bnNone", "bnArabic" });

// ---- TFaceObject ------------------------------------------------------------------------------

TClassInfo& TFaceObject::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TFaceObject", &TPersistent::StaticClass());
        I.Publish({
            Prop<TFaceObject>("Pen_Color", TypeInfoColor, &TFaceObject::Pen_Color,
                &TFaceObject::SetPen_Color, clBlack),
            Prop<TFaceObject>("Brush_Color", TypeInfoColor, &TFaceObject::Brush_Color,
                &TFaceObject::SetBrush_Color, clWhite),
            Prop<TFaceObject>(
                "Size", TypeInfoInteger, &TFaceObject::Size, &TFaceObject::SetSize, -20),
        });
        return I;
    }();
    return Info;
}

TFaceObject::TFaceObject(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize)
{
    // The cast also works while the clock is still inside its own constructor, because its dynamic
    // type is already TPendrax there. A null owner fails the cast and raises too.
    auto* Owner = dynamic_cast<TPendrax*>(AOwner);
    if (!Owner) throw EInvalidOperation("Only a TPendrax component can own a TFaceObject");
    FBrush_Color = clWhite;
    FPen_Color = clBlack;
    FClock = Owner;
    FCanvas = ACanvas;
    FSize = ASize;
}

void TFaceObject::SetPen_Color(TColor Value)
{
    // An unchanged value returns early, which saves a redraw in the designer.
    if (Value == FPen_Color) return;
    FPen_Color = Value;
    Changed();
}

void TFaceObject::SetBrush_Color(TColor Value)
{
    if (Value == FBrush_Color) return;
    FBrush_Color = Value;
    Changed();
}

void TFaceObject::SetSize(std::int32_t Value)
{
    if (Value == FSize) return;
    FSize = Value;
    Changed();
}

void TFaceObject::Changed()
{
    // A clock with a timer of its own shows the change at its next tick; a slave or manual
    // clock in the designer might never be refreshed, so it is redrawn now.
    const TClockMode Mode = FClock->ClockMode();
    if (FClock->ComponentState().Contains(csDesigning) && (Mode == cmSlave || Mode == cmManual))
        FClock->DrawClock();
}

void TFaceObject::SetRadius(std::int32_t R)
{
    R = DialRadius(R);
    FClock->FRadius = R;
    if (FClock->Center()) {
        FClock->FOriginX = (FClock->Width() - 2 * R) / 2;
        FClock->FOriginY = (FClock->Height() - 2 * R) / 2;
    } else {
        FClock->FOriginX = (FClock->FDiameter - 2 * R) / 2;
        FClock->FOriginY = FClock->FOriginX;
    }
}

std::int32_t TFaceObject::PointX(std::int32_t Position) const
{
    // The table's circle has radius 200, so scaling by FRadius / 200 fits it to the current one.
    // With radius 32 and origin 20, position 15 gives 400 * 32 / 200 + 20 = 84. Multiplying before
    // dividing keeps the precision that integer division would drop. Position must lie in 0..60,
    // as nothing here checks it.
    return DialPoints[static_cast<std::size_t>(Position)].X * FClock->FRadius / 200
        + FClock->FOriginX;
}

std::int32_t TFaceObject::PointY(std::int32_t Position) const
{
    return DialPoints[static_cast<std::size_t>(Position)].Y * FClock->FRadius / 200
        + FClock->FOriginY;
}

std::int32_t TFaceObject::SizeRadius() const
{
    return DialRadius(FSize < 0 ? std::int64_t { FClock->FDiameter / 2 } + FSize : FSize);
}

TPoint TFaceObject::DialCentre() const
{
    if (FClock->Center()) return Point(FClock->Width() / 2, FClock->Height() / 2);
    return Point(FClock->FDiameter / 2, FClock->FDiameter / 2);
}

// ---- TBezel -----------------------------------------------------------------------------------

TClassInfo& TBezel::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TBezel", &TFaceObject::StaticClass());
        I.Publish({
            Prop<TBezel>("Style", TypeInfoBezelNumerals, &TBezel::Style, &TBezel::SetStyle, bnNone),
        });
        return I;
    }();
    return Info;
}

TBezel::TBezel(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize)
    : TFaceObject(AOwner, ACanvas, ASize)
    , FStyle(bnNone)
{
}

void TBezel::Draw()
{
    if (FSize == 0) return;
    std::int32_t W = 0;
    const std::int32_t R = SizeRadius();
    if (FStyle == bnArabic) {
        W = FCanvas->TextWidth("W");
        SetBkMode(FCanvas->Handle(), TRANSPARENT);
        SetRadius(R);
        for (std::int32_t N = 1; N <= 12; ++N) {
            const std::string S = IntToStr(N);
            FCanvas->TextOut(PointX(5 * N) - FCanvas->TextWidth(S) / 2,
                PointY(5 * N) - FCanvas->TextHeight(S) / 2, S);
        }
    }
    SetBkMode(FCanvas->Handle(), OPAQUE);
    FCanvas->Pen()->SetColor(FPen_Color);
    FCanvas->Brush()->SetColor(FBrush_Color);
    // With numerals the dots lie the width of a "W" inside the numerals' centres.
    SetRadius(DialRadius(std::int64_t { R } - W));
    for (std::int32_t I = 0; I <= 60; ++I)
        FCanvas->Ellipse(PointX(I), PointY(I), PointX(I) + 2, PointY(I) + 2);
    for (std::int32_t I = 0; I <= 12; ++I) {
        const std::int32_t P = 5 * I;
        FCanvas->Ellipse(PointX(P) - 2, PointY(P) - 2, PointX(P) + 2, PointY(P) + 2);
    }
}

// ---- THandObject ------------------------------------------------------------------------------

TClassInfo& THandObject::StaticClass()
{
    static TClassInfo Info("THandObject", &TFaceObject::StaticClass());
    return Info;
}

THandObject::THandObject(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize)
    : TFaceObject(AOwner, ACanvas, ASize)
    , FPosition(0)
{
}

void THandObject::SetPosition(std::int32_t P)
{
    if (P == FPosition) return;
    // 60 is left alone: at 23:59 the clock passes 23 * 5 + 5 = 120, which ends as 60, the same
    // point as 0.
    while (P > 60)
        P -= 60;
    while (P < 0)
        P += 60;
    FPosition = P;
    Changed();
}

TPoint THandObject::HandPoint(std::int32_t P, std::int32_t R)
{
    SetRadius(R);
    // Draw passes a stored position plus or minus 15, so P runs from -15 to 75; one added turn is
    // enough below zero. For example, 65 becomes 5 and -10 becomes 50.
    P = P < 0 ? P + 60 : P % 60;
    return Point(PointX(P), PointY(P));
}

void THandObject::Draw()
{
    if (FSize == 0) return;
    // A narrow triangle: its base passes through the centre, 5 pixels to either side at right
    // angles to the hand, its apex at the tip.
    const TPoint P0 = HandPoint(FPosition + 15, 5);
    // Each HandPoint call replaces the shared circle, so a corner is computed completely before
    // the next. At position 0 with Size -30 on a 105-pixel dial, the corners are (57, 52), (52,
    // 30) and (47, 52).
    const TPoint P1 = HandPoint(FPosition, SizeRadius());
    const TPoint P2 = HandPoint(FPosition - 15, 5);
    FCanvas->Pen()->SetColor(FPen_Color);
    FCanvas->Brush()->SetColor(FBrush_Color);
    FCanvas->Polygon({ P0, P1, P2 });
}

// ---- TSecondHandObject ------------------------------------------------------------------------

TClassInfo& TSecondHandObject::StaticClass()
{
    static TClassInfo Info("TSecondHandObject", &THandObject::StaticClass());
    return Info;
}

TSecondHandObject::TSecondHandObject(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize)
    : THandObject(AOwner, ACanvas, ASize)
{
}

void TSecondHandObject::MoveToCenter()
{
    // The centre comes from DialCentre, which does not depend on the circle the previous object
    // left behind.
    const TPoint C = DialCentre();
    FCanvas->MoveTo(C.X, C.Y);
}

void TSecondHandObject::Draw()
{
    FCanvas->Pen()->SetColor(FPen_Color);
    FCanvas->Brush()->SetColor(FBrush_Color);
    if (FSize != 0) {
        MoveToCenter();
        SetRadius(SizeRadius());
        // The position indexes the table directly, without HandPoint's wrapping, because
        // SetPosition keeps it within 0..60.
        FCanvas->LineTo(PointX(FPosition), PointY(FPosition));
    }
    // The hub is drawn always; drawn last of all, it covers the inner ends of the other hands.
    const TPoint C = DialCentre();
    FCanvas->MoveTo(C.X, C.Y);
    FCanvas->Ellipse(C.X - 6, C.Y - 6, C.X + 6, C.Y + 6);
    FCanvas->Ellipse(C.X - 1, C.Y - 1, C.X + 1, C.Y + 1);
}

} // namespace pendrax
