// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The standard colour and font dialogs on QColorDialog and QFontDialog. Each opens modally,
// centred on the window it belongs to (its owner's form, else the active window), with the
// value last confirmed in it and keeps the new value only when the user confirms. exec() runs
// a nested loop, so timers and posted calls go on while the dialog is open; they reach our
// code through their own guarded calls.

#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/Dialogs.h>

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>

#include <algorithm>
#include <cmath>

namespace pendrax {

namespace {

void RequireApplication()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw EInvalidOperation("The application has not been initialized");
}

} // namespace

// ---- TColorDialog -----------------------------------------------------------------------------

TClassInfo& TColorDialog::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TColorDialog", &TComponent::StaticClass(), CreateComponent<TColorDialog>);
        // Ctl3D declares no default: the platform writes it always, as its stored forms show.
        I.Publish({
            Prop<TColorDialog>(
                "Color", TypeInfoColor, &TColorDialog::Color, &TColorDialog::SetColor, clBlack),
            Prop<TColorDialog>(
                "Ctl3D", TypeInfoBoolean, &TColorDialog::Ctl3D, &TColorDialog::SetCtl3D),
        });
        return I;
    }();
    return Info;
}

TColorDialog::TColorDialog(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TColorDialog::~TColorDialog() = default;

bool TColorDialog::Execute()
{
    RequireApplication();
    QColorDialog Dialog(
        QColor::fromRgb(vcl_graphics::ColorToQRgb(FColor)), vcl_backend::DialogOwner(this));
    // Our own dialog on every desktop, so that it looks and behaves the same everywhere.
    Dialog.setOption(QColorDialog::DontUseNativeDialog);
    Dialog.setWindowTitle(QStringLiteral("Color"));
    if (vcl_backend::ExecCentred(Dialog) != QDialog::Accepted) return false;
    FColor = vcl_graphics::QRgbToColor(Dialog.selectedColor().rgb());
    return true;
}

// ---- TFontDialog ------------------------------------------------------------------------------

TClassInfo& TFontDialog::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TFontDialog", &TComponent::StaticClass(), CreateComponent<TFontDialog>);
        // The size limits declare no default: the platform writes them always.
        I.Publish({
            ObjectProp<TFontDialog>("Font", TFont::StaticClass(), &TFontDialog::Font),
            Prop<TFontDialog>("MinFontSize", TypeInfoInteger, &TFontDialog::MinFontSize,
                &TFontDialog::SetMinFontSize),
            Prop<TFontDialog>("MaxFontSize", TypeInfoInteger, &TFontDialog::MaxFontSize,
                &TFontDialog::SetMaxFontSize),
        });
        return I;
    }();
    return Info;
}

namespace {
const TRegisteredClasses<TColorDialog, TFontDialog> Registered;

// Pixels and points at the platform's 96 pixels per inch.
constexpr double PointsPerPixel = 72.0 / 96.0;
} // namespace

TFontDialog::TFontDialog(TComponent* AOwner)
    : TComponent(AOwner)
    , FFont(std::make_unique<TFont>())
{
}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute()
{
    RequireApplication();
    // The dialog lists sizes in points: hand it the font's pixel size as points.
    QFont Initial = vcl_graphics::QFontOf(*FFont);
    Initial.setPointSizeF(Initial.pixelSize() * PointsPerPixel);
    QFontDialog Dialog(Initial, vcl_backend::DialogOwner(this));
    Dialog.setOption(QFontDialog::DontUseNativeDialog);
    Dialog.setWindowTitle(QStringLiteral("Font"));
    if (vcl_backend::ExecCentred(Dialog) != QDialog::Accepted) return false;

    const QFont Chosen = Dialog.selectedFont();
    TFont Result;
    Result.Assign(FFont.get());
    // A family that is the substitute of the current name keeps that name, so that a font
    // confirmed unchanged stays the font of the stored form.
    const QString Family = Chosen.family();
    if (vcl_graphics::SubstituteFont(FFont->Name()).Family != Family)
        Result.SetName(Family.toStdString());
    const int Pixels = Chosen.pixelSize() > 0
        ? Chosen.pixelSize()
        : static_cast<int>(std::lround(Chosen.pointSizeF() / PointsPerPixel));
    Result.SetHeight(-std::max(1, Pixels));
    // A heavy substitute ("Arial Black") is bold by nature, not by the font's style.
    const bool HeavyByName = vcl_graphics::SubstituteFont(Result.Name()).Heavy;
    TFontStyles Style;
    if (Chosen.bold() && !HeavyByName) Style.Include(fsBold);
    if (Chosen.italic()) Style.Include(fsItalic);
    if (Chosen.underline()) Style.Include(fsUnderline);
    if (Chosen.strikeOut()) Style.Include(fsStrikeOut);
    Result.SetStyle(Style);
    FFont->Assign(&Result);
    return true;
}

} // namespace pendrax
