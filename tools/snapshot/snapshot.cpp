// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Renders each page of the demonstration window to a PNG, on the offscreen platform, at a
// fixed time of day, so the pictures can be looked at and put in the README.
//
//   snapshot <output folder> [hh:mm:ss]
//
// Files: page-1-welcome.png ... page-7-color-clock.png. The colour clock and the slave clocks
// are refreshed a few times first, as they would be a few seconds after start-up (the clocks
// then show the given time plus three seconds). The rendering is the form tool's
// (tools/pendrax-form/FormRender.h); what is particular here is the demonstration's own form
// class, whose start-up code runs as in the program.

#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include "FormRender.h"
#include "MainForm.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace pendrax;

namespace {

std::string FileNameOf(int Index, const std::string& Caption)
{
    std::string Name = "page-" + std::to_string(Index + 1) + "-";
    for (char C : Caption)
        Name += std::isalnum(static_cast<unsigned char>(C)) ? static_cast<char>(std::tolower(C))
                                                            : '-';
    return Name + ".png";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [hh:mm:ss]\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string Folder = std::string(argv[1]) + "/";
    int H = 10, M = 8, S = 37;
    if (argc > 2 && std::sscanf(argv[2], "%d:%d:%d", &H, &M, &S) != 3) {
        std::fprintf(stderr, "bad time %s\n", argv[2]);
        return 2;
    }
    TRenderClock Clock(EncodeDate(2026, 12, 15)
        + EncodeTime(static_cast<std::uint16_t>(H), static_cast<std::uint16_t>(M),
            static_cast<std::uint16_t>(S), 0));

    // The read-me file lies beside the demonstration program, not beside this tool.
    static char Program[] = PENDRAX_DEMO_PROGRAM;
    char* Args[] = { Program, nullptr };
    SetCommandLine(1, Args);
    Application->Initialize();
    Application->SetMessageBoxHook([](const std::string& Text, const std::string&, std::uint32_t) {
        std::fprintf(stderr, "message box: %s\n", Text.c_str());
        return IDOK;
    });
    try {
        Application->CreateForm(Form1);
        Form1->Show();
        // A few ticks of the master, as a few seconds after start-up.
        for (int I = 0; I < 3; ++I) {
            Clock.Advance(1);
            Form1->Pendrax1->TimerTick(nullptr);
            Form1->Pendrax3->TimerTick(nullptr);
        }
        TPageControl* Pages = Form1->PageControl1;
        for (int I = 0; I < Pages->PageCount(); ++I) {
            const std::string File = Folder + FileNameOf(I, Pages->Pages(I)->Caption());
            RenderForm(*Form1, I + 1, File);
            std::printf("%s\n", File.c_str());
        }
        Pages->SetTabIndex(0);
    } catch (const Exception& E) {
        std::fprintf(stderr, "snapshot: %s\n", E.Message().c_str());
        return 1;
    }
    return 0;
}
