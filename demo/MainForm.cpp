// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "MainForm.h"

#include <pendrax/vcl/SysUtils.h>

namespace pendrax {

// Builds the demonstration's main window from a text description and puts its pages in their
// starting state. StaticClass publishes the form's components and handlers under their names, the
// constructors load a description that refers to those names, and FormCreate then needs the
// components already bound.
TForm1* Form1 = nullptr;

TClassInfo& TForm1::StaticClass()
{
    // The lambda fills the table once, on the first call; later calls return the same object.
    static TClassInfo Info = [] {
        TClassInfo I("TForm1", &TForm::StaticClass(), CreateComponent<TForm1>);
#define PENDRAX_FIELD_ROW(Type, Name) Field(#Name, &TForm1::Name),
        // Each row of the list becomes a name and member pointer: Field(TMemo, Memo1) gives
        // Field("Memo1", &TForm1::Memo1).
        I.PublishFields({ PENDRAX_DEMO_FORM1_FIELDS(PENDRAX_FIELD_ROW) });
#undef PENDRAX_FIELD_ROW
        // Pendrax7ClockTick and BeepOnTick are attached by the program, not by the form.
#define HANDLER(Name) NotifyHandler(#Name, &TForm1::Name)
        I.PublishMethods({
            HANDLER(FormCreate),
            HANDLER(Clock6FaceColorClick),
            HANDLER(Clock6SecondColorClick),
            HANDLER(Clock6MinuteColorClick),
            HANDLER(Clock6HourColorClick),
            HANDLER(Clock6BezelColorClick),
            HANDLER(Clock6AllPensColorClick),
            HANDLER(Clock6HoursLengthChange),
            HANDLER(Clock6MinutesLengthChange),
            HANDLER(Clock6SecondsLengthChange),
            HANDLER(Clock6FaceFontClick),
            HANDLER(Clock6ShowNumeralsClick),
            HANDLER(Clock6TickClick),
            HANDLER(Clock7GoClick),
            HANDLER(Clock7StopClick),
            HANDLER(Clock7ResetClick),
            HANDLER(DateTimePicker1Change),
            HANDLER(Clock89SwitchClick),
            HANDLER(Clock89ResetClick),
            HANDLER(Pendrax14ClockTick),
            HANDLER(Pendrax7ClockTick),
            HANDLER(BeepOnTick),
        });
#undef HANDLER
        return I;
    }();
    return Info;
}

TForm1::TForm1(TComponent* AOwner)
    : TForm1(AOwner, MainFormDescription)
{
}

TForm1::TForm1(TComponent* AOwner, std::string_view Description)
    : TForm(AOwner)
{
    // Must run in this body: the members' nullptr initialisers run after TForm's constructor and
    // would erase pointers bound there.
    InitFromDescription(Description);
}

void TForm1::FormCreate(TObject* /*Sender*/)
{
    const std::string ReadMe = ExtractFilePath(ParamStr(0)) + "ReadMe.txt";
    Label2->SetCaption(ReadMe + ":");
    Memo1->Lines()->LoadFromFile(ReadMe);
    Clock6HoursLength->SetPosition(8);
    Clock6MinutesLength->SetPosition(9);
    Clock6SecondsLength->SetPosition(10);
    Clock6ShowNumerals->SetChecked(false);
    // Going through the handler leaves Go enabled, Stop and Reset disabled, and no alarm set.
    Clock7ResetClick(this);
    Clock89ResetClick(this);
}

} // namespace pendrax
