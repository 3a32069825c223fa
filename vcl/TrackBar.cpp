// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Track bars: a TTrackBar is a QSlider with tick marks. The control keeps the position; the
// slider tells it about every scroll the user makes, including those that leave the position
// where it was, and the program's writes reach the slider without telling anyone.

#include "private/ControlImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pendrax {

const TTypeInfo TypeInfoTrackBarOrientation
    = EnumTypeInfo<trVertical>("TTrackBarOrientation", { "trHorizontal", "trVertical" });

const TTypeInfo TypeInfoTickMark
    = EnumTypeInfo<tmBoth>("TTickMark", { "tmBottomRight", "tmTopLeft", "tmBoth" });

const TTypeInfo TypeInfoTickStyle
    = EnumTypeInfo<tsManual>("TTickStyle", { "tsNone", "tsAuto", "tsManual" });

struct TTrackBarBridge {
    static void Scrolled(TTrackBar& Bar, std::int32_t Position) { Bar.UserScrolled(Position); }
};

namespace {

// The platform's track bar proportions on the classic style: a thumb 11 pixels long and 21
// thick a few pixels off the edge, and short tick marks just beyond its point, whatever the
// height of the control (Qt's own ticks reach to the far edge of the widget).
class TTrackBarStyle final : public QProxyStyle {
public:
    TTrackBarStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
    {
    }

    static QStyle* Instance()
    {
        // Owned by the application object; the pointer notices when it goes.
        static QPointer<QStyle> Style;
        if (!Style) {
            Style = new TTrackBarStyle;
            Style->setParent(QCoreApplication::instance());
        }
        return Style;
    }

    int pixelMetric(
        PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override
    {
        const auto* Slider = qstyleoption_cast<const QStyleOptionSlider*>(Option);
        if (!Slider) return QProxyStyle::pixelMetric(Metric, Option, Widget);
        const bool Horizontal = Slider->orientation == Qt::Horizontal;
        const int Space = Horizontal ? Slider->rect.height() : Slider->rect.width();
        const int Thickness = std::clamp(Space - 2 * Margin, 1, ThumbThickness);
        switch (Metric) {
        case PM_SliderLength:
            return ThumbLength;
        case PM_SliderControlThickness:
            return Thickness;
        case PM_SliderTickmarkOffset:
            switch (Slider->tickPosition) {
            case QSlider::TicksAbove:
                return std::max(0, Space - Thickness - Margin);
            case QSlider::TicksBothSides:
            case QSlider::NoTicks:
                return std::max(0, (Space - Thickness) / 2);
            default:
                return std::min(Margin, std::max(0, Space - Thickness));
            }
        default:
            return QProxyStyle::pixelMetric(Metric, Option, Widget);
        }
    }

    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option,
        QPainter* Painter, const QWidget* Widget) const override
    {
        const auto* Slider = qstyleoption_cast<const QStyleOptionSlider*>(Option);
        if (Control != CC_Slider || !Slider) {
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
            return;
        }
        QStyleOptionSlider Rest = *Slider;
        Rest.subControls &= ~SC_SliderTickmarks;
        QProxyStyle::drawComplexControl(Control, &Rest, Painter, Widget);
        if (Slider->subControls & SC_SliderTickmarks) DrawTicks(*Slider, *Painter, Widget);
    }

private:
    static constexpr int ThumbLength = 11;
    static constexpr int ThumbThickness = 21;
    static constexpr int Margin = 4;
    static constexpr int TickGap = 2;
    static constexpr int TickLength = 3;

    void DrawTicks(const QStyleOptionSlider& Slider, QPainter& Painter, const QWidget* Widget) const
    {
        const int Interval = Slider.tickInterval > 0 ? Slider.tickInterval : 1;
        const bool Horizontal = Slider.orientation == Qt::Horizontal;
        const QRect Thumb = subControlRect(CC_Slider, &Slider, SC_SliderHandle, Widget);
        const int Length = Horizontal ? Slider.rect.width() : Slider.rect.height();
        const int Available = Length - ThumbLength;
        Painter.save();
        Painter.setPen(Slider.palette.color(QPalette::WindowText));
        const int Origin = Horizontal ? Slider.rect.x() : Slider.rect.y();
        const auto TickAt = [&](int At) {
            if (Slider.tickPosition & QSlider::TicksBelow) {
                const int From = (Horizontal ? Thumb.bottom() : Thumb.right()) + 1 + TickGap;
                if (Horizontal)
                    Painter.drawLine(At, From, At, From + TickLength - 1);
                else
                    Painter.drawLine(From, At, From + TickLength - 1, At);
            }
            if (Slider.tickPosition & QSlider::TicksAbove) {
                const int From = (Horizontal ? Thumb.top() : Thumb.left()) - 1 - TickGap;
                if (Horizontal)
                    Painter.drawLine(At, From, At, From - TickLength + 1);
                else
                    Painter.drawLine(From, At, From - TickLength + 1, At);
            }
        };
        const auto Tick = [&](int Value) {
            TickAt(Origin
                + sliderPositionFromValue(
                    Slider.minimum, Slider.maximum, Value, Available, Slider.upsideDown)
                + ThumbLength / 2);
        };
        // With more ticks than pixels every pixel of the track has one: draw each pixel's
        // tick once rather than one per value.
        const std::int64_t Steps = (std::int64_t(Slider.maximum) - Slider.minimum) / Interval;
        if (Steps >= Available) {
            for (int At = 0; At <= std::max(Available, 0); ++At)
                TickAt(Origin + At + ThumbLength / 2);
        } else {
            for (std::int64_t Value = Slider.minimum; Value < Slider.maximum; Value += Interval)
                Tick(static_cast<int>(Value));
            Tick(Slider.maximum);
        }
        Painter.restore();
    }
};

// The slider behind a TTrackBar. Every action it carries out for the user is reported to the
// control: Qt's actionTriggered comes whether or not the value moves (Home at Min, a page
// step at an end), and the release of a dragged thumb ends a drag even where it began. The
// control clears Owner when it goes.
class TTrackBarSlider final : public QSlider {
public:
    explicit TTrackBarSlider(TTrackBar* AOwner)
        : Owner(AOwner)
    {
        setStyle(TTrackBarStyle::Instance());
        connect(this, &QAbstractSlider::actionTriggered, this, [this](int Action) {
            if (Action != SliderNoAction) Report();
        });
        connect(this, &QAbstractSlider::sliderReleased, this, [this] { Report(); });
    }

    TTrackBar* Owner;

protected:
    // The platform's keys: Left and Up go towards Min, Right and Down towards Max, whatever
    // the orientation; PageUp and PageDown likewise by a page.
    void keyPressEvent(QKeyEvent* Event) override
    {
        SliderAction Action = SliderNoAction;
        switch (Event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            Action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            Action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            Action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            Action = SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            Action = SliderToMinimum;
            break;
        case Qt::Key_End:
            Action = SliderToMaximum;
            break;
        default:
            QSlider::keyPressEvent(Event);
            return;
        }
        Event->accept();
        triggerAction(Action);
    }

    // A left click beside the thumb pages towards the side it is on, as the platform does
    // (Qt compares the value under the mouse instead, and does nothing near the thumb); held
    // down, it repeats. The thumb itself is dragged as Qt does it.
    void mousePressEvent(QMouseEvent* Event) override
    {
        if (Event->button() != Qt::LeftButton || Event->buttons() != Qt::LeftButton
            || minimum() == maximum()) {
            QSlider::mousePressEvent(Event);
            return;
        }
        QStyleOptionSlider Option;
        initStyleOption(&Option);
        const QRect Thumb
            = style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, this);
        const QPoint At = Event->position().toPoint();
        if (Thumb.contains(At)) {
            QSlider::mousePressEvent(Event);
            return;
        }
        Event->accept();
        const bool TowardsMax
            = orientation() == Qt::Horizontal ? At.x() > Thumb.right() : At.y() > Thumb.bottom();
        const SliderAction Action = TowardsMax ? SliderPageStepAdd : SliderPageStepSub;
        Paging = true;
        triggerAction(Action);
        setRepeatAction(Action);
    }

    void mouseReleaseEvent(QMouseEvent* Event) override
    {
        if (Paging && Event->button() == Qt::LeftButton) {
            Paging = false;
            setRepeatAction(SliderNoAction);
            Event->accept();
            return;
        }
        QSlider::mouseReleaseEvent(Event);
    }

private:
    void Report()
    {
        if (TTrackBar* Bar = Owner) {
            const std::int32_t Position = sliderPosition();
            GuardedCall(Bar, [Bar, Position] { TTrackBarBridge::Scrolled(*Bar, Position); });
        }
    }

    bool Paging = false;
};

TTrackBarSlider* WidgetOf(const TTrackBar& Bar)
{
    return dynamic_cast<TTrackBarSlider*>(ImplOf(Bar)->Widget.data());
}

} // namespace

TClassInfo& TTrackBar::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TTrackBar", &TWinControl::StaticClass(), CreateComponent<TTrackBar>);
        // Orientation, Frequency, Position, the selection and the tick rows declare no
        // default: the platform writes them always, and so do its stored forms.
        I.Publish({
            ControlProp("Align"),
            ControlProp("Enabled"),
            Prop<TTrackBar>(
                "LineSize", TypeInfoInteger, &TTrackBar::LineSize, &TTrackBar::SetLineSize, 1),
            Prop<TTrackBar>("Max", TypeInfoInteger, &TTrackBar::Max, &TTrackBar::SetMax, 10),
            Prop<TTrackBar>("Min", TypeInfoInteger, &TTrackBar::Min, &TTrackBar::SetMin, 0),
            Prop<TTrackBar>("Orientation", TypeInfoTrackBarOrientation, &TTrackBar::Orientation,
                &TTrackBar::SetOrientation),
            ControlProp("ParentShowHint"),
            Prop<TTrackBar>(
                "PageSize", TypeInfoInteger, &TTrackBar::PageSize, &TTrackBar::SetPageSize, 2),
            Prop<TTrackBar>(
                "Frequency", TypeInfoInteger, &TTrackBar::Frequency, &TTrackBar::SetFrequency),
            Prop<TTrackBar>(
                "Position", TypeInfoInteger, &TTrackBar::Position, &TTrackBar::SetPosition),
            Prop<TTrackBar>("SelEnd", TypeInfoInteger, &TTrackBar::SelEnd, &TTrackBar::SetSelEnd),
            Prop<TTrackBar>(
                "SelStart", TypeInfoInteger, &TTrackBar::SelStart, &TTrackBar::SetSelStart),
            ControlProp("ShowHint"),
            ControlProp("TabOrder"),
            ControlProp("TabStop", 1),
            Prop<TTrackBar>(
                "TickMarks", TypeInfoTickMark, &TTrackBar::TickMarks, &TTrackBar::SetTickMarks),
            Prop<TTrackBar>(
                "TickStyle", TypeInfoTickStyle, &TTrackBar::TickStyle, &TTrackBar::SetTickStyle),
            ControlProp("Visible"),
            EventProp("OnChange", TypeInfoNotifyEvent, &TTrackBar::OnChange),
        });
        return I;
    }();
    return Info;
}

namespace {
const TRegisteredClasses<TTrackBar> Registered;
}

TTrackBar::TTrackBar(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
}

TTrackBar::~TTrackBar()
{
    if (TTrackBarSlider* W = WidgetOf(*this)) W->Owner = nullptr;
}

void TTrackBar::CreateWidget()
{
    Impl()->AttachWidget(std::make_unique<TTrackBarSlider>(this));
    UpdateWidget();
}

// Min and Max keep Min <= Max: a bound that would cross the other is refused, as the
// platform does, and the position is kept inside the range.
void TTrackBar::SetMin(std::int32_t Value)
{
    if (Value == FMin || Value > FMax) return;
    FMin = Value;
    FPosition = std::clamp(FPosition, FMin, FMax);
    UpdateWidget();
}

void TTrackBar::SetMax(std::int32_t Value)
{
    if (Value == FMax || Value < FMin) return;
    FMax = Value;
    FPosition = std::clamp(FPosition, FMin, FMax);
    UpdateWidget();
}

void TTrackBar::SetPosition(std::int32_t Value)
{
    Value = std::clamp(Value, FMin, FMax);
    if (Value == FPosition) return;
    FPosition = Value;
    UpdateWidget();
}

void TTrackBar::SetFrequency(std::int32_t Value)
{
    if (Value == FFrequency) return;
    FFrequency = Value;
    UpdateWidget();
}

void TTrackBar::SetLineSize(std::int32_t Value)
{
    if (Value == FLineSize) return;
    FLineSize = Value;
    UpdateWidget();
}

void TTrackBar::SetPageSize(std::int32_t Value)
{
    if (Value == FPageSize) return;
    FPageSize = Value;
    UpdateWidget();
}

void TTrackBar::SetOrientation(TTrackBarOrientation Value)
{
    if (Value == FOrientation) return;
    FOrientation = Value;
    UpdateWidget();
}

void TTrackBar::SetTickMarks(TTickMark Value)
{
    if (Value == FTickMarks) return;
    FTickMarks = Value;
    UpdateWidget();
}

void TTrackBar::SetTickStyle(TTickStyle Value)
{
    if (Value == FTickStyle) return;
    FTickStyle = Value;
    UpdateWidget();
}

void TTrackBar::UserScrolled(std::int32_t NewPosition)
{
    FPosition = std::clamp(NewPosition, FMin, FMax);
    // A copy, so that the handler may replace the event it runs from.
    const TNotifyEvent Handler = OnChange;
    Handler(this);
}

void TTrackBar::UpdateWidget()
{
    TTrackBarSlider* W = WidgetOf(*this);
    if (!W) return;
    // Setting the slider's value raises no action, so the program's writes stay silent.
    W->setOrientation(FOrientation == trHorizontal ? Qt::Horizontal : Qt::Vertical);
    // The platform's vertical track bar has Min at the top.
    W->setInvertedAppearance(FOrientation == trVertical);
    W->setRange(FMin, FMax);
    W->setSingleStep(std::max(1, FLineSize));
    W->setPageStep(std::max(1, FPageSize));
    W->setValue(FPosition);
    if (FTickStyle == tsNone)
        W->setTickPosition(QSlider::NoTicks);
    else
        switch (FTickMarks) {
        case tmTopLeft:
            W->setTickPosition(QSlider::TicksAbove);
            break;
        case tmBoth:
            W->setTickPosition(QSlider::TicksBothSides);
            break;
        default:
            W->setTickPosition(QSlider::TicksBelow);
            break;
        }
    // tsAuto marks every Frequency; tsManual only the two ends (the program sets no others).
    const auto Span = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t(FMax) - FMin, 1, std::numeric_limits<std::int32_t>::max()));
    W->setTickInterval(FTickStyle == tsManual ? Span : std::clamp(FFrequency, 1, Span));
}

} // namespace pendrax
