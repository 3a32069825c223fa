// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// pendrax-form: checks, renders and shows stored form descriptions without a program of their
// own. The text of --help below is the tool's manual.

#include "FormRender.h"

#include <pendrax/Pendrax.h>
#include <pendrax/Version.h>
#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Limits.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// Reads stored forms named on the command line and reports on them, draws them or opens them,
// ending in an exit status. Run parses all arguments first, then starts the application and hands
// over to Check, Render or Show, each of which loads forms through TFormFile::ReadInto. Faults in
// a form come back as a status, while usage mistakes are thrown as TUsageError and turned into a
// status in main. Check and Render also install a message box hook that sets ErrorReported, which
// raises a good result to a bad one at the end.
constexpr int ExitGood = 0;
constexpr int ExitBadForm = 1;
// The values rise with severity: Check keeps the worst result of several files with std::max.
constexpr int ExitTrouble = 2;

const char* const HelpText = R"(Usage: pendrax-form check FILE... [--codepage NAME]
       pendrax-form render FILE OUT.png [--time HH:MM:SS] [--page N] [--stand-ins]
                           [--codepage NAME]
       pendrax-form show FILE [--close-after SECONDS] [--stand-ins] [--codepage NAME]
       pendrax-form --help | --version

Checks, renders and shows stored form descriptions (the text of a form, such as a .dfm file)
made of the package's controls and clocks, without a program of their own. The outer object
may be of any form class: it is read as a plain form. Every class the package provides is
known (RegisterPendraxClasses).

Commands:
  check FILE...   Reads each form. Prints nothing for a good one; for a bad one prints
                  every fault, in the order of the text, as
                    FILE:LINE:COLUMN: Form1.Button1: TButton has no property Default
                  (the object, then what is wrong with it), and goes on with the next file.
                  An unknown class is named once, at its first object, which is left out
                  with its children; after a fault of the syntax the rest of the file is
                  not read. After 50 faults the rest are counted: FILE: N more faults.
  render FILE OUT.png
                  Draws the form as its window shows it (the client area) into the PNG file
                  OUT.png, every clock showing the same moment.
  show FILE       Opens the form in a window, its clocks running, until the window is closed.

Options:
  --time HH:MM:SS       (render) The time of day the clocks show, 00:00:00 to 23:59:59, today;
                        default: now. A clock with an Offset shows it plus its offset.
  --page N              (render) Brings page N, counted from 1, of the form's first page
                        control to the front first; default: the page stored as active.
  --close-after SECONDS (show) Closes the window by itself after SECONDS (for scripts).
  --stand-ins           (render, show) A preview of a form made of classes the package
                        lacks: an object of an unknown class that has a size or children is
                        drawn as a stand-in (a frame with its name and class) at its place,
                        one without them is left out, and unknown properties of any object
                        are skipped. Each is listed once on standard error,
                          FILE:LINE:COLUMN: skipped: Form1.Grid1: Class TGrid not found: ...
                        and is not a fault. check is not changed by it.
  --codepage NAME       Quoted text that is not valid UTF-8 was saved in a code page, and is
                        decoded, a whole string at a time, in this one (windows-1251, GBK,
                        Shift_JIS, ...); default: windows-1252.
  -h, --help            Prints this text.
  --version             Prints the tool's name and version.

check and render use no display (they draw on Qt's offscreen platform); show needs one.

Event handlers are program code, which the tool does not have. An event that names a handler
(OnClick = Button1Click) is not bound; each such binding is listed once on standard error,
  FILE:LINE:COLUMN: event OnClick names handler Button1Click, not bound
and is not a fault of the form.

Exit status:
  0  every form was read (and rendered, or shown until closed)
  1  a form has a fault (FILE:LINE:COLUMN: message), or an error was reported while it was
     drawn or shown (FILE: message)
  2  wrong usage; a file that cannot be read, or is not a regular file (FILE: message);
     an OUT.png that cannot be written; a page that the form does not have; a form without
     a client area to draw

Examples:
  pendrax-form check demo/MainForm.dfm forms/*.dfm
  pendrax-form check --codepage windows-1251 legacy/Main.dfm
  pendrax-form render legacy/Main.dfm layout.png --stand-ins
  pendrax-form render demo/MainForm.dfm clocks.png --time 10:08:40 --page 2
  pendrax-form show demo/MainForm.dfm
)";

// A usage mistake: the message, then a pointer to --help, status 2.
struct TUsageError {
    // Not derived from std::exception, so handlers for that type let it pass and it reaches its
    // own handler in main.
    std::string Message;
};

std::string MessageOf(const std::exception& E)
{
    // The library's exceptions carry their text in Message(); what() serves the rest, such as
    // those of the standard library.
    if (const auto* Ex = dynamic_cast<const Exception*>(&E)) return Ex->Message();
    return E.what();
}

// The text of a file, or the reason it cannot be read. A file beyond the reader's size limit
// is not read at all: the reader refuses it anyway.
struct TFileText {
    std::string Text;
    std::string Problem; // empty when read
    // When set, Text and Problem are both empty and Size holds the file's size for the message.
    bool TooLarge = false;
    std::uintmax_t Size = 0;
};

// Opens a regular file for reading, or says why not. A pipe or a device is refused at once:
// opening one does not wait for a writer, and nothing is read from it.
std::FILE* OpenRegularFile(const std::string& Name, std::string& Problem)
{
    const int Fd = ::open(Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) {
        Problem = std::strerror(errno);
        return nullptr;
    }
    struct stat Status { };
    // Asked of the open descriptor, not the name, so the file tested is the one that will be read.
    if (::fstat(Fd, &Status) != 0 || !S_ISREG(Status.st_mode)) {
        // The reason is taken before close, which may change errno.
        Problem = ::fstat(Fd, &Status) != 0 ? std::strerror(errno)
            : S_ISDIR(Status.st_mode)       ? "is a directory"
                                            : "is not a regular file";
        ::close(Fd);
        return nullptr;
    }
    ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking reads are back on by now. On success the stream owns Fd and fclose closes it; on
    // failure Fd is still ours to close.
    std::FILE* File = ::fdopen(Fd, "rb");
    if (!File) {
        Problem = std::strerror(errno);
        ::close(Fd);
    }
    return File;
}

TFileText ReadFileText(const std::string& Name)
{
    TFileText Result;
    std::error_code Ec;
    std::FILE* File = OpenRegularFile(Name, Result.Problem);
    if (!File) return Result;
    // An early way out for large files. The size is asked by name and may fail or change during
    // the read, so the loop below keeps its own limit.
    const std::uintmax_t Size = std::filesystem::file_size(Name, Ec);
    if (!Ec && Size > MaxFormDescriptionSize) {
        std::fclose(File);
        Result.TooLarge = true;
        Result.Size = Size;
        return Result;
    }
    char Buffer[65536];
    std::size_t N;
    while ((N = std::fread(Buffer, 1, sizeof Buffer, File)) > 0) {
        Result.Text.append(Buffer, N);
        // Checked after each block, so Text passes the limit by at most one buffer, 65,536 bytes.
        if (Result.Text.size() > MaxFormDescriptionSize) break; // the reader refuses it
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart. Text may then be
    // partial, but ReadInto looks at Problem first and does not use it.
    if (std::ferror(File)) Result.Problem = std::strerror(errno);
    std::fclose(File);
    return Result;
}

// How the forms of a run are read: the code page, and whether unknown classes get stand-ins.
struct TReading {
    // TArguments::Reading repeats this default; change both together.
    std::string CodePage = "windows-1252";
    bool StandIns = false;
};

// One stored form read into a plain form. Faults are printed in the compiler's convention.
class TFormFile {
public:
    TFormFile(std::string AName, TReading AReading)
        : Name(std::move(AName))
        , Reading(std::move(AReading))
    {
    }

    // Reads the file into Form. Returns ExitGood, or prints why not and returns the status.
    int ReadInto(TForm& Form) const
    {
        const TFileText File = ReadFileText(Name);
        if (!File.Problem.empty()) {
            std::fprintf(stderr, "%s: %s\n", Name.c_str(), File.Problem.c_str());
            return ExitTrouble;
        }
        // Counts as a fault of the form, status 1, and not as an unreadable file, so it is given a
        // position like other faults.
        if (File.TooLarge) {
            std::fprintf(stderr, "%s:1:1: Form description too large: %ju bytes, at most %zu\n",
                Name.c_str(), File.Size, MaxFormDescriptionSize);
            return ExitBadForm;
        }
        TReadOptions Options;
        // The outer object names a form class of its own program, such as TForm1, which this tool
        // does not have; it is read into the plain form instead.
        Options.AnyRootClass = true;
        Options.CodePage = Reading.CodePage;
        // Prints only and leaves Reported alone, since an unbound event does not make the form
        // bad.
        Options.OnUnboundHandler
            = [this](int Line, int Column, const std::string& Event, const std::string& Handler) {
                  std::fprintf(stderr, "%s:%d:%d: event %s names handler %s, not bound\n",
                      Name.c_str(), Line, Column, Event.c_str(), Handler.c_str());
              };
        // Keeps a fault from being printed twice: OnFault prints each as it is found, and the
        // handler below prints the exception only if nothing was printed before. The bad status
        // comes from the exception, not from this flag.
        bool Reported = false;
        Options.OnFault = [&](const EReadError& E) {
            Report(E);
            Reported = true;
        };
        if (Reading.StandIns) {
            Options.CreateStandIn = [](TComponent* Owner, const std::string& ClassName) {
                return new TStandIn(Owner, ClassName);
            };
            // Goes through Report but does not set Reported, so a skipped item alone does not
            // count as a fault.
            Options.OnSkipped = [this](const EReadError& E) { Report(E, "skipped: "); };
        }
        try {
            ReadComponentRes(File.Text, Form, Options);
        } catch (const EReadError& E) {
            if (!Reported) Report(E);
            return ExitBadForm;
        } catch (const std::exception& E) {
            // Errors other than EReadError have no line or column to print, so only the file is
            // named.
            std::fprintf(stderr, "%s: %s\n", Name.c_str(), MessageOf(E).c_str());
            return ExitBadForm;
        }
        return ExitGood;
    }

    const std::string Name;

private:
    void Report(const EReadError& E, const char* Kind = "") const
    {
        // A fault with no place in the text has no positive line number and is printed with the
        // file name alone.
        if (E.Line() > 0)
            std::fprintf(stderr, "%s:%d:%d: %s%s\n", Name.c_str(), E.Line(), E.Column(), Kind,
                E.What().c_str());
        else
            std::fprintf(stderr, "%s: %s%s\n", Name.c_str(), Kind, E.What().c_str());
    }

    const TReading Reading;
};

// Errors the application reports while a form is drawn go to standard error, not into a box
// that nobody could close; the run then ends with status 1.
bool ErrorReported = false;

void ReportMessageBoxesOn(const std::string& FileName)
{
    // The name is captured by copy, because the hook stays installed after this function returns.
    // Answering IDOK lets the code that asked for the box carry on.
    Application->SetMessageBoxHook(
        [FileName](const std::string& Text, const std::string&, std::uint32_t) {
            std::fprintf(stderr, "%s: %s\n", FileName.c_str(), Text.c_str());
            ErrorReported = true;
            return IDOK;
        });
}

int Check(const std::vector<std::string>& Files, const TReading& Reading)
{
    if (Files.empty()) throw TUsageError { "check needs at least one FILE" };
    int Status = ExitGood;
    for (const std::string& Name : Files) {
        // Set again for each file, so that a message names the form being read at the time.
        ReportMessageBoxesOn(Name);
        auto Form = std::make_unique<TForm>(nullptr);
        // Files after a bad one are still read. Results 0, 2, 1 give 2, whatever their order.
        Status = std::max(Status, TFormFile(Name, Reading).ReadInto(*Form));
    }
    // Lifts 0 to 1 when an error was reported, and leaves 2 as it is.
    return std::max(Status, ErrorReported ? ExitBadForm : ExitGood);
}

TDateTime ParseTime(const std::string& Text)
{
    int H = -1, M = -1, S = -1, End = 0;
    // %n stores how many characters were read, so the 9 characters of "10:08:40x" fail against an
    // End of 8. The length test refuses "1:2:3", which sscanf alone would take. End is filled in
    // only when all three numbers and both colons match.
    if (std::sscanf(Text.c_str(), "%2d:%2d:%2d%n", &H, &M, &S, &End) != 3
        || End != static_cast<int>(Text.size()) || Text.size() != 8 || H < 0 || H > 23 || M < 0
        || M > 59 || S < 0 || S > 59)
        throw TUsageError { "--time takes HH:MM:SS (00:00:00 to 23:59:59), not '" + Text + "'" };
    // The result is a fraction of a day: 10:08:40 is 36,520 of 86,400 seconds, about 0.4227.
    return EncodeTime(static_cast<std::uint16_t>(H), static_cast<std::uint16_t>(M),
        static_cast<std::uint16_t>(S), 0);
}

int ParsePositive(const std::string& Option, const std::string& Text, int Max)
{
    char* End = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old value would look like a
    // failure here.
    errno = 0;
    const long Value = std::strtol(Text.c_str(), &End, 10);
    // "12x" stops at the x and is refused. Empty text needs its own test, because End then points
    // at the terminator as it does after a good number.
    if (Text.empty() || *End != '\0' || errno != 0 || Value < 1 || Value > Max)
        throw TUsageError { Option + " takes a whole number from 1 to " + std::to_string(Max)
            + ", not '" + Text + "'" };
    return static_cast<int>(Value);
}

// The arguments after the command: options with their values, and the rest in order.
struct TArguments {
    std::vector<std::string> Positional;
    // Unset means the option was not given, which Render and Show turn into their defaults.
    std::optional<std::string> Time, Page, CloseAfter, CodePage;
    bool StandIns = false;

    TReading Reading() const { return { CodePage.value_or("windows-1252"), StandIns }; }
};

TArguments ParseArguments(const std::string& Command, const std::vector<std::string>& Args)
{
    TArguments Result;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        // Only a leading "--" makes an option; an argument with a single dash is taken as a file
        // name. Options may stand before, between or after the files.
        if (A.size() < 2 || A.compare(0, 2, "--") != 0) {
            Result.Positional.push_back(A);
            continue;
        }
        // The one option without a value. For check it falls through and is refused as unknown.
        if (Command != "check" && A == "--stand-ins") {
            Result.StandIns = true;
            continue;
        }
        // Points at the field that receives the value. It stays null for an option the command
        // does not take, so --page with show is an unknown option.
        std::optional<std::string>* Target = nullptr;
        if (A == "--codepage") Target = &Result.CodePage;
        if (Command == "render" && A == "--time") Target = &Result.Time;
        if (Command == "render" && A == "--page") Target = &Result.Page;
        if (Command == "show" && A == "--close-after") Target = &Result.CloseAfter;
        if (!Target) throw TUsageError { "unknown option " + A + " for " + Command };
        // The next argument is taken as the value whatever it looks like, so "--page --time" gives
        // --page the value "--time", which ParsePositive later refuses. A repeated option keeps
        // its last value.
        if (I + 1 >= Args.size()) throw TUsageError { A + " needs a value" };
        *Target = Args[++I];
    }
    // Checked once here, so a misspelt name is a usage mistake and is not reported again for every
    // file.
    if (Result.CodePage && !CodePageExists(*Result.CodePage))
        throw TUsageError { "--codepage: unknown code page '" + *Result.CodePage + "'" };
    return Result;
}

int Render(const TArguments& Args)
{
    if (Args.Positional.size() != 2) throw TUsageError { "render takes FILE and OUT.png" };
    // 0 stands for no --page and makes RenderForm keep the page stored as active.
    const int Page = Args.Page ? ParsePositive("--page", *Args.Page, 1000000) : 0;
    // The whole part of a time is its day: 46371.75 becomes 46371, to which the fraction from
    // ParseTime is added.
    const TDateTime Today = std::floor(SystemNow());
    // Made before the form, so that reading and drawing see the fixed time, and destroyed after
    // it, since locals go in reverse order.
    TRenderClock Clock(Args.Time ? Today + ParseTime(*Args.Time) : SystemNow());
    const TFormFile File(Args.Positional[0], Args.Reading());
    ReportMessageBoxesOn(File.Name);
    auto Form = std::make_unique<TForm>(nullptr);
    if (const int Status = File.ReadInto(*Form); Status != ExitGood) return Status;
    try {
        Form->Show();
        // Clocks are brought to the fixed time once the form is complete and shown, and before the
        // picture is taken.
        RefreshClocks(*Form);
        RenderForm(*Form, Page, Args.Positional[1]);
    } catch (const std::exception& E) {
        // EInOutError comes from writing the picture, so it is reported under the output's name;
        // other errors belong to the form.
        std::fprintf(stderr, "%s: %s\n",
            dynamic_cast<const EInOutError*>(&E) ? Args.Positional[1].c_str() : File.Name.c_str(),
            MessageOf(E).c_str());
        return ExitTrouble;
    }
    // The picture has been written by now, even when the status is 1.
    return ErrorReported ? ExitBadForm : ExitGood;
}

int Show(const TArguments& Args)
{
    if (Args.Positional.size() != 1) throw TUsageError { "show takes one FILE" };
    const int CloseAfter
        = Args.CloseAfter ? ParsePositive("--close-after", *Args.CloseAfter, 24 * 60 * 60) : 0;
    const TFormFile File(Args.Positional[0], Args.Reading());
    // Filled in by CreateForm. The application keeps the form, so unlike in Check and Render no
    // unique_ptr holds it.
    TForm* Form = nullptr;
    // The first form created is the main form: the loop runs until it closes.
    Application->CreateForm(Form);
    // A form that cannot be read ends the command here, before the event loop starts and its
    // window opens.
    if (const int Status = File.ReadInto(*Form); Status != ExitGood) return Status;
    if (CloseAfter > 0) {
        // Owned by the form, so it is freed with it and cannot fire on a form that is gone.
        auto* Closer = new TTimer(Form);
        // Seconds to milliseconds: the largest value, 86,400 seconds, gives 86,400,000, which fits
        // 32 bits.
        Closer->SetInterval(static_cast<std::uint32_t>(CloseAfter) * 1000);
        Closer->SetOnTimer(TNotifyEvent([Form](TObject*) { Form->Close(); }));
        Closer->SetEnabled(true);
    }
    Application->Run();
    return ExitGood;
}

int Run(int argc, char** argv)
{
    std::vector<std::string> Args(argv + 1, argv + argc);
    // Searched for ahead of all parsing, so --help works anywhere on the line, even beside
    // mistakes, and wins over --version.
    for (const std::string& A : Args)
        if (A == "--help" || A == "-h") {
            std::fputs(HelpText, stdout);
            return ExitGood;
        }
    for (const std::string& A : Args)
        if (A == "--version") {
            std::printf("pendrax-form %s\n", VersionString);
            return ExitGood;
        }
    if (Args.empty()) throw TUsageError { "no command given" };
    const std::string Command = Args.front();
    Args.erase(Args.begin());
    if (Command != "check" && Command != "render" && Command != "show")
        throw TUsageError { "unknown command " + Command };
    // Parsed before the application starts, so a usage mistake is reported even where no display
    // can be opened.
    const TArguments Parsed = ParseArguments(Command, Args);

    // Checking and rendering need no screen; the pictures come out the same on every machine.
    if (Command != "show") setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetCommandLine(argc, argv);
    RegisterPendraxClasses();
    // Qt reads QT_QPA_PLATFORM when its application object is made, so the variable must be set
    // before this call.
    Application->Initialize();
    if (Command == "check") return Check(Parsed.Positional, Parsed.Reading());
    if (Command == "render") return Render(Parsed);
    return Show(Parsed);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const TUsageError& E) {
        std::fprintf(stderr, "pendrax-form: %s\nTry 'pendrax-form --help'.\n", E.Message.c_str());
        return ExitTrouble;
    } catch (const std::exception& E) {
        // Catches what the commands do not handle themselves, such as an error while the
        // application starts. No form is known here, so the tool's own name leads the message.
        std::fprintf(stderr, "pendrax-form: %s\n", MessageOf(E).c_str());
        return ExitTrouble;
    }
}
