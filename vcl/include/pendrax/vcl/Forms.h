#pragma once
// Forms and the application object.

#include <pendrax/vcl/Export.h>

#include "Controls.h"
#include "Graphics.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pendrax {

enum TPosition : std::uint8_t {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoPosition;
enum TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<TObject*, TCloseAction&>;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoCloseEvent;

// A top-level window. Width and Height are the outer size: the client area is the size less
// the platform's frame (8 pixels across, 27 down: borders and the caption bar).
class PENDRAX_VCL_EXPORT TCustomForm : public TWinControl {
    PENDRAX_CLASS(TCustomForm)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Reads the form's own stored description (Text), then fires OnCreate. An exception from
    // OnCreate is handed to Application->HandleException and the form stays usable.
    void InitFromDescription(std::string_view Text);

    TRect ClientRect() const override;
    void SetClientSize(std::int32_t AWidth, std::int32_t AHeight) override;
    bool Active() const;
    TIcon* Icon() const { return FIcon.get(); }
    // The screen's resolution, 96 pixels per inch. A stored form names the one it was designed
    // at; once read, it and its controls are scaled from that to the screen's: positions, sizes
    // and fonts, as the platform scales forms.
    std::int32_t PixelsPerInch() const { return ScreenPixelsPerInch; }
    void SetPixelsPerInch(std::int32_t Value) { FDesignPixelsPerInch = Value; }
    static constexpr std::int32_t ScreenPixelsPerInch = 96;
    std::int32_t TextHeight() const { return FTextHeight; }
    void SetTextHeight(std::int32_t Value) { FTextHeight = Value; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }

    // Asks OnClose what to do (caHide unless it says otherwise), then hides the form, frees it
    // (caFree, through Release) or leaves it open (caNone). Closing the main form ends
    // Application->Run. The window's own close command comes here too.
    void Close();
    // Shows the form in front and makes it the active window.
    void Show();
    // Frees the form once the message loop has finished delivering the current message.
    void Release();
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam) override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;

protected:
    void CreateWidget() override;
    void TextChanged() override;
    // Realises the palettes of the visible controls; see WM_QUERYNEWPALETTE.
    virtual bool QueryNewPalette();
    virtual void DoCreate();
    void Loaded() override;

private:
    // The area a form of a centring Position is centred in, when there is one.
    std::optional<TRect> CentreArea() const;
    std::unique_ptr<TIcon> FIcon;
    std::int32_t FDesignPixelsPerInch = ScreenPixelsPerInch;
    std::int32_t FTextHeight = 13;
    TPosition FPosition = poDesigned;
};

class PENDRAX_VCL_EXPORT TForm : public TCustomForm {
    PENDRAX_CLASS(TForm)
public:
    explicit TForm(TComponent* AOwner);
};

using TExceptionEvent = TEvent<TObject*, const Exception&>;

// Replaceable message box, so tests never block on one.
using TMessageBoxHook
    = std::function<int(const std::string& Text, const std::string& Caption, std::uint32_t Flags)>;

struct TApplicationImpl;

// The program's application object: owns the forms, runs the message loop, reports
// exceptions that reach it.
class PENDRAX_VCL_EXPORT TApplication : public TComponent {
    PENDRAX_CLASS(TApplication)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Creates the platform's application (Qt's) with the recorded command line.
    void Initialize();
    bool Initialized() const;

    // Creates a form of class T owned by the application and stores it in Reference. The
    // first form created becomes the main form.
    template <class T> void CreateForm(T*& Reference)
    {
        Reference = nullptr;
        auto Form = std::make_unique<T>(this);
        Reference = Form.release();
        FormCreated(Reference);
    }
    // Shows the main form and runs the message loop until the main form closes.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Delivers pending messages (events, timers, posted calls) and returns.
    void ProcessMessages();
    // Runs the loop for about Milliseconds, delivering timers; for tests and tools.
    void RunFor(int Milliseconds);

    TCustomForm* MainForm() const { return FMainForm; }
    // The program file's name without folder and extension unless set.
    std::string Title() const;
    void SetTitle(const std::string& Value) { FTitle = Value; }

    // Reports an exception that reached the application: OnException if assigned, else the
    // standard error box (error icon, OK, caption Title, text Message + ".").
    void HandleException(TObject* Sender);
    void ShowException(const Exception& E);
    TExceptionEvent OnException;

    // Every message box the application shows goes through here.
    int MessageBox(const std::string& Text, const std::string& Caption, std::uint32_t Flags);
    const TMessageBoxHook& MessageBoxHook() const { return FMessageBoxHook; }
    void SetMessageBoxHook(TMessageBoxHook Hook) { FMessageBoxHook = std::move(Hook); }

    TApplicationImpl* Impl() const { return FImpl.get(); }

    // Forgets the main form when it is destroyed.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void FormCreated(TCustomForm* Form);
    std::unique_ptr<TApplicationImpl> FImpl;
    TCustomForm* FMainForm = nullptr;
    std::string FTitle;
    bool FTerminated = false;
    TMessageBoxHook FMessageBoxHook;
};

extern PENDRAX_VCL_EXPORT TApplication* Application;

// Runs Fn and hands any exception it raises to Application->HandleException(Sender). Every
// place where the windowing system calls our code goes through this.
PENDRAX_VCL_EXPORT void GuardedCall(TObject* Sender, const std::function<void()>& Fn);

} // namespace pendrax
