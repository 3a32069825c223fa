// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Check boxes: a TCheckBox is a QCheckBox. The widget only toggles on a user's click; the
// control keeps the state, and every change of state, the user's or the program's, ends in
// OnClick, as on the platform.

#include "private/ClassicStyle.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QCheckBox>
#include <QSignalBlocker>

namespace pendrax {

const TTypeInfo TypeInfoCheckBoxState
    = EnumTypeInfo<cbGrayed>("TCheckBoxState", { "cbUnchecked", "cbChecked", "cbGrayed" });

namespace {

Qt::CheckState QtStateOf(TCheckBoxState State)
{
    switch (State) {
    case cbChecked:
        return Qt::Checked;
    case cbGrayed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

TCheckBoxState StateOf(Qt::CheckState State)
{
    switch (State) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

// The check box behind a TCheckBox. It knows its control only to report the user's clicks;
// the control clears Owner when it goes.
class TCheckBoxWidget final : public QCheckBox {
public:
    explicit TCheckBoxWidget(TCheckBox* AOwner)
        : Owner(AOwner)
    {
        setStyle(vcl_backend::ClassicStyle());
    }

    TCheckBox* Owner;

protected:
    // The platform's toggle: a checked box becomes unchecked, any other checked; the user
    // never makes a box grayed.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

TCheckBoxWidget* WidgetOf(const TCheckBox& Box)
{
    return dynamic_cast<TCheckBoxWidget*>(ImplOf(Box)->Widget.data());
}

} // namespace

TClassInfo& TCheckBox::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TCheckBox", &TWinControl::StaticClass(), CreateComponent<TCheckBox>);
        // Checked and State are both written, as the platform's stored forms have them; State
        // follows Checked, so a grayed box reads back grayed.
        I.Publish({
            Prop<TCheckBox>("Alignment", TypeInfoAlignment, &TCheckBox::Alignment,
                &TCheckBox::SetAlignment, taRightJustify),
            ControlProp("Caption"),
            Prop<TCheckBox>(
                "Checked", TypeInfoBoolean, &TCheckBox::Checked, &TCheckBox::SetChecked, false),
            ControlProp("Enabled"),
            ControlProp("Font"),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            ControlProp("ShowHint"),
            Prop<TCheckBox>("State", TypeInfoCheckBoxState, &TCheckBox::State, &TCheckBox::SetState,
                cbUnchecked),
            ControlProp("TabOrder"),
            ControlProp("TabStop", 1),
            ControlProp("Visible"),
            ControlProp("OnClick"),
        });
        return I;
    }();
    return Info;
}

namespace {
const TRegisteredClasses<TCheckBox> Registered;
}

TCheckBox::TCheckBox(TComponent* AOwner)
    : TWinControl(AOwner)
{
    // The widget reports the user's clicks; OnClick comes from the change of state.
    SetControlStyle(ControlStyle().Exclude(csClickEvents));
    SetTabStop(true);
    SetBounds(0, 0, 97, 17);
}

TCheckBox::~TCheckBox()
{
    if (TCheckBoxWidget* W = WidgetOf(*this)) W->Owner = nullptr;
}

void TCheckBox::CreateWidget()
{
    auto Widget = std::make_unique<TCheckBoxWidget>(this);
    TCheckBoxWidget* W = Widget.get();
    Impl()->AttachWidget(std::move(Widget));
    // clicked() comes only from the user (mouse or space bar), after the widget toggled.
    // FIXME: a screen reader's "Toggle" action (Qt's toggle(), no clicked()) checks the box
    // without the control knowing: its state and OnClick stay behind until the next click.
    QObject::connect(W, &QCheckBox::clicked, W, [W] {
        if (TCheckBox* Box = W->Owner) {
            const TCheckBoxState NewState = StateOf(W->checkState());
            GuardedCall(Box, [Box, NewState] { Box->SetState(NewState); });
        }
    });
    UpdateWidget();
}

void TCheckBox::SetChecked(bool Value)
{
    SetState(Value ? cbChecked : cbUnchecked);
}

void TCheckBox::SetState(TCheckBoxState Value)
{
    if (Value == FState) return;
    FState = Value;
    UpdateWidget();
    // A stored form sets the state before its handlers mean anything.
    if (!ComponentState().Contains(csLoading)) Click();
}

void TCheckBox::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    UpdateWidget();
}

void TCheckBox::TextChanged()
{
    UpdateWidget();
}

void TCheckBox::UpdateWidget()
{
    TCheckBoxWidget* W = WidgetOf(*this);
    if (!W) return;
    const QSignalBlocker Quiet(W);
    W->setText(QString::fromStdString(Caption()));
    W->setTristate(FState == cbGrayed);
    W->setCheckState(QtStateOf(FState));
    // taLeftJustify puts the caption left of the box.
    W->setLayoutDirection(FAlignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

} // namespace pendrax
