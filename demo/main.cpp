// The demonstration program: one window, loaded from its stored description.

#include "MainForm.h"

#include <Forms.h>
#include <SysUtils.h>

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
