#include <pendrax/ClockWidget.h>

#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Windows.h>

#include "private/QtHost.h"

#include <QMetaObject>
#include <QResizeEvent>

#include <cmath>

namespace pendrax {

namespace {

constexpr double MillisecondsPerDay = 24.0 * 60 * 60 * 1000;

// The clock of a host widget: tells the widget after every refresh. A refresh inside a tick of
// its own timer or of its master is announced when that tick is done; one that a program
// causes by calling UpdateClock itself, when control returns to the event loop.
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
        TPendrax::TimerTick(Sender);
        Announce();
    }
    void SlaveUpdate() override
    {
        const TTickScope Scope(*this);
        TPendrax::SlaveUpdate();
        Announce();
    }
    // A refresh the widget asks for: announced at once.
    void Refresh()
    {
        const TTickScope Scope(*this);
        UpdateClock();
        Announce();
    }
    void Announce()
    {
        if (!FRefreshed) return;
        FRefreshed = false;
        emit FWidget.ticked();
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
};

QColor QColorOf(TColor Color)
{
    const auto C = static_cast<std::uint32_t>(ColorToRGB(Color));
    return QColor(int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF));
}

} // namespace

struct ClockWidget::Private {
    // The windowed control that stands for this widget in the layer; it owns the clock.
    std::unique_ptr<TWinControl> Root;
    THostedClock* Clock = nullptr;
    // The clock's own size when it was made: what the widget asks its layout for.
    QSize Hint;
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
    vcl_backend::ShowInHostWidget(*d->Root, this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

ClockWidget::~ClockWidget() = default;

TPendrax* ClockWidget::clock() const
{
    return d->Clock;
}

QColor ClockWidget::faceColor() const
{
    return QColorOf(d->Clock->Face_Color());
}

void ClockWidget::setFaceColor(const QColor& color)
{
    const QColor c = color.toRgb();
    d->Clock->SetFace_Color(
        (RGB)(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())));
}

bool ClockWidget::numerals() const
{
    return d->Clock->Bezel()->Style() == bnArabic;
}

void ClockWidget::setNumerals(bool on)
{
    d->Clock->Bezel()->SetStyle(on ? bnArabic : bnNone);
    // A face object's change shows at the clock's next drawing; draw now.
    d->Clock->Invalidate();
}

TClockMode ClockWidget::mode() const
{
    return d->Clock->ClockMode();
}

void ClockWidget::setMode(TClockMode mode)
{
    d->Clock->SetClockMode(mode);
}

TRRate ClockWidget::refreshRate() const
{
    return d->Clock->RefreshInterval();
}

void ClockWidget::setRefreshRate(TRRate rate)
{
    d->Clock->SetRefreshInterval(rate);
}

std::chrono::milliseconds ClockWidget::offset() const
{
    return std::chrono::milliseconds(std::llround(d->Clock->Offset() * MillisecondsPerDay));
}

void ClockWidget::setOffset(std::chrono::milliseconds offset)
{
    d->Clock->SetOffset(double(offset.count()) / MillisecondsPerDay);
}

void ClockWidget::showTime(const QTime& time)
{
    TClockTime T;
    T.Hour = static_cast<std::uint16_t>(time.hour());
    T.Minute = static_cast<std::uint16_t>(time.minute());
    T.Second = static_cast<std::uint16_t>(time.second());
    d->Clock->SetTime(T);
    d->Clock->Refresh();
}

QSize ClockWidget::sizeHint() const
{
    return d->Hint;
}

void ClockWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    d->Root->SetBounds(0, 0, event->size().width(), event->size().height());
}

} // namespace pendrax
