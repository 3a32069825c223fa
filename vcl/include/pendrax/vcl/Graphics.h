#pragma once
// Colours, fonts, pens, brushes, the canvas and the pictures drawn on it.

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

// red + 256 * green + 65536 * blue, or a system colour (0xFF000000 | index) resolved through
// the application's palette when drawn.
using TColor = std::int32_t;

constexpr TColor TColorOf(std::uint32_t V)
{
    return static_cast<TColor>(V);
}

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
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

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

// The RGB value of a colour: system colours through the application's palette.
TColor ColorToRGB(TColor Color);
// Colour identifiers ("clBtnFace") to values and back.
bool ColorToIdent(std::int64_t Color, std::string& Ident);
bool IdentToColor(std::string_view Ident, std::int64_t& Color);

extern const TTypeInfo TypeInfoColor;

// ---- Fonts, pens, brushes ---------------------------------------------------------------------

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset OEM_CHARSET = 255;
extern const TTypeInfo TypeInfoFontCharset;

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
extern const TTypeInfo TypeInfoFontStyles;

enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
extern const TTypeInfo TypeInfoFontPitch;

// Base of the objects a canvas draws with; OnChange fires after every change.
class TGraphicsObject : public TPersistent {
    PENDRAX_CLASS(TGraphicsObject)
public:
    TNotifyEvent OnChange;

protected:
    void Changed();
};

// A font. Height < 0 is the character (em) height in pixels, Height > 0 the cell height;
// Size is in points at PixelsPerInch 96. Names of the stored forms ("MS Sans Serif",
// "Arial Black") are drawn with installed substitutes.
class TFont : public TGraphicsObject {
    PENDRAX_CLASS(TFont)
public:
    TFont();
    ~TFont() override;
    void Assign(TPersistent* Source) override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    std::int32_t Height() const { return FHeight; }
    void SetHeight(std::int32_t Value);
    std::int32_t Size() const;
    void SetSize(std::int32_t Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    std::int32_t PixelsPerInch() const { return 96; }

    bool SameAs(const TFont& Other) const;
    // Changes with every attribute change; lets caches notice a new font.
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

enum TPenStyle : std::uint8_t {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame
};
extern const TTypeInfo TypeInfoPenStyle;

class TPen : public TGraphicsObject {
    PENDRAX_CLASS(TPen)
public:
    void Assign(TPersistent* Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    std::int32_t Width() const { return FWidth; }
    void SetWidth(std::int32_t Value);

private:
    TColor FColor = clBlack;
    TPenStyle FStyle = psSolid;
    std::int32_t FWidth = 1;
};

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
extern const TTypeInfo TypeInfoBrushStyle;

// Setting Color makes a clear brush solid.
class TBrush : public TGraphicsObject {
    PENDRAX_CLASS(TBrush)
public:
    void Assign(TPersistent* Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// ---- Canvas -----------------------------------------------------------------------------------

class TGraphic;
struct TCanvasImpl;

using TCopyMode = std::int32_t;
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

// Background modes of SetBkMode.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Draws on a 32-bit image with the platform's pixel rules and without antialiasing:
// rectangles and ellipses exclude their right and bottom edge, lines exclude their end point,
// TextOut places the top-left of the text cell at the point. The canvas of a bitmap draws on
// the bitmap; the canvas of a control draws on the control's surface; a canvas made alone has
// nothing to draw on and raises EInvalidOperation (measuring text still works). Dashed pens
// fill their gaps with the brush colour in OPAQUE mode and leave them in TRANSPARENT mode.
//
// Coordinates, pen widths and font heights are logical pixels. A canvas whose target has a
// device pixel ratio above 1 (a bitmap made for a high-density screen, a control on such a
// screen) rasterises each primitive at device pixels: the same geometry, finer edges.
class TCanvas : public TPersistent {
    PENDRAX_CLASS(TCanvas)
public:
    TCanvas();
    ~TCanvas() override;

    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    HDC Handle();
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint Value) { FPenPos = Value; }
    // The background mode (TRANSPARENT or OPAQUE) for text and dashed lines. As on the
    // platform, the brush resets it when the brush is realised at the first drawing operation
    // (or Handle) after a brush change: OPAQUE for a solid brush, TRANSPARENT for a clear one.
    int BkMode() const;
    void SetBkMode(int Mode);

    void MoveTo(std::int32_t X, std::int32_t Y);
    void LineTo(std::int32_t X, std::int32_t Y);
    void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
    void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
    void FillRect(const TRect& R);
    void FrameRect(const TRect& R);
    void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
    void Polygon(std::span<const TPoint> Points);
    void Polygon(std::initializer_list<TPoint> Points)
    {
        Polygon(std::span<const TPoint>(Points.begin(), Points.size()));
    }
    void Polyline(std::span<const TPoint> Points);
    void TextOut(std::int32_t X, std::int32_t Y, const std::string& Text);
    void TextRect(const TRect& R, std::int32_t X, std::int32_t Y, const std::string& Text);
    std::int32_t TextWidth(const std::string& Text);
    std::int32_t TextHeight(const std::string& Text);
    TPoint TextExtent(const std::string& Text);
    void Draw(std::int32_t X, std::int32_t Y, TGraphic* Graphic);
    // Nothing is drawn when Graphic is nil or empty.
    void StretchDraw(const TRect& R, TGraphic* Graphic);
    // Copies one block with this canvas's CopyMode.
    void CopyRect(const TRect& Dest, TCanvas* Source, const TRect& Src);
    TColor Pixels(std::int32_t X, std::int32_t Y);
    void SetPixel(std::int32_t X, std::int32_t Y, TColor Color);
    // The area outside which nothing is drawn: (0, 0, width, height) of the target.
    TRect ClipRect();
    // Device pixels per logical pixel of the target (1 on an ordinary screen).
    double DevicePixelRatio();

    // Records every drawing operation as text ("Ellipse(10,10,12,12)") into Log while set;
    // the fixture tests use to see what a draw issues, in order.
    void SetTrace(std::vector<std::string>* Log) { FTrace = Log; }
    std::vector<std::string>* Trace() const { return FTrace; }

    // A canvas seen through a device context handle, for SetBkMode and friends.
    static TCanvas* FromHandle(HDC DC);

    TNotifyEvent OnChange;

protected:
    // Called before each operation; binds the target or raises when there is none.
    virtual void RequiredState();
    // Called after each operation that changed pixels.
    virtual void Changed();

    friend struct TCanvasImpl;
    std::unique_ptr<TCanvasImpl> FImpl;

private:
    void Realize();
    void Prepare(); // RequiredState, then Realize
    void Log(std::string Entry);

    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    TCopyMode FCopyMode = cmSrcCopy;
    TPoint FPenPos;
    int FBkMode = OPAQUE;
    std::vector<std::string>* FTrace = nullptr;
};

// ---- Graphics and pictures --------------------------------------------------------------------

enum TProgressStage : std::uint8_t { psStarting, psRunning, psEnding };
using TProgressEvent
    = TEvent<TObject*, TProgressStage, std::uint8_t, bool, const TRect&, const std::string&>;
extern const TTypeInfo TypeInfoProgressEvent;

struct TGraphicRendering;
struct TGraphicAccess;

// An image of some format. Width and Height are 0 when empty.
//
// A graphic class of its own overrides Render (or, failing that, Draw) and KeepsOwnTransparency,
// and is registered with RegisterGraphicClass; nothing else in the layer names the class.
class TGraphic : public TPersistent {
    PENDRAX_CLASS(TGraphic)
public:
    virtual bool Empty() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    virtual void SetWidth(std::int32_t Value) = 0;
    virtual void SetHeight(std::int32_t Value) = 0;
    virtual bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    // True for a graphic whose transparency is part of its image (an icon's mask, the
    // background of a vector picture), which is drawn with it whatever Transparent says; the
    // controls then leave Transparent alone.
    virtual bool KeepsOwnTransparency() const { return false; }
    // 0 when the graphic has no colour table.
    virtual HPALETTE Palette() const { return 0; }
    bool PaletteModified() const { return FPaletteModified; }
    void SetPaletteModified(bool Value) { FPaletteModified = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value);

    // Raises EFOpenError "Cannot open file %s" for a file that cannot be opened and
    // EInvalidGraphic for data that does not decode.
    virtual void LoadFromFile(const std::string& FileName);
    // The graphic's stream data (the format of the stored form).
    virtual void LoadFromData(std::span<const std::uint8_t> Data) = 0;
    virtual std::vector<std::uint8_t> SaveToData() const = 0;

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

    // Changes with every change of the image; lets caches notice a new image.
    std::uint64_t Generation() const { return FGeneration; }

protected:
    friend class TCanvas;
    friend struct TGraphicAccess;
    // Draws the graphic scaled into R on ACanvas: by default its rendering, transparent where
    // it keeps its own transparency or Transparent is set.
    virtual void Draw(TCanvas& ACanvas, const TRect& R);
    // Renders the part Part (in the coordinates of the drawing) of the graphic drawn at
    // Width x Height into Out: premultiplied pixels, alpha 0 where it is transparent. By default
    // it draws itself (Draw) on a white bitmap of the part's size; a class overrides Render,
    // Draw or both.
    virtual void Render(
        TGraphicRendering& Out, std::int64_t Width, std::int64_t Height, const TRect& Part);
    // What drawing the whole graphic at Width x Height costs, in pixels painted (see
    // MaxDrawWorkPerRead): by default each pixel once.
    virtual double DrawWork(std::int64_t Width, std::int64_t Height) const;
    virtual void Changed(TObject* Sender);
    void Progress(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone, bool RedrawNow,
        const TRect& R, const std::string& Msg);

    bool FTransparent = false;
    bool FPaletteModified = false;
    bool FModified = false;
    std::uint64_t FGeneration = 0;
};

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

// A bitmap in memory with one canvas that survives resizing, with its font, pen and brush;
// resizing keeps the top-left pixels and makes the new area white. When Transparent, the
// colour of the bottom-left pixel is the transparent colour. A bitmap read from a BMP writes
// the same file back until it is drawn on; after that it stores a 24-bit BMP.
//
// DevicePixelRatio (1 unless set; a loaded picture is at 1) lets an off-screen bitmap match a
// high-density screen: Width and Height and its canvas stay logical, its pixels are Width x
// Height times the ratio, and copying it to a canvas of the same ratio copies them one to
// one. Changing the ratio scales the pixels it has; it stores them at its logical size.
class TBitmap : public TGraphic {
    PENDRAX_CLASS(TBitmap)
public:
    TBitmap();
    ~TBitmap() override;
    void Assign(TPersistent* Source) override;

    bool Empty() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void SetWidth(std::int32_t Value) override;
    void SetHeight(std::int32_t Value) override;
    void SetSize(std::int32_t AWidth, std::int32_t AHeight);
    TCanvas* Canvas();
    HPALETTE Palette() const override;
    TPixelFormat PixelFormat() const;
    TColor TransparentColor() const;
    double DevicePixelRatio() const;
    // Raises EInvalidOperation outside MinDevicePixelRatio .. MaxDevicePixelRatio.
    void SetDevicePixelRatio(double Value);

    // A .bmp file, or any other image format Qt reads (PNG, JPEG, GIF).
    void LoadFromFile(const std::string& FileName) override;
    void LoadFromData(std::span<const std::uint8_t> Data) override;
    std::vector<std::uint8_t> SaveToData() const override;
    // Reads a BMP file's bytes (no size prefix).
    void LoadFromBmp(std::span<const std::uint8_t> Bmp);
    // Reads the bytes of an image file of any format Qt reads; what it was is not kept.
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

// An icon; keeps its own transparency (the mask) whatever Transparent says.
class TIcon : public TGraphic {
    PENDRAX_CLASS(TIcon)
public:
    TIcon();
    ~TIcon() override;
    void Assign(TPersistent* Source) override;
    bool Empty() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void SetWidth(std::int32_t Value) override;
    void SetHeight(std::int32_t Value) override;
    void LoadFromData(std::span<const std::uint8_t> Data) override;
    std::vector<std::uint8_t> SaveToData() const override;
    bool KeepsOwnTransparency() const override { return true; }

protected:
    void Render(TGraphicRendering& Out, std::int64_t Width, std::int64_t Height,
        const TRect& Part) override;

private:
    friend struct TGraphicAccess;
    std::unique_ptr<TIconImpl> FImpl;
};

struct TMetafileImpl;

// A scalable vector picture (SVG); keeps its own transparency.
class TMetafile : public TGraphic {
    PENDRAX_CLASS(TMetafile)
public:
    TMetafile();
    ~TMetafile() override;
    void Assign(TPersistent* Source) override;
    bool Empty() const override;
    std::int32_t Width() const override;
    std::int32_t Height() const override;
    void SetWidth(std::int32_t Value) override;
    void SetHeight(std::int32_t Value) override;
    void LoadFromData(std::span<const std::uint8_t> Data) override;
    std::vector<std::uint8_t> SaveToData() const override;
    bool KeepsOwnTransparency() const override { return true; }

protected:
    void Render(TGraphicRendering& Out, std::int64_t Width, std::int64_t Height,
        const TRect& Part) override;
    double DrawWork(std::int64_t Width, std::int64_t Height) const override;

private:
    friend struct TGraphicAccess;
    std::unique_ptr<TMetafileImpl> FImpl;
};

// Holds one graphic of any class. OnChange fires on every change, loading from a stored form
// included; OnProgress passes on the graphic's progress reports. Stored as "Data".
class TPicture : public TPersistent {
    PENDRAX_CLASS(TPicture)
public:
    TPicture();
    ~TPicture() override;
    // Copies a TPicture or a TGraphic; nil empties the picture.
    void Assign(TPersistent* Source) override;

    TGraphic* Graphic() const { return FGraphic.get(); }
    // Copies Value (nil empties).
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap, replacing a graphic of another class by an empty bitmap.
    TBitmap* Bitmap();
    TIcon* Icon();
    std::int32_t Width() const;
    std::int32_t Height() const;

    // By extension: .bmp, .ico, .svg, and the image formats Qt reads (.png, .jpg, .gif) as
    // bitmaps. Raises EFOpenError or EInvalidGraphic.
    void LoadFromFile(const std::string& FileName);
    void LoadFromData(std::span<const std::uint8_t> Data);
    std::vector<std::uint8_t> SaveToData() const;

    TNotifyEvent OnChange;
    TProgressEvent OnProgress;

private:
    void Changed(TObject* Sender);
    void ProgressReported(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
        bool RedrawNow, const TRect& R, const std::string& Msg);
    void Adopt(std::unique_ptr<TGraphic> NewGraphic);
    std::unique_ptr<TGraphic> FGraphic;
};

// Graphic classes by stored class name and by file extension, for TPicture.
void RegisterGraphicClass(
    const std::string& Extension, const TClassInfo& Class, std::unique_ptr<TGraphic> (*Create)());

} // namespace pendrax
