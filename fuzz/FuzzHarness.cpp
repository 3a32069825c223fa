// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The fuzz programs' checks (see FuzzHarness.h). The form reader's check reads into a form class
// of its own that has fields, handlers and a clock, so that fuzzed text can bind them, start
// timers and build controls with widgets, as the demonstration's description does.

#include "FuzzHarness.h"

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Dialogs.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/StdCtrls.h>
#include <private/ClassesInternal.h>
#include <private/ControlImpl.h>
#include <private/GraphicsImpl.h>
#include <private/ReadBudget.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <typeinfo>

using namespace pendrax;

namespace {

// ---- The fuzz form ----------------------------------------------------------------------------

class TFuzzForm : public TForm {
    PENDRAX_CLASS(TFuzzForm)
public:
    explicit TFuzzForm(TComponent* AOwner)
        : TForm(AOwner)
    {
    }

    TPendrax* Pendrax1 = nullptr;
    TPendrax* Pendrax2 = nullptr;
    TTimer* Timer1 = nullptr;
    // One field of each control class of the demonstration makes the class known to the form.
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TLabel* Label1 = nullptr;
    TImage* Image1 = nullptr;
    TMemo* Memo1 = nullptr;
    TStaticText* StaticText1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TTrackBar* TrackBar1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TDateTimePicker* DateTimePicker1 = nullptr;
    TPanel* Panel1 = nullptr;
    TColorDialog* ColorDialog1 = nullptr;
    TFontDialog* FontDialog1 = nullptr;

    void FormCreate(TObject*) { }
    void ControlClick(TObject*) { }
    void ClockTick(TObject*) { }
    void FormClose(TObject*, TCloseAction& Action) { Action = caHide; }

    bool FieldsClear() const
    {
        const void* Fields[] = { Pendrax1, Pendrax2, Timer1, PageControl1, TabSheet1, Label1,
            Image1, Memo1, StaticText1, BitBtn1, TrackBar1, CheckBox1, DateTimePicker1, Panel1,
            ColorDialog1, FontDialog1 };
        return std::all_of(std::begin(Fields), std::end(Fields), [](const void* F) { return !F; });
    }
};

TClassInfo& TFuzzForm::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TFuzzForm", &TForm::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new TFuzzForm(Owner); });
        using F = TFuzzForm;
        I.PublishFields({ Field("Pendrax1", &F::Pendrax1), Field("Pendrax2", &F::Pendrax2),
            Field("Timer1", &F::Timer1), Field("PageControl1", &F::PageControl1),
            Field("TabSheet1", &F::TabSheet1), Field("Label1", &F::Label1),
            Field("Image1", &F::Image1), Field("Memo1", &F::Memo1),
            Field("StaticText1", &F::StaticText1), Field("BitBtn1", &F::BitBtn1),
            Field("TrackBar1", &F::TrackBar1), Field("CheckBox1", &F::CheckBox1),
            Field("DateTimePicker1", &F::DateTimePicker1), Field("Panel1", &F::Panel1),
            Field("ColorDialog1", &F::ColorDialog1), Field("FontDialog1", &F::FontDialog1) });
        I.PublishMethods({ NotifyHandler("FormCreate", &F::FormCreate),
            NotifyHandler("Click", &F::ControlClick), NotifyHandler("ClockTick", &F::ClockTick),
            TMethodEntry { "FormClose",
                [](TComponent& Form) -> std::any {
                    auto* Self = static_cast<F*>(&Form);
                    return TCloseEvent::Function([Self](TObject* Sender, TCloseAction& Action) {
                        Self->FormClose(Sender, Action);
                    });
                },
                "TCloseEvent" } });
        return I;
    }();
    return Info;
}

// ---- Helpers ----------------------------------------------------------------------------------

void QuietQt(QtMsgType Type, const QMessageLogContext&, const QString& Text)
{
    if (Type == QtFatalMsg) {
        fprintf(stderr, "Qt fatal: %s\n", Text.toLocal8Bit().constData());
        std::abort();
    }
}

std::string Describe(const std::exception& E)
{
    const auto* Ex = dynamic_cast<const Exception*>(&E);
    return std::string(typeid(E).name()) + ": " + (Ex ? Ex->Message() : std::string(E.what()));
}

// Widgets whose deletion was only scheduled are gone once the deferred deletions ran.
int SettledWidgetCount()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<int>(QApplication::allWidgets().size());
}

// What the forms of one check leave behind: every component and every widget they made must
// be gone with them.
class TLeftoverCheck {
public:
    TLeftoverCheck()
        : FComponents(vcl_internal::LiveComponentCount())
        , FWidgets(SettledWidgetCount())
    {
    }
    std::string Verdict() const
    {
        const int Components = vcl_internal::LiveComponentCount();
        const int Widgets = SettledWidgetCount();
        if (Components != FComponents)
            return "components left behind: " + std::to_string(Components - FComponents);
        if (Widgets != FWidgets)
            return "widgets left behind: " + std::to_string(Widgets - FWidgets);
        return {};
    }

private:
    int FComponents;
    int FWidgets;
};

// Reads Text into a new fuzz form. Returns the form, or nullptr after a clean EReadError
// (Failure is set for anything else, and for any refusal when MustRead).
std::unique_ptr<TFuzzForm> ReadForm(
    std::string_view Text, std::string& Failure, bool MustRead = false)
{
    auto Form = std::make_unique<TFuzzForm>(nullptr);
    try {
        ReadComponentRes(Text, *Form);
        return Form;
    } catch (const EReadError& E) {
        if (E.Message().rfind("Line ", 0) != 0)
            Failure = "read error without a position: " + E.Message();
        else if (Form->ComponentCount() != 0)
            Failure = "a failed read left components in the form: " + E.Message();
        else if (!Form->FieldsClear())
            Failure = "a failed read left a field set: " + E.Message();
        else if (Form->ComponentState().Contains(csLoading))
            Failure = "a failed read left the form loading: " + E.Message();
        else if (MustRead)
            Failure = "a good form was refused: " + E.Message();
    } catch (const std::exception& E) {
        Failure = "reading raised " + Describe(E);
    } catch (...) {
        Failure = "reading raised an unknown exception";
    }
    return nullptr;
}

std::string WriteForm(const TComponent& Form, std::string& Failure)
{
    try {
        return WriteComponentRes(Form);
    } catch (const std::exception& E) {
        Failure = "writing a form that was read raised " + Describe(E);
    }
    return {};
}

// The text without the sizes of the clock's face objects. Their declared default (-20) is not
// the size a clock creates its bezel and hands with, as in the platform's control, so a face
// object set to -20 is left out of the text and reads back at its creation size
// (tests/pendrax/PendraxStreamingTest.cpp pins this). Everything else must survive unchanged.
std::string WithoutFaceObjectSizes(const std::string& Text)
{
    std::string Out;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = Text.find('\n', Start);
        End = End == std::string::npos ? Text.size() : End + 1;
        const std::string_view Line(Text.data() + Start, End - Start);
        const std::size_t First = Line.find_first_not_of(' ');
        bool FaceSize = false;
        for (const std::string_view Object : { "Bezel", "HourHand", "MinuteHand", "SecondHand" })
            if (First != std::string_view::npos
                && Line.substr(First).starts_with(std::string(Object) + ".Size = "))
                FaceSize = true;
        if (!FaceSize) Out += Line;
        Start = End;
    }
    return Out;
}

// While it exists, exceptions that reach the application (from painting, say) are counted
// rather than shown: a control that cannot draw what it was given reports it, which is no
// fault of the reader.
class TScopedQuietApplication {
public:
    TScopedQuietApplication()
        : FPrevious(Application->OnException)
    {
        Application->OnException = TExceptionEvent([](TObject*, const Exception&) {});
    }
    ~TScopedQuietApplication() { Application->OnException = FPrevious; }
    TScopedQuietApplication(const TScopedQuietApplication&) = delete;
    TScopedQuietApplication& operator=(const TScopedQuietApplication&) = delete;

private:
    TExceptionEvent FPrevious;
};

// The form shown and painted once, as the window would be: the controls draw with the
// values just read.
std::string ShowAndPaint(TFuzzForm& Form)
{
    const TScopedQuietApplication Quiet;
    try {
        Form.Show();
        // Rendered at once, whether or not the platform has exposed the window yet.
        if (QWidget* W = ImplOf(Form)->Widget) W->grab();
        QCoreApplication::sendPostedEvents();
    } catch (const std::exception& E) {
        return "showing a form that was read raised " + Describe(E);
    }
    return {};
}

// Reads Text, writes the form, reads that and writes it again.
std::string ReadAndWrite(std::string_view Text, std::string& Written, std::string& Failure)
{
    std::unique_ptr<TFuzzForm> Form = ReadForm(Text, Failure);
    if (!Form) return {};
    Written = WriteForm(*Form, Failure);
    return Failure;
}

std::string CheckFormText(std::string_view Text, bool MustRead)
{
    std::string Failure;
    std::unique_ptr<TFuzzForm> First = ReadForm(Text, Failure, MustRead);
    if (!First) return Failure;
    const std::string Written = WriteForm(*First, Failure);
    if (!Failure.empty()) return Failure;
    Failure = ShowAndPaint(*First);
    if (!Failure.empty()) return Failure;
    First.reset();

    std::string Rewritten;
    ReadAndWrite(Written, Rewritten, Failure);
    if (!Failure.empty())
        return "the written text does not read back (" + Failure + "):\n" + Written;
    if (Rewritten == Written) return {};
    if (WithoutFaceObjectSizes(Rewritten) != WithoutFaceObjectSizes(Written))
        return "writing the form read back gives another text:\n--- first\n" + Written
            + "--- second\n" + Rewritten;
    // A face object's size came back as its creation size; from there on the text is stable.
    std::string Third;
    ReadAndWrite(Rewritten, Third, Failure);
    if (!Failure.empty()) return "the rewritten text does not read back: " + Failure;
    if (Third != Rewritten)
        return "writing the form a third time gives another text:\n--- second\n" + Rewritten
            + "--- third\n" + Third;
    return {};
}

// ---- Pictures ---------------------------------------------------------------------------------

using TBytes = std::span<const std::uint8_t>;

struct TLoaded {
    std::unique_ptr<TPicture> Picture; // loader 0
    std::unique_ptr<TGraphic> Graphic; // the others
    TGraphic* Shown() const { return Picture ? Picture->Graphic() : Graphic.get(); }
};

TLoaded Load(int Loader, TBytes Bytes)
{
    TLoaded L;
    switch (Loader) {
    case 0:
        L.Picture = std::make_unique<TPicture>();
        L.Picture->LoadFromData(Bytes);
        break;
    case 1:
    case 2:
    case 3: {
        auto Bitmap = std::make_unique<TBitmap>();
        if (Loader == 1)
            Bitmap->LoadFromData(Bytes);
        else if (Loader == 2)
            Bitmap->LoadFromBmp(Bytes);
        else
            Bitmap->LoadFromImageData(Bytes);
        L.Graphic = std::move(Bitmap);
        break;
    }
    case 4:
        L.Graphic = std::make_unique<TIcon>();
        L.Graphic->LoadFromData(Bytes);
        break;
    default:
        L.Graphic = std::make_unique<TMetafile>();
        L.Graphic->LoadFromData(Bytes);
        break;
    }
    return L;
}

// The stored data of what was loaded, loaded again the way stored data is (loader 0 for a
// picture, LoadFromData of the same class otherwise).
std::string CheckSavedData(int Loader, const TLoaded& L)
{
    TGraphic* G = L.Shown();
    const std::vector<std::uint8_t> Saved
        = L.Picture ? L.Picture->SaveToData() : L.Graphic->SaveToData();
    TLoaded Again;
    try {
        Again = Load(Loader == 0 ? 0 : Loader == 4 ? 4 : Loader == 5 ? 5 : 1, Saved);
    } catch (const std::exception& E) {
        return "the saved data does not load again: " + Describe(E);
    }
    TGraphic* H = Again.Shown();
    const int W1 = G ? G->Width() : 0, H1 = G ? G->Height() : 0;
    const int W2 = H ? H->Width() : 0, H2 = H ? H->Height() : 0;
    if (W1 != W2 || H1 != H2)
        return "the saved data loads at another size: " + std::to_string(W1) + "x"
            + std::to_string(H1) + " became " + std::to_string(W2) + "x" + std::to_string(H2);
    return {};
}

std::string CheckPicture(TBytes Data, bool MustLoad)
{
    if (Data.empty()) return MustLoad ? "a good picture is empty" : "";
    const int Loader = Data[0] % fuzz::PictureLoaderCount;
    const TBytes Bytes = Data.subspan(1);
    TLoaded L;
    try {
        // A picture is held to the budget of a form that holds it alone: its memory, what its
        // decoders inflate and the work of drawing it where it is drawn below.
        const pendrax::vcl_internal::TReadBudgetScope Budget;
        L = Load(Loader, Bytes);
        if (TGraphic* G = L.Shown())
            pendrax::vcl_internal::ChargeDrawWork(
                "Drawing it", 2 * pendrax::TGraphicAccess::DrawWork(*G, 16, 16));
    } catch (const EInvalidGraphic& E) {
        return MustLoad ? "a good picture was refused: " + E.Message() : "";
    } catch (const EOutOfResources& E) {
        return MustLoad ? "a good picture was refused: " + E.Message() : "";
    } catch (const std::exception& E) {
        return "loading raised " + Describe(E);
    }
    try {
        if (TGraphic* G = L.Shown()) {
            TBitmap Target;
            Target.SetSize(16, 16);
            Target.Canvas()->StretchDraw(Rect(0, 0, 16, 16), G);
            Target.Canvas()->Draw(3, 3, G);
        }
    } catch (const std::exception& E) {
        return "drawing a loaded picture raised " + Describe(E);
    }
    return CheckSavedData(Loader, L);
}

std::string CheckForm(std::span<const std::uint8_t> Data, bool MustRead)
{
    const std::string_view Text(reinterpret_cast<const char*>(Data.data()), Data.size());
    const TLeftoverCheck Leftovers;
    std::string Failure = CheckFormText(Text, MustRead);
    if (Failure.empty()) Failure = Leftovers.Verdict();
    return Failure;
}

} // namespace

namespace fuzz {

void InitializeForFuzzing()
{
    if (QCoreApplication::instance()) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(QuietQt);
    static char Program[] = "pendrax-fuzz";
    static char* Argv[] = { Program, nullptr };
    SetCommandLine(1, Argv);
    Application->Initialize();
    // An error box would wait for an answer that never comes.
    Application->SetMessageBoxHook(
        [](const std::string&, const std::string&, std::uint32_t) { return 1; });
}

std::string CheckFormReaderInput(std::span<const std::uint8_t> Data)
{
    return CheckForm(Data, false);
}

std::string CheckFormReaderSeed(std::span<const std::uint8_t> Data)
{
    return CheckForm(Data, true);
}

std::string CheckPictureInput(std::span<const std::uint8_t> Data)
{
    return CheckPicture(Data, false);
}

std::string CheckPictureSeed(std::span<const std::uint8_t> Data)
{
    return CheckPicture(Data, true);
}

} // namespace fuzz
