// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Labels, static texts, memos and check boxes.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Controls.h"

#include <memory>
#include <string>

namespace pendrax {

/// How a text lies in its control: at the left, at the right, or centred.
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
/// The type information of TAlignment, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoAlignment;

/// A text drawn on its parent, without a window. With AutoSize (the default) it takes the size
/// of its text; with WordWrap it breaks its text into lines at its width.
class PENDRAX_VCL_EXPORT TLabel : public TGraphicControl {
    PENDRAX_CLASS(TLabel)
public:
    /// Creates a label owned by AOwner.
    explicit TLabel(TComponent* AOwner);
    /// Whether the label takes the size of its text (true by default).
    ///@{
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    ///@}
    /// Whether the text breaks into lines at the label's width (false by default).
    ///@{
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    ///@}
    /// How the text lies in the label (taLeftJustify by default).
    ///@{
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    ///@}
    /// Whether the parent shows through around the text instead of the label's Color (false by
    /// default).
    ///@{
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    ///@}
    /// Draws the background (unless Transparent) and the text.
    void Paint() override;
    /// Fits the label to its text once the stored form is read.
    void Loaded() override;

protected:
    void TextChanged() override;
    void FontChanged() override;
    /// A word-wrapped auto-sized label fits its text again to a new width, unless its
    /// alignment (alLeft, alRight, alClient) gives its parent its height.
    void BoundsChanged() override;
    /// With AutoSize, takes the size of the text; while the label is read, only once the
    /// reading is over.
    void AdjustBounds();

private:
    bool FAutoSize = true;
    bool FWordWrap = false;
    // The width the text was last broken into lines at.
    std::int32_t FFittedWidth = -1;
    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
};

/// The frame of a TStaticText: none, a single line, or sunken.
enum TStaticBorderStyle : std::uint8_t { sbsNone, sbsSingle, sbsSunken };
/// The type information of TStaticBorderStyle, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoStaticBorderStyle;

/// A text in a window of its own. With AutoSize (the default) it takes the size of its text.
class PENDRAX_VCL_EXPORT TStaticText : public TWinControl {
    PENDRAX_CLASS(TStaticText)
public:
    /// Creates a static text owned by AOwner.
    explicit TStaticText(TComponent* AOwner);
    /// Whether the control takes the size of its text (true by default).
    ///@{
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    ///@}
    /// How the text lies in the control (taLeftJustify by default).
    ///@{
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    ///@}
    /// The frame around the text (sbsNone by default).
    ///@{
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle Value);
    ///@}
    /// Fits the control to its text once the stored form is read.
    void Loaded() override;

protected:
    void CreateWidget() override;
    void TextChanged() override;
    void FontChanged() override;
    /// With AutoSize, takes the size of the text (one line) and a small margin.
    void AdjustBounds();

private:
    // Brings the widget up to date with caption, alignment and border.
    void UpdateWidget();
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TStaticBorderStyle FBorderStyle = sbsNone;
};

/// The scroll bars of a TMemo.
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
/// The type information of TScrollStyle, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoScrollStyle;

/// An editable multi-line text; Lines holds its lines.
class PENDRAX_VCL_EXPORT TMemo : public TWinControl {
    PENDRAX_CLASS(TMemo)
public:
    /// Creates an empty memo owned by AOwner.
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    /// The lines, owned by the memo and kept in step with what the user edits; SetLines copies
    /// Value into them.
    ///@{
    TStrings* Lines() const;
    void SetLines(TStrings* Value);
    ///@}
    /// The scroll bars shown (ssNone by default).
    ///@{
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    ///@}
    /// Whether lines break at the memo's width (true by default).
    ///@{
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    ///@}
    /// Whether the user may not edit the text (false by default).
    ///@{
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    ///@}
    /// Fires when the user changes the text.
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    /// The text area takes the memo's Color.
    void ColorChanged() override;

private:
    friend struct TMemoBridge;
    // Brings the widget up to date with ScrollBars, WordWrap and ReadOnly.
    void UpdateWidget();
    std::unique_ptr<TStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FReadOnly = false;
};

/// The states of a TCheckBox.
enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
/// The type information of TCheckBoxState, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoCheckBoxState;

/// A check box. A click by the user toggles it (a grayed box becomes checked) and fires
/// OnClick; setting Checked or State from the program fires OnClick only when the state
/// changes, and not while the box is read from a stored form. Alignment taRightJustify puts
/// the caption right of the box. Default size 97 x 17.
class PENDRAX_VCL_EXPORT TCheckBox : public TWinControl {
    PENDRAX_CLASS(TCheckBox)
public:
    /// Creates an unchecked box owned by AOwner.
    explicit TCheckBox(TComponent* AOwner);
    ~TCheckBox() override;
    /// Whether the state is cbChecked; SetChecked sets cbChecked or cbUnchecked.
    ///@{
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value);
    ///@}
    /// The state (cbUnchecked by default).
    ///@{
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    ///@}
    /// Which side of the box the caption is on (taRightJustify, the right, by default).
    ///@{
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    ///@}

protected:
    void CreateWidget() override;
    void TextChanged() override;
    /// Hands caption, state and alignment to the widget.
    void UpdateWidget();

private:
    TCheckBoxState FState = cbUnchecked;
    TAlignment FAlignment = taRightJustify;
};

} // namespace pendrax
