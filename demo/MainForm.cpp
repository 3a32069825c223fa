#include "MainForm.h"

#include <pendrax/vcl/SysUtils.h>

namespace pendrax {

TForm1* Form1 = nullptr;

namespace {
TComponent* CreateForm1(TComponent* AOwner)
{
    return new TForm1(AOwner);
}
} // namespace

TClassInfo& TForm1::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TForm1", &TForm::StaticClass(), &CreateForm1);
#define FIELD(Name) Field(#Name, &TForm1::Name)
        I.PublishFields({
            FIELD(PageControl1),
            FIELD(Welcome),
            FIELD(Label1),
            FIELD(Label2),
            FIELD(Label3),
            FIELD(Image1),
            FIELD(Pendrax1),
            FIELD(Memo1),
            FIELD(StaticText3),
            FIELD(SimpleClocks),
            FIELD(Pendrax2),
            FIELD(Pendrax3),
            FIELD(Pendrax4),
            FIELD(Pendrax5),
            FIELD(StaticText2),
            FIELD(Clockwithcontrols),
            FIELD(Pendrax6),
            FIELD(StaticText4),
            FIELD(Clock6FaceColor),
            FIELD(Clock6SecondColor),
            FIELD(Clock6MinuteColor),
            FIELD(Clock6HourColor),
            FIELD(Clock6BezelColor),
            FIELD(Clock6AllPensColor),
            FIELD(Clock6HoursLength),
            FIELD(Clock6MinutesLength),
            FIELD(Clock6SecondsLength),
            FIELD(StaticText9),
            FIELD(StaticText10),
            FIELD(StaticText11),
            FIELD(Clock6ShowNumerals),
            FIELD(Clock6FaceFont),
            FIELD(Clock6Tick),
            FIELD(Aphotographictimer),
            FIELD(Pendrax7),
            FIELD(StaticText5),
            FIELD(Clock7Go),
            FIELD(Clock7Stop),
            FIELD(Clock7Reset),
            FIELD(StaticText12),
            FIELD(Clock7AlarmMode),
            FIELD(DateTimePicker1),
            FIELD(Chessclock),
            FIELD(Pendrax8),
            FIELD(Pendrax9),
            FIELD(StaticText6),
            FIELD(StaticText13),
            FIELD(StaticText14),
            FIELD(Clock89Switch),
            FIELD(Clock89Reset),
            FIELD(PicturesPanelsandBevels),
            FIELD(Pendrax13),
            FIELD(Pendrax12),
            FIELD(StaticText7),
            FIELD(Panel1),
            FIELD(Pendrax10),
            FIELD(Panel2),
            FIELD(Pendrax11),
            FIELD(Sillyclocks),
            FIELD(Pendrax15),
            FIELD(StaticText8),
            FIELD(Panel3),
            FIELD(Pendrax14),
            FIELD(StaticText15),
            FIELD(BitBtn1),
            FIELD(StaticText1),
            FIELD(ColorDialog1),
            FIELD(FontDialog1),
        });
#undef FIELD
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
    Clock7ResetClick(this);
    Clock89ResetClick(this);
}

} // namespace pendrax
