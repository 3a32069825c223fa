// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "ClockItem.h"

#include <pendrax/FaceObjects.h>
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include "private/HostedClock.h"
#include "private/QtHost.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QtDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace pendrax {

namespace {

using TColourSignal = void (ClockItem::*)(const QColor&);
// ApplyColours picks a signal with the same index it uses for the colour arrays, so the entries
// must stand in the order of TClockColour's values.
constexpr std::array<TColourSignal, ClockColourCount> ColourSignals = {
    &ClockItem::faceColorChanged,
    &ClockItem::hourHandColorChanged,
    &ClockItem::minuteHandColorChanged,
    &ClockItem::secondHandColorChanged,
    &ClockItem::bezelColorChanged,
    &ClockItem::penColorChanged,
};

} // namespace

// Holds the state behind the properties and the steps that several setters share. The setters for
// the offset, the zone, the picture and its layout store the new value here first, because the
// helpers they then call read it from these fields.
struct ClockItem::Private {
    // The windowed control that stands for the item in the layer; it owns the clock.
    std::unique_ptr<TWinControl> Root;
    THostedClock* Clock = nullptr;
    TClockColours Explicit; // invalid: the application palette's
    // The resolved colours, which the colour getters return: a property that was never set reads
    // as the palette's colour, not as an invalid one.
    TClockColours InUse;
    int OffsetMs = 0;
    QString Zone;
    // What the scene shows: the clock's surface as last brought up to date, at device pixels.
    QImage Frame;
    // Set when Frame takes a new image and cleared in updatePaintNode once a texture is made from
    // it, so a change is kept until the scene has taken it.
    bool FrameChanged = false;
    bool LeftPressed = false;
    QUrl PictureSource;
    QImage Picture;
    PictureLayout Layout = CenteredPicture;
    // A time written while QML sets the item's properties, shown once they are all set: the
    // order of `mode: Clock.Manual` and `time: "10:08:37"` in a declaration does not matter.
    QTime PendingTime;

    // The face takes the palette's background for text, and the hands, bezel and pen take its text
    // colour, so the two contrast as text does in the rest of the application.
    static QColor PaletteColour(TClockColour Which)
    {
        const QPalette Palette = QGuiApplication::palette();
        return Palette.color(Which == ccFace ? QPalette::Base : QPalette::Text);
    }

    // Resolves each colour to the explicit one or the palette's, hands the whole set to the clock
    // and then signals the entries whose resolved value changed. Setting a colour to what the
    // palette already gave therefore emits nothing.
    void ApplyColours(ClockItem& Item)
    {
        TClockColours Now;
        for (int C = 0; C < ClockColourCount; ++C)
            Now[C] = Explicit[C].isValid() ? Explicit[C] : PaletteColour(TClockColour(C));
        GuardedCall(Clock, [&] { Clock->SetColours(Now); });
        const TClockColours Before = InUse;
        // Stored before the steps below: ApplyPicture reads the face colour from InUse, and a
        // signal handler that reads the property back must get the new value.
        InUse = Now;
        // The clock receives the picture together with the face colour, so a new face colour means
        // handing over the picture again.
        if (!Picture.isNull() && Before[ccFace] != Now[ccFace]) ApplyPicture();
        for (int C = 0; C < ClockColourCount; ++C)
            if (Before[C] != Now[C]) emit(Item.*ColourSignals[C])(Now[C]);
        Item.Redraw();
    }

    void ApplyPicture()
    {
        // The cast needs PictureLayout and TPicturePlacement to number their values alike. Picture
        // may be null here, as setPicture also comes this way after the source was cleared or
        // could not be read.
        GuardedCall(Clock,
            [&] { Clock->SetFacePicture(Picture, TPicturePlacement(Layout), InUse[ccFace]); });
    }

    void SetColour(ClockItem& Item, TClockColour Which, const QColor& Color)
    {
        // An invalid colour resets the entry, so that the palette's colour applies again. Valid
        // ones are converted to RGB because QColor's comparison also looks at the colour model:
        // the same red given as HSV would otherwise count as a change.
        Explicit[Which] = Color.isValid() ? Color.toRgb() : QColor();
        ApplyColours(Item);
    }

    // Shared by the three hands and the bezel; Signal is the change signal of the property that
    // called. An unchanged size returns early, which also keeps a two-way binding from going round
    // in circles.
    void SetSize(ClockItem& Item, TClockPart Which, int Size, void (ClockItem::*Signal)(int))
    {
        TFaceObject* Part = Clock->Part(Which);
        if (Size == Part->Size()) return;
        GuardedCall(Clock, [&] {
            Part->SetSize(Size);
            // Changing the face object alone does not redraw the clock, so the clock is
            // invalidated before the new frame is asked for.
            Clock->Invalidate();
        });
        Item.Redraw();
        emit(Item.*Signal)(Size);
    }

    void ApplyZoneAndOffset()
    {
        // Stays invalid when no zone is set, and is invalid too for an unknown name; both are
        // passed on to the clock in the same way.
        QTimeZone TimeZone;
        if (!Zone.isEmpty()) {
            TimeZone = QTimeZone(Zone.toUtf8());
            if (!TimeZone.isValid())
                qWarning("Pendrax Clock: unknown time zone \"%s\"; the clock shows local time",
                    qPrintable(Zone));
        }
        GuardedCall(Clock, [&] {
            // The clock takes the offset as a fraction of a day: six hours are 21600000 ms, which
            // gives 0.25.
            Clock->SetZoneAndOffset(TimeZone, double(OffsetMs) / MSecsPerDay);
            // A manual clock keeps the time it was given, so it is not refreshed for a new zone or
            // offset.
            if (Clock->ClockMode() != cmManual) Clock->Refresh();
        });
    }
};

ClockItem::ClockItem(QQuickItem* parent)
    : QQuickItem(parent)
    , d(std::make_unique<Private>())
{
    // Without this flag the scene graph would not call updatePaintNode, and the item would stay
    // blank.
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    d->Root = std::make_unique<TWinControl>(nullptr);
    // The root owns and frees the clock. Refreshed comes after every refresh of the clock.
    d->Clock = new THostedClock(d->Root.get(), *this, [this](const QTime& Shown, bool Changed) {
        if (Changed) emit timeChanged(Shown);
        emit ticked();
        Refreshed();
    });
    // The root takes the clock's initial size before the clock is aligned to fill it, so the
    // alignment does not change that size, which then becomes the implicit size. From there on,
    // resizing the root resizes the clock.
    d->Root->SetBounds(0, 0, d->Clock->Width(), d->Clock->Height());
    d->Clock->SetParent(d->Root.get());
    d->Clock->SetAlign(alClient);
    d->Clock->SetCenter(true);
    d->Clock->SetAntialiased(true);
    // A ratio of 1 serves until the item enters a window; itemChange then sets the real one.
    vcl_backend::DrawForHost(*d->Root, 1);
    setImplicitSize(d->Clock->Width(), d->Clock->Height());
    // Needs the clock in place, and fills InUse so that the colour getters are valid from the
    // start.
    d->ApplyColours(*this);
}

// Defined here because the unique_ptr to Private can only be destroyed where Private is a complete
// type.
ClockItem::~ClockItem() = default;

// ---- Drawing ---------------------------------------------------------------------------------

// The layer draws on the thread of the event loop: the frame is brought up to date in the
// polish step, and the scene graph only takes the image over.
void ClockItem::Redraw()
{
    // polish() gets updatePolish called to fetch the new frame, and update() gets updatePaintNode
    // called to show it; update() alone would show the old frame again.
    polish();
    update();
}

// A refresh has drawn the clock already: a frame like the one shown (the same image, since the
// layer keeps the screen copy of an unchanged frame) needs no new texture and no new scene.
void ClockItem::Refreshed()
{
    QImage Frame = vcl_backend::HostedSurface(*d->Clock);
    if (Frame.cacheKey() == d->Frame.cacheKey() && Frame.size() == d->Frame.size()) return;
    d->Frame = std::move(Frame);
    d->FrameChanged = true;
    // No polish() is needed, since the new frame is already stored.
    update();
}

void ClockItem::updatePolish()
{
    QImage Frame = vcl_backend::HostedSurface(*d->Clock);
    // Adds to the flag instead of replacing it. When Refreshed has just stored a new frame, this
    // step finds the same image and would otherwise clear the flag before a texture was made.
    d->FrameChanged = d->FrameChanged || Frame.cacheKey() != d->Frame.cacheKey()
        || Frame.size() != d->Frame.size();
    d->Frame = std::move(Frame);
}

// May run on the render thread while the event loop's thread is held, so it only takes over the
// stored frame and does not call the clock.
QSGNode* ClockItem::updatePaintNode(QSGNode* OldNode, UpdatePaintNodeData*)
{
    auto* Node = static_cast<QSGSimpleTextureNode*>(OldNode);
    if (d->Frame.isNull() || width() <= 0 || height() <= 0) {
        delete Node;
        return nullptr;
    }
    if (!Node) {
        Node = new QSGSimpleTextureNode;
        // With ownership, the node frees the old texture when it gets a new one and the last one
        // when it is deleted.
        Node->setOwnsTexture(true);
        // The frame is already at device pixels, so smoothing between texels could only blur it.
        Node->setFiltering(QSGTexture::Nearest);
        // A new node has no texture yet, so one must be made even if the frame is the one shown
        // before.
        d->FrameChanged = true;
    }
    if (d->FrameChanged) {
        d->FrameChanged = false;
        Node->setTexture(window()->createTextureFromImage(d->Frame));
    }
    // The frame's device pixels cover the item's logical pixels at the window's ratio.
    const double Ratio = d->Frame.devicePixelRatio();
    // A frame 400 pixels wide at ratio 2 covers 200 logical units.
    Node->setRect(QRectF(0, 0, d->Frame.width() / Ratio, d->Frame.height() / Ratio));
    return Node;
}

void ClockItem::geometryChange(const QRectF& NewGeometry, const QRectF& OldGeometry)
{
    QQuickItem::geometryChange(NewGeometry, OldGeometry);
    // A mere move needs no new frame.
    if (NewGeometry.size() == OldGeometry.size()) return;
    // The layer works in whole units and gets at least 1: a width of 150.5 becomes 151, and 0.3
    // becomes 1.
    const int W = std::max(1, int(std::lround(NewGeometry.width())));
    const int H = std::max(1, int(std::lround(NewGeometry.height())));
    GuardedCall(d->Clock, [&] { d->Root->SetBounds(0, 0, W, H); });
    // Comes after SetBounds, so that the clock has its new size when it gets the picture again.
    if (!d->Picture.isNull() && d->Layout != StretchedPicture) d->ApplyPicture();
    Redraw();
}

void ClockItem::itemChange(ItemChange Change, const ItemChangeData& Value)
{
    QQuickItem::itemChange(Change, Value);
    // A scene change also arrives when the item leaves its window, with a null window; there is no
    // ratio to take over then.
    if ((Change == ItemSceneChange && Value.window) || Change == ItemDevicePixelRatioHasChanged) {
        const double Ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
        vcl_backend::DrawForHost(*d->Root, Ratio);
        // What was drawn at the old ratio has the wrong number of pixels, so the clock must draw
        // itself anew.
        GuardedCall(d->Clock, [&] { d->Clock->Invalidate(); });
        Redraw();
    }
}

// ---- Input -----------------------------------------------------------------------------------

void ClockItem::mousePressEvent(QMouseEvent* Event)
{
    d->LeftPressed = Event->button() == Qt::LeftButton;
    Event->setAccepted(d->LeftPressed);
}

void ClockItem::mouseReleaseEvent(QMouseEvent* Event)
{
    // A click needs press and release of the left button, with the release inside the item;
    // dragging out before letting go cancels it.
    const bool Click
        = d->LeftPressed && Event->button() == Qt::LeftButton && contains(Event->position());
    d->LeftPressed = false;
    if (Click) emit clicked();
}

// ---- Properties ------------------------------------------------------------------------------

QColor ClockItem::faceColor() const
{
    return d->InUse[ccFace];
}
void ClockItem::setFaceColor(const QColor& Color)
{
    d->SetColour(*this, ccFace, Color);
}
QColor ClockItem::hourHandColor() const
{
    return d->InUse[ccHourHand];
}
void ClockItem::setHourHandColor(const QColor& Color)
{
    d->SetColour(*this, ccHourHand, Color);
}
QColor ClockItem::minuteHandColor() const
{
    return d->InUse[ccMinuteHand];
}
void ClockItem::setMinuteHandColor(const QColor& Color)
{
    d->SetColour(*this, ccMinuteHand, Color);
}
QColor ClockItem::secondHandColor() const
{
    return d->InUse[ccSecondHand];
}
void ClockItem::setSecondHandColor(const QColor& Color)
{
    d->SetColour(*this, ccSecondHand, Color);
}
QColor ClockItem::bezelColor() const
{
    return d->InUse[ccBezel];
}
void ClockItem::setBezelColor(const QColor& Color)
{
    d->SetColour(*this, ccBezel, Color);
}
QColor ClockItem::penColor() const
{
    return d->InUse[ccPen];
}
void ClockItem::setPenColor(const QColor& Color)
{
    d->SetColour(*this, ccPen, Color);
}

bool ClockItem::numerals() const
{
    // Any style other than bnArabic reads as false, so setNumerals(false) leaves such a style as
    // it is.
    return d->Clock->Bezel()->Style() == bnArabic;
}
void ClockItem::setNumerals(bool On)
{
    if (On == numerals()) return;
    GuardedCall(d->Clock, [&] {
        d->Clock->Bezel()->SetStyle(On ? bnArabic : bnNone);
        // A face object's change shows at the clock's next drawing.
        d->Clock->Invalidate();
    });
    Redraw();
    emit numeralsChanged(On);
}

bool ClockItem::centered() const
{
    return d->Clock->Center();
}
void ClockItem::setCentered(bool On)
{
    if (On == centered()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetCenter(On); });
    Redraw();
    emit centeredChanged(On);
}

bool ClockItem::antialiased() const
{
    return d->Clock->Antialiased();
}
void ClockItem::setAntialiased(bool On)
{
    if (On == antialiased()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetAntialiased(On); });
    Redraw();
    emit antialiasedChanged(On);
}

int ClockItem::hourHandLength() const
{
    return d->Clock->HourHand()->Size();
}
void ClockItem::setHourHandLength(int Length)
{
    d->SetSize(*this, cpHourHand, Length, &ClockItem::hourHandLengthChanged);
}
int ClockItem::minuteHandLength() const
{
    return d->Clock->MinuteHand()->Size();
}
void ClockItem::setMinuteHandLength(int Length)
{
    d->SetSize(*this, cpMinuteHand, Length, &ClockItem::minuteHandLengthChanged);
}
int ClockItem::secondHandLength() const
{
    return d->Clock->SecondHand()->Size();
}
void ClockItem::setSecondHandLength(int Length)
{
    d->SetSize(*this, cpSecondHand, Length, &ClockItem::secondHandLengthChanged);
}
int ClockItem::bezelSize() const
{
    return d->Clock->Bezel()->Size();
}
void ClockItem::setBezelSize(int Size)
{
    d->SetSize(*this, cpBezel, Size, &ClockItem::bezelSizeChanged);
}

ClockItem::Mode ClockItem::mode() const
{
    // The casts here and in setMode need Mode and TClockMode to share their numbering; refreshRate
    // relies on the same for RefreshRate and TRRate.
    return Mode(d->Clock->ClockMode());
}
void ClockItem::setMode(Mode Value)
{
    if (Value == mode()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetClockMode(TClockMode(Value)); });
    emit modeChanged(Value);
}

ClockItem::RefreshRate ClockItem::refreshRate() const
{
    return RefreshRate(d->Clock->RefreshInterval());
}
void ClockItem::setRefreshRate(RefreshRate Rate)
{
    if (Rate == refreshRate()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetRefreshInterval(TRRate(Rate)); });
    emit refreshRateChanged(Rate);
}

int ClockItem::offset() const
{
    return d->OffsetMs;
}
void ClockItem::setOffset(int Milliseconds)
{
    if (Milliseconds == d->OffsetMs) return;
    d->OffsetMs = Milliseconds;
    d->ApplyZoneAndOffset();
    emit offsetChanged(Milliseconds);
}

QString ClockItem::timeZone() const
{
    return d->Zone;
}
void ClockItem::setTimeZone(const QString& Zone)
{
    if (Zone == d->Zone) return;
    d->Zone = Zone;
    d->ApplyZoneAndOffset();
    emit timeZoneChanged(Zone);
}

QUrl ClockItem::picture() const
{
    return d->PictureSource;
}
void ClockItem::setPicture(const QUrl& Source)
{
    if (Source == d->PictureSource) return;
    // Kept even if the picture cannot be read, so setting the same source again returns above
    // without another attempt.
    d->PictureSource = Source;
    d->Picture = QImage();
    if (!Source.isEmpty()) {
        // QImage wants a file name, not a URL: qrc:/images/face.png becomes :/images/face.png, and
        // a local file URL becomes its plain path. Other sources are tried as written.
        const QString Path = Source.scheme() == QLatin1String("qrc")
            ? QLatin1Char(':') + Source.path()
            : Source.isLocalFile() ? Source.toLocalFile()
                                   : Source.toString();
        d->Picture = QImage(Path);
        if (d->Picture.isNull())
            qWarning(
                "Pendrax Clock: cannot read the picture \"%s\"", qPrintable(Source.toString()));
    }
    // Also called with a null image, so that the clock does not go on with the earlier picture.
    d->ApplyPicture();
    Redraw();
    emit pictureChanged(Source);
}

ClockItem::PictureLayout ClockItem::pictureLayout() const
{
    return d->Layout;
}
void ClockItem::setPictureLayout(PictureLayout Layout)
{
    if (Layout == d->Layout) return;
    d->Layout = Layout;
    if (!d->Picture.isNull()) d->ApplyPicture();
    Redraw();
    emit pictureLayoutChanged(Layout);
}

void ClockItem::componentComplete()
{
    QQuickItem::componentComplete();
    // The base call must come first: until it has run, isComponentComplete() is false and setTime
    // would only put the time back into PendingTime.
    if (d->PendingTime.isValid()) setTime(std::exchange(d->PendingTime, QTime()));
}

QTime ClockItem::time() const
{
    return d->Clock->ShownTime();
}
void ClockItem::setTime(const QTime& Time)
{
    // The mode may not be set yet, so the time is only kept; if several are written, the last one
    // counts.
    if (!isComponentComplete()) {
        d->PendingTime = Time;
        return;
    }
    // Outside manual mode a written time is ignored, as is an invalid one.
    if (!Time.isValid() || d->Clock->ClockMode() != cmManual) return;
    TClockTime T;
    T.Hour = static_cast<std::uint16_t>(Time.hour());
    T.Minute = static_cast<std::uint16_t>(Time.minute());
    T.Second = static_cast<std::uint16_t>(Time.second());
    GuardedCall(d->Clock, [&] {
        d->Clock->SetTime(T);
        // The refresh runs the callback set in the constructor, which emits timeChanged if the
        // time changed and takes over the frame, so neither is done here.
        d->Clock->Refresh();
    });
}

} // namespace pendrax
