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

constexpr int ExitGood = 0;
constexpr int ExitBadForm = 1;
constexpr int ExitTrouble = 2;

const char* const HelpText = R"(Usage: pendrax-form check FILE...
       pendrax-form render FILE OUT.png [--time HH:MM:SS] [--page N]
       pendrax-form show FILE [--close-after SECONDS]
       pendrax-form --help | --version

Checks, renders and shows stored form descriptions (the text of a form, such as a .dfm file)
made of the package's controls and clocks, without a program of their own. The outer object
may be of any form class: it is read as a plain form. Every class the package provides is
known (RegisterPendraxClasses).

Commands:
  check FILE...   Reads each form. Prints nothing for a good one; for a bad one prints the
                  first fault found as FILE:LINE:COLUMN: message and goes on with the next.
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
  2  wrong usage; a file that cannot be read (FILE: message); an OUT.png that cannot be
     written; a page that the form does not have

Examples:
  pendrax-form check demo/MainForm.dfm forms/*.dfm
  pendrax-form render demo/MainForm.dfm clocks.png --time 10:08:40 --page 2
  pendrax-form show demo/MainForm.dfm
)";

// A usage mistake: the message, then a pointer to --help, status 2.
struct TUsageError {
    std::string Message;
};

std::string MessageOf(const std::exception& E)
{
    if (const auto* Ex = dynamic_cast<const Exception*>(&E)) return Ex->Message();
    return E.what();
}

// The text of a file, or the reason it cannot be read. A file beyond the reader's size limit
// is not read at all: the reader refuses it anyway.
struct TFileText {
    std::string Text;
    std::string Problem; // empty when read
    bool TooLarge = false;
    std::uintmax_t Size = 0;
};

TFileText ReadFileText(const std::string& Name)
{
    TFileText Result;
    std::error_code Ec;
    if (std::filesystem::is_directory(Name, Ec)) {
        Result.Problem = "is a directory";
        return Result;
    }
    std::FILE* File = std::fopen(Name.c_str(), "rb");
    if (!File) {
        Result.Problem = std::strerror(errno);
        return Result;
    }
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
        if (Result.Text.size() > MaxFormDescriptionSize) break; // the reader refuses it
    }
    if (std::ferror(File)) Result.Problem = std::strerror(errno);
    std::fclose(File);
    return Result;
}

// One stored form read into a plain form. Faults are printed in the compiler's convention.
class TFormFile {
public:
    explicit TFormFile(std::string AName)
        : Name(std::move(AName))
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
        if (File.TooLarge) {
            std::fprintf(stderr, "%s:1:1: Form description too large: %ju bytes, at most %zu\n",
                Name.c_str(), File.Size, MaxFormDescriptionSize);
            return ExitBadForm;
        }
        TReadOptions Options;
        Options.AnyRootClass = true;
        Options.OnUnboundHandler
            = [this](int Line, int Column, const std::string& Event, const std::string& Handler) {
                  std::fprintf(stderr, "%s:%d:%d: event %s names handler %s, not bound\n",
                      Name.c_str(), Line, Column, Event.c_str(), Handler.c_str());
              };
        try {
            ReadComponentRes(File.Text, Form, Options);
        } catch (const EReadError& E) {
            ReportPlaced(E.Message());
            return ExitBadForm;
        } catch (const std::exception& E) {
            std::fprintf(stderr, "%s: %s\n", Name.c_str(), MessageOf(E).c_str());
            return ExitBadForm;
        }
        return ExitGood;
    }

    const std::string Name;

private:
    // The reader's messages begin "Line L, column C: ".
    void ReportPlaced(const std::string& Message) const
    {
        int Line = 0, Column = 0, Length = 0;
        if (std::sscanf(Message.c_str(), "Line %d, column %d: %n", &Line, &Column, &Length) == 2
            && Length > 0)
            std::fprintf(
                stderr, "%s:%d:%d: %s\n", Name.c_str(), Line, Column, Message.c_str() + Length);
        else
            std::fprintf(stderr, "%s: %s\n", Name.c_str(), Message.c_str());
    }
};

// Errors the application reports while a form is drawn go to standard error, not into a box
// that nobody could close; the run then ends with status 1.
bool ErrorReported = false;

void ReportMessageBoxesOn(const std::string& FileName)
{
    Application->SetMessageBoxHook(
        [FileName](const std::string& Text, const std::string&, std::uint32_t) {
            std::fprintf(stderr, "%s: %s\n", FileName.c_str(), Text.c_str());
            ErrorReported = true;
            return IDOK;
        });
}

int Check(const std::vector<std::string>& Files)
{
    if (Files.empty()) throw TUsageError { "check needs at least one FILE" };
    int Status = ExitGood;
    for (const std::string& Name : Files) {
        ReportMessageBoxesOn(Name);
        auto Form = std::make_unique<TForm>(nullptr);
        Status = std::max(Status, TFormFile(Name).ReadInto(*Form));
    }
    return std::max(Status, ErrorReported ? ExitBadForm : ExitGood);
}

TDateTime ParseTime(const std::string& Text)
{
    int H = -1, M = -1, S = -1, End = 0;
    if (std::sscanf(Text.c_str(), "%2d:%2d:%2d%n", &H, &M, &S, &End) != 3
        || End != static_cast<int>(Text.size()) || Text.size() != 8 || H < 0 || H > 23 || M < 0
        || M > 59 || S < 0 || S > 59)
        throw TUsageError { "--time takes HH:MM:SS (00:00:00 to 23:59:59), not '" + Text + "'" };
    return EncodeTime(static_cast<std::uint16_t>(H), static_cast<std::uint16_t>(M),
        static_cast<std::uint16_t>(S), 0);
}

int ParsePositive(const std::string& Option, const std::string& Text, int Max)
{
    char* End = nullptr;
    errno = 0;
    const long Value = std::strtol(Text.c_str(), &End, 10);
    if (Text.empty() || *End != '\0' || errno != 0 || Value < 1 || Value > Max)
        throw TUsageError { Option + " takes a whole number from 1 to " + std::to_string(Max)
            + ", not '" + Text + "'" };
    return static_cast<int>(Value);
}

// The arguments after the command: options with their values, and the rest in order.
struct TArguments {
    std::vector<std::string> Positional;
    std::optional<std::string> Time, Page, CloseAfter;
};

TArguments ParseArguments(
    const std::string& Command, const std::vector<std::string>& Args, bool Options)
{
    TArguments Result;
    for (std::size_t I = 0; I < Args.size(); ++I) {
        const std::string& A = Args[I];
        if (!Options || A.size() < 2 || A.compare(0, 2, "--") != 0) {
            Result.Positional.push_back(A);
            continue;
        }
        std::optional<std::string>* Target = nullptr;
        if (Command == "render" && A == "--time") Target = &Result.Time;
        if (Command == "render" && A == "--page") Target = &Result.Page;
        if (Command == "show" && A == "--close-after") Target = &Result.CloseAfter;
        if (!Target) throw TUsageError { "unknown option " + A + " for " + Command };
        if (I + 1 >= Args.size()) throw TUsageError { A + " needs a value" };
        *Target = Args[++I];
    }
    return Result;
}

int Render(const TArguments& Args)
{
    if (Args.Positional.size() != 2) throw TUsageError { "render takes FILE and OUT.png" };
    const int Page = Args.Page ? ParsePositive("--page", *Args.Page, 1000000) : 0;
    const TDateTime Today = std::floor(SystemNow());
    TRenderClock Clock(Args.Time ? Today + ParseTime(*Args.Time) : SystemNow());
    const TFormFile File(Args.Positional[0]);
    ReportMessageBoxesOn(File.Name);
    auto Form = std::make_unique<TForm>(nullptr);
    if (const int Status = File.ReadInto(*Form); Status != ExitGood) return Status;
    try {
        Form->Show();
        RefreshClocks(*Form);
        RenderForm(*Form, Page, Args.Positional[1]);
    } catch (const std::exception& E) {
        std::fprintf(stderr, "%s: %s\n",
            dynamic_cast<const EInOutError*>(&E) ? Args.Positional[1].c_str() : File.Name.c_str(),
            MessageOf(E).c_str());
        return ExitTrouble;
    }
    return ErrorReported ? ExitBadForm : ExitGood;
}

int Show(const TArguments& Args)
{
    if (Args.Positional.size() != 1) throw TUsageError { "show takes one FILE" };
    const int CloseAfter
        = Args.CloseAfter ? ParsePositive("--close-after", *Args.CloseAfter, 24 * 60 * 60) : 0;
    const TFormFile File(Args.Positional[0]);
    TForm* Form = nullptr;
    // The first form created is the main form: the loop runs until it closes.
    Application->CreateForm(Form);
    if (const int Status = File.ReadInto(*Form); Status != ExitGood) return Status;
    if (CloseAfter > 0) {
        auto* Closer = new TTimer(Form);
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
    const TArguments Parsed = ParseArguments(Command, Args, Command != "check");

    // Checking and rendering need no screen; the pictures come out the same on every machine.
    if (Command != "show") setenv("QT_QPA_PLATFORM", "offscreen", 1);
    SetCommandLine(argc, argv);
    RegisterPendraxClasses();
    Application->Initialize();
    if (Command == "check") return Check(Parsed.Positional);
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
        std::fprintf(stderr, "pendrax-form: %s\n", MessageOf(E).c_str());
        return ExitTrouble;
    }
}
