// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A window with one ticking clock: the smallest program built on the installed package.
// `minimal --snapshot FILE` draws the window once into a PNG and exits instead of running.

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Snapshot.h>
#include <pendrax/vcl/SysUtils.h>

int main(int argc, char** argv)
{
    using namespace pendrax;
    SetCommandLine(argc, argv);
    Application->Initialize();

    TForm* Form = nullptr;
    Application->CreateForm(Form);
    Form->SetCaption("Pendrax");
    Form->SetClientSize(200, 200);
    auto* Clock = new TPendrax(Form); // the form owns and frees it
    Clock->SetParent(Form);
    Clock->SetAlign(alClient);

    if (ParamCount() == 2 && ParamStr(1) == "--snapshot") {
        Form->Show();
        Application->ProcessMessages();
        SaveControlImage(*Form, ParamStr(2));
        return 0;
    }
    Application->Run();
    return 0;
}
