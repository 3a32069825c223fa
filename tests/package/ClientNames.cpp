// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A client with names of its own that the package also uses: a global Exception class, Random,
// Now, TObject, TColor and an RGB macro, all defined before the package's headers are included.
// It must compile and link beside the package, and both sets of names must keep their meaning.

#include <cstdint>
#include <cstdio>
#include <string>

#define RGB(r, g, b) (0xFF000000u | (unsigned(r) << 16) | (unsigned(g) << 8) | unsigned(b))

class Exception {
public:
    explicit Exception(std::string what)
        : What(std::move(what))
    {
    }
    std::string What;
};
struct TObject {
    int Tag = 7;
};
using TColor = unsigned;
int Random(int n)
{
    return n - 1;
}
double Now()
{
    return 42.0;
}

#include <pendrax/Pendrax.h>
#include <pendrax/Version.h>
#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Dialogs.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Snapshot.h>
#include <pendrax/vcl/StdCtrls.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

int Fail(const char* what)
{
    std::fprintf(stderr, "client-names: %s\n", what);
    return 1;
}

int main(int argc, char** argv)
{
    // The client's own names.
    if (RGB(1, 2, 3) != 0xFF010203u) return Fail("the client's RGB macro changed");
    if (Random(10) != 9 || Now() != 42.0 || TObject {}.Tag != 7)
        return Fail("client names changed");
    try {
        throw Exception("mine");
    } catch (const Exception& e) {
        if (e.What != "mine") return Fail("the client's Exception changed");
    }

    // The package's names, qualified.
    if ((pendrax::RGB)(1, 2, 3) != 0x030201) return Fail("pendrax::RGB is wrong");
    pendrax::RandSeed = 0;
    if (pendrax::Random(255) != 0 || pendrax::Random(255) != 8)
        return Fail("pendrax::Random is wrong");
    try {
        throw pendrax::EConvertError("theirs");
    } catch (const pendrax::Exception& e) {
        if (std::string(e.what()) != "theirs") return Fail("pendrax::Exception is wrong");
    }
    const pendrax::TColor red = pendrax::clRed;
    if (red != 0x0000FF) return Fail("pendrax::clRed is wrong");
    if (std::string(pendrax::VersionString).rfind("1.", 0) != 0) return Fail("unexpected version");

    // A clock on a form, drawn once.
    pendrax::SetCommandLine(argc, argv);
    pendrax::Application->Initialize();
    pendrax::TForm* form = nullptr;
    pendrax::Application->CreateForm(form);
    auto* clock = new pendrax::TPendrax(form);
    clock->SetParent(form);
    form->Show();
    pendrax::Application->ProcessMessages();
    if (clock->Width() != 105 || clock->Height() != 105)
        return Fail("a default clock is not 105 x 105");
    std::puts("client-names: ok");
    return 0;
}
