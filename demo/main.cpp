// The demonstration program: one window, loaded from its stored description.

#include "MainForm.h"

#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

using namespace pendrax;

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
