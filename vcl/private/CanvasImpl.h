// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The canvas's backend: the image it draws on and its caches.
//
// How a canvas gets something to draw on
// --------------------------------------
// A TCanvas draws into TCanvasImpl::Target, a 32-bit QImage (Format_RGB32, Format_ARGB32 or
// Format_ARGB32_Premultiplied; every pixel written is opaque). The canvas never owns Target and
// keeps no pointer into its pixels between operations, so the image may be resized or replaced
// at any time between two drawing calls.
//
// Every drawing operation (and Handle, ClipRect, Pixels) first calls the virtual
// TCanvas::RequiredState(). The base raises EInvalidOperation "Canvas does not allow drawing"
// when Target is null. A canvas that draws on something else derives from TCanvas and
// overrides RequiredState to set FImpl->Target to its image, or to raise its own error when it
// has none (a graphic control without a parent window). It need not call the base.
//
// After every operation that may have changed pixels the canvas calls the virtual
// TCanvas::Changed(). The base fires OnChange; an override calls TCanvas::Changed() to keep
// that and then does its own work (a bitmap marks its pixels modified, a control schedules
// one repaint of its widget).
//
// Device pixel ratio. Target may hold more pixels than the logical size the canvas is used at
// (a bitmap or a control surface made for a screen of ratio 2 holds two device pixels per
// logical pixel each way). RequiredState sets Ratio with Target. Every operation still takes
// logical coordinates, pen widths and font heights; each primitive maps them to device pixels
// and rasterises there, so that a dial drawn at ratio 2 has the geometry it has at 1 but
// edges, dots and text as fine as the screen's. At ratio 1 nothing is mapped.
//
// Example (a control's canvas):
//   class TControlCanvas : public TCanvas {
//       void RequiredState() override {
//           if (!Surface()) throw EInvalidOperation(...);
//           FImpl->Target = Surface();
//       }
//       void Changed() override { TCanvas::Changed(); Widget()->update(); }
//   };

#include "IntegerRaster.h"
#include <pendrax/vcl/Graphics.h>

#include <QFont>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pendrax {

// The operations of a canvas as something that carries them out: the raster device draws them
// into the target; a test can put a device in its place that records each operation and then
// hands it on. Every call comes after the canvas has bound its target and realised its brush;
// the device calls TCanvas::Changed after an operation that may have changed pixels.
class TCanvasDevice {
public:
    virtual ~TCanvasDevice() = default;
    virtual void SetBkMode(TCanvas& C, int Mode) = 0;
    virtual void MoveTo(TCanvas& C, std::int32_t X, std::int32_t Y) = 0;
    virtual void LineTo(TCanvas& C, std::int32_t X, std::int32_t Y) = 0;
    virtual void Polyline(TCanvas& C, std::span<const TPoint> Points) = 0;
    virtual void Polygon(TCanvas& C, std::span<const TPoint> Points) = 0;
    virtual void Rectangle(
        TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
        = 0;
    virtual void FillRect(TCanvas& C, const TRect& R) = 0;
    virtual void FrameRect(TCanvas& C, const TRect& R) = 0;
    virtual void Ellipse(
        TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
        = 0;
    virtual void TextOut(TCanvas& C, std::int32_t X, std::int32_t Y, const std::string& Text) = 0;
    virtual void TextRect(
        TCanvas& C, const TRect& R, std::int32_t X, std::int32_t Y, const std::string& Text)
        = 0;
    virtual void Draw(TCanvas& C, std::int32_t X, std::int32_t Y, TGraphic* Graphic) = 0;
    virtual void StretchDraw(TCanvas& C, const TRect& R, TGraphic* Graphic) = 0;
    virtual void CopyRect(TCanvas& C, const TRect& Dest, TCanvas* Source, const TRect& SourceRect)
        = 0;
    virtual void SetPixel(TCanvas& C, std::int32_t X, std::int32_t Y, TColor Color) = 0;
};

struct TCanvasImpl {
    // The device every canvas starts with: it draws into Target.
    static TCanvasDevice& Raster();
    TCanvasDevice* Device = &Raster();

    QImage* Target = nullptr;
    // Device pixels per logical pixel of Target; see above. Unit: Ratio is exactly 1, read
    // from its bits when the target is bound, so that a draw at ratio 1 tests no double.
    double Ratio = 1;
    bool Unit = true;
    // A CopyRect of a whole opaque image onto the whole of Target makes Target share the
    // source's pixels instead of copying them (set by canvases whose target is only shown,
    // such as a control's screen copy; a bitmap keeps its own pixel format).
    bool ShareWholeCopies = false;
    // While Changed() runs after such a shared copy: the device pixels in which the new
    // pixels differ from those Target held before (empty when none do). Unset after any other
    // operation, which may have touched the whole target.
    std::optional<TRect> ChangedPixels;
    // Set by such a canvas while Target is on the screen (or handed to a host): only then is
    // it worth finding out what a shared frame changed.
    bool TargetShown = false;
    // This canvas's frames go whole to a screen copy that is shown: it keeps its frame log.
    bool KeepsFrameLog = false;

    // ---- What a frame drew -------------------------------------------------------------------
    // The operations drawn on Target since its last whole solid fill, each with its arguments,
    // the pen, brush and font it was drawn with, and the device pixels it may have touched.
    // Such a frame's pixels depend on nothing but its log: when a bitmap's new frame is shared
    // whole with a control's screen copy that shows its last one, the two differ at most
    // within the blocks of the entries in which their logs differ, and no pixel has to be
    // compared. Kept at a ratio of 1 only.
    struct TFrameLog {
        struct TEntry {
            // A 64-bit digest of the operation's kind, arguments and state: two entries with
            // equal digests are taken to be the same operation.
            std::uint64_t Digest = 0;
            TRect Bounds;
        };
        std::vector<TEntry> Entries;
        // Began with a whole solid fill, and every change since is in the log.
        bool Sound = false;
        // An entry was noted and its operation has not reported its change yet.
        bool Pending = false;
        // Target's cacheKey() after the last change in the log; for the log of the frame
        // shown, that of the screen copy's pixels.
        std::int64_t Key = 0;
        void Begin()
        {
            Entries.clear();
            Sound = true;
            Pending = false;
        }
    };
    TFrameLog Frame;
    // The log of the frame last shared whole with a screen copy.
    TFrameLog Shown;
    // The pixels a whole solid fill last gave up because they were shared (see FillRect):
    // used again once nothing else holds them.
    QImage SparePixels;

    // The brush changed since the canvas last realised it. As on the platform, realising a
    // brush (at the next drawing operation, or when Handle is taken) resets the background
    // mode: OPAQUE for a solid brush, TRANSPARENT for a clear one.
    bool BrushDirty = true;

    // ---- Text --------------------------------------------------------------------------------
    struct TTextEntry {
        std::int32_t Advance = 0;
        bool HasMask = false;
        // The ink of the text as a 0/1 mask, relative to the top-left of the text cell.
        std::int32_t MaskLeft = 0;
        std::int32_t MaskTop = 0;
        std::int32_t MaskWidth = 0;
        std::int32_t MaskHeight = 0;
        std::vector<std::uint8_t> Mask;
    };
    std::uint64_t FontGeneration = 0; // the font the members below were made for; 0 = none
    QFont QtFont; // measures: advances and the cell height are logical
    std::int32_t FontAscent = 0;
    std::int32_t FontHeight = 0;
    // The font the ink is rendered in: QtFont at FontRatio times its pixel size; the masks
    // below are in device pixels relative to the cell's device top-left.
    double FontRatio = 1;
    bool FontUnit = true;
    QFont DeviceFont;
    std::int32_t DeviceAscent = 0;
    std::int32_t DeviceHeight = 0;
    std::unordered_map<std::string, TTextEntry> TextCache;

    // ---- Scaled graphics ---------------------------------------------------------------------
    struct TScaledEntry {
        const TGraphic* Graphic = nullptr;
        std::uint64_t Generation = 0;
        std::int64_t Width = 0; // of the whole drawing
        std::int64_t Height = 0;
        QRect Part; // the part of it kept in Image: what fell on the surface
        bool Transparent = false;
        bool HasAlpha = false; // false: every pixel is opaque, rows are copied whole
        // With only opaque and fully transparent pixels (a transparent bitmap) the opaque
        // runs [first, end) of each row are copied; Partial pixels are blended one by one.
        bool Partial = false;
        std::vector<std::uint32_t> RowRuns; // each row's first run in Runs, and the end
        std::vector<std::pair<std::int32_t, std::int32_t>> Runs;
        QImage Image; // ARGB32_Premultiplied
        std::uint64_t LastUse = 0;
    };
    std::vector<TScaledEntry> ScaledCache;
    std::uint64_t UseCounter = 0;

    // ---- Ellipses -----------------------------------------------------------------------------
    // The pixels of the ellipse inscribed in a W x H box, one inclusive span [first, last] per
    // row, relative to the box.
    using TSpans = raster::TSpans;
    // The rows of the W x H ellipse. Small ones are cached by size (a reference stays valid
    // until the next TrimEllipseCache); others are made in one of two scratch lists in turn,
    // so that an outline and its inner ellipse can be held at once.
    const TSpans& EllipseOf(std::int32_t W, std::int32_t H);
    // Called before EllipseOf at the start of each ellipse: keeps the cache bounded.
    void TrimEllipseCache();
    static constexpr std::int32_t MaxCachedEllipseSide = 32;
    static constexpr std::size_t MaxCachedEllipses = 64;
    std::unordered_map<std::uint64_t, TSpans> EllipseCache;
    // The entry found last: a rim's dots come one size after another.
    std::uint64_t LastEllipseKey = 0;
    const TSpans* LastEllipse = nullptr;
    TSpans Spans;
    TSpans InnerSpans;
    bool UseInnerScratch = false;

    // Scratch space for polygons, reused so that small shapes allocate nothing: at ratio 1,
    // and at other ratios.
    std::vector<raster::TEdge> UnitEdges;
    std::vector<std::int64_t> UnitCrossings;
    struct TEdge {
        std::int32_t Top, Bottom;
        double X, Slope;
    };
    std::vector<TEdge> Edges;
    std::vector<double> Crossings;

    // ---- Smooth drawing (SmoothRaster.cpp) -----------------------------------------------------
    // Set through TCanvas::SetAntialiased: ellipses, polygons, lines and text are drawn with
    // coverage antialiasing. Smooth holds that rasteriser's scratch space and glyph cache.
    bool Antialiased = false;
    struct TSmoothState;
    struct TSmoothStateDeleter {
        void operator()(TSmoothState* State) const;
    };
    std::unique_ptr<TSmoothState, TSmoothStateDeleter> Smooth;

    static TCanvasImpl& Of(TCanvas& Canvas) { return *Canvas.FImpl; }

private:
    struct TRaster;

public:
    // Draws Graphic scaled into R (logical; nearest neighbour from the graphic's own pixels to
    // R's device pixels), leaving out its transparent pixels. The scaled image is cached on
    // (graphic, generation, size, transparency), so drawing the same graphic into a rectangle
    // of the same size again is one blit. Target must be bound.
    void DrawGraphic(TGraphic& Graphic, const TRect& R, bool Transparent);
    // The cached scaled image of Graphic for a drawing of W x H of which Part is kept, made
    // when missing (the least recently used entry giving way); nil when it cannot be made.
    TScaledEntry* ScaledEntry(
        TGraphic& Graphic, std::int64_t W, std::int64_t H, const QRect& Part, bool Transparent);
};

namespace raster {

// Copies the entry's image to columns [X0, X1) of rows [Y0, Y1) of S: whole rows, opaque runs,
// or pixel by pixel blended, whichever its pixels allow.
void BlitScaled(const TSurface& S, const TCanvasImpl::TScaledEntry& E, std::int32_t X0,
    std::int32_t X1, std::int32_t Y0, std::int32_t Y1);

} // namespace raster

} // namespace pendrax
