// Controls as assistive technology sees them. A control whose widget is a Qt control (a push
// button, a check box, a slider, an edit) keeps the interface Qt gives it, with the control's
// name and hint as its accessible name and description; a control whose widget is our own
// (a form, a page control, a panel, a graphic control such as a clock) gets an interface that
// asks the control for its role, name and value.

#include "private/QtBackend.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QAccessible>
#include <QAccessibleWidget>

#include <algorithm>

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
        return QAccessible::Clock;
    case arStaticText:
        return QAccessible::StaticText;
    case arGrouping:
        return QAccessible::Grouping;
    case arPageTabList:
        return QAccessible::PageTabList;
    case arPropertyPage:
        return QAccessible::PropertyPage;
    default:
        return QAccessible::Client;
    }
}

// Asks the control behind one of our widgets; nothing escapes into Qt.
class TControlAccessible final : public QAccessibleWidget {
public:
    explicit TControlAccessible(QWidget* Widget)
        : QAccessibleWidget(Widget, QAccessible::Client)
    {
    }

    QAccessible::Role role() const override
    {
        QAccessible::Role Result = QAccessible::Client;
        if (TControl* C = Control())
            GuardedCall(C, [&] { Result = QtRoleOf(C->AccessibleRole()); });
        return Result;
    }

    QString text(QAccessible::Text Kind) const override
    {
        TControl* C = Control();
        if (!C || (Kind != QAccessible::Name && Kind != QAccessible::Value))
            return QAccessibleWidget::text(Kind);
        std::string Result;
        GuardedCall(C, [&] {
            Result = Kind == QAccessible::Name ? C->AccessibleName() : C->AccessibleValue();
        });
        return QString::fromStdString(Result);
    }

private:
    TControl* Control() const
    {
        auto* W = dynamic_cast<vcl_backend::TVclWidget*>(widget());
        return W && W->Impl ? &W->Impl->Control : nullptr;
    }
};

QAccessibleInterface* ControlAccessibleFactory(const QString& ClassName, QObject* Object)
{
    // Our widgets declare no class of their own to Qt's meta-object system.
    if (ClassName != QLatin1String("QWidget")) return nullptr;
    auto* W = dynamic_cast<vcl_backend::TVclWidget*>(Object);
    return W && W->Impl ? new TControlAccessible(W) : nullptr;
}

void TellQt(QWidget* Widget, const std::string& Value)
{
    QAccessibleValueChangeEvent Event(Widget, QString::fromStdString(Value));
    QAccessible::updateAccessibility(&Event);
}

vcl_backend::TAccessibleValueSink& ValueSink()
{
    static vcl_backend::TAccessibleValueSink Sink = TellQt;
    return Sink;
}

} // namespace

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
    if (dynamic_cast<const TLabel*>(this)) return arStaticText;
    if (dynamic_cast<const TGraphicControl*>(this)) return arGraphic;
    return arClient;
}

std::string TControl::AccessibleName() const
{
    // An edit's text is its value, not its name.
    if (!dynamic_cast<const TMemo*>(this)) {
        // "&&" shows one '&'; a single '&' marks the mnemonic and is not read.
        std::string Caption;
        for (std::size_t I = 0; I < FText.size(); ++I) {
            if (FText[I] != '&')
                Caption += FText[I];
            else if (I + 1 < FText.size() && FText[I + 1] == '&')
                Caption += FText[++I];
        }
        if (!Caption.empty()) return Caption;
    }
    const std::string Short = FHint.substr(0, FHint.find('|'));
    return Short.empty() ? Name() : Short;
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

} // namespace pendrax
