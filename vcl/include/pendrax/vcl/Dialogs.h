// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The standard colour and font dialogs. Each keeps the value last confirmed in it and opens
/// with that value. Execute shows the dialog modally (timers keep running) and returns whether
/// the user confirmed it.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Graphics.h"

#include <memory>

namespace pendrax {

/// The colour dialog; Color is the colour last confirmed in it (clBlack at first).
class PENDRAX_VCL_EXPORT TColorDialog : public TComponent {
    PENDRAX_CLASS(TColorDialog)
public:
    /// Creates the dialog, owned by AOwner; it is shown only by Execute.
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    /// Shows the dialog modally with Color; returns true, and keeps the chosen colour, when the
    /// user confirms it.
    bool Execute();
    /// The colour last confirmed in the dialog.
    /// @{
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    /// @}
    /// Kept and written with the form (always, having no default); the dialog does not use it.
    /// @{
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }
    /// @}

private:
    TColor FColor = clBlack;
    bool FCtl3D = true;
};

/// The font dialog; Font is the font last confirmed in it.
class PENDRAX_VCL_EXPORT TFontDialog : public TComponent {
    PENDRAX_CLASS(TFontDialog)
public:
    /// Creates the dialog, owned by AOwner, with a default font.
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    /// Shows the dialog modally with Font; returns true, and keeps the chosen font, when the
    /// user confirms it.
    bool Execute();
    /// The font last confirmed in the dialog, owned by it; SetFont copies Value into it.
    /// @{
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    /// @}
    /// The smallest and largest size offered (0, no limit, by default); kept and stored with
    /// the form, the dialog does not use them.
    /// @{
    std::int32_t MinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(std::int32_t Value) { FMinFontSize = Value; }
    std::int32_t MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(std::int32_t Value) { FMaxFontSize = Value; }
    /// @}

private:
    std::unique_ptr<TFont> FFont;
    std::int32_t FMinFontSize = 0;
    std::int32_t FMaxFontSize = 0;
};

} // namespace pendrax
