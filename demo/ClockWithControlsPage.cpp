// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The "Clock with controls" page: the user restyles Pendrax6 while it runs. Face colour and
// font show at once; colours and sizes of the face objects, and the numerals, show at the
// clock's next refresh by the master clock.

#include "MainForm.h"

#include <pendrax/vcl/Windows.h>

namespace pendrax {

void TForm1::Clock6FaceColorClick(TObject* /*Sender*/)
{
    if (ColorDialog1->Execute()) Pendrax6->SetFace_Color(ColorDialog1->Color());
}

void TForm1::Clock6SecondColorClick(TObject* /*Sender*/)
{
    if (ColorDialog1->Execute()) Pendrax6->SecondHand()->SetBrush_Color(ColorDialog1->Color());
}

void TForm1::Clock6MinuteColorClick(TObject* /*Sender*/)
{
    if (ColorDialog1->Execute()) Pendrax6->MinuteHand()->SetBrush_Color(ColorDialog1->Color());
}

void TForm1::Clock6HourColorClick(TObject* /*Sender*/)
{
    if (ColorDialog1->Execute()) Pendrax6->HourHand()->SetBrush_Color(ColorDialog1->Color());
}

void TForm1::Clock6BezelColorClick(TObject* /*Sender*/)
{
    if (ColorDialog1->Execute()) Pendrax6->Bezel()->SetBrush_Color(ColorDialog1->Color());
}

void TForm1::Clock6AllPensColorClick(TObject* /*Sender*/)
{
    if (!ColorDialog1->Execute()) return;
    const TColor Color = ColorDialog1->Color();
    Pendrax6->Bezel()->SetPen_Color(Color);
    Pendrax6->HourHand()->SetPen_Color(Color);
    Pendrax6->MinuteHand()->SetPen_Color(Color);
    Pendrax6->SecondHand()->SetPen_Color(Color);
}

void TForm1::Clock6HoursLengthChange(TObject* Sender)
{
    Pendrax6->HourHand()->SetSize(static_cast<TTrackBar*>(Sender)->Position() * 10);
}

void TForm1::Clock6MinutesLengthChange(TObject* Sender)
{
    Pendrax6->MinuteHand()->SetSize(static_cast<TTrackBar*>(Sender)->Position() * 10);
}

void TForm1::Clock6SecondsLengthChange(TObject* Sender)
{
    Pendrax6->SecondHand()->SetSize(static_cast<TTrackBar*>(Sender)->Position() * 10);
}

void TForm1::Clock6FaceFontClick(TObject* /*Sender*/)
{
    if (FontDialog1->Execute()) Pendrax6->SetFace_Font(FontDialog1->Font());
}

void TForm1::Clock6ShowNumeralsClick(TObject* Sender)
{
    Pendrax6->Bezel()->SetStyle(static_cast<TCheckBox*>(Sender)->Checked() ? bnArabic : bnNone);
}

void TForm1::Clock6TickClick(TObject* Sender)
{
    if (static_cast<TCheckBox*>(Sender)->Checked())
        Pendrax6->SetOnClockTick(TNotifyEvent(this, &TForm1::BeepOnTick, "BeepOnTick"));
    else
        Pendrax6->SetOnClockTick(nullptr);
}

void TForm1::BeepOnTick(TObject* /*Sender*/)
{
    MessageBeep(MB_OK);
}

} // namespace pendrax
