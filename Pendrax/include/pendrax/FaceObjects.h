// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The objects drawn on a clock's dial: the bezel (a ring of minute dots, larger five-minute
/// dots and optional numerals), the hour and minute hands (narrow filled triangles) and the
/// second hand (a line and a round hub).
///
/// A face object belongs to the clock that created it, draws on that clock's off-screen bitmap
/// canvas, and owns neither. Its colours and size are published and stored with the form as
/// sub-properties of the clock ("Bezel.Size", "HourHand.Brush_Color").

#include <pendrax/Export.h>

#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/Graphics.h>

#include <cstdint>
#include <memory>

namespace pendrax {

class TPendrax;

/// Whether a bezel draws numerals (1 to 12) beside its five-minute dots.
enum TBezelNumerals : std::uint8_t { bnNone, bnArabic };
/// The type information of TBezelNumerals, for the published properties.
extern PENDRAX_EXPORT const TTypeInfo TypeInfoBezelNumerals;

/// The base of the objects drawn on a clock's dial.
///
/// Size: 0 hides the object, a positive value is a radius in pixels, a negative value an inset
/// from half the dial's diameter. Defaults: black pen, white brush; the declared default of
/// Size is -20 for every face class, whatever size the clock creates an object with.
class PENDRAX_EXPORT TFaceObject : public TPersistent {
    PENDRAX_CLASS(TFaceObject)
public:
    /// Raises EInvalidOperation unless AOwner is a TPendrax.
    TFaceObject(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize);

    /// Draws the object on the clock's bitmap canvas.
    virtual void Draw() = 0;

    /// The outline and fill colours, and the size (see the class); a change asks for a redraw
    /// (Changed).
    ///@{
    TColor Pen_Color() const { return FPen_Color; }
    void SetPen_Color(TColor Value);
    TColor Brush_Color() const { return FBrush_Color; }
    void SetBrush_Color(TColor Value);
    std::int32_t Size() const { return FSize; }
    void SetSize(std::int32_t Value);
    ///@}

    /// The clock the object belongs to.
    TPendrax* Clock() const { return FClock; }

    /// Asks the clock for a redraw where a change must show at once: only in the designer, and
    /// only on clocks that no timer of their own refreshes.
    void Changed();

    /// Chooses the circle that PointX and PointY place points on: radius R, centred on the
    /// dial. Rewrites the clock's FRadius, FOriginX and FOriginY.
    void SetRadius(std::int32_t R);
    /// The point of dial position Position (0..60) on that circle, in the bitmap's pixels.
    ///@{
    std::int32_t PointX(std::int32_t Position) const;
    std::int32_t PointY(std::int32_t Position) const;
    ///@}

protected:
    /// The radius the object's Size gives on the clock's current dial.
    std::int32_t SizeRadius() const;
    /// Dial centre for the hub: the centre of the control when the clock centres its dial, else
    /// the centre of the dial square in the top-left corner.
    TPoint DialCentre() const;

    /// The clock, the values of the properties above, and the canvas drawn on (the clock's
    /// bitmap's, not owned).
    ///@{
    TPendrax* FClock;
    TColor FPen_Color;
    TColor FBrush_Color;
    std::int32_t FSize;
    TCanvas* FCanvas;
    ///@}
};

/// The bezel: a ring of minute dots, larger five-minute dots and optional numerals.
class PENDRAX_EXPORT TBezel : public TFaceObject {
    PENDRAX_CLASS(TBezel)
public:
    /// Creates the bezel of clock AOwner without numerals, drawing on ACanvas.
    TBezel(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize);
    /// Draws the dots, and the numerals in the canvas's font with bnArabic.
    void Draw() override;

    /// Written straight into the field: a new style shows at the clock's next draw.
    ///@{
    TBezelNumerals Style() const { return FStyle; }
    void SetStyle(TBezelNumerals Value) { FStyle = Value; }
    ///@}

private:
    TBezelNumerals FStyle;
};

/// An hour or minute hand: a narrow filled triangle from the dial's centre.
class PENDRAX_EXPORT THandObject : public TFaceObject {
    PENDRAX_CLASS(THandObject)
public:
    /// Creates a hand of clock AOwner at position 0, drawing on ACanvas.
    THandObject(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize);
    /// Draws the hand at Position.
    void Draw() override;

    /// The dial position the hand points at.
    std::int32_t Position() const { return FPosition; }
    /// Wraps any position into 0..60 (60 stays 60) and asks for a redraw; a position equal to
    /// the stored one, as passed in, does nothing.
    void SetPosition(std::int32_t P);

protected:
    /// The value of Position.
    std::int32_t FPosition;

private:
    TPoint HandPoint(std::int32_t P, std::int32_t R);
};

/// The second hand: a line from the centre and a round hub.
class PENDRAX_EXPORT TSecondHandObject : public THandObject {
    PENDRAX_CLASS(TSecondHandObject)
public:
    /// Creates the second hand of clock AOwner at position 0, drawing on ACanvas.
    TSecondHandObject(TComponent* AOwner, TCanvas* ACanvas, std::int32_t ASize);
    /// Draws the line to Position (none with Size 0) and the hub, which is drawn last and
    /// covers the inner ends of the other hands.
    void Draw() override;
    /// Moves the canvas's pen to the dial's centre (DialCentre).
    void MoveToCenter();
};

} // namespace pendrax
