// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Push buttons: plain ones and buttons with pictures.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Controls.h"
#include "Graphics.h"

#include <memory>

namespace pendrax {

/// The kinds of TBitBtn: each but bkCustom brings its own caption and picture.
enum TBitBtnKind : std::uint8_t {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};
/// Where a TBitBtn places its picture beside the caption.
enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
/// A button's modal result, as stored forms carry it.
using TModalResult = std::int32_t;
/// The type information of the enumerations above, for the published properties.
/// @{
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoBitBtnKind;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoButtonLayout;
/// @}

/// A push button with a picture beside its caption. The picture's bottom-left pixel is its
/// transparent colour; with NumGlyphs 2 the picture holds two images side by side, the second
/// shown while the button is disabled (a third, when present, while it is pressed). Without a
/// Caption, a button of a Kind other than bkCustom shows that kind's caption; without a Glyph,
/// a bkClose button shows the standard close picture. A bkClose button closes its form when
/// clicked (after OnClick). Glyph and caption are centred together, 4 pixels apart, as Layout
/// places them. Default size 75 x 25.
class PENDRAX_VCL_EXPORT TBitBtn : public TWinControl {
    PENDRAX_CLASS(TBitBtn)
public:
    /// Creates a bkCustom button with an empty Glyph, owned by AOwner.
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;
    /// The picture (empty by default); SetGlyph copies Value into it.
    /// @{
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    /// @}
    /// How many images the picture holds side by side (1 by default).
    /// @{
    std::int32_t NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(std::int32_t Value);
    /// @}
    /// The kind (bkCustom by default).
    /// @{
    TBitBtnKind Kind() const { return FKind; }
    void SetKind(TBitBtnKind Value);
    /// @}
    /// Where the picture stands beside the caption (blGlyphLeft by default).
    /// @{
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    /// @}
    /// The modal result (0 by default), kept and stored with the form; no form here reads it.
    /// @{
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    /// @}
    /// Whether the form writer stores Glyph: only when it holds the button's own picture.
    bool IsGlyphStored() const;
    /// Runs OnClick, then, for a bkClose button, closes the form.
    void Click() override;

protected:
    void CreateWidget() override;
    /// Repaints the button in its new state; the widget shows the disabled picture itself.
    void EnabledChanged() override;
    /// Hands the new caption to the widget.
    void TextChanged() override;
    void Loaded() override;
    /// Called when Glyph changes: updates the widget.
    void GlyphChanged();
    /// Hands caption, pictures and layout to the widget; while the button is read, only once the
    /// reading is over.
    void UpdateWidget();

private:
    std::unique_ptr<TBitmap> FGlyph;
    std::int32_t FNumGlyphs = 1;
    TBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    TModalResult FModalResult = 0;
};

/// A plain push button: its caption centred, clicked with the mouse, Space or Enter. Default
/// size 75 x 25.
class PENDRAX_VCL_EXPORT TButton : public TWinControl {
    PENDRAX_CLASS(TButton)
public:
    /// Creates a button that takes the focus with Tab, owned by AOwner.
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    /// The modal result (0 by default), kept and stored with the form; no form here reads it.
    /// @{
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    /// @}

protected:
    void CreateWidget() override;
    void EnabledChanged() override;
    void TextChanged() override;

private:
    TModalResult FModalResult = 0;
};

} // namespace pendrax
