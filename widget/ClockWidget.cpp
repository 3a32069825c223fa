// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include <pendrax/ClockWidget.h>

#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include "private/GraphicsImpl.h"
#include "private/HostedClock.h"
#include "private/QtBackend.h"
#include "private/QtHost.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QtDebug>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pendrax {

using vcl_graphics::QRgbToColor;

namespace {

// The colours of the clock (private/HostedClock.h) follow the palette unless the program sets them.
using TColourSignal = void (ClockWidget::*)(const QColor&);
// Indexed by the same slot number as Explicit and InUse, so the order here must be that of
// TClockColour. With two entries swapped, ApplyColours would announce one colour's change through
// another colour's signal.
constexpr std::array<TColourSignal, ClockColourCount> ColourSignals = {
    &ClockWidget::faceColorChanged,
    &ClockWidget::hourHandColorChanged,
    &ClockWidget::minuteHandColorChanged,
    &ClockWidget::secondHandColorChanged,
    &ClockWidget::bezelColorChanged,
    &ClockWidget::penColorChanged,
};

} // namespace

// Holds the colours, the picture with its layout and the millisecond offset. Settings such as the
// hand lengths, the mode and the zone have no copy here: their getters ask the clock, so a change
// made through clock() shows in them too.
struct ClockWidget::Private {
    // The windowed control that stands for this widget in the layer; it owns the clock.
    std::unique_ptr<TWinControl> Root;
    THostedClock* Clock = nullptr;
    // The clock's own size when it was made: what the widget asks its layout for.
    QSize Hint;
    std::array<QColor, ClockColourCount> Explicit; // invalid: from the palette
    // What the colour getters return, and what ApplyColours compares with to find the changes to
    // announce.
    std::array<QColor, ClockColourCount> InUse;
    // Kept as the whole number the program gave, so that the getter and the test for a change need
    // no conversion back from the clock's fraction of a day.
    int OffsetMs = 0;
    // The picture as the program gave it. The clock gets a copy already flattened for one size and
    // face colour, so a new layout, size or face colour has to start again from this one.
    QPixmap Picture;
    PictureLayout Layout = CenteredPicture;
    bool LeftPressed = false;

    // Gives the face the background role and the other slots the foreground role. An enabled
    // widget takes the Active group even in a window without focus, so the clock does not change
    // colour when its window loses activation.
    QColor PaletteColour(const ClockWidget& W, TClockColour Slot) const
    {
        const QPalette::ColorGroup Group = W.isEnabled() ? QPalette::Active : QPalette::Disabled;
        return W.palette().color(Group, Slot == ccFace ? W.backgroundRole() : W.foregroundRole());
    }

    // Gives the clock the colours in use and redraws it, then tells of each colour that
    // changed.
    void ApplyColours(ClockWidget& W)
    {
        std::array<QColor, ClockColourCount> Now;
        for (int S = 0; S < ClockColourCount; ++S)
            Now[S] = Explicit[S].isValid() ? Explicit[S] : PaletteColour(W, TClockColour(S));
        GuardedCall(Clock, [&] { Clock->SetColours(Now); });
        // InUse is replaced before the picture is laid out and before the signals go out:
        // ApplyPicture reads the face colour from it, and a handler that calls a getter must find
        // the new colour. The old set stays in Before for the comparisons.
        const std::array<QColor, ClockColourCount> Before = InUse;
        InUse = Now;
        // The picture was flattened over the old face colour, which would go on showing around it
        // and through its transparent parts.
        if (!Picture.isNull() && Before[ccFace] != Now[ccFace]) ApplyPicture();
        // Compares the colours in use, not where they come from: setting a colour explicitly to
        // what the palette already gives emits nothing.
        for (int S = 0; S < ClockColourCount; ++S)
            if (Before[S] != Now[S]) emit(W.*ColourSignals[S])(Now[S]);
    }

    void SetColour(ClockWidget& W, TClockColour Slot, const QColor& Color)
    {
        // QColor's comparison also looks at the colour model, so the same red given as HSV and as
        // RGB would count as a change; storing RGB avoids that. An invalid colour clears the slot,
        // and ApplyColours then falls back to the palette.
        Explicit[Slot] = Color.isValid() ? Color.toRgb() : QColor();
        ApplyColours(W);
    }

    // Gives the clock the picture laid out as asked, over the face colour (the layer's bitmaps
    // are opaque). A picture at its own size is placed on an image of the clock's size, which
    // the clock then covers the widget with: the clock's own placement of a picture would tie
    // it to the centring of the dial.
    void ApplyPicture()
    {
        // The cast needs PictureLayout and TPicturePlacement to list the placements in the same
        // order. A null picture becomes a null image, for which SetFacePicture removes the clock's
        // graphic.
        GuardedCall(Clock, [&] {
            Clock->SetFacePicture(Picture.toImage(), TPicturePlacement(Layout), InUse[ccFace]);
        });
    }

    // Mouse events are the ClockWidget's: the layer's widgets inside it let them through, and
    // the widget hands each on to the clock's own widget once its filters and handlers have
    // seen it.
    void LetMouseThrough(QWidget& W)
    {
        for (QWidget* Inner : W.findChildren<QWidget*>())
            Inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void Forward(ClockWidget& W, QMouseEvent* E)
    {
        QWidget* Target = vcl_backend::WidgetOf(Clock);
        // mapFrom is defined only for a widget inside W, so nothing is forwarded while the clock
        // has no widget or has one elsewhere.
        if (!Target || !W.isAncestorOf(Target)) return;
        // The position is made relative to the target: with the target at (10, 0) in this widget,
        // (25, 5) becomes (15, 5). Scene and global positions do not depend on the receiver and
        // stay as they are.
        QMouseEvent Copy(E->type(), Target->mapFrom(&W, E->position()), E->scenePosition(),
            E->globalPosition(), E->button(), E->buttons(), E->modifiers(), E->pointingDevice());
        // The event is sent straight to the target, so WA_TransparentForMouseEvents, which affects
        // how Qt picks the widget under the cursor, does not stop it. Delivery ends before the
        // call returns, so the copy can live on the stack.
        QCoreApplication::sendEvent(Target, &Copy);
    }

    // The shared body of the hand length and bezel size setters. The length getters read the same
    // face object, so the size is set before the signal, and an unchanged size neither redraws nor
    // emits.
    void SetSize(ClockWidget& W, TClockPart Which, int Size, void (ClockWidget::*Signal)(int))
    {
        TFaceObject* Object = Clock->Part(Which);
        if (Size == Object->Size()) return;
        Object->SetSize(Size);
        Redraw();
        emit(W.*Signal)(Size);
    }

    void Redraw()
    {
        GuardedCall(Clock, [&] { Clock->Invalidate(); });
    }
};

ClockWidget::ClockWidget(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->Root = std::make_unique<TWinControl>(nullptr);
    // The root owns and frees the clock, which tells the widget after every refresh.
    d->Clock = new THostedClock(d->Root.get(), *this, [this](const QTime& Shown, bool Changed) {
        // timeChanged goes out before ticked, so a ticked handler runs after the new time has been
        // announced.
        if (Changed) emit timeChanged(Shown);
        emit ticked();
    });
    // Read before alClient ties the clock's size to the root's. The root then gets this same size,
    // so that aligning the clock does not change it.
    d->Hint = QSize(d->Clock->Width(), d->Clock->Height());
    d->Root->SetBounds(0, 0, d->Hint.width(), d->Hint.height());
    d->Clock->SetParent(d->Root.get());
    d->Clock->SetAlign(alClient);
    d->Clock->SetCenter(true);
    d->Clock->SetAntialiased(true);
    vcl_backend::ShowInHostWidget(*d->Root, this);
    // ChildAdded reaches just the direct parent of a new widget, so the widgets the layer has
    // nested deeper need this pass over the whole subtree.
    d->LetMouseThrough(*this);
    // Without tracking, Qt reports moves only while a button is held, and the clock would get no
    // plain hovering.
    setMouseTracking(true);
    QSizePolicy Policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Policy.setHeightForWidth(true);
    setSizePolicy(Policy);
    // A style sheet's background-color sets the background role and its color the foreground
    // role: the face and the marks follow them.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    // Comes after the two roles are set, because PaletteColour reads them.
    d->ApplyColours(*this);
}

// Defaulted here because deleting Private needs its full definition. Members go before the QWidget
// base, so the root and its clock are freed while the host widget still exists.
ClockWidget::~ClockWidget() = default;

TPendrax* ClockWidget::clock() const
{
    return d->Clock;
}

// ---- Colours ----------------------------------------------------------------------------------

QColor ClockWidget::faceColor() const
{
    return d->InUse[ccFace];
}
void ClockWidget::setFaceColor(const QColor& color)
{
    d->SetColour(*this, ccFace, color);
}
QColor ClockWidget::hourHandColor() const
{
    return d->InUse[ccHourHand];
}
void ClockWidget::setHourHandColor(const QColor& color)
{
    d->SetColour(*this, ccHourHand, color);
}
QColor ClockWidget::minuteHandColor() const
{
    return d->InUse[ccMinuteHand];
}
void ClockWidget::setMinuteHandColor(const QColor& color)
{
    d->SetColour(*this, ccMinuteHand, color);
}
QColor ClockWidget::secondHandColor() const
{
    return d->InUse[ccSecondHand];
}
void ClockWidget::setSecondHandColor(const QColor& color)
{
    d->SetColour(*this, ccSecondHand, color);
}
QColor ClockWidget::bezelColor() const
{
    return d->InUse[ccBezel];
}
void ClockWidget::setBezelColor(const QColor& color)
{
    d->SetColour(*this, ccBezel, color);
}
QColor ClockWidget::penColor() const
{
    return d->InUse[ccPen];
}
void ClockWidget::setPenColor(const QColor& color)
{
    d->SetColour(*this, ccPen, color);
}

// ---- Appearance -------------------------------------------------------------------------------

bool ClockWidget::numerals() const
{
    // A style other than bnArabic reads as false, so setNumerals(false) leaves such a style in
    // place.
    return d->Clock->Bezel()->Style() == bnArabic;
}

void ClockWidget::setNumerals(bool on)
{
    if (on == numerals()) return;
    d->Clock->Bezel()->SetStyle(on ? bnArabic : bnNone);
    // A face object's change shows at the clock's next drawing; draw now.
    d->Redraw();
    emit numeralsChanged(on);
}

bool ClockWidget::centered() const
{
    return d->Clock->Center();
}

void ClockWidget::setCentered(bool on)
{
    if (on == centered()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetCenter(on); });
    emit centeredChanged(on);
}

bool ClockWidget::antialiased() const
{
    return d->Clock->Antialiased();
}

void ClockWidget::setAntialiased(bool on)
{
    if (on == antialiased()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetAntialiased(on); });
    emit antialiasedChanged(on);
}

int ClockWidget::hourHandLength() const
{
    return d->Clock->HourHand()->Size();
}
int ClockWidget::minuteHandLength() const
{
    return d->Clock->MinuteHand()->Size();
}
int ClockWidget::secondHandLength() const
{
    return d->Clock->SecondHand()->Size();
}
int ClockWidget::bezelSize() const
{
    return d->Clock->Bezel()->Size();
}

void ClockWidget::setHourHandLength(int length)
{
    d->SetSize(*this, cpHourHand, length, &ClockWidget::hourHandLengthChanged);
}
void ClockWidget::setMinuteHandLength(int length)
{
    d->SetSize(*this, cpMinuteHand, length, &ClockWidget::minuteHandLengthChanged);
}
void ClockWidget::setSecondHandLength(int length)
{
    d->SetSize(*this, cpSecondHand, length, &ClockWidget::secondHandLengthChanged);
}
void ClockWidget::setBezelSize(int size)
{
    d->SetSize(*this, cpBezel, size, &ClockWidget::bezelSizeChanged);
}

QPixmap ClockWidget::picture() const
{
    return d->Picture;
}

void ClockWidget::setPicture(const QPixmap& picture)
{
    // The key identifies the pixmap's data: a plain copy shares it and is ignored, while equal
    // pixels loaded a second time count as a new picture.
    if (picture.cacheKey() == d->Picture.cacheKey()) return;
    // Two null pixmaps need not have equal keys, yet swapping one for the other changes nothing.
    if (picture.isNull() && d->Picture.isNull()) return;
    d->Picture = picture;
    d->ApplyPicture();
    emit pictureChanged(picture);
}

ClockWidget::PictureLayout ClockWidget::pictureLayout() const
{
    return d->Layout;
}

void ClockWidget::setPictureLayout(PictureLayout layout)
{
    if (layout == d->Layout) return;
    d->Layout = layout;
    d->ApplyPicture();
    emit pictureLayoutChanged(layout);
}

// ---- Time -------------------------------------------------------------------------------------

ClockWidget::ClockMode ClockWidget::mode() const
{
    return ClockMode(d->Clock->ClockMode());
}

void ClockWidget::setMode(ClockMode mode)
{
    if (mode == this->mode()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetClockMode(TClockMode(mode)); });
    emit modeChanged(mode);
}

ClockWidget::RefreshRate ClockWidget::refreshRate() const
{
    return RefreshRate(d->Clock->RefreshInterval());
}

void ClockWidget::setRefreshRate(RefreshRate rate)
{
    if (rate == refreshRate()) return;
    GuardedCall(d->Clock, [&] { d->Clock->SetRefreshInterval(TRRate(rate)); });
    emit refreshRateChanged(rate);
}

int ClockWidget::offset() const
{
    return d->OffsetMs;
}

void ClockWidget::setOffset(int milliseconds)
{
    if (milliseconds == d->OffsetMs) return;
    d->OffsetMs = milliseconds;
    // The clock counts its offset in days: 21,600,000 ms becomes 0.25. The call sets zone and
    // offset together, so the present zone is passed back unchanged.
    GuardedCall(d->Clock,
        [&] { d->Clock->SetZoneAndOffset(d->Clock->Zone(), double(milliseconds) / MSecsPerDay); });
    emit offsetChanged(milliseconds);
}

QTimeZone ClockWidget::timeZone() const
{
    return d->Clock->Zone();
}

void ClockWidget::setTimeZone(const QTimeZone& zone)
{
    if (zone == d->Clock->Zone()) return;
    // Passes the present offset along, so that a new zone keeps it.
    GuardedCall(d->Clock, [&] { d->Clock->SetZoneAndOffset(zone, d->Clock->UserOffset()); });
    // Both properties describe one zone, so both signals fire, also when the change came through
    // setTimeZoneId.
    emit timeZoneChanged(zone);
    emit timeZoneIdChanged(zone.id());
}

QByteArray ClockWidget::timeZoneId() const
{
    return d->Clock->Zone().id();
}

void ClockWidget::setTimeZoneId(const QByteArray& id)
{
    // An empty name is a request for local time and gets no warning. An unknown one warns and then
    // goes through setTimeZone as well, which emits nothing if the clock was already on local
    // time.
    if (!id.isEmpty() && !QTimeZone::isTimeZoneIdAvailable(id)) {
        qWarning("pendrax::ClockWidget: unknown time zone \"%s\"; the clock shows local time",
            id.constData());
        setTimeZone(QTimeZone());
        return;
    }
    setTimeZone(id.isEmpty() ? QTimeZone() : QTimeZone(id));
}

QTime ClockWidget::time() const
{
    return d->Clock->ShownTime();
}

void ClockWidget::setTime(const QTime& time)
{
    if (!time.isValid() || d->Clock->ClockMode() != cmManual) return;
    // Takes whole seconds: 13:05:09.750 is passed on as 13, 5 and 9.
    TClockTime T;
    T.Hour = static_cast<std::uint16_t>(time.hour());
    T.Minute = static_cast<std::uint16_t>(time.minute());
    T.Second = static_cast<std::uint16_t>(time.second());
    GuardedCall(d->Clock, [&] {
        d->Clock->SetTime(T);
        // Refresh counts as a tick of the clock, so the refresh is announced within this call and
        // not by a queued one from the event loop.
        d->Clock->Refresh();
    });
}

void ClockWidget::showTime(const QTime& time)
{
    setTime(time);
}

// ---- Layout -----------------------------------------------------------------------------------

QSize ClockWidget::sizeHint() const
{
    return d->Hint;
}

QSize ClockWidget::minimumSizeHint() const
{
    return QSize(40, 40);
}

bool ClockWidget::hasHeightForWidth() const
{
    return true;
}

int ClockWidget::heightForWidth(int width) const
{
    return width;
}

void ClockWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The clock is aligned to fill the root, so resizing the root resizes it.
    GuardedCall(
        d->Clock, [&] { d->Root->SetBounds(0, 0, event->size().width(), event->size().height()); });
    // Must follow the resize, since the picture is placed on an image of the clock's current size.
    // A centred 100 x 60 picture sits at (50, 70) in a 200 x 200 clock and has to move to (100,
    // 70) at 300 x 200. A stretched one is scaled by the clock itself.
    if (!d->Picture.isNull() && d->Layout != StretchedPicture) d->ApplyPicture();
}

// ---- Events -----------------------------------------------------------------------------------

bool ClockWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    // The two child events tell of direct children; the pass at Show also catches widgets added
    // deeper down since.
    case QEvent::Show:
        d->LetMouseThrough(*this);
        break;
    case QEvent::Polish:
        d->ApplyColours(*this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void ClockWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    // Enabling or disabling switches PaletteColour between the Active and Disabled groups, so
    // colours without an explicit setting may change.
    case QEvent::EnabledChange:
        d->ApplyColours(*this);
        break;
    default:
        break;
    }
}

void ClockWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) d->LeftPressed = true;
    d->Forward(*this, event);
}

void ClockWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The clock gets the release first, so its own handlers run before clicked() is emitted.
    d->Forward(*this, event);
    if (event->button() != Qt::LeftButton || !d->LeftPressed) return;
    // Cleared wherever the release lands, so a press dragged out of the widget cannot complete a
    // click later.
    d->LeftPressed = false;
    // toPoint rounds: in a widget 100 pixels wide, x = 99.4 becomes 99 and counts as inside, while
    // 99.6 becomes 100 and does not.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void ClockWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press of a double click. Without the flag the
    // second release would not count, and a double click would emit clicked() once instead of
    // twice.
    if (event->button() == Qt::LeftButton) d->LeftPressed = true;
    d->Forward(*this, event);
}

void ClockWidget::mouseMoveEvent(QMouseEvent* event)
{
    d->Forward(*this, event);
}

} // namespace pendrax
