#include <pendrax/ClockWidget.h>

#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include "private/GraphicsImpl.h"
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

// The clock of a host widget: tells the widget after every refresh, and keeps the offset that
// makes it show its time zone's local time. A refresh inside a tick of its own timer or of its
// master is announced when that tick is done; one that a program causes by calling UpdateClock
// itself, when control returns to the event loop.
class THostedClock : public TPendrax {
public:
    THostedClock(TComponent* AOwner, ClockWidget& AWidget)
        : TPendrax(AOwner)
        , FWidget(AWidget)
    {
    }

    void TimerTick(TObject* Sender) override
    {
        const TTickScope Scope(*this);
        FollowZone();
        TPendrax::TimerTick(Sender);
        Announce();
    }
    void SlaveUpdate() override
    {
        const TTickScope Scope(*this);
        FollowZone();
        TPendrax::SlaveUpdate();
        Announce();
    }
    // A refresh the widget asks for: announced at once.
    void Refresh()
    {
        const TTickScope Scope(*this);
        FollowZone();
        UpdateClock();
        Announce();
    }
    void Announce()
    {
        if (!FRefreshed) return;
        FRefreshed = false;
        const QTime Shown = ShownTime();
        if (Shown != FAnnounced) {
            FAnnounced = Shown;
            emit FWidget.timeChanged(Shown);
        }
        emit FWidget.ticked();
    }

    // The time the hands show, 24-hour.
    QTime ShownTime() const { return QTime(FHour % 24, FMinute % 60, FSecond % 60); }

    const QTimeZone& Zone() const { return FZone; }
    double UserOffset() const { return FUserOffset; }
    // Sets the zone and the program's offset (days) and shows their sum at once.
    void SetZoneAndOffset(const QTimeZone& Zone, double UserOffset)
    {
        FZone = Zone;
        FUserOffset = UserOffset;
        SetOffset(UserOffset + ZoneShift());
    }

protected:
    void DoClockTick(TObject* Sender) override
    {
        TPendrax::DoClockTick(Sender);
        FRefreshed = true;
        if (FTickDepth == 0)
            QMetaObject::invokeMethod(
                &FWidget, [this] { Announce(); }, Qt::QueuedConnection);
    }

private:
    // How far the zone's local time is ahead of the computer's at this moment, in days. Read
    // again before every refresh, so that the clock follows the zone's daylight-saving changes
    // (and the computer's own) as they happen.
    double ZoneShift() const
    {
        if (!FZone.isValid()) return 0;
        const TDateTime Local = Now();
        const double Day = std::floor(Local);
        const auto Ms = static_cast<int>(std::llround((Local - Day) * MSecsPerDay));
        const QDateTime At(QDate(1899, 12, 30).addDays(static_cast<qint64>(Day)),
            QTime::fromMSecsSinceStartOfDay(std::min(Ms, int(MSecsPerDay) - 1)), Qt::LocalTime);
        return double(FZone.offsetFromUtc(At) - At.offsetFromUtc()) / SecsPerDay;
    }
    // Writes the offset field itself: a change of the zone's offset between two ticks needs
    // neither a drawing nor a new alignment of the timer (zones differ by whole quarter hours).
    void FollowZone()
    {
        if (FZone.isValid()) FOffset = FUserOffset + ZoneShift();
    }

    struct TTickScope {
        explicit TTickScope(THostedClock& C)
            : Clock(C)
        {
            ++Clock.FTickDepth;
        }
        ~TTickScope() { --Clock.FTickDepth; }
        THostedClock& Clock;
    };
    ClockWidget& FWidget;
    bool FRefreshed = false;
    int FTickDepth = 0;
    QTime FAnnounced;
    QTimeZone FZone;
    double FUserOffset = 0;
};

TColor TColorOf(const QColor& Color)
{
    return QRgbToColor(Color.rgb());
}

// The colours of the clock that follow the palette unless the program sets them.
enum TColourSlot { csFace, csHourHand, csMinuteHand, csSecondHand, csBezel, csPen, SlotCount };

using TColourSignal = void (ClockWidget::*)(const QColor&);
constexpr std::array<TColourSignal, SlotCount> ColourSignals = {
    &ClockWidget::faceColorChanged,
    &ClockWidget::hourHandColorChanged,
    &ClockWidget::minuteHandColorChanged,
    &ClockWidget::secondHandColorChanged,
    &ClockWidget::bezelColorChanged,
    &ClockWidget::penColorChanged,
};

// The four sizes of the face objects, one accessor each.
TFaceObject* FaceObject(TPendrax& Clock, int Which)
{
    switch (Which) {
    case 0:
        return Clock.HourHand();
    case 1:
        return Clock.MinuteHand();
    case 2:
        return Clock.SecondHand();
    default:
        return Clock.Bezel();
    }
}

} // namespace

struct ClockWidget::Private {
    // The windowed control that stands for this widget in the layer; it owns the clock.
    std::unique_ptr<TWinControl> Root;
    THostedClock* Clock = nullptr;
    // The clock's own size when it was made: what the widget asks its layout for.
    QSize Hint;
    std::array<QColor, SlotCount> Explicit; // invalid: from the palette
    std::array<QColor, SlotCount> InUse;
    int OffsetMs = 0;
    QPixmap Picture;
    PictureLayout Layout = CenteredPicture;
    bool LeftPressed = false;

    QColor PaletteColour(const ClockWidget& W, TColourSlot Slot) const
    {
        const QPalette::ColorGroup Group = W.isEnabled() ? QPalette::Active : QPalette::Disabled;
        return W.palette().color(Group, Slot == csFace ? W.backgroundRole() : W.foregroundRole());
    }

    // Gives the clock the colours in use and redraws it, then tells of each colour that
    // changed.
    void ApplyColours(ClockWidget& W)
    {
        std::array<QColor, SlotCount> Now;
        for (int S = 0; S < SlotCount; ++S)
            Now[S] = Explicit[S].isValid() ? Explicit[S] : PaletteColour(W, TColourSlot(S));
        GuardedCall(Clock, [&] {
            Clock->SetFace_Color(TColorOf(Now[csFace]));
            Clock->HourHand()->SetBrush_Color(TColorOf(Now[csHourHand]));
            Clock->MinuteHand()->SetBrush_Color(TColorOf(Now[csMinuteHand]));
            Clock->SecondHand()->SetPen_Color(TColorOf(Now[csSecondHand]));
            Clock->SecondHand()->SetBrush_Color(TColorOf(Now[csSecondHand]));
            Clock->Bezel()->SetBrush_Color(TColorOf(Now[csBezel]));
            const TColor Pen = TColorOf(Now[csPen]);
            Clock->Bezel()->SetPen_Color(Pen);
            Clock->HourHand()->SetPen_Color(Pen);
            Clock->MinuteHand()->SetPen_Color(Pen);
            Clock->Face_Font()->SetColor(Pen);
            Clock->SetColor(Clock->Face_Color());
            Clock->Invalidate();
        });
        const std::array<QColor, SlotCount> Before = InUse;
        InUse = Now;
        if (!Picture.isNull() && Before[csFace] != Now[csFace]) ApplyPicture();
        for (int S = 0; S < SlotCount; ++S)
            if (Before[S] != Now[S]) emit(W.*ColourSignals[S])(Now[S]);
    }

    void SetColour(ClockWidget& W, TColourSlot Slot, const QColor& Color)
    {
        Explicit[Slot] = Color.isValid() ? Color.toRgb() : QColor();
        ApplyColours(W);
    }

    // Gives the clock the picture laid out as asked, over the face colour (the layer's bitmaps
    // are opaque). A picture at its own size is placed on an image of the clock's size, which
    // the clock then covers the widget with: the clock's own placement of a picture would tie
    // it to the centring of the dial.
    void ApplyPicture()
    {
        GuardedCall(Clock, [&] {
            TPicture* Target = Clock->Picture();
            if (Picture.isNull()) {
                Target->SetGraphic(nullptr);
                return;
            }
            const QSize Size = Layout == StretchedPicture
                ? Picture.size()
                : QSize(std::max(1, Clock->Width()), std::max(1, Clock->Height()));
            QImage Placed(Size, QImage::Format_RGB32);
            Placed.fill(InUse[csFace]);
            {
                QPainter P(&Placed);
                const QPoint At = Layout == CenteredPicture
                    ? QPoint((Size.width() - Picture.width()) / 2,
                        (Size.height() - Picture.height()) / 2)
                    : QPoint(0, 0);
                P.drawPixmap(At, Picture);
            }
            QByteArray Png;
            QBuffer Buffer(&Png);
            Buffer.open(QIODevice::WriteOnly);
            Placed.save(&Buffer, "PNG");
            TBitmap Bitmap;
            Bitmap.LoadFromImageData(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(Png.constData()), std::size_t(Png.size())));
            Clock->SetStretch(true);
            Target->SetGraphic(&Bitmap);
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
        if (!Target || !W.isAncestorOf(Target)) return;
        QMouseEvent Copy(E->type(), Target->mapFrom(&W, E->position()), E->scenePosition(),
            E->globalPosition(), E->button(), E->buttons(), E->modifiers(), E->pointingDevice());
        QCoreApplication::sendEvent(Target, &Copy);
    }

    void SetSize(ClockWidget& W, int Which, int Size, void (ClockWidget::*Signal)(int))
    {
        TFaceObject* Object = FaceObject(*Clock, Which);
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
    d->Clock = new THostedClock(d->Root.get(), *this); // the root owns and frees it
    d->Hint = QSize(d->Clock->Width(), d->Clock->Height());
    d->Root->SetBounds(0, 0, d->Hint.width(), d->Hint.height());
    d->Clock->SetParent(d->Root.get());
    d->Clock->SetAlign(alClient);
    d->Clock->SetCenter(true);
    d->Clock->SetAntialiased(true);
    vcl_backend::ShowInHostWidget(*d->Root, this);
    d->LetMouseThrough(*this);
    setMouseTracking(true);
    QSizePolicy Policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    Policy.setHeightForWidth(true);
    setSizePolicy(Policy);
    // A style sheet's background-color sets the background role and its color the foreground
    // role: the face and the marks follow them.
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    d->ApplyColours(*this);
}

ClockWidget::~ClockWidget() = default;

TPendrax* ClockWidget::clock() const
{
    return d->Clock;
}

// ---- Colours ----------------------------------------------------------------------------------

QColor ClockWidget::faceColor() const
{
    return d->InUse[csFace];
}
void ClockWidget::setFaceColor(const QColor& color)
{
    d->SetColour(*this, csFace, color);
}
QColor ClockWidget::hourHandColor() const
{
    return d->InUse[csHourHand];
}
void ClockWidget::setHourHandColor(const QColor& color)
{
    d->SetColour(*this, csHourHand, color);
}
QColor ClockWidget::minuteHandColor() const
{
    return d->InUse[csMinuteHand];
}
void ClockWidget::setMinuteHandColor(const QColor& color)
{
    d->SetColour(*this, csMinuteHand, color);
}
QColor ClockWidget::secondHandColor() const
{
    return d->InUse[csSecondHand];
}
void ClockWidget::setSecondHandColor(const QColor& color)
{
    d->SetColour(*this, csSecondHand, color);
}
QColor ClockWidget::bezelColor() const
{
    return d->InUse[csBezel];
}
void ClockWidget::setBezelColor(const QColor& color)
{
    d->SetColour(*this, csBezel, color);
}
QColor ClockWidget::penColor() const
{
    return d->InUse[csPen];
}
void ClockWidget::setPenColor(const QColor& color)
{
    d->SetColour(*this, csPen, color);
}

// ---- Appearance -------------------------------------------------------------------------------

bool ClockWidget::numerals() const
{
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
    d->SetSize(*this, 0, length, &ClockWidget::hourHandLengthChanged);
}
void ClockWidget::setMinuteHandLength(int length)
{
    d->SetSize(*this, 1, length, &ClockWidget::minuteHandLengthChanged);
}
void ClockWidget::setSecondHandLength(int length)
{
    d->SetSize(*this, 2, length, &ClockWidget::secondHandLengthChanged);
}
void ClockWidget::setBezelSize(int size)
{
    d->SetSize(*this, 3, size, &ClockWidget::bezelSizeChanged);
}

QPixmap ClockWidget::picture() const
{
    return d->Picture;
}

void ClockWidget::setPicture(const QPixmap& picture)
{
    if (picture.cacheKey() == d->Picture.cacheKey()) return;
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
    GuardedCall(d->Clock, [&] { d->Clock->SetZoneAndOffset(zone, d->Clock->UserOffset()); });
    emit timeZoneChanged(zone);
    emit timeZoneIdChanged(zone.id());
}

QByteArray ClockWidget::timeZoneId() const
{
    return d->Clock->Zone().id();
}

void ClockWidget::setTimeZoneId(const QByteArray& id)
{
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
    TClockTime T;
    T.Hour = static_cast<std::uint16_t>(time.hour());
    T.Minute = static_cast<std::uint16_t>(time.minute());
    T.Second = static_cast<std::uint16_t>(time.second());
    GuardedCall(d->Clock, [&] {
        d->Clock->SetTime(T);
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
    GuardedCall(
        d->Clock, [&] { d->Root->SetBounds(0, 0, event->size().width(), event->size().height()); });
    if (!d->Picture.isNull() && d->Layout != StretchedPicture) d->ApplyPicture();
}

// ---- Events -----------------------------------------------------------------------------------

bool ClockWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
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
    d->Forward(*this, event);
    if (event->button() != Qt::LeftButton || !d->LeftPressed) return;
    d->LeftPressed = false;
    if (rect().contains(event->position().toPoint())) emit clicked();
}

void ClockWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) d->LeftPressed = true;
    d->Forward(*this, event);
}

void ClockWidget::mouseMoveEvent(QMouseEvent* event)
{
    d->Forward(*this, event);
}

} // namespace pendrax
