// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The form tool (pendrax-form) as its users run it: a process of its own, its exit status, what
// it prints and the pictures it writes. The last test compares its pictures of the
// demonstration's pages with the page snapshots, which run the demonstration's own form class.

#include "TestSupport.h"

#include <pendrax/Pendrax.h>
#include <pendrax/Version.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Limits.h>
#include <pendrax/vcl/StdCtrls.h>
#include <private/ControlImpl.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Status stays -1 until a process has ended by itself, a value that none of the tests expects, so
// a run that never got that far cannot pass for a success or for a refusal. Out and Err hold the
// raw bytes of the two streams, apart from each other.
struct TRun {
    int Status = -1;
    std::string Out, Err;
};

// Starts the program, waits for its end and returns what it left behind. Program is the form tool
// unless a caller names another, as the comparison with the page snapshots does. No event loop is
// needed, because the waiting calls of QProcess do their own reading, which also keeps a talkative
// child from blocking on a full pipe.
TRun RunTool(const std::vector<std::string>& Args, const char* Program = PENDRAX_FORM_TOOL)
{
    QProcess P;
    // Qt warns on standard error when the session has no runtime folder; give it one.
    static const QTemporaryDir RuntimeDir;
    // The child gets a copy of this process's environment with two entries replaced, so settings
    // such as the library path still reach it. The offscreen platform lets it build widgets and
    // draw pictures without a display.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    Env.insert("XDG_RUNTIME_DIR", RuntimeDir.path());
    P.setProcessEnvironment(Env);
    QStringList List;
    for (const std::string& A : Args)
        List << QString::fromStdString(A);
    P.start(QString::fromUtf8(Program), List);
    TRun Run;
    // Two minutes is the limit for one run. A tool that hangs therefore becomes a failed test
    // instead of a test run that never ends.
    if (!P.waitForStarted() || !P.waitForFinished(120000)) {
        ADD_FAILURE() << Program << " did not run to its end";
        // The child is killed and then waited for, so that it is gone before P is destroyed. The
        // failure noted above does not stop the caller, which goes on with a Run of Status -1 and
        // empty output.
        P.kill();
        P.waitForFinished();
        return Run;
    }
    // The exit code means something only after a normal exit. A crash is mapped to -1, which keeps
    // it apart from the tool's own statuses 0, 1 and 2.
    Run.Status = P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1;
    Run.Out = P.readAllStandardOutput().toStdString();
    Run.Err = P.readAllStandardError().toStdString();
    return Run;
}

// Each test gets a fixture object of its own and with it a fresh temporary folder, deleted when
// the test ends. Tests can therefore use the same file names, such as good.dfm, without meeting
// each other's files.
class FormTool : public testing::Test {
protected:
    std::string Path(const std::string& Name) const
    {
        return Dir.filePath(QString::fromStdString(Name)).toStdString();
    }
    // Writes the text byte for byte and returns the full path, so that a call can stand directly
    // in an argument list. The stream is a temporary, closed at the end of its statement, so the
    // file is complete before any tool is started on it. Binary mode matters for the tests that
    // write zero bytes or GBK text.
    std::string Write(const std::string& Name, const std::string& Text) const
    {
        std::ofstream(Path(Name), std::ios::binary) << Text;
        return Path(Name);
    }
    QTemporaryDir Dir;
};

// The known good form of the tests: check must accept it without a word, and the usage tests pass
// it so that nothing but the command line can be at fault. The root names a class that no program
// here declares, and many objects leave out their size or position, so both must be acceptable to
// the reader.
const std::string EveryClassForm = R"(object Form1: TSomeProgramsForm
  Left = 0
  Top = 0
  Caption = 'Every class'
  Width = 420
  Height = 340
  object Pendrax1: TPendrax
    Left = 0
    Top = 0
    Width = 100
    Height = 100
  end
  object Timer1: TTimer
    Left = 300
    Top = 8
  end
  object PageControl1: TPageControl
    Left = 100
    Top = 0
    Width = 300
    Height = 200
    object TabSheet1: TTabSheet
      Caption = 'One'
      object Label1: TLabel
        Caption = 'label'
      end
      object Image1: TImage
        Left = 40
      end
      object Memo1: TMemo
        Top = 40
      end
      object StaticText1: TStaticText
        Top = 80
      end
      object BitBtn1: TBitBtn
        Top = 120
      end
      object Button1: TButton
        Left = 100
        Top = 120
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Two'
      object TrackBar1: TTrackBar
      end
      object CheckBox1: TCheckBox
        Top = 40
      end
      object DateTimePicker1: TDateTimePicker
        Top = 80
      end
    end
  end
  object Panel1: TPanel
    Top = 200
  end
  object ColorDialog1: TColorDialog
  end
  object FontDialog1: TFontDialog
  end
end
)";

// ---- Usage ------------------------------------------------------------------------------------

TEST_F(FormTool, HelpDescribesTheCommandsOptionsExitStatusAndExamples)
{
    // Help that was asked for goes to standard output with status 0, while usage mistakes go to
    // standard error with status 2.
    const TRun Help = RunTool({ "--help" });
    EXPECT_EQ(Help.Status, 0);
    EXPECT_EQ(Help.Err, "");
    // Only these fragments are pinned, not the whole text, so the wording between them can change
    // freely. A new command or option has to be added here by hand to be covered.
    for (const char* Part : { "Usage: pendrax-form check FILE...",
             "pendrax-form render FILE OUT.png [--time HH:MM:SS] [--page N]",
             "pendrax-form show FILE [--close-after SECONDS]", "--time HH:MM:SS", "--page N",
             "--close-after SECONDS", "FILE:LINE:COLUMN: message",
             "FILE:LINE:COLUMN: event OnClick names handler Button1Click, not bound",
             "Exit status:", "Examples:" })
        EXPECT_NE(Help.Out.find(Part), std::string::npos) << Part;
    // The request for help wins wherever it stands in the line. In the last case render has no
    // output name, which alone would be a usage mistake, and the answer is still the full help
    // with status 0.
    for (const auto& Args : std::vector<std::vector<std::string>> {
             { "-h" }, { "check", "--help" }, { "render", "a.dfm", "--help" } }) {
        const TRun Again = RunTool(Args);
        EXPECT_EQ(Again.Status, 0) << Args.front();
        EXPECT_EQ(Again.Out, Help.Out) << Args.front();
    }
}

TEST_F(FormTool, VersionPrintsTheInstalledPackagesVersion)
{
    // As with help, the option is answered even behind a command with a file name, and that file
    // is not reported on.
    for (const auto& Args : std::vector<std::vector<std::string>> {
             { "--version" }, { "check", "a.dfm", "--version" } }) {
        const TRun Run = RunTool(Args);
        EXPECT_EQ(Run.Status, 0);
        EXPECT_EQ(Run.Out, std::string("pendrax-form ") + pendrax::VersionString + "\n");
        EXPECT_EQ(Run.Err, "");
    }
}

TEST_F(FormTool, UsageMistakesExitWith2AndPointToHelp)
{
    // A file that exists and has no faults, so that each refusal below must come from the
    // arguments alone.
    const std::string Good = Write("good.dfm", EveryClassForm);
    // The values sit just outside what is allowed: 24:00:00 is one second past the last time of
    // day, 9:30 has no seconds, and page 0 lies below a count that starts at 1. The two cases with
    // --close-after and --time use options that exist, but for the other command.
    const struct {
        std::vector<std::string> Args;
        std::string Message;
    } Cases[] = {
        { {}, "no command given" },
        { { "draw", Good }, "unknown command draw" },
        { { "check" }, "check needs at least one FILE" },
        { { "render", Good }, "render takes FILE and OUT.png" },
        { { "render", Good, Path("a.png"), "--time", "24:00:00" },
            "--time takes HH:MM:SS (00:00:00 to 23:59:59), not '24:00:00'" },
        { { "render", Good, Path("a.png"), "--time", "9:30" },
            "--time takes HH:MM:SS (00:00:00 to 23:59:59), not '9:30'" },
        { { "render", Good, Path("a.png"), "--page", "0" },
            "--page takes a whole number from 1 to 1000000, not '0'" },
        { { "render", Good, Path("a.png"), "--page" }, "--page needs a value" },
        { { "render", Good, Path("a.png"), "--close-after", "1" },
            "unknown option --close-after for render" },
        { { "show", Good, "--time", "10:00:00" }, "unknown option --time for show" },
        { { "show", Good, Good }, "show takes one FILE" },
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Message);
        const TRun Run = RunTool(Case.Args);
        EXPECT_EQ(Run.Status, 2);
        EXPECT_EQ(Run.Out, "");
        // The whole of standard error is compared, so a mistake gives exactly one message and the
        // pointer to the help.
        EXPECT_EQ(Run.Err, "pendrax-form: " + Case.Message + "\nTry 'pendrax-form --help'.\n");
    }
    // Several cases name a.png as their output. The arguments must be judged before anything is
    // drawn, so none of them may leave that file.
    EXPECT_FALSE(std::filesystem::exists(Path("a.png")));
}

// ---- check ------------------------------------------------------------------------------------

TEST_F(FormTool, CheckPrintsNothingForAGoodFormOfAnyClass)
{
    // Two files in one run also show that check takes a list. The second has a root of yet another
    // unknown class with nothing in it, which counts as a complete form.
    const TRun Run = RunTool({ "check", Write("every-class.dfm", EveryClassForm),
        Write("empty.dfm", "object Dialog2: TAnotherForm\nend\n") });
    EXPECT_EQ(Run.Status, 0);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, "");
}

TEST_F(FormTool, CheckNamesTheFaultsOfEachBadFormInTheCompilersConvention)
{
    std::string Deep = "object Form1: TMyForm\n";
    for (int I = 0; I < MaxObjectNesting + 1; ++I)
        Deep += "object Panel" + std::to_string(I) + ": TPanel\n";
    // Lines and columns count from 1. A fault points at the part that is wrong: in "  Width =
    // 'wide'" the value starts at column 11, whereas an unknown property is reported at its name,
    // column 3. The binary text is given with its length of 10, because it starts with a zero byte
    // and would otherwise be an empty string.
    const struct {
        std::string Name, Text, Fault;
    } Cases[] = {
        { "unknown-class.dfm", "object Form1: TMyForm\n  object Thing1: TNoSuchThing\n  end\nend\n",
            "2:18: Form1.Thing1: Class TNoSuchThing not found" },
        { "wrong-type.dfm", "object Form1: TMyForm\n  Width = 'wide'\nend\n",
            "2:11: Form1: Wrong value type for property Width: integer expected but string found" },
        { "unknown-property.dfm", "object Form1: TMyForm\n  Colour = clRed\nend\n",
            "2:3: Form1: TForm has no property Colour" },
        { "clock-property.dfm",
            "object Form1: TMyForm\n  object Pendrax1: TPendrax\n    ClockMode = cmFast\n  "
            "end\nend\n",
            "3:17: Form1.Pendrax1: Invalid property value for ClockMode: cmFast is not a member of "
            "TClockMode" },
        { "huge-number.dfm", "object Form1: TMyForm\n  Width = 99999999999999999999\nend\n",
            "2:11: Form1: Value 99999999999999999999 out of range for property Width "
            "(-16384..16384)" },
        { "too-deep.dfm", Deep,
            std::to_string(MaxObjectNesting + 1) + ":1: Objects nested deeper than "
                + std::to_string(MaxObjectNesting) + " levels" },
        { "binary.dfm", std::string("\x00\xFF\x01garbage", 10), "1:1: Unexpected character #$00" },
    };
    // The files are passed in the order of the cases and the expected lines are joined in the same
    // order. One comparison thus proves that check goes on after a bad file, keeps to the order of
    // its arguments and prints one line for each of these files.
    std::vector<std::string> Files;
    std::string Expected;
    for (const auto& Case : Cases) {
        Files.push_back(Write(Case.Name, Case.Text));
        Expected += Files.back() + ":" + Case.Fault + "\n";
    }
    std::vector<std::string> Args { "check" };
    Args.insert(Args.end(), Files.begin(), Files.end());
    const TRun Bad = RunTool(Args);
    EXPECT_EQ(Bad.Status, 1);
    EXPECT_EQ(Bad.Out, "");
    EXPECT_EQ(Bad.Err, Expected);

    // A file that cannot be read weighs more than a bad one; the good one says nothing.
    const TRun Mixed = RunTool({ "check", Path("missing.dfm"), Files[0],
        Write("good.dfm", EveryClassForm), Dir.path().toStdString() });
    // The unreadable file comes first and the directory last, so the status 2 must outlast the bad
    // form between them, which alone would give 1. All four arguments are still looked at.
    EXPECT_EQ(Mixed.Status, 2);
    EXPECT_EQ(Mixed.Err,
        Path("missing.dfm") + ": No such file or directory\n" + Files[0] + ":" + Cases[0].Fault
            + "\n" + Dir.path().toStdString() + ": is a directory\n");
}

// A form as real designers leave it, with ten faults of every kind.
const std::string TenFaults = R"(object Form1: TForm1
  Left = 200
  Top = 120
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Orders'
  Color = clMoneyGreen
  OldCreateOrder = False
  Position = poCentered
  object Label1: TLabel
    Left = 8
    Caption = 'Customer'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 80
  end
  object Edit2: TEdit
    Left = 80
  end
  object Grid1: TStringGrid
    Top = 40
  end
  object Button1: TButton
    Top = 200
    Caption = 'OK'
    Default = True
    ModalResult = 1
  end
  object Memo1: TMemo
    Left = 100
    WordWrap = Yes
  end
  object Timer1: TTimer
    Interval = 'often'
    Left = 300
    Top = 8
  end
  object Panel1: TPanel
    Width = 99999
  end
end
)";

TEST_F(FormTool, CheckReportsEveryFaultOfAFileInTheOrderOfTheText)
{
    // A good file follows the faulty one, so its clean result must not reset the exit status to 0.
    const std::string File = Write("ten.dfm", TenFaults);
    const TRun Run = RunTool({ "check", File, Write("good.dfm", EveryClassForm) });
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Out, "");
    const std::string F = File + ":";
    EXPECT_EQ(Run.Err,
        F + "4:3: Form1: TForm has no property BorderIcons\n" //
            + F + "7:3: Form1: TForm has no property OldCreateOrder\n" //
            + F
            + "8:14: Form1: Invalid property value for Position: poCentered is not a member of "
              "TPosition\n" //
            + F + "12:5: Form1.Label1: TLabel has no property FocusControl\n" //
            + F + "14:17: Form1.Edit1: Class TEdit not found\n" //
            + F + "20:17: Form1.Grid1: Class TStringGrid not found\n" //
            + F + "26:5: Form1.Button1: TButton has no property Default\n" //
            + F
            + "31:16: Form1.Memo1: Invalid property value for WordWrap: Yes is not a member of "
              "Boolean\n" //
            + F
            + "34:16: Form1.Timer1: Wrong value type for property Interval: integer expected "
              "but string found\n" //
            + F
            + "39:13: Form1.Panel1: Value 99999 out of range for property Width "
              "(-16384..16384)\n");

    // Beyond fifty faults the rest are counted.
    std::string Many = "object Form1: TForm\n";
    for (int I = 0; I < 60; ++I)
        Many += "  Colour" + std::to_string(I) + " = 1\n";
    const TRun Capped = RunTool({ "check", Write("many.dfm", Many + "end\n") });
    EXPECT_EQ(Capped.Status, 1);
    // Fifty lines of faults and one line that counts the remaining ten, 60 - 50.
    EXPECT_EQ(std::count(Capped.Err.begin(), Capped.Err.end(), '\n'), 51);
    EXPECT_NE(Capped.Err.find(":51:3: Form1: TForm has no property Colour49\n"), std::string::npos);
    EXPECT_NE(Capped.Err.find("many.dfm: 10 more faults\n"), std::string::npos) << Capped.Err;
}

TEST_F(FormTool, AFileThatIsNotARegularFileIsRefusedAtOnce)
{
    const std::string Fifo = Path("f.dfm");
    // An assertion, because without the pipe the runs below would test a missing file instead.
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    // Nothing ever writes into the pipe: a tool that opened it for reading would wait forever.
    for (const char* Command : { "check", "render" }) {
        SCOPED_TRACE(Command);
        std::vector<std::string> Args { Command, Fifo };
        // render needs an output name, or it would stop at the usage check with the same status 2
        // and never look at the pipe.
        if (std::string(Command) == "render") Args.push_back(Path("f.png"));
        const TRun Run = RunTool(Args);
        EXPECT_EQ(Run.Status, 2);
        EXPECT_EQ(Run.Err, Fifo + ": is not a regular file\n");
    }
}

TEST_F(FormTool, RenderSaysWhenAFormHasNoClientAreaToDraw)
{
    // The form is well formed, but a window of one pixel leaves no room inside it. The status is
    // 2, as for files that cannot be read or written, and not the 1 of a fault in the text.
    const std::string Tiny
        = Write("tiny.dfm", "object Form1: TForm\n  Width = 1\n  Height = 1\nend\n");
    const TRun Run = RunTool({ "render", Tiny, Path("tiny.png") });
    EXPECT_EQ(Run.Status, 2);
    // rfind with position 0 matches only at the very start, so this tests how the message begins.
    // The rest of the message is left open.
    EXPECT_EQ(Run.Err.rfind(
                  Tiny + ": Form Form1 has no client area to draw (its window is 1 x 1 pixels", 0),
        0u)
        << Run.Err;
    EXPECT_FALSE(std::filesystem::exists(Path("tiny.png")));
}

TEST_F(FormTool, AControlThatCheckAcceptsIsAControlThatRenderDraws)
{
    // An auto-sized label in a font of two thousand million pixels would be too large to draw
    // on: it is refused where it is read, by check as by render.
    const std::string Big = Write("big.dfm",
        "object Form1: TForm\n  object Label1: TLabel\n    Caption = 'Big'\n    Font.Height = "
        "2147483647\n  end\nend\n");
    for (const char* Command : { "check", "render" }) {
        SCOPED_TRACE(Command);
        std::vector<std::string> Args { Command, Big };
        if (std::string(Command) == "render") Args.push_back(Path("big.png"));
        const TRun Run = RunTool(Args);
        // Both commands must give status 1 and the same message, at the place of the label's
        // object (2:3) and not at its Font.Height line. Since check draws no picture, the size has
        // to be tested while the form is read.
        EXPECT_EQ(Run.Status, 1);
        EXPECT_EQ(Run.Err.rfind(
                      Big + ":2:3: Form1.Label1: Control 'Label1' is too large to draw on (", 0),
            0u)
            << Run.Err;
    }
}

TEST_F(FormTool, TheCodePageOptionDecodesWhatIsNotUtf8)
{
    // The same caption saved in UTF-8 and in GBK: with --codepage GBK they draw the same; in
    // the default windows-1252 the GBK bytes are other characters.
    const auto LabelForm = [](const std::string& Caption) {
        // The caption is inserted as raw bytes, so the two files differ in nothing but its
        // encoding. The fixed width and height keep the pictures the same size, which the
        // comparison of images needs.
        return "object Form1: TForm\n  Width = 200\n  Height = 80\n  object Label1: TLabel\n    "
               "Caption = '"
            + Caption + "'\n  end\nend\n";
    };
    // The same two characters take three bytes each in UTF-8 and two each in GBK. The GBK bytes
    // are not valid UTF-8, since 0xD6 opens a sequence that 0xD0 cannot continue. The UTF-8 file
    // is rendered without the option and so must be recognised by itself.
    const std::string Utf8 = Write("utf8.dfm", LabelForm("\xE4\xB8\xAD\xE6\x96\x87 OK"));
    const std::string Gbk = Write("gbk.dfm", LabelForm("\xD6\xD0\xCE\xC4 OK"));
    ASSERT_EQ(RunTool({ "render", Utf8, Path("utf8.png") }).Status, 0);
    ASSERT_EQ(RunTool({ "render", Gbk, Path("gbk.png"), "--codepage", "GBK" }).Status, 0);
    ASSERT_EQ(RunTool({ "render", Gbk, Path("1252.png") }).Status, 0);
    const QImage FromUtf8(QString::fromStdString(Path("utf8.png")));
    EXPECT_EQ(QImage(QString::fromStdString(Path("gbk.png"))), FromUtf8);
    // In windows-1252 each of the four GBK bytes is a character of its own, so four letters stand
    // where there should be two. Without this check the equality above would also hold if the
    // option had no effect.
    EXPECT_NE(QImage(QString::fromStdString(Path("1252.png"))), FromUtf8);

    // An unknown name is a mistake of the command line, not of the form, hence status 2 and the
    // pointer to the help. It also shows that check takes the option as render does.
    const TRun Unknown = RunTool({ "check", Gbk, "--codepage", "EBCDIC-Klingon" });
    EXPECT_EQ(Unknown.Status, 2);
    EXPECT_EQ(Unknown.Err,
        "pendrax-form: --codepage: unknown code page 'EBCDIC-Klingon'\nTry 'pendrax-form "
        "--help'.\n");
}

TEST_F(FormTool, StandInsDrawUnknownClassesAtTheirPlaceAndListWhatWasSkipped)
{
    // The client size is given instead of the window size, so the picture is exactly 300 x 200 and
    // the pixel positions below can be worked out from the text. The numbers on the right are the
    // lines that the expected messages refer to.
    const std::string Text = "object Form1: TOrderForm\n" // 1
                             "  ClientWidth = 300\n" // 2
                             "  ClientHeight = 200\n" // 3
                             "  OldCreateOrder = False\n" // 4
                             "  object Grid1: TStringGrid\n" // 5
                             "    Left = 10\n"
                             "    Top = 20\n"
                             "    Width = 150\n"
                             "    Height = 100\n"
                             "    ColCount = 4\n" // 10
                             "    object Inner1: TSpinEdit\n" // 11
                             "      Left = 40\n"
                             "      Top = 50\n"
                             "      Width = 60\n"
                             "      Height = 30\n"
                             "      ColCount = 2\n" // 16
                             "    end\n"
                             "  end\n"
                             "  object Grid2: TStringGrid\n" // 19
                             "    Left = 170\n"
                             "    Top = 20\n"
                             "    Width = 100\n"
                             "    Height = 40\n"
                             "    ColCount = 2\n" // 24
                             "  end\n"
                             "  object ImageList1: TImageList\n" // 26
                             "    Left = 8\n"
                             "    Top = 160\n"
                             "  end\n"
                             "end\n";
    const std::string File = Write("order.dfm", Text);
    const std::string Out = Path("order.png");
    const TRun Run = RunTool({ "render", File, Out, "--stand-ins" });
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    const std::string F = File + ":";
    EXPECT_EQ(Run.Err,
        F + "4:3: skipped: Form1: TForm has no property OldCreateOrder\n" //
            + F
            + "5:17: skipped: Form1.Grid1: Class TStringGrid not found: drawn as a stand-in\n" //
            + F + "10:5: skipped: Form1.Grid1: TStringGrid has no property ColCount\n" //
            + F
            + "11:20: skipped: Form1.Inner1: Class TSpinEdit not found: drawn as a stand-in\n" //
            + F + "16:7: skipped: Form1.Inner1: TSpinEdit has no property ColCount\n" //
            + F + "26:22: skipped: Form1.ImageList1: Class TImageList not found: left out\n");

    const QImage Picture(QString::fromStdString(Out));
    ASSERT_EQ(Picture.size(), QSize(300, 200));
    // The alpha byte is masked off here and in the two colours below, so the comparison does not
    // depend on the pixel format in which the PNG is loaded.
    const auto Colour = [&](int X, int Y) { return Picture.pixel(X, Y) & 0xFFFFFFu; };
    const QRgb Fill = qRgb(0xFF, 0xF4, 0xE8) & 0xFFFFFFu;
    const QRgb Frame = qRgb(0x40, 0x40, 0x40) & 0xFFFFFFu;
    // Each stand-in: its frame on its bounds, its fill inside; the inner one inside the outer.
    for (const QRect& R :
        { QRect(10, 20, 150, 100), QRect(170, 20, 100, 40), QRect(50, 70, 60, 30) }) {
        SCOPED_TRACE(R.x());
        // QRect's right and bottom are the last pixels inside it: for the first rectangle 10 + 150
        // - 1 = 159 and 20 + 100 - 1 = 119. The frame must therefore lie on the bounds and not
        // beside them. The fill is tested two pixels in, at 157, 117, which is also clear of
        // Inner1.
        EXPECT_EQ(Colour(R.left(), R.top()), Frame);
        EXPECT_EQ(Colour(R.right(), R.bottom()), Frame);
        EXPECT_EQ(Colour(R.right() - 2, R.bottom() - 2), Fill);
    }
    // The point 9, 19 lies diagonally just outside the corner at 10, 20 and must look like the
    // empty form at 5, 5. The next line does the same for the inner corner at 50, 70.
    EXPECT_EQ(Colour(9, 19), Colour(5, 5)) << "the form around the first stand-in";
    EXPECT_EQ(Colour(49, 69), Fill) << "the first stand-in around the inner one";
    EXPECT_NE(Colour(20, 180), Fill) << "the image list has no stand-in";

    // Without the option the same form has faults; check knows no such option.
    EXPECT_EQ(RunTool({ "render", File, Path("faults.png") }).Status, 1);
    const TRun Check = RunTool({ "check", File, "--stand-ins" });
    EXPECT_EQ(Check.Status, 2);
    EXPECT_EQ(Check.Err,
        "pendrax-form: unknown option --stand-ins for check\nTry 'pendrax-form --help'.\n");
}

TEST_F(FormTool, AFileBeyondTheSizeLimitIsRefusedWithoutBeingRead)
{
    const std::string Huge = Path("huge.dfm");
    // The stream is closed at the end of this line, before the file is stretched to one byte over
    // the limit. The added bytes read as zeros, so a tool that went on to read them would have
    // something else to complain of than the size.
    std::ofstream(Huge) << "object Form1: TForm\n";
    std::filesystem::resize_file(Huge, MaxFormDescriptionSize + 1); // sparse: no disk used
    const TRun Run = RunTool({ "check", Huge });
    // Too large a description counts as a fault of the form, at 1:1 and with status 1, unlike a
    // file that cannot be opened.
    EXPECT_EQ(Run.Status, 1);
    EXPECT_EQ(Run.Err,
        Huge + ":1:1: Form description too large: " + std::to_string(MaxFormDescriptionSize + 1)
            + " bytes, at most " + std::to_string(MaxFormDescriptionSize) + "\n");
}

TEST_F(FormTool, HandlersThatAreNotThereAreListedOnceEachAndAreNoFault)
{
    const std::string File = Write("handlers.dfm",
        "object Form1: TForm1\n"
        "  OnCreate = FormCreate\n"
        "  object Clock6FaceColor: TBitBtn\n"
        "    OnClick = Clock6FaceColorClick\n"
        "  end\n"
        "  object Clock6BezelColor: TBitBtn\n"
        "    Top = 40\n"
        "    OnClick = Clock6FaceColorClick\n"
        "  end\n"
        "  object Pendrax14: TPendrax\n"
        "    Left = 100\n"
        "    OnClockTick = Pendrax14ClockTick\n"
        "  end\n"
        "end\n");
    // Each binding gives a line, not each handler: Clock6FaceColorClick is named by two buttons
    // and is listed for both. The column is that of the handler's name, so "  OnCreate =
    // FormCreate" gives 14.
    const std::string Expected = File
        + ":2:14: event OnCreate names handler FormCreate, not bound\n" + File
        + ":4:15: event OnClick names handler Clock6FaceColorClick, not bound\n" + File
        + ":8:15: event OnClick names handler Clock6FaceColorClick, not bound\n" + File
        + ":12:19: event OnClockTick names handler Pendrax14ClockTick, not bound\n";
    const TRun Check = RunTool({ "check", File });
    EXPECT_EQ(Check.Status, 0);
    EXPECT_EQ(Check.Out, "");
    EXPECT_EQ(Check.Err, Expected);

    // render must print the same notes as check and still write its picture with status 0.
    const TRun Render = RunTool({ "render", File, Path("handlers.png"), "--time", "12:00:00" });
    EXPECT_EQ(Render.Status, 0);
    EXPECT_EQ(Render.Err, Expected);
    EXPECT_FALSE(QImage(QString::fromStdString(Path("handlers.png"))).isNull());
}

// ---- render -----------------------------------------------------------------------------------

// Whether anything but the face is drawn within a pixel of the point Distance pixels from
// Centre in the direction Degrees (0 at twelve o'clock, clockwise).
bool DrawnNear(const QImage& Image, QPoint Centre, double Degrees, double Distance, QRgb Face)
{
    // Converts to radians for the standard functions. Angles beyond 360 are allowed, as sine and
    // cosine repeat.
    const double A = Degrees * M_PI / 180;
    // Twelve o'clock is zero and the angle runs clockwise, so x follows the sine and y the cosine,
    // subtracted because y grows downwards. With the centre at 100, 100, 90 degrees and a distance
    // of 20 give the point 120, 100.
    const int X = Centre.x() + static_cast<int>(std::lround(std::sin(A) * Distance));
    const int Y = Centre.y() - static_cast<int>(std::lround(std::cos(A) * Distance));
    // The square of 3 x 3 pixels makes up for rounding and for thin hands. There is no bounds
    // check, so the caller must keep the point at least a pixel inside the image. Face is compared
    // with its alpha byte, which is why callers pass images converted to RGB32.
    for (int DY = -1; DY <= 1; ++DY)
        for (int DX = -1; DX <= 1; ++DX)
            if (Image.pixel(X + DX, Y + DY) != Face) return true;
    return false;
}

// The smaller angle between two directions, from 0 to 180, whichever way round it lies: 350 and 10
// differ by 340, so the result is 360 - 340 = 20. The remainder takes care of angles above 360,
// which the hour hand has in the afternoon.
double AngleGap(double A, double B)
{
    const double D = std::fmod(std::fabs(A - B), 360);
    return std::min(D, 360 - D);
}

// The hands of a clock with a white face and black hands, seen at Centre, show H:M:S: something is
// drawn along the hour hand at a quarter of the radius and along the minute hand at half of it, and
// nothing but the face at those distances in a direction at least 40 degrees from every hand.
void ExpectHands(const QImage& Image, QPoint Centre, int Radius, int H, int M, int S)
{
    SCOPED_TRACE(testing::Message() << "clock at " << Centre.x() << "," << Centre.y() << " showing "
                                    << H << ":" << M << ":" << S);
    const QRgb White = qRgb(255, 255, 255);
    // The hour hand is placed on whole minute marks, as M / 10 is an integer division. For 13:47
    // this is (65 + 4) * 6 = 414 degrees, the same direction as 54. Minute and second are 6
    // degrees a step.
    const double Hour = (H * 5 + M / 10) * 6.0, Minute = M * 6.0, Second = S * 6.0;
    EXPECT_TRUE(DrawnNear(Image, Centre, Hour, Radius / 4.0, White)) << "hour hand";
    EXPECT_TRUE(DrawnNear(Image, Centre, Minute, Radius / 2.0, White)) << "minute hand";
    // -1 means that no free direction has been found yet, and the loop ends at the first one.
    // There always is one: three hands block at most 3 * 80 = 240 degrees, and the 120 left over
    // fall into at most three gaps, so the widest has 40 degrees or more and cannot slip between
    // steps of 5.
    double Free = -1;
    for (double A = 0; A < 360 && Free < 0; A += 5)
        if (AngleGap(A, Hour) >= 40 && AngleGap(A, Minute) >= 40 && AngleGap(A, Second) >= 40)
            Free = A;
    // Leaves only this function when it fails, not the test that called it. The second hand is
    // kept clear of in the search, but its own place is not checked.
    ASSERT_GE(Free, 0);
    EXPECT_FALSE(DrawnNear(Image, Centre, Free, Radius / 4.0, White)) << Free << " degrees";
    EXPECT_FALSE(DrawnNear(Image, Centre, Free, Radius / 2.0, White)) << Free << " degrees";
}

TEST_F(FormTool, RenderDrawsEveryClockAtTheGivenTime)
{
    // A clock of its own timer, a master, its slave, and one nine hours ahead.
    std::string Text = "object Form1: TClocksForm\n  Width = 820\n  Height = 240\n";
    // An Offset is a part of a day: 0.375 * 24 = 9 hours. The slave has no time of its own in this
    // text, and is expected to show the same as the master before it.
    const struct {
        const char* Mode;
        const char* Offset;
    } Clocks[]
        = { { "cmNormal", "0" }, { "cmMaster", "0" }, { "cmSlave", "0" }, { "cmNormal", "0.375" } };
    // The clocks stand side by side in squares of 200 pixels, which puts their centres at I * 200
    // + 100, 100. White faces and black hour and minute hands are what ExpectHands relies on. The
    // form is 820 wide so that the 800 pixels of clocks fit inside its frame.
    for (int I = 0; I < 4; ++I)
        Text += "  object Pendrax" + std::to_string(I + 1) + ": TPendrax\n    Left = "
            + std::to_string(I * 200) + "\n    Top = 0\n    Width = 200\n    Height = 200\n"
            + "    Face_Color = clWhite\n    HourHand.Brush_Color = clBlack\n"
            + "    MinuteHand.Brush_Color = clBlack\n    ClockMode = " + Clocks[I].Mode
            + "\n    Offset = " + Clocks[I].Offset + "\n  end\n";
    Text += "end\n";
    const std::string File = Write("clocks.dfm", Text);

    // The times cover both halves of the day, and the last two pass midnight or come close to it
    // on the clock that is ahead: 22 + 9 = 31 becomes 7 and 13 + 9 is 22.
    const struct {
        int H, M, S;
    } Times[] = { { 3, 0, 0 }, { 9, 30, 45 }, { 13, 47, 20 }, { 22, 5, 33 } };
    for (const auto& T : Times) {
        char Time[16];
        std::snprintf(Time, sizeof Time, "%02d:%02d:%02d", T.H, T.M, T.S);
        SCOPED_TRACE(Time);
        const std::string Out = Path(std::string("clocks-") + Time + ".png");
        const TRun Run = RunTool({ "render", File, Out, "--time", Time });
        ASSERT_EQ(Run.Status, 0) << Run.Err;
        EXPECT_EQ(Run.Out + Run.Err, "");
        const QImage Image
            = QImage(QString::fromStdString(Out)).convertToFormat(QImage::Format_RGB32);
        // These stop the test before ExpectHands reads pixels, since DrawnNear does not check that
        // its points lie in the image.
        ASSERT_GE(Image.width(), 800);
        ASSERT_GE(Image.height(), 200);
        for (int I = 0; I < 4; ++I)
            ExpectHands(
                Image, QPoint(I * 200 + 100, 100), 80, (T.H + (I == 3 ? 9 : 0)) % 24, T.M, T.S);
    }
}

// Counts exact matches only, so a blended edge pixel does not count. The alpha byte takes part in
// the comparison, and RGB32 images match the opaque values of qRgb.
int CountPixels(const QImage& Image, QRgb Colour)
{
    int N = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            N += Image.pixel(X, Y) == Colour;
    return N;
}

TEST_F(FormTool, RenderBringsTheGivenPageOfTheFirstPageControlToTheFront)
{
    const std::string File = Write("pages.dfm", R"(object Form1: TPagesForm
  Width = 320
  Height = 240
  object PageControl1: TPageControl
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    ActivePage = TabSheet1
    object TabSheet1: TTabSheet
      Caption = 'Red'
      object Panel1: TPanel
        Width = 100
        Height = 100
        Color = clRed
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Blue'
      object Panel2: TPanel
        Width = 100
        Height = 100
        Color = clBlue
      end
    end
  end
end
)");
    const QRgb Red = qRgb(255, 0, 0), Blue = qRgb(0, 0, 255);
    // Without the option the form's own ActivePage decides, and it is the first page. The second
    // case asks for that page by number and the third for the other one, with pages counted from
    // 1.
    const struct {
        std::vector<std::string> Page;
        QRgb Shown, Hidden;
    } Cases[]
        = { { {}, Red, Blue }, { { "--page", "1" }, Red, Blue }, { { "--page", "2" }, Blue, Red } };
    for (const auto& Case : Cases) {
        // All cases write to the same page.png. The assertion on the status below makes sure that
        // the picture examined is the one just drawn.
        std::vector<std::string> Args { "render", File, Path("page.png") };
        Args.insert(Args.end(), Case.Page.begin(), Case.Page.end());
        const TRun Run = RunTool(Args);
        ASSERT_EQ(Run.Status, 0) << Run.Err;
        const QImage Image = QImage(QString::fromStdString(Path("page.png")))
                                 .convertToFormat(QImage::Format_RGB32);
        // The panel covers 100 x 100 pixels. Asking for more than 90 * 90 = 8100 leaves room for
        // its edges, while the colour of the other page must not appear at all.
        EXPECT_GT(CountPixels(Image, Case.Shown), 90 * 90);
        EXPECT_EQ(CountPixels(Image, Case.Hidden), 0);
    }

    // A page number that the option accepts can still be too high for the form, which shows only
    // after reading it. The message then names the file and carries no pointer to the help, unlike
    // --page 0.
    const TRun NoSuchPage = RunTool({ "render", File, Path("page3.png"), "--page", "3" });
    EXPECT_EQ(NoSuchPage.Status, 2);
    EXPECT_EQ(NoSuchPage.Err,
        File + ": There is no page 3: the first page control, PageControl1, has pages 1 to 2\n");
    const std::string Plain = Write("plain.dfm", "object Form1: TForm1\nend\n");
    const TRun NoPages = RunTool({ "render", Plain, Path("page1.png"), "--page", "1" });
    EXPECT_EQ(NoPages.Status, 2);
    EXPECT_EQ(NoPages.Err, Plain + ": There is no page 1: the form has no page control\n");
    // Both refused runs must end before an output file is created.
    EXPECT_FALSE(std::filesystem::exists(Path("page3.png")));
    EXPECT_FALSE(std::filesystem::exists(Path("page1.png")));
}

TEST_F(FormTool, RenderRefusesBadFormsMissingFilesAndOutputsItCannotWrite)
{
    const std::string Bad = Write("bad.dfm", "object Form1: TMyForm\n  Width = 'wide'\nend\n");
    const std::string Good = Write("good.dfm", EveryClassForm);
    const std::string Nowhere = Path("no/such/folder/out.png");
    // A fault in the form gives 1, while a file that cannot be read or written gives 2. In the
    // last case the folder does not exist, and the tool must report that and not create it.
    const struct {
        std::vector<std::string> Args;
        int Status;
        std::string Err;
    } Cases[] = {
        { { "render", Bad, Path("bad.png") }, 1,
            Bad
                + ":2:11: Form1: Wrong value type for property Width: integer expected but "
                  "string found\n" },
        { { "render", Path("missing.dfm"), Path("missing.png") }, 2,
            Path("missing.dfm") + ": No such file or directory\n" },
        { { "render", Good, Nowhere }, 2, Nowhere + ": Cannot create file " + Nowhere + "\n" },
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Args[1]);
        const TRun Run = RunTool(Case.Args);
        EXPECT_EQ(Run.Status, Case.Status);
        EXPECT_EQ(Run.Out, "");
        EXPECT_EQ(Run.Err, Case.Err);
        // The third argument is the output name in each of the cases, so no refusal may leave a
        // picture behind.
        EXPECT_FALSE(std::filesystem::exists(Case.Args[2]));
    }
}

// ---- show -------------------------------------------------------------------------------------

TEST_F(FormTool, ShowRunsTheFormUntilItIsClosed)
{
    const std::string Good = Write("good.dfm", EveryClassForm);
    // The option makes the window close by itself after a second. Without it the run would last
    // until the time limit of RunTool and be counted as a failure.
    const TRun Shown = RunTool({ "show", Good, "--close-after", "1" });
    EXPECT_EQ(Shown.Status, 0);
    EXPECT_EQ(Shown.Out + Shown.Err, "");

    const std::string Bad = Write("bad.dfm", "object Form1: TMyForm\n  Colour = clRed\nend\n");
    const TRun Refused = RunTool({ "show", Bad, "--close-after", "1" });
    EXPECT_EQ(Refused.Status, 1);
    EXPECT_EQ(Refused.Err, Bad + ":2:3: Form1: TForm has no property Colour\n");
    // No --close-after here: the missing file must be refused before a window opens, or the run
    // would not end by itself.
    const TRun Missing = RunTool({ "show", Path("missing.dfm") });
    EXPECT_EQ(Missing.Status, 2);
    EXPECT_EQ(Missing.Err, Path("missing.dfm") + ": No such file or directory\n");
}

// ---- The demonstration's pages ----------------------------------------------------------------

std::string DemoDescriptionFile()
{
    return std::string(PENDRAX_SOURCE_DIR) + "/demo/MainForm.dfm";
}

// Reads the whole file unchanged. A file that cannot be opened gives an empty string and no error,
// so a caller that depends on the content has to check for it.
std::string ReadText(const std::string& File)
{
    std::ifstream In(File, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
}

TEST_F(FormTool, CheckListsEveryHandlerOfTheDemonstrationAndNothingElse)
{
    // Every "OnEvent = Handler" line of the description, in order, with the handler's place.
    const std::string File = DemoDescriptionFile();
    std::istringstream Lines(ReadText(File));
    std::string Line, Expected;
    // The groups are the indentation, the event and the handler. The pattern must match the whole
    // line, and the trailing \\s* also takes in a carriage return that getline leaves at the end.
    const std::regex Binding(R"(^(\s*)(On\w+) = (\w+)\s*$)");
    // N counts every line, matching or not, since it is the line number in the message. The column
    // is the indentation, the event's name, three characters for " = " and one more because
    // columns start at 1: for "  OnCreate = " this is 2 + 8 + 4 = 14.
    for (int N = 1; std::getline(Lines, Line); ++N) {
        std::smatch M;
        if (std::regex_match(Line, M, Binding))
            Expected += File + ":" + std::to_string(N) + ":"
                + std::to_string(M[1].length() + M[2].length() + 4) + ": event " + M[2].str()
                + " names handler " + M[3].str() + ", not bound\n";
    }
    // Guards against an unreadable or changed description, for which an empty expectation would be
    // compared with an equally meaningless result.
    ASSERT_NE(Expected, "");
    const TRun Run = RunTool({ "check", File });
    EXPECT_EQ(Run.Status, 0);
    EXPECT_EQ(Run.Out, "");
    EXPECT_EQ(Run.Err, Expected);
}

// Where a control lies in its form's client area.
QRect RectInForm(const TControl& Control, const TCustomForm& Form)
{
    // Left and Top are relative to the parent, so the parent's origin is first mapped into the
    // form's widget and then added. The control must have a parent, and that parent must lie
    // inside the form, as mapTo needs an ancestor.
    const QWidget* Parent = ImplOf(*Control.Parent())->Widget.data();
    const QPoint Origin = Parent->mapTo(ImplOf(Form)->Widget.data(), QPoint(0, 0));
    return QRect(
        Origin.x() + Control.Left(), Origin.y() + Control.Top(), Control.Width(), Control.Height());
}

// Walks up from the control itself to the nearest tab sheet. The result is null for a control that
// is on no page.
const TTabSheet* SheetOf(const TControl& Control)
{
    for (const TControl* C = &Control; C; C = C->Parent())
        if (const auto* Sheet = dynamic_cast<const TTabSheet*>(C)) return Sheet;
    return nullptr;
}

// The snapshot tool runs the demonstration's own form class, whose start-up code (FormCreate)
// and handlers change some controls: the read-me file's name and text, the hand lengths and
// numerals of the clock with controls (through its track bars and check box), the reset
// photographic timer with its buttons and alarm interval, the reset chess clocks, and the
// colour clock that recolours itself and drives the mirrored clock. The tool runs no program
// code; everywhere else its pictures are the snapshots' pixel for pixel. The snapshots' clocks
// have ticked three seconds on from the time they are given.
TEST_F(FormTool, TheDemonstrationsPagesAreTheSnapshotsOutsideWhatItsCodeChanges)
{
    // Each name must exist in the description, as the loop below asserts, so a component that is
    // renamed there has to be renamed here too. A name added to this list takes its whole
    // rectangle out of the comparison on its page.
    const std::vector<std::string> ChangedByCode { "Label2", "Memo1", "Pendrax6",
        "Clock6HoursLength", "Clock6MinutesLength", "Clock6SecondsLength", "Clock6ShowNumerals",
        "Pendrax7", "Clock7Go", "Clock7Stop", "Clock7Reset", "DateTimePicker1", "Pendrax8",
        "Pendrax9", "Pendrax14", "Pendrax15" };

    const std::string Snapshots = Path("snapshots");
    std::filesystem::create_directory(Snapshots);
    // The snapshot program gets the folder and the time. Because of the three seconds described
    // above, the form tool is later given 10:08:40 and not 10:08:37.
    const TRun Snapshot = RunTool({ Snapshots, "10:08:37" }, PENDRAX_SNAPSHOT_TOOL);
    ASSERT_EQ(Snapshot.Status, 0) << Snapshot.Err;

    // The same description read as the tool reads it, for the places of the controls.
    RegisterPendraxClasses();
    TForm Form(nullptr);
    // The description is read into a plain TForm here, so its root class must not be insisted on.
    // The handler callback does nothing, because only the places of the controls are wanted and
    // the names of the handlers do not matter.
    TReadOptions Options;
    Options.AnyRootClass = true;
    Options.OnUnboundHandler = [](int, int, const std::string&, const std::string&) {};
    ReadComponentRes(ReadText(DemoDescriptionFile()), Form, Options);
    Form.Show();
    auto* Pages = dynamic_cast<TPageControl*>(Form.FindComponent("PageControl1"));
    ASSERT_NE(Pages, nullptr);
    ASSERT_EQ(Pages->PageCount(), 7);

    for (int Page = 1; Page <= Pages->PageCount(); ++Page) {
        SCOPED_TRACE(testing::Message() << "page " << Page);
        const std::string Out = Path("tool-page-" + std::to_string(Page) + ".png");
        const TRun Run = RunTool({ "render", DemoDescriptionFile(), Out, "--time", "10:08:40",
            "--page", std::to_string(Page) });
        ASSERT_EQ(Run.Status, 0) << Run.Err;
        const QStringList Found = QDir(QString::fromStdString(Snapshots))
                                      .entryList({ QString("page-%1-*.png").arg(Page) });
        // Exactly one file must match, or it would be unclear which picture to compare. The hyphen
        // after the number keeps a page 1 from matching a page 10.
        ASSERT_EQ(Found.size(), 1);
        const QImage Expected = QImage(QString::fromStdString(Snapshots) + "/" + Found.front())
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage Actual
            = QImage(QString::fromStdString(Out)).convertToFormat(QImage::Format_RGB32);
        // Both images are read at the same coordinates below, so a difference in size has to end
        // the test here.
        ASSERT_EQ(Actual.size(), Expected.size());

        // This form turns to the same page, counted from 0 here and from 1 in the option. Pending
        // events are handled before the places of the controls are read.
        Pages->SetTabIndex(Page - 1);
        Application->ProcessMessages();
        std::vector<QRect> Excluded;
        for (const std::string& Name : ChangedByCode) {
            const auto* Control = dynamic_cast<const TControl*>(Form.FindComponent(Name));
            ASSERT_NE(Control, nullptr) << Name;
            // Controls of other pages are passed over. Their rectangles could overlap this page
            // and would hide real differences on it.
            if (SheetOf(*Control) != Pages->ActivePage()) continue;
            QRect R = RectInForm(*Control, Form);
            // A label takes the width of its caption, which the program sets: its whole line.
            if (dynamic_cast<const TLabel*>(Control))
                R.setRight(RectInForm(*Control->Parent(), Form).right());
            Excluded.push_back(R);
        }
        // Outside counts the differences that nothing explains, Inside those within an excluded
        // rectangle. First keeps the topmost, leftmost unexplained pixel, as the scan goes row by
        // row and only the first hit sets it.
        int Outside = 0, Inside = 0;
        QPoint First;
        for (int Y = 0; Y < Actual.height(); ++Y)
            for (int X = 0; X < Actual.width(); ++X) {
                if (Actual.pixel(X, Y) == Expected.pixel(X, Y)) continue;
                const bool Changed = std::any_of(Excluded.begin(), Excluded.end(),
                    [&](const QRect& R) { return R.contains(X, Y); });
                if (Changed)
                    ++Inside;
                else if (Outside++ == 0)
                    First = QPoint(X, Y);
            }
        EXPECT_EQ(Outside, 0) << "first at " << First.x() << "," << First.y();
        // Where nothing on the page is changed by code, the pictures are the same.
        if (Excluded.empty()) {
            EXPECT_EQ(Inside, 0);
        }
        // Prints the count for the log, since differences inside the excluded controls are allowed
        // and would otherwise go unnoticed.
        std::printf("page %d: %d pixels differ, all inside %zu controls changed by code\n", Page,
            Inside, Excluded.size());
    }
}

} // namespace
