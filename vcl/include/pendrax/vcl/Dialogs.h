#pragma once
// The standard colour and font dialogs. Each keeps the value last confirmed in it and opens
// with that value. Execute shows the dialog modally (timers keep running) and returns whether
// the user confirmed it.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Graphics.h"

#include <memory>

namespace pendrax {

class PENDRAX_VCL_EXPORT TColorDialog : public TComponent {
    PENDRAX_CLASS(TColorDialog)
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    bool Execute();
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value) { FCtl3D = Value; }

private:
    TColor FColor = clBlack;
    bool FCtl3D = true;
};

class PENDRAX_VCL_EXPORT TFontDialog : public TComponent {
    PENDRAX_CLASS(TFontDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    bool Execute();
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    std::int32_t MinFontSize() const { return FMinFontSize; }
    void SetMinFontSize(std::int32_t Value) { FMinFontSize = Value; }
    std::int32_t MaxFontSize() const { return FMaxFontSize; }
    void SetMaxFontSize(std::int32_t Value) { FMaxFontSize = Value; }

private:
    std::unique_ptr<TFont> FFont;
    std::int32_t FMinFontSize = 0;
    std::int32_t FMaxFontSize = 0;
};

} // namespace pendrax
