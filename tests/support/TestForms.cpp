// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "TestForms.h"

#include <any>
#include <sstream>

namespace test {

// Prints a call as handler and sender, such as Clock6TickClick(Button1), so that a failed
// comparison of calls can be read. A sender that is no component prints as its address, and so
// does a null one, because dynamic_cast of null gives null.
std::ostream& operator<<(std::ostream& Out, const THandlerCall& Call)
{
    Out << Call.Handler << '(';
    if (const auto* Component = dynamic_cast<const TComponent*>(Call.Sender))
        Out << Component->Name();
    else
        Out << static_cast<const void*>(Call.Sender);
    return Out << ')';
}

const std::vector<std::string>& TRecordingForm::HandlerNames()
{
    static const std::vector<std::string> Names { "Clock6FaceFontClick", "Clock6HoursLengthChange",
        "Clock6ShowNumeralsClick", "Clock6TickClick", "DateTimePicker1Change" };
    return Names;
}

TClassInfo& TRecordingForm::StaticClass()
{
    // The lambda runs once, on the first call, and publishes a method for each handler name before
    // any caller can see Info.
    static TClassInfo Info = [] {
        TClassInfo I("TRecordingForm", &TForm::StaticClass(), CreateComponent<TRecordingForm>);
        std::vector<TMethodEntry> Methods;
        for (const std::string& Name : HandlerNames())
            Methods.push_back(TMethodEntry { Name,
                [Name](TComponent& Form) -> std::any {
                    // The cast is unchecked, so the entry must be given a TRecordingForm. The
                    // handler it returns keeps a plain pointer to that form and must not be called
                    // once the form is gone.
                    auto* Self = static_cast<TRecordingForm*>(&Form);
                    return TNotifyEvent::Function([Self, Name](TObject* Sender) {
                        Self->Calls.push_back({ Name, Sender });
                    });
                },
                "TNotifyEvent" });
        I.PublishMethods(std::move(Methods));
        return I;
    }();
    return Info;
}

std::string StoredForm(const TStoredFormHeader& Header, std::string_view Body)
{
    std::ostringstream Text;
    Text << "object " << Header.Name << ": " << Header.ClassName << '\n';
    Text << "  Left = 0\n";
    Text << "  Top = 0\n";
    Text << "  Width = " << Header.Width << '\n';
    Text << "  Height = " << Header.Height << '\n';
    Text << "  Color = clBtnFace\n";
    Text << "  Font.Charset = DEFAULT_CHARSET\n";
    Text << "  Font.Color = " << Header.FontColor << '\n';
    Text << "  Font.Height = -11\n";
    Text << "  Font.Name = 'MS Sans Serif'\n";
    Text << "  Font.Style = []\n";
    Text << "  PixelsPerInch = 96\n";
    Text << "  TextHeight = 13\n";
    // Body goes in unchanged: without its last line break, "end" would join its final line. An
    // empty Body gives the outer object alone.
    Text << Body << "end\n";
    return Text.str();
}

} // namespace test
