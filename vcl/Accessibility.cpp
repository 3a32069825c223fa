// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Controls as assistive technology sees them. A control whose widget is a Qt control (a push
// button, a check box, a slider, an edit) keeps the interface Qt gives it, with the control's
// accessible name and its hint as description; a control whose widget is our own (a form, a
// page control, a panel, a graphic control such as a clock) gets an interface that asks the
// control for its role, name and value.
//
// A clock is a label to AT-SPI: Qt gives its own clock role no AT-SPI role at all ("unknown",
// which screen readers skip), and a label is what a clock is to a person who cannot see it, a
// read-only text that changes. Its time is the label's text, read through the text interface,
// and its once-a-minute announcement is a text change, the event AT-SPI clients take for a
// label that changed. A dial or slider would promise a value a person can adjust and would be
// read as a bare number.

#include "private/Accessible.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QAccessible>
#include <QLabel>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>
#include <cstdlib>

namespace pendrax {

namespace {

QAccessible::Role QtRoleOf(TAccessibleRole Role)
{
    switch (Role) {
    case arWindow:
        return QAccessible::Window;
    case arGraphic:
        return QAccessible::Graphic;
    case arClock:
    case arStaticText:
        return QAccessible::StaticText;
    case arGrouping:
        return QAccessible::Grouping;
    case arPageTabList:
        return QAccessible::PageTabList;
    case arPropertyPage:
        // The page is the content of its tab; Qt would make it a second tab to AT-SPI.
        return QAccessible::Pane;
    default:
        // A plain container: AT-SPI's "panel" (Qt's Client role is "unknown" to it).
        return QAccessible::Pane;
    }
}

// The control a Qt program's widget hosts when it is one (a ClockWidget and its clock): the
// host stands for that control, as the only one of the hosted layer.
TControl* HostedControl(QObject* Object)
{
    auto* Host = qobject_cast<QWidget*>(Object);
    if (!Host) return nullptr;
    for (QObject* Child : Host->children()) {
        auto* W = dynamic_cast<vcl_backend::TVclWidget*>(Child);
        if (!W || !W->Impl || W->Impl->HostWidget != Host) continue;
        auto* Root = dynamic_cast<TWinControl*>(&W->Impl->Control);
        if (Root && Root->ControlCount() == 1) return Root->Controls(0);
    }
    return nullptr;
}

// How far a label may lie from the control it names, and how far it may overlap it.
constexpr std::int32_t LabelReach = 24;
constexpr std::int32_t LabelOverlap = 4;

const QLabel* LabelBeside(const QWidget* Widget)
{
    const QWidget* Parent = Widget->parentWidget();
    if (!Parent) return nullptr;
    const QRect Me = Widget->geometry();
    const QLabel* Best = nullptr;
    int BestGap = 0;
    for (QObject* Child : Parent->children()) {
        auto* L = qobject_cast<QLabel*>(Child);
        if (!L || L->isHidden() || L->text().isEmpty()) continue;
        if (L->buddy() == Widget) return L;
        const QRect R = L->geometry();
        const bool Rows = R.bottom() >= Me.top() && R.top() - Me.top() <= LabelReach;
        const bool Columns = R.left() <= Me.right() && R.right() >= Me.left();
        const int LeftGap = Me.left() - R.right() - 1;
        const int AboveGap = Me.top() - R.bottom() - 1;
        const bool Left
            = Rows && R.left() < Me.left() && LeftGap >= -LabelOverlap && LeftGap <= LabelReach;
        const bool Above
            = Columns && R.top() < Me.top() && AboveGap >= -LabelOverlap && AboveGap <= LabelReach;
        if (!Left && !Above) continue;
        const int Gap = Left ? LeftGap : AboveGap;
        if (!Best || Gap < BestGap) {
            Best = L;
            BestGap = Gap;
        }
    }
    return Best;
}

// The time zone a hosted clock shows: the host's "timeZone" property when it has one, else the
// local time and the host's "offset" from it (milliseconds), when it has that property.
QString ZoneOf(const QWidget& Host)
{
    const QVariant Zone = Host.property("timeZone");
    if (Zone.metaType() == QMetaType::fromType<QTimeZone>() && Zone.value<QTimeZone>().isValid())
        return QString::fromUtf8(Zone.value<QTimeZone>().id());
    // A zone given by its name.
    if (Zone.canConvert<QString>() && !Zone.toString().isEmpty()) return Zone.toString();
    const QVariant Offset = Host.property("offset");
    const qint64 Minutes = Offset.canConvert<qint64>() ? Offset.toLongLong() / 60000 : 0;
    if (Minutes == 0) return QStringLiteral("local time");
    const qint64 M = Minutes < 0 ? -Minutes : Minutes;
    return QStringLiteral("local time %1%2:%3")
        .arg(Minutes < 0 ? u'-' : u'+')
        .arg(M / 60)
        .arg(M % 60, 2, 10, QLatin1Char('0'));
}

// A Qt program's widget that shows one of our controls: it has the control's role, name and
// text, and nothing inside.
class THostAccessible final : public vcl_backend::TControlAccessible {
public:
    using TControlAccessible::TControlAccessible;

    // The name the program gave the widget; else the caption of the label beside it in the
    // program's window (its buddy, or the nearest label to its left or above it, as for our
    // controls); else the control's own name, and for a clock with none "Clock" with its time
    // zone.
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind != QAccessible::Name) return TControlAccessible::text(Kind);
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        if (const QLabel* Label = LabelBeside(widget())) return Label->text().remove(u'&');
        TControl* C = Control();
        if (!C || C->AccessibleName() != "Clock") return TControlAccessible::text(Kind);
        return QStringLiteral("Clock, ") + ZoneOf(*widget());
    }

protected:
    std::vector<QWidget*> ShownChildren() const override { return {}; }
};

QAccessibleInterface* ControlAccessibleFactory(const QString& ClassName, QObject* Object)
{
    if (auto* W = dynamic_cast<vcl_backend::TVclWidget*>(Object)) {
        // Our widgets declare no class of their own to Qt's meta-object system.
        if (ClassName != QLatin1String("QWidget") || !W->Impl) return nullptr;
        if (dynamic_cast<TPageControl*>(&W->Impl->Control))
            return vcl_backend::NewPageControlAccessible(W);
        return new vcl_backend::TControlAccessible(W);
    }
    // The first class Qt asks about is the program's own.
    if (HostedControl(Object) && Object->metaObject()->className() == ClassName)
        return new THostAccessible(static_cast<QWidget*>(Object));
    return nullptr;
}

// The interface events about Widget go to: its host's, where a Qt program's widget stands for
// the control.
QAccessibleInterface* AnnouncingInterface(QWidget* Widget)
{
    if (QWidget* Root = Widget->parentWidget())
        if (QWidget* Host = Root->parentWidget())
            if (auto* Control = HostedControl(Host);
                Control && ImplOf(*Control)->Widget.data() == Widget)
                return QAccessible::queryAccessibleInterface(Host);
    return QAccessible::queryAccessibleInterface(Widget);
}

void TellQt(QWidget* Widget, const std::string& Value)
{
    // Nothing to do while no assistive technology listens; asking for the interface would
    // make one.
    if (!QAccessible::isActive()) return;
    if (auto* I = dynamic_cast<vcl_backend::TControlAccessible*>(AnnouncingInterface(Widget)))
        I->Announce(Value);
}

vcl_backend::TAccessibleValueSink& ValueSink()
{
    static vcl_backend::TAccessibleValueSink Sink = TellQt;
    return Sink;
}

bool IsLabel(const TControl* C)
{
    return dynamic_cast<const TLabel*>(C) || dynamic_cast<const TStaticText*>(C);
}

} // namespace

// ---- TControlAccessible -----------------------------------------------------------------------

namespace vcl_backend {

TControlAccessible::TControlAccessible(QWidget* Widget)
    : QAccessibleWidget(Widget, QAccessible::Client)
{
}

TControl* TControlAccessible::Control() const
{
    if (auto* W = dynamic_cast<TVclWidget*>(widget())) return W->Impl ? &W->Impl->Control : nullptr;
    return HostedControl(widget());
}

QAccessible::Role TControlAccessible::role() const
{
    QAccessible::Role Result = QAccessible::Pane;
    if (TControl* C = Control()) GuardedCall(C, [&] { Result = QtRoleOf(C->AccessibleRole()); });
    return Result;
}

QAccessible::State TControlAccessible::state() const
{
    QAccessible::State State = QAccessibleWidget::state();
    // A clock's text is read, not edited or selected.
    if (HasText()) State.readOnly = true;
    return State;
}

bool TControlAccessible::HasText() const
{
    bool Result = false;
    if (TControl* C = Control()) GuardedCall(C, [&] { Result = C->AccessibleRole() == arClock; });
    return Result;
}

QAccessibleInterface* TControlAccessible::parent() const
{
    if (auto* Page = dynamic_cast<TTabSheet*>(Control()); Page && Page->PageControl())
        if (QAccessibleInterface* Tab = TabAccessibleOf(*Page)) return Tab;
    return QAccessibleWidget::parent();
}

QString TControlAccessible::ShownText() const
{
    std::string Result;
    if (TControl* C = Control()) GuardedCall(C, [&] { Result = C->AccessibleValue(); });
    return QString::fromStdString(Result);
}

QString TControlAccessible::text(QAccessible::Text Kind) const
{
    TControl* C = Control();
    if (!C) return QAccessibleWidget::text(Kind);
    if (Kind == QAccessible::Value) return ShownText();
    if (Kind == QAccessible::Description) {
        std::string Hint;
        GuardedCall(C, [&] { Hint = C->Hint().substr(0, C->Hint().find('|')); });
        return QString::fromStdString(Hint);
    }
    if (Kind != QAccessible::Name) return QAccessibleWidget::text(Kind);
    std::string Result;
    GuardedCall(C, [&] { Result = C->AccessibleName(); });
    return QString::fromStdString(Result);
}

void* TControlAccessible::interface_cast(QAccessible::InterfaceType Type)
{
    if (Type == QAccessible::TextInterface)
        return HasText() ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    return QAccessibleWidget::interface_cast(Type);
}

QString TControlAccessible::text(int Start, int End) const
{
    const QString All = ShownText();
    Start = std::clamp(Start, 0, int(All.size()));
    End = End < 0 ? int(All.size()) : std::clamp(End, Start, int(All.size()));
    return All.mid(Start, End - Start);
}

QString TControlAccessible::attributes(int Offset, int* Start, int* End) const
{
    *Start = *End = Offset;
    return {};
}

std::vector<QWidget*> TControlAccessible::ShownChildren() const
{
    std::vector<QWidget*> Result;
    for (QObject* Child : widget()->children()) {
        auto* W = qobject_cast<QWidget*>(Child);
        if (!W || W->isWindow()) continue;
        if (auto* V = dynamic_cast<TVclWidget*>(W); V && V->Impl && IsDecorative(V->Impl->Control))
            continue;
        Result.push_back(W);
    }
    return Result;
}

int TControlAccessible::childCount() const
{
    return int(ShownChildren().size());
}

QAccessibleInterface* TControlAccessible::child(int Index) const
{
    const std::vector<QWidget*> Children = ShownChildren();
    if (Index < 0 || Index >= int(Children.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(Children[std::size_t(Index)]);
}

int TControlAccessible::indexOfChild(const QAccessibleInterface* Child) const
{
    if (!Child) return -1;
    const std::vector<QWidget*> Children = ShownChildren();
    const auto It = std::find(Children.begin(), Children.end(), Child->object());
    return It == Children.end() ? -1 : int(It - Children.begin());
}

void TControlAccessible::Announce(const std::string& Value)
{
    const QString New = QString::fromStdString(Value);
    if (HasText()) {
        QAccessibleTextUpdateEvent Event(this, 0, FTold, New);
        QAccessible::updateAccessibility(&Event);
    }
    FTold = New;
}

std::string Unmarked(const std::string& Text)
{
    std::string Result;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '&')
            Result += Text[I];
        else if (I + 1 < Text.size() && Text[I + 1] == '&')
            Result += Text[++I];
    }
    return Result;
}

bool IsDecorative(const TControl& Control)
{
    return dynamic_cast<const TImage*>(&Control) && Control.Hint().empty();
}

} // namespace vcl_backend

vcl_backend::TAccessibleValueSink vcl_backend::SetAccessibleValueSink(TAccessibleValueSink Sink)
{
    TAccessibleValueSink Previous = std::move(ValueSink());
    ValueSink() = Sink ? std::move(Sink) : TAccessibleValueSink(TellQt);
    return Previous;
}

void vcl_backend::InstallAccessibility()
{
    static const bool Installed = (QAccessible::installFactory(ControlAccessibleFactory), true);
    (void)Installed;
}

TAccessibleRole TControl::AccessibleRole() const
{
    if (dynamic_cast<const TCustomForm*>(this)) return arWindow;
    if (dynamic_cast<const TPageControl*>(this)) return arPageTabList;
    if (dynamic_cast<const TTabSheet*>(this)) return arPropertyPage;
    if (dynamic_cast<const TPanel*>(this)) return arGrouping;
    if (IsLabel(this)) return arStaticText;
    if (dynamic_cast<const TGraphicControl*>(this)) return arGraphic;
    return arClient;
}

// The label beside a control: among the labels with the same parent that are visible and have
// a caption, one whose right edge lies at most LabelReach pixels to the left of the control
// and whose top lies at most LabelReach pixels below the control's top (beside its first
// line, not beside the middle of a tall control), else one whose bottom edge lies at most
// LabelReach pixels above the control and whose columns overlap the control's columns; of
// several, the nearest. A label may overlap the control by LabelOverlap pixels.
const TControl* TControl::LabelBeside() const
{
    if (!FParent || IsLabel(this)) return nullptr;
    const TRect Me = BoundsRect();
    const TControl* Best = nullptr;
    std::int32_t BestGap = 0;
    bool BestLeft = false;
    for (int I = 0; I < FParent->ControlCount(); ++I) {
        const TControl* L = FParent->Controls(I);
        if (L == this || !IsLabel(L) || !L->FVisible || vcl_backend::Unmarked(L->FText).empty())
            continue;
        const TRect R = L->BoundsRect();
        const bool Rows = R.Bottom > Me.Top && R.Top - Me.Top <= LabelReach;
        const bool Columns = R.Left < Me.Right && R.Right > Me.Left;
        const std::int32_t LeftGap = Me.Left - R.Right;
        const std::int32_t AboveGap = Me.Top - R.Bottom;
        const bool Left
            = Rows && LeftGap >= -LabelOverlap && LeftGap <= LabelReach && R.Left < Me.Left;
        const bool Above
            = Columns && AboveGap >= -LabelOverlap && AboveGap <= LabelReach && R.Top < Me.Top;
        if (!Left && !Above) continue;
        const std::int32_t Gap = Left ? LeftGap : AboveGap;
        if (!Best || (Left && !BestLeft) || (Left == BestLeft && Gap < BestGap)) {
            Best = L;
            BestGap = Gap;
            BestLeft = Left;
        }
    }
    return Best;
}

// A control's name for a person: its caption; else the label beside it; else the first part
// of its hint; a clock with none of these is "Clock"; other controls are left to their role.
// Component names are for programmers and never used.
std::string TControl::AccessibleName() const
{
    // An edit's text is its value, not its name.
    if (!dynamic_cast<const TMemo*>(this)) {
        const std::string Caption = vcl_backend::Unmarked(FText);
        if (!Caption.empty()) return Caption;
    }
    if (const TControl* Label = LabelBeside()) return vcl_backend::Unmarked(Label->FText);
    const std::string Short = FHint.substr(0, FHint.find('|'));
    if (!Short.empty()) return Short;
    return AccessibleRole() == arClock ? "Clock" : std::string();
}

void TControl::SetAccessibleValueInterval(std::int32_t Milliseconds)
{
    FAccessibleValueInterval = std::max<std::int32_t>(0, Milliseconds);
}

void TControl::AccessibleValueChanged()
{
    QWidget* W = FImpl->Widget.data();
    if (!W || !W->isVisible()) return;
    std::string Value = AccessibleValue();
    if (FImpl->AnnouncedAt && Value == FImpl->AnnouncedValue) return;
    const TDateTime At = Now();
    if (FImpl->AnnouncedAt) {
        const double Elapsed = (At - *FImpl->AnnouncedAt) * MSecsPerDay;
        // A clock set back starts the interval again.
        if (Elapsed >= 0 && Elapsed < FAccessibleValueInterval) return;
    }
    FImpl->AnnouncedAt = At;
    FImpl->AnnouncedValue = std::move(Value);
    const vcl_backend::TAccessibleValueSink Sink = ValueSink();
    Sink(W, FImpl->AnnouncedValue);
}

// A label's caption names the controls beside it: theirs are told again when it changes.
void TControl::LabelsChanged()
{
    if (!FParent || !IsLabel(this)) return;
    for (int I = 0; I < FParent->ControlCount(); ++I)
        FParent->Controls(I)->FImpl->ApplyAccessibleText();
}

} // namespace pendrax
