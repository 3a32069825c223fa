// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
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
    TRegisteredClasses<TForm, TTimer, TPanel, TImage, TLabel, TStaticText, TMemo, TCheckBox,
        TButton, TBitBtn, TPageControl, TTabSheet, TTrackBar, TDateTimePicker, TColorDialog,
        TFontDialog, TFont, TPen, TBrush, TPicture, TBitmap, TIcon, TMetafile>();
}

} // namespace pendrax
