// Registration of every class the layer provides, in one place that a program reaches by
// calling it: linking this unit links the code of every class it names.

#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Dialogs.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/StdCtrls.h>

namespace pendrax {

void RegisterStandardClasses()
{
    const TClassInfo* const Classes[] = {
        &TForm::StaticClass(),
        &TTimer::StaticClass(),
        &TPanel::StaticClass(),
        &TImage::StaticClass(),
        &TLabel::StaticClass(),
        &TStaticText::StaticClass(),
        &TMemo::StaticClass(),
        &TCheckBox::StaticClass(),
        &TBitBtn::StaticClass(),
        &TPageControl::StaticClass(),
        &TTabSheet::StaticClass(),
        &TTrackBar::StaticClass(),
        &TDateTimePicker::StaticClass(),
        &TColorDialog::StaticClass(),
        &TFontDialog::StaticClass(),
        &TFont::StaticClass(),
        &TPen::StaticClass(),
        &TBrush::StaticClass(),
        &TPicture::StaticClass(),
        &TBitmap::StaticClass(),
        &TIcon::StaticClass(),
        &TMetafile::StaticClass(),
    };
    for (const TClassInfo* Class : Classes)
        RegisterClass(*Class);
}

} // namespace pendrax
