#pragma once
// Labels, static texts, memos and check boxes.

#include "Classes.h"
#include "Controls.h"

#include <memory>
#include <string>

namespace pendrax {

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
extern const TTypeInfo TypeInfoAlignment;

// A text drawn on its parent, without a window. With AutoSize (the default) it takes the size
// of its text; with WordWrap it breaks its text into lines at its width.
class TLabel : public TGraphicControl {
    PENDRAX_CLASS(TLabel)
public:
    explicit TLabel(TComponent* AOwner);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    void Paint() override;
    void Loaded() override;

protected:
    void TextChanged() override;
    void FontChanged() override;
    void BoundsChanged() override;
    void AdjustBounds();

private:
    bool FAutoSize = true;
    bool FWordWrap = false;
    // The width the text was last broken into lines at.
    std::int32_t FFittedWidth = -1;
    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
};

enum TStaticBorderStyle : std::uint8_t { sbsNone, sbsSingle, sbsSunken };
extern const TTypeInfo TypeInfoStaticBorderStyle;

// A text in a window of its own. With AutoSize (the default) it takes the size of its text.
class TStaticText : public TWinControl {
    PENDRAX_CLASS(TStaticText)
public:
    explicit TStaticText(TComponent* AOwner);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle Value);
    void Loaded() override;

protected:
    void CreateWidget() override;
    void TextChanged() override;
    void FontChanged() override;
    // With AutoSize, takes the size of the text (one line) and a small margin.
    void AdjustBounds();

private:
    // Brings the widget up to date with caption, alignment and border.
    void UpdateWidget();
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TStaticBorderStyle FBorderStyle = sbsNone;
};

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
extern const TTypeInfo TypeInfoScrollStyle;

// An editable multi-line text; Lines holds its lines.
class TMemo : public TWinControl {
    PENDRAX_CLASS(TMemo)
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    TStrings* Lines() const;
    void SetLines(TStrings* Value);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    // The text area takes the memo's Color.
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

enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };
extern const TTypeInfo TypeInfoCheckBoxState;

// A check box. A click by the user toggles it (a grayed box becomes checked) and fires
// OnClick; setting Checked or State from the program fires OnClick only when the state
// changes, and not while the box is read from a stored form. Alignment taRightJustify puts
// the caption right of the box. Default size 97 x 17.
class TCheckBox : public TWinControl {
    PENDRAX_CLASS(TCheckBox)
public:
    explicit TCheckBox(TComponent* AOwner);
    ~TCheckBox() override;
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void CreateWidget() override;
    void TextChanged() override;
    // Hands caption, state and alignment to the widget.
    void UpdateWidget();

private:
    TCheckBoxState FState = cbUnchecked;
    TAlignment FAlignment = taRightJustify;
};

} // namespace pendrax
