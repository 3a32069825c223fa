// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The demonstration program: one window, loaded from its stored description.

#include "MainForm.h"

#include <pendrax/Version.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <cstdio>
#include <string_view>

using namespace pendrax;

namespace {

const char* const HelpText = R"(Usage: pendrax-demo [--help | --version]

Opens the Pendrax demonstration: one window whose pages show what the clock control can do
(clock styles, a clock with controls, a photographic timer, a chess clock, pictures, panels and
bevels, a colour clock). It reads ReadMe.txt from its own folder for its first page.

Options:
  -h, --help   Prints this text.
  --version    Prints the program's name and version.

Qt's own options (such as -platform NAME) are passed on to Qt.
)";

} // namespace

int main(int argc, char** argv)
{
    // Answered before the application starts, so that they need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view Arg = argv[i];
        if (Arg == "--help" || Arg == "-h") {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (Arg == "--version") {
            std::printf("pendrax-demo %s\n", VersionString);
            return 0;
        }
    }
    SetCommandLine(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
