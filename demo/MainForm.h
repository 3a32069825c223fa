// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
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

// The form's components, bound by name from the description. This one list declares the
// members of TForm1 and its table of published fields.
// clang-format off
#define PENDRAX_DEMO_FORM1_FIELDS(Field) \
    Field(TPageControl, PageControl1) \
    Field(TTabSheet, Welcome) \
    Field(TLabel, Label1) \
    Field(TLabel, Label2) \
    Field(TLabel, Label3) \
    Field(TImage, Image1) \
    Field(TPendrax, Pendrax1) \
    Field(TMemo, Memo1) \
    Field(TStaticText, StaticText3) \
    Field(TTabSheet, SimpleClocks) \
    Field(TPendrax, Pendrax2) \
    Field(TPendrax, Pendrax3) \
    Field(TPendrax, Pendrax4) \
    Field(TPendrax, Pendrax5) \
    Field(TStaticText, StaticText2) \
    Field(TTabSheet, Clockwithcontrols) \
    Field(TPendrax, Pendrax6) \
    Field(TStaticText, StaticText4) \
    Field(TBitBtn, Clock6FaceColor) \
    Field(TBitBtn, Clock6SecondColor) \
    Field(TBitBtn, Clock6MinuteColor) \
    Field(TBitBtn, Clock6HourColor) \
    Field(TBitBtn, Clock6BezelColor) \
    Field(TBitBtn, Clock6AllPensColor) \
    Field(TTrackBar, Clock6HoursLength) \
    Field(TTrackBar, Clock6MinutesLength) \
    Field(TTrackBar, Clock6SecondsLength) \
    Field(TStaticText, StaticText9) \
    Field(TStaticText, StaticText10) \
    Field(TStaticText, StaticText11) \
    Field(TCheckBox, Clock6ShowNumerals) \
    Field(TBitBtn, Clock6FaceFont) \
    Field(TCheckBox, Clock6Tick) \
    Field(TTabSheet, Aphotographictimer) \
    Field(TPendrax, Pendrax7) \
    Field(TStaticText, StaticText5) \
    Field(TBitBtn, Clock7Go) \
    Field(TBitBtn, Clock7Stop) \
    Field(TBitBtn, Clock7Reset) \
    Field(TStaticText, StaticText12) \
    Field(TCheckBox, Clock7AlarmMode) \
    Field(TDateTimePicker, DateTimePicker1) \
    Field(TTabSheet, Chessclock) \
    Field(TPendrax, Pendrax8) \
    Field(TPendrax, Pendrax9) \
    Field(TStaticText, StaticText6) \
    Field(TStaticText, StaticText13) \
    Field(TStaticText, StaticText14) \
    Field(TBitBtn, Clock89Switch) \
    Field(TBitBtn, Clock89Reset) \
    Field(TTabSheet, PicturesPanelsandBevels) \
    Field(TPendrax, Pendrax13) \
    Field(TPendrax, Pendrax12) \
    Field(TStaticText, StaticText7) \
    Field(TPanel, Panel1) \
    Field(TPendrax, Pendrax10) \
    Field(TPanel, Panel2) \
    Field(TPendrax, Pendrax11) \
    Field(TTabSheet, Sillyclocks) \
    Field(TPendrax, Pendrax15) \
    Field(TStaticText, StaticText8) \
    Field(TPanel, Panel3) \
    Field(TPendrax, Pendrax14) \
    Field(TStaticText, StaticText15) \
    Field(TBitBtn, BitBtn1) \
    Field(TStaticText, StaticText1) \
    Field(TColorDialog, ColorDialog1) \
    Field(TFontDialog, FontDialog1)
// clang-format on

class TForm1 : public TForm {
    PENDRAX_CLASS(TForm1)
public:
    // Reads the stored description, then runs FormCreate.
    explicit TForm1(TComponent* AOwner);
    // Reads the given description instead (tests read back what a form wrote).
    TForm1(TComponent* AOwner, std::string_view Description);

    // ---- Components ----
#define PENDRAX_DECLARE_FIELD(Type, Name) Type* Name = nullptr;
    PENDRAX_DEMO_FORM1_FIELDS(PENDRAX_DECLARE_FIELD)
#undef PENDRAX_DECLARE_FIELD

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
    double AlarmInterval() const
    {
        return FAlarmInterval;
    }
    bool TimerReset() const
    {
        return FTimerReset;
    }
    bool WhiteReset() const
    {
        return FWhiteReset;
    }
    bool BlackReset() const
    {
        return FBlackReset;
    }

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
