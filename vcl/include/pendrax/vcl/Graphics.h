// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Colours, fonts, pens, brushes, the canvas and the pictures drawn on it.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Types.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pendrax {

// ---- Colours ----------------------------------------------------------------------------------

/// red + 256 * green + 65536 * blue, or a system colour (0xFF000000 | index) resolved through
/// the application's palette when drawn.
using TColor = std::int32_t;

/// The colour of an unsigned value (system colours have the top bit set).
constexpr TColor TColorOf(std::uint32_t V)
{
    return static_cast<TColor>(V);
}

/// The standard colours; clNone is no colour and clDefault the control's own.
///@{
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
///@}

/// The system colours, by the platform's index, resolved through the application's palette
/// when drawn.
///@{
constexpr TColor clScrollBar = TColorOf(0xFF000000);
constexpr TColor clBackground = TColorOf(0xFF000001);
constexpr TColor clActiveCaption = TColorOf(0xFF000002);
constexpr TColor clInactiveCaption = TColorOf(0xFF000003);
constexpr TColor clMenu = TColorOf(0xFF000004);
constexpr TColor clWindow = TColorOf(0xFF000005);
constexpr TColor clWindowFrame = TColorOf(0xFF000006);
constexpr TColor clMenuText = TColorOf(0xFF000007);
constexpr TColor clWindowText = TColorOf(0xFF000008);
constexpr TColor clCaptionText = TColorOf(0xFF000009);
constexpr TColor clActiveBorder = TColorOf(0xFF00000A);
constexpr TColor clInactiveBorder = TColorOf(0xFF00000B);
constexpr TColor clAppWorkSpace = TColorOf(0xFF00000C);
constexpr TColor clHighlight = TColorOf(0xFF00000D);
constexpr TColor clHighlightText = TColorOf(0xFF00000E);
constexpr TColor clBtnFace = TColorOf(0xFF00000F);
constexpr TColor clBtnShadow = TColorOf(0xFF000010);
constexpr TColor clGrayText = TColorOf(0xFF000011);
constexpr TColor clBtnText = TColorOf(0xFF000012);
constexpr TColor clInactiveCaptionText = TColorOf(0xFF000013);
constexpr TColor clBtnHighlight = TColorOf(0xFF000014);
constexpr TColor cl3DDkShadow = TColorOf(0xFF000015);
constexpr TColor cl3DLight = TColorOf(0xFF000016);
constexpr TColor clInfoText = TColorOf(0xFF000017);
constexpr TColor clInfoBk = TColorOf(0xFF000018);
///@}

/// The RGB value of a colour: system colours through the application's palette.
PENDRAX_VCL_EXPORT TColor ColorToRGB(TColor Color);
/// Colour identifiers ("clBtnFace") to values and back.
///@{
PENDRAX_VCL_EXPORT bool ColorToIdent(std::int64_t Color, std::string& Ident);
PENDRAX_VCL_EXPORT bool IdentToColor(std::string_view Ident, std::int64_t& Color);
///@}

/// The type information of TColor, with the colours' identifiers, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoColor;

// ---- Fonts, pens, brushes ---------------------------------------------------------------------

/// A font's character set, by the platform's numbers.
using TFontCharset = std::uint8_t;
/// The character sets that have identifiers in stored forms.
///@{
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;
///@}
/// The type information of TFontCharset, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoFontCharset;

/// A style of a font.
enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
/// The styles of a font.
using TFontStyles = TSet<TFontStyle>;
/// The type information of TFontStyles, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoFontStyles;

/// Whether a font's characters have variable or fixed widths (fpDefault: the font's own).
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
/// The type information of TFontPitch, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoFontPitch;

/// Base of the objects a canvas draws with; OnChange fires after every change.
class PENDRAX_VCL_EXPORT TGraphicsObject : public TPersistent {
    PENDRAX_CLASS(TGraphicsObject)
public:
    /// Fires after every change.
    TNotifyEvent OnChange;

protected:
    /// Fires OnChange.
    void Changed();
};

/// A font. Height < 0 is the character (em) height in pixels, Height > 0 the cell height;
/// Size is in points at PixelsPerInch 96. Names of the stored forms ("MS Sans Serif",
/// "Arial Black") are drawn with installed substitutes.
class PENDRAX_VCL_EXPORT TFont : public TGraphicsObject {
    PENDRAX_CLASS(TFont)
public:
    /// Creates the default font: "MS Sans Serif", Height -11 (8 points), clWindowText.
    TFont();
    ~TFont() override;
    /// Copies another font's attributes.
    void Assign(TPersistent* Source) override;

    /// The family name ("MS Sans Serif" by default).
    ///@{
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    ///@}
    /// The height in pixels (-11 by default; see the class).
    ///@{
    std::int32_t Height() const { return FHeight; }
    void SetHeight(std::int32_t Value);
    ///@}
    /// The size in points, from and to Height.
    ///@{
    std::int32_t Size() const;
    void SetSize(std::int32_t Value);
    ///@}
    /// The text colour (clWindowText by default).
    ///@{
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    ///@}
    /// The styles (none by default).
    ///@{
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    ///@}
    /// The character set (DEFAULT_CHARSET by default).
    ///@{
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    ///@}
    /// The pitch (fpDefault by default).
    ///@{
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    ///@}
    /// The resolution Size is counted at: always 96.
    std::int32_t PixelsPerInch() const { return 96; }

    /// Whether every attribute equals Other's.
    bool SameAs(const TFont& Other) const;
    /// Changes with every attribute change; lets caches notice a new font.
    std::uint64_t Generation() const { return FGeneration; }

private:
    void Touch();
    std::string FName = "MS Sans Serif";
    std::int32_t FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontPitch FPitch = fpDefault;
    std::uint64_t FGeneration = 0;
};

/// How a pen draws: solid, dashed or dotted, not at all (psClear), or a solid frame kept inside
/// the shape (psInsideFrame).
enum TPenStyle : std::uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame
};
/// The type information of TPenStyle, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoPenStyle;

/// What a canvas draws lines and outlines with.
class PENDRAX_VCL_EXPORT TPen : public TGraphicsObject {
    PENDRAX_CLASS(TPen)
public:
    /// Copies another pen's attributes.
    void Assign(TPersistent* Source) override;
    /// The colour (clBlack by default).
    ///@{
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    ///@}
    /// The style (psSolid by default).
    ///@{
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    ///@}
    /// The width in pixels (1 by default).
    ///@{
    std::int32_t Width() const { return FWidth; }
    void SetWidth(std::int32_t Value);
    ///@}

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    std::int32_t FWidth = 1;
};

/// How a brush fills: solid, not at all (bsClear), or with a hatch pattern.
enum TBrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
/// The type information of TBrushStyle, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoBrushStyle;

/// What a canvas fills areas with. Setting Color makes a clear brush solid.
class PENDRAX_VCL_EXPORT TBrush : public TGraphicsObject {
    PENDRAX_CLASS(TBrush)
public:
    /// Copies another brush's attributes.
    void Assign(TPersistent* Source) override;
    /// The colour (clWhite by default).
    ///@{
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    ///@}
    /// The style (bsSolid by default).
    ///@{
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    ///@}

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---- Canvas -----------------------------------------------------------------------------------

class TGraphic;
struct TCanvasImpl;

/// How CopyRect combines the source's pixels with the destination's: a raster operation.
using TCopyMode = std::int32_t;
/// The raster operations, by the platform's numbers (cmSrcCopy copies).
///@{
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;
///@}

/// Background modes of SetBkMode.
///@{
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
///@}

/// Draws on a 32-bit image with the platform's pixel rules and without antialiasing:
/// rectangles and ellipses exclude their right and bottom edge, lines exclude their end point,
/// TextOut places the top-left of the text cell at the point. The canvas of a bitmap draws on
/// the bitmap; the canvas of a control draws on the control's surface; a canvas made alone has
/// nothing to draw on and raises EInvalidOperation (measuring text still works). Dashed pens
/// fill their gaps with the brush colour in OPAQUE mode and leave them in TRANSPARENT mode.
///
/// Coordinates, pen widths and font heights are logical pixels. A canvas whose target has a
/// device pixel ratio above 1 (a bitmap made for a high-density screen, a control on such a
/// screen) rasterises each primitive at device pixels: the same geometry, finer edges.
class PENDRAX_VCL_EXPORT TCanvas : public TPersistent {
    PENDRAX_CLASS(TCanvas)
public:
    /// Creates a canvas with nothing to draw on (see the class).
    TCanvas();
    ~TCanvas() override;

    /// The pen, brush and font the canvas draws with, owned by it; SetFont copies Value.
    ///@{
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    ///@}
    /// The canvas as a device context, for the Win32-style calls; binds the target first.
    HDC Handle();
    /// How CopyRect combines pixels (cmSrcCopy by default).
    ///@{
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
    ///@}
    /// Where LineTo starts: the point MoveTo or the last LineTo left.
    ///@{
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint Value) { FPenPos = Value; }
    ///@}
    /// The background mode (TRANSPARENT or OPAQUE) for text and dashed lines. As on the
    /// platform, the brush resets it when the brush is realised at the first drawing operation
    /// (or Handle) after a brush change: OPAQUE for a solid brush, TRANSPARENT for a clear one.
    ///@{
    int BkMode() const;
    void SetBkMode(int Mode);
    ///@}

    /// Moves the pen to (X, Y) without drawing.
    void MoveTo(std::int32_t X, std::int32_t Y);
    /// Draws a line with the pen from PenPos to (X, Y), which it excludes, and moves the pen
    /// there.
    void LineTo(std::int32_t X, std::int32_t Y);
    /// Draws a rectangle outlined with the pen and filled with the brush.
    ///@{
    void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    ///@}
    /// Fills R with the brush, without an outline.
    void FillRect(const TRect& R);
    /// Outlines R one pixel wide with the brush.
    void FrameRect(const TRect& R);
    /// Draws the ellipse inside the rectangle, outlined with the pen and filled with the brush.
    void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
    /// Draws the closed polygon through Points, outlined with the pen and filled with the brush.
    ///@{
    void Polygon(std::span<const TPoint> Points);
    void Polygon(std::initializer_list<TPoint> Points)
    {
        Polygon(std::span<const TPoint>(Points.begin(), Points.size()));
    }
    ///@}
    /// Draws lines with the pen through Points, one after the other.
    void Polyline(std::span<const TPoint> Points);
    /// Draws Text in the font, its cell's top-left at (X, Y); in OPAQUE mode on the brush
    /// colour.
    void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);
    /// Draws Text as TextOut does at (X, Y), clipped to R, which is first filled with the brush
    /// unless the brush is clear.
    void TextRect(const TRect& R, std::int32_t X, std::int32_t Y, const std::string& Text);
    /// The width, height, and both, of Text in the font; measuring needs no target.
    ///@{
    std::int32_t TextWidth(const std::string& Text);
    std::int32_t TextHeight(const std::string& Text);
    TPoint TextExtent(const std::string& Text);
    ///@}
    /// Draws Graphic at its own size with its top-left at (X, Y); nothing for nil or empty.
    void Draw(std::int32_t X, std::int32_t Y, TGraphic* Graphic);
    /// Nothing is drawn when Graphic is nil or empty.
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    /// Copies one block with this canvas's CopyMode.
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& Src);
    /// The colour of one pixel; -1 outside the target.
    TColor Pixels(std::int32_t X, std::int32_t Y);
    /// Sets one pixel.
    void SetPixel(std::int32_t X, std::int32_t Y, TColor Color);
    /// The area outside which nothing is drawn: (0, 0, width, height) of the target.
    TRect ClipRect();
    /// Device pixels per logical pixel of the target (1 on an ordinary screen).
    double DevicePixelRatio();
    /// Draws ellipses, polygons, lines and text with smooth (antialiased) edges. Off by default:
    /// the platform's aliased pixels. The positions of every shape are the same either way;
    /// dashed pens and hatched brushes stay aliased.
    ///@{
    bool Antialiased() const;
    void SetAntialiased(bool Value);
    ///@}

    /// A canvas seen through a device context handle, for SetBkMode and friends.
    static TCanvas* FromHandle(HDC DC);

    /// Fires after each operation that changed pixels.
    TNotifyEvent OnChange;

protected:
    /// Called before each operation; binds the target or raises when there is none.
    virtual void RequiredState();
    /// Called after each operation that changed pixels.
    virtual void Changed();

    friend struct TCanvasImpl;
    /// \private The platform side of the canvas.
    std::unique_ptr<TCanvasImpl> FImpl;

private:
    void Realize();
    void Prepare(); // RequiredState, then Realize

    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    TCopyMode FCopyMode = cmSrcCopy;
    TPoint FPenPos;
    int FBkMode = OPAQUE;
};

// ---- Graphics and pictures --------------------------------------------------------------------

/// A picture loads in one step here, so OnProgress comes with psStarting and psEnding only;
/// psRunning is the platform's value for the steps between, reserved.
enum TProgressStage : std::uint8_t { psStarting, psRunning, psEnding };
/// A picture's progress report: Sender, Stage, PercentDone, RedrawNow, the rectangle concerned
/// and a message.
using TProgressEvent
    = TEvent<TObject*, TProgressStage, std::uint8_t, bool, const TRect&, const std::string&>;
/// The type information of TProgressEvent, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoProgressEvent;

struct TGraphicRendering;
struct TGraphicAccess;

/// An image of some format. Width and Height are 0 when empty.
///
/// A graphic class of its own overrides Render (or, failing that, Draw) and
/// KeepsOwnTransparency, and is registered with RegisterGraphicClass; nothing else in the layer
/// names the class.
class PENDRAX_VCL_EXPORT TGraphic : public TPersistent {
    PENDRAX_CLASS(TGraphic)
public:
    /// Whether there is no image.
    virtual bool Empty() const = 0;
    /// The size in pixels; a graphic that cannot be resized raises EInvalidGraphicOperation.
    ///@{
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual void SetWidth(std::int32_t Value) = 0;
    virtual void SetHeight(std::int32_t Value) = 0;
    ///@}
    /// Whether the graphic is drawn with its transparent parts left out (false by default).
    ///@{
    virtual bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    ///@}
    /// True for a graphic whose transparency is part of its image (an icon's mask, the
    /// background of a vector picture), which is drawn with it whatever Transparent says; the
    /// controls then leave Transparent alone.
    virtual bool KeepsOwnTransparency() const { return false; }
    /// 0 when the graphic has no colour table.
    virtual HPALETTE Palette() const { return 0; }
    /// Set when a graphic with a colour table is loaded; whoever realises the palette clears it.
    ///@{
    bool PaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool Value) { FPaletteModified = Value; }
    ///@}
    /// Set by every change; setting it to true reports a change (OnChange).
    ///@{
    bool Modified() const { return FModified; }
    void SetModified(bool Value);
    ///@}

    /// Raises EFOpenError "Cannot open file %s" for a file that cannot be opened and
    /// EInvalidGraphic for data that does not decode.
    virtual void LoadFromFile(const std::string& FileName);
    /// The graphic's stream data (the format of the stored form).
    ///@{
    virtual void LoadFromData(std::span<const std::uint8_t> Data) = 0;
    virtual std::vector<std::uint8_t> SaveToData() const = 0;
    ///@}

    /// Fires after every change of the image.
    TNotifyEvent OnChange;
    /// Fires as the graphic loads (see TProgressStage).
    TProgressEvent OnProgress;

    /// Changes with every change of the image; lets caches notice a new image.
    std::uint64_t Generation() const { return FGeneration; }

protected:
    friend class TCanvas;
    friend struct TCanvasImpl; // its raster device draws graphics
    friend struct TGraphicAccess;
    /// Draws the graphic scaled into R on ACanvas: by default its rendering, transparent where
    /// it keeps its own transparency or Transparent is set.
    virtual void Draw(TCanvas& ACanvas, const TRect& R);
    /// Renders the part Part (in the coordinates of the drawing) of the graphic drawn at
    /// Width x Height into Out: premultiplied pixels, alpha 0 where it is transparent. By
    /// default it draws itself (Draw) on a white bitmap of the part's size; a class overrides
    /// Render, Draw or both.
    virtual void Render(
        TGraphicRendering& Out, std::int64_t Width, std::int64_t Height, const TRect& Part);
    /// What drawing the whole graphic at Width x Height costs, in pixels painted (see
    /// MaxDrawWorkPerRead): by default each pixel once.
    virtual double DrawWork(std::int64_t Width, std::int64_t Height) const;
    /// Records a change (Modified, Generation) and fires OnChange.
    virtual void Changed(TObject* Sender);
    /// Fires OnProgress.
    void Progress(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone, bool RedrawNow,
        const TRect& R, const std::string& Msg);

    /// The values of Transparent, PaletteModified, Modified and Generation, for descendants.
    ///@{
    bool FTransparent = false;
    bool FPaletteModified = false;
    bool FModified = false;
    std::uint64_t FGeneration = 0;
    ///@}
};

/// The bits per pixel of a bitmap, as it was read (pfDevice: the screen's).
enum TPixelFormat : std::uint8_t {
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

struct TBitmapImpl;

/// A bitmap in memory with one canvas that survives resizing, with its font, pen and brush;
/// resizing keeps the top-left pixels and makes the new area white. When Transparent, the
/// colour of the bottom-left pixel is the transparent colour. A bitmap read from a BMP writes
/// the same file back until it is drawn on; after that it stores a 24-bit BMP.
///
/// DevicePixelRatio (1 unless set; a loaded picture is at 1) lets an off-screen bitmap match a
/// high-density screen: Width and Height and its canvas stay logical, its pixels are Width x
/// Height times the ratio, and copying it to a canvas of the same ratio copies them one to
/// one. Changing the ratio scales the pixels it has; it stores them at its logical size.
class PENDRAX_VCL_EXPORT TBitmap : public TGraphic {
    PENDRAX_CLASS(TBitmap)
public:
    /// Creates an empty bitmap (0 x 0).
    TBitmap();
    ~TBitmap() override;
    /// Copies another bitmap, or draws another graphic onto a white bitmap of its size; nil
    /// empties the bitmap.
    void Assign(TPersistent* Source) override;

    bool Empty() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void SetWidth(std::int32_t Value) override;
    void SetHeight(std::int32_t Value) override;
    /// Resizes to AWidth x AHeight at once.
    void SetSize(std::int32_t AWidth, std::int32_t AHeight);
    /// The canvas that draws on the bitmap, owned by it.
    TCanvas* Canvas();
    /// The colour table of a bitmap read with one; 0 otherwise.
    HPALETTE Palette() const override;
    /// The pixel format it was read in.
    TPixelFormat PixelFormat() const;
    /// The colour of the bottom-left pixel; -1 for an empty bitmap.
    TColor TransparentColor() const;
    /// See the class.
    ///@{
    double DevicePixelRatio() const;
    /// Raises EInvalidOperation outside MinDevicePixelRatio .. MaxDevicePixelRatio.
    void SetDevicePixelRatio(double Value);
    ///@}

    /// A .bmp file, or any other image format Qt reads (PNG, JPEG, GIF).
    void LoadFromFile(const std::string& FileName) override;
    /// The stored form's data: the BMP file's bytes after a 4-byte size.
    ///@{
    void LoadFromData(std::span<const std::uint8_t> Data) override;
    std::vector<std::uint8_t> SaveToData() const override;
    ///@}
    /// Reads a BMP file's bytes (no size prefix).
    void LoadFromBmp(std::span<const std::uint8_t> Bmp);
    /// Reads the bytes of an image file of any format Qt reads; what it was is not kept.
    void LoadFromImageData(std::span<const std::uint8_t> Bytes);

protected:
    void Render(TGraphicRendering& Out, std::int64_t Width, std::int64_t Height,
        const TRect& Part) override;

private:
    friend struct TGraphicAccess;
    std::unique_ptr<TBitmapImpl> FImpl;
    std::unique_ptr<TCanvas> FCanvas;
};

struct TIconImpl;

/// An icon; keeps its own transparency (the mask) whatever Transparent says.
class PENDRAX_VCL_EXPORT TIcon : public TGraphic {
    PENDRAX_CLASS(TIcon)
public:
    /// Creates an empty icon.
    TIcon();
    ~TIcon() override;
    /// Copies another icon; nil empties this one.
    void Assign(TPersistent* Source) override;
    bool Empty() const override;
    /// The icon's size; it cannot be changed (EInvalidGraphicOperation "Cannot change the size
    /// of an icon").
    ///@{
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void SetWidth(std::int32_t Value) override;
    void SetHeight(std::int32_t Value) override;
    ///@}
    /// The stored form's data: the bytes of an .ico file.
    ///@{
    void LoadFromData(std::span<const std::uint8_t> Data) override;
    std::vector<std::uint8_t> SaveToData() const override;
    ///@}
    /// Always true: an icon's mask is part of its image.
    bool KeepsOwnTransparency() const override { return true; }

protected:
    void Render(TGraphicRendering& Out, std::int64_t Width, std::int64_t Height,
        const TRect& Part) override;

private:
    friend struct TGraphicAccess;
    std::unique_ptr<TIconImpl> FImpl;
};

struct TMetafileImpl;

/// A scalable vector picture (SVG); keeps its own transparency.
class PENDRAX_VCL_EXPORT TMetafile : public TGraphic {
    PENDRAX_CLASS(TMetafile)
public:
    /// Creates an empty picture.
    TMetafile();
    ~TMetafile() override;
    /// Copies another metafile; nil empties this one.
    void Assign(TPersistent* Source) override;
    bool Empty() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void SetWidth(std::int32_t Value) override;
    void SetHeight(std::int32_t Value) override;
    /// The stored form's data: the SVG document's text.
    ///@{
    void LoadFromData(std::span<const std::uint8_t> Data) override;
    std::vector<std::uint8_t> SaveToData() const override;
    ///@}
    /// Always true: what the picture does not paint is transparent.
    bool KeepsOwnTransparency() const override { return true; }

protected:
    void Render(TGraphicRendering& Out, std::int64_t Width, std::int64_t Height,
        const TRect& Part) override;
    double DrawWork(std::int64_t Width, std::int64_t Height) const override;

private:
    friend struct TGraphicAccess;
    std::unique_ptr<TMetafileImpl> FImpl;
};

/// Holds one graphic of any class. OnChange fires on every change, loading from a stored form
/// included; OnProgress passes on the graphic's progress reports. Stored as "Data".
class PENDRAX_VCL_EXPORT TPicture : public TPersistent {
    PENDRAX_CLASS(TPicture)
public:
    /// Creates an empty picture.
    TPicture();
    ~TPicture() override;
    /// Copies a TPicture or a TGraphic; nil empties the picture.
    void Assign(TPersistent* Source) override;

    /// The graphic held, owned by the picture; nil when empty.
    TGraphic* Graphic() const { return FGraphic.get(); }
    /// Copies Value (nil empties).
    void SetGraphic(TGraphic* Value);
    /// The graphic as a bitmap, replacing a graphic of another class by an empty bitmap.
    TBitmap* Bitmap();
    /// The graphic as an icon, replacing a graphic of another class by an empty icon.
    TIcon* Icon();
    /// The graphic's size; 0 when empty.
    ///@{
    std::int32_t Width() const;
    std::int32_t Height() const;
    ///@}

    /// By extension: .bmp, .ico, .svg, and the image formats Qt reads (.png, .jpg, .gif) as
    /// bitmaps. Raises EFOpenError or EInvalidGraphic.
    void LoadFromFile(const std::string& FileName);
    /// The stored form's "Data": the graphic's class name (one length byte, then the name)
    /// followed by the graphic's own data; empty for an empty picture.
    ///@{
    void LoadFromData(std::span<const std::uint8_t> Data);
    std::vector<std::uint8_t> SaveToData() const;
    ///@}

    /// Fires on every change (see the class).
    TNotifyEvent OnChange;
    /// Passes on the graphic's progress reports.
    TProgressEvent OnProgress;

private:
    void Changed(TObject* Sender);
    void ProgressReported(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
        bool RedrawNow, const TRect& R, const std::string& Msg);
    void Adopt(std::unique_ptr<TGraphic> NewGraphic);
    std::unique_ptr<TGraphic> FGraphic;
};

/// Graphic classes by stored class name and by file extension, for TPicture.
PENDRAX_VCL_EXPORT void RegisterGraphicClass(
    const std::string& Extension, const TClassInfo& Class, std::unique_ptr<TGraphic> (*Create)());

} // namespace pendrax
