#pragma once
// Labels, static texts, memos and check boxes.

#include "Classes.h"
#include "Controls.h"

#include <memory>
#include <string>

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
extern const TTypeInfo TypeInfoAlignment;

// A text drawn on its parent, without a window. With AutoSize (the default) it takes the size
// of its text; with WordWrap it breaks its text into lines at its width.
class TLabel : public TGraphicControl {
    VCL_CLASS(TLabel)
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

protected:
    void TextChanged() override;
    void FontChanged() override;
    void AdjustBounds();

private:
    bool FAutoSize = true;
    bool FWordWrap = false;
    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
};

enum TStaticBorderStyle : std::uint8_t { sbsNone, sbsSingle, sbsSunken };

// A text in a window of its own. With AutoSize (the default) it takes the size of its text.
class TStaticText : public TWinControl {
    VCL_CLASS(TStaticText)
public:
    explicit TStaticText(TComponent* AOwner);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TStaticBorderStyle Value);

protected:
    void CreateWidget() override;
    void TextChanged() override;
    void FontChanged() override;

private:
    bool FAutoSize = true;
    TAlignment FAlignment = taLeftJustify;
    TStaticBorderStyle FBorderStyle = sbsNone;
};

enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };
extern const TTypeInfo TypeInfoScrollStyle;

// An editable multi-line text; Lines holds its lines.
class TMemo : public TWinControl {
    VCL_CLASS(TMemo)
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

private:
    std::unique_ptr<TStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FReadOnly = false;
};

enum TCheckBoxState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };

// A check box. A click by the user toggles it and fires OnClick; setting Checked from the
// program fires OnClick only when the state changes.
class TCheckBox : public TWinControl {
    VCL_CLASS(TCheckBox)
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const { return FState == cbChecked; }
    void SetChecked(bool Value);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }

protected:
    void CreateWidget() override;

private:
    TCheckBoxState FState = cbUnchecked;
    TAlignment FAlignment = taRightJustify;
};
