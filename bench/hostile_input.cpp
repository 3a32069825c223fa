// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// One hostile input handled as a program would handle it, for scripts/measure-hostile, which
// runs this program once per input in a child process and measures its time and peak memory.
//
//   hostile_input form FILE       reads a form description, shows the form, paints every
//                                 control once, frees it
//   hostile_input picture FILE    TPicture::LoadFromFile, then draws the picture once
//   hostile_input lines FILE      TStrings::LoadFromFile (the demonstration's read-me file)
//
// The last line of the output is the outcome: "read", "error: <message>" (a clean refusal) or
// "failed: <what>". With "form", the lines before it give the milliseconds spent reading and
// freeing, so that the cost of many components can be told apart from that of painting them.

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <private/ControlImpl.h>

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace pendrax;

namespace {

// The outer object's class of the generated forms. Every class of the package is registered
// (RegisterPendraxClasses in main), so the form needs no field to know a control's class.
class THostileForm : public TForm {
    PENDRAX_CLASS(THostileForm)
public:
    explicit THostileForm(TComponent* AOwner)
        : TForm(AOwner)
    {
    }
};

TClassInfo& THostileForm::StaticClass()
{
    static TClassInfo Info("THostileForm", &TForm::StaticClass(),
        [](TComponent* Owner) -> TComponent* { return new THostileForm(Owner); });
    return Info;
}

using TClock = std::chrono::steady_clock;

long long MillisecondsSince(TClock::time_point Start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Start).count();
}

std::string MessageOf(const std::exception& E)
{
    const auto* Ex = dynamic_cast<const Exception*>(&E);
    return Ex ? Ex->Message() : std::string(E.what());
}

// Bytes outside printable ASCII are written as #$XX, so that the report stays one line.
std::string Printable(const std::string& Text)
{
    std::string Out;
    for (const char C : Text.substr(0, 300)) {
        const auto B = static_cast<unsigned char>(C);
        if (B >= 0x20 && B < 0x7F)
            Out += C;
        else {
            char Code[8];
            std::snprintf(Code, sizeof Code, "#$%02X", B);
            Out += Code;
        }
    }
    if (Text.size() > 300) Out += "...";
    return Out;
}

std::string ReadFile(const char* Name)
{
    std::ifstream In(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void Form(const char* FileName)
{
    const std::string Text = ReadFile(FileName);
    auto Form = std::make_unique<THostileForm>(nullptr);
    const auto ReadStart = TClock::now();
    try {
        ReadComponentRes(Text, *Form);
    } catch (const std::exception& E) {
        std::printf("read-ms %lld\n", MillisecondsSince(ReadStart));
        const auto FreeStart = TClock::now();
        Form.reset();
        std::printf("free-ms %lld\n", MillisecondsSince(FreeStart));
        std::printf("error: %s\n", Printable(MessageOf(E)).c_str());
        return;
    }
    std::printf("read-ms %lld\n", MillisecondsSince(ReadStart));
    const auto PaintStart = TClock::now();
    Form->Show();
    // Rendering the window paints every visible control once.
    if (QWidget* W = ImplOf(*Form)->Widget) W->grab();
    QCoreApplication::sendPostedEvents();
    std::printf("paint-ms %lld\n", MillisecondsSince(PaintStart));
    const auto FreeStart = TClock::now();
    Form.reset();
    std::printf("free-ms %lld\n", MillisecondsSince(FreeStart));
    std::printf("read\n");
}

void Picture(const char* FileName)
{
    TPicture Picture;
    Picture.LoadFromFile(FileName);
    TBitmap Target;
    Target.SetSize(64, 64);
    if (Picture.Graphic()) Target.Canvas()->StretchDraw(Rect(0, 0, 64, 64), Picture.Graphic());
    std::printf("read\n");
}

void Lines(const char* FileName)
{
    TStringList Lines;
    Lines.LoadFromFile(FileName);
    std::printf("read (%d lines)\n", Lines.Count());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s form|picture|lines FILE\n", argv[0]);
        return 2;
    }
    const std::string Mode = argv[1];
    RegisterPendraxClasses();
    Application->Initialize();
    // Exceptions that reach the application while painting are reported, not shown.
    std::string PaintFailure;
    Application->OnException
        = TExceptionEvent([&](TObject*, const Exception& E) { PaintFailure = E.Message(); });
    try {
        if (Mode == "form")
            Form(argv[2]);
        else if (Mode == "picture")
            Picture(argv[2]);
        else if (Mode == "lines")
            Lines(argv[2]);
        else
            return 2;
    } catch (const std::exception& E) {
        std::printf("error: %s\n", Printable(MessageOf(E)).c_str());
    }
    if (!PaintFailure.empty())
        std::printf("painting reported: %s\n", Printable(PaintFailure).c_str());
    std::fflush(stdout);
    return 0;
}
