#pragma once
// The demonstration's main window: a page control of seven pages holding fifteen clocks,
// built from the stored description compiled into the program.

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Dialogs.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <string_view>

namespace pendrax {

// The stored description of TForm1.
extern const std::string_view MainFormDescription;

class TForm1 : public TForm {
    PENDRAX_CLASS(TForm1)
public:
    // Reads the stored description, then runs FormCreate.
    explicit TForm1(TComponent* AOwner);
    // Reads the given description instead (tests read back what a form wrote).
    TForm1(TComponent* AOwner, std::string_view Description);

    // ---- Components, bound by name from the description ----
    TPageControl* PageControl1 = nullptr;
    TTabSheet* Welcome = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TImage* Image1 = nullptr;
    TPendrax* Pendrax1 = nullptr;
    TMemo* Memo1 = nullptr;
    TStaticText* StaticText3 = nullptr;
    TTabSheet* SimpleClocks = nullptr;
    TPendrax* Pendrax2 = nullptr;
    TPendrax* Pendrax3 = nullptr;
    TPendrax* Pendrax4 = nullptr;
    TPendrax* Pendrax5 = nullptr;
    TStaticText* StaticText2 = nullptr;
    TTabSheet* Clockwithcontrols = nullptr;
    TPendrax* Pendrax6 = nullptr;
    TStaticText* StaticText4 = nullptr;
    TBitBtn* Clock6FaceColor = nullptr;
    TBitBtn* Clock6SecondColor = nullptr;
    TBitBtn* Clock6MinuteColor = nullptr;
    TBitBtn* Clock6HourColor = nullptr;
    TBitBtn* Clock6BezelColor = nullptr;
    TBitBtn* Clock6AllPensColor = nullptr;
    TTrackBar* Clock6HoursLength = nullptr;
    TTrackBar* Clock6MinutesLength = nullptr;
    TTrackBar* Clock6SecondsLength = nullptr;
    TStaticText* StaticText9 = nullptr;
    TStaticText* StaticText10 = nullptr;
    TStaticText* StaticText11 = nullptr;
    TCheckBox* Clock6ShowNumerals = nullptr;
    TBitBtn* Clock6FaceFont = nullptr;
    TCheckBox* Clock6Tick = nullptr;
    TTabSheet* Aphotographictimer = nullptr;
    TPendrax* Pendrax7 = nullptr;
    TStaticText* StaticText5 = nullptr;
    TBitBtn* Clock7Go = nullptr;
    TBitBtn* Clock7Stop = nullptr;
    TBitBtn* Clock7Reset = nullptr;
    TStaticText* StaticText12 = nullptr;
    TCheckBox* Clock7AlarmMode = nullptr;
    TDateTimePicker* DateTimePicker1 = nullptr;
    TTabSheet* Chessclock = nullptr;
    TPendrax* Pendrax8 = nullptr;
    TPendrax* Pendrax9 = nullptr;
    TStaticText* StaticText6 = nullptr;
    TStaticText* StaticText13 = nullptr;
    TStaticText* StaticText14 = nullptr;
    TBitBtn* Clock89Switch = nullptr;
    TBitBtn* Clock89Reset = nullptr;
    TTabSheet* PicturesPanelsandBevels = nullptr;
    TPendrax* Pendrax13 = nullptr;
    TPendrax* Pendrax12 = nullptr;
    TStaticText* StaticText7 = nullptr;
    TPanel* Panel1 = nullptr;
    TPendrax* Pendrax10 = nullptr;
    TPanel* Panel2 = nullptr;
    TPendrax* Pendrax11 = nullptr;
    TTabSheet* Sillyclocks = nullptr;
    TPendrax* Pendrax15 = nullptr;
    TStaticText* StaticText8 = nullptr;
    TPanel* Panel3 = nullptr;
    TPendrax* Pendrax14 = nullptr;
    TStaticText* StaticText15 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TStaticText* StaticText1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;

    // ---- Start-up ----
    void FormCreate(TObject* Sender);

    // ---- Clock with controls ----
    void Clock6FaceColorClick(TObject* Sender);
    void Clock6SecondColorClick(TObject* Sender);
    void Clock6MinuteColorClick(TObject* Sender);
    void Clock6HourColorClick(TObject* Sender);
    void Clock6BezelColorClick(TObject* Sender);
    void Clock6AllPensColorClick(TObject* Sender);
    void Clock6HoursLengthChange(TObject* Sender);
    void Clock6MinutesLengthChange(TObject* Sender);
    void Clock6SecondsLengthChange(TObject* Sender);
    void Clock6FaceFontClick(TObject* Sender);
    void Clock6ShowNumeralsClick(TObject* Sender);
    void Clock6TickClick(TObject* Sender);
    void BeepOnTick(TObject* Sender);

    // ---- A photographic timer ----
    void Clock7GoClick(TObject* Sender);
    void Clock7StopClick(TObject* Sender);
    void Clock7ResetClick(TObject* Sender);
    void DateTimePicker1Change(TObject* Sender);
    void Pendrax7ClockTick(TObject* Sender);
    TDateTime TimePart(TDateTime Value) const;

    // ---- Chess clock and colour clock ----
    void Clock89SwitchClick(TObject* Sender);
    void Clock89ResetClick(TObject* Sender);
    void Pendrax14ClockTick(TObject* Sender);

    // The page state, readable for tests.
    double AlarmInterval() const { return FAlarmInterval; }
    bool TimerReset() const { return FTimerReset; }
    bool WhiteReset() const { return FWhiteReset; }
    bool BlackReset() const { return FBlackReset; }

private:
    double FAlarmInterval = 0;
    bool FTimerReset = false;
    bool FWhiteReset = false;
    bool FBlackReset = false;
};

extern TForm1* Form1;

// Routines of the form's unit.
void SoundAlarm();
void StartClock(TPendrax* Clock, bool Reset);
void ResetClock(TPendrax* Clock);
TColor RandomColor();

} // namespace pendrax
