// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The application object: the Qt application, the message loop, and the reporting of
// exceptions that reach the loop.

#include "private/QtBackend.h"
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Windows.h>

#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pendrax {

namespace {

// The application object lives as long as the process and is never destroyed by static
// destruction: by then Qt's own globals may be gone. A program that has run the message loop
// destroys its forms and the Qt application at exit (see Run).
TApplication* CreateApplicationObject()
{
    return new TApplication(nullptr);
}

void TearDownAtExit()
{
    if (!Application) return;
    Application->DestroyComponents();
    TApplicationAccess::Of(*Application)->OwnApplication.reset();
}

void Report(TApplication& App, TObject* Sender, const Exception& E)
{
    if (!App.OnException) {
        App.ShowException(E);
        return;
    }
    try {
        App.OnException(Sender, E);
    } catch (const std::exception& Failure) {
        App.ShowException(Exception(Failure.what()));
    } catch (...) {
        App.ShowException(Exception("Unknown exception"));
    }
}

QMessageBox::Icon IconOf(std::uint32_t Flags)
{
    switch (Flags & 0xF0u) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

TApplication* Application = CreateApplicationObject();

void GuardedCall(TObject* Sender, const std::function<void()>& Fn)
{
    vcl_backend::TCallbackScope Scope;
    try {
        Fn();
    } catch (...) {
        if (Application) Application->HandleException(Sender);
    }
}

TClassInfo& TApplication::StaticClass()
{
    static TClassInfo Info("TApplication", &TComponent::StaticClass());
    return Info;
}

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner)
    , FImpl(std::make_unique<TApplicationImpl>())
{
}

TApplication::~TApplication()
{
    // The forms first, while Qt is still there for their widgets.
    DestroyComponents();
    FImpl->OwnApplication.reset();
}

void TApplication::Initialize()
{
    if (QCoreApplication::instance()) {
        if (!Initialized())
            throw EInvalidOperation("A Qt application without widgets already exists");
        QApplication::setQuitOnLastWindowClosed(false);
        return;
    }
    TApplicationImpl& I = *FImpl;
    I.Arguments.clear();
    for (int N = 0; N <= ParamCount(); ++N)
        I.Arguments.push_back(ParamStr(N));
    I.Argv.clear();
    for (std::string& Argument : I.Arguments)
        I.Argv.push_back(Argument.data());
    I.Argv.push_back(nullptr);
    I.Argc = static_cast<int>(I.Arguments.size());
    I.OwnApplication = std::make_unique<vcl_backend::TVclApplication>(I.Argc, I.Argv.data());
    // Only closing the main form ends the loop, as on the platform.
    QApplication::setQuitOnLastWindowClosed(false);
}

bool TApplication::Initialized() const
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void TApplication::FormCreated(TCustomForm* Form)
{
    if (!FMainForm) FMainForm = Form;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm) {
        FMainForm = nullptr;
        if (FImpl->Running) Terminate();
    }
}

void TApplication::Run()
{
    if (!Initialized()) Initialize();
    if (FMainForm && !FTerminated) FMainForm->Show();
    FImpl->Running = true;
    while (FMainForm && !FTerminated)
        QApplication::exec();
    FImpl->Running = false;
    // Registered now, after Qt has made the globals the run needed: handlers registered later
    // run earlier, so the forms and the Qt application go before those globals do.
    if (!FImpl->TeardownRegistered) {
        FImpl->TeardownRegistered = true;
        std::atexit(TearDownAtExit);
    }
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (QCoreApplication::instance()) QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    if (!QCoreApplication::instance()) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Pending paints are messages too, but Qt delivers them from a timer of its own (about one
    // frame later): carry them out now, then deliver what painting posted in turn.
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (Window->isVisible()) {
            QEvent Sync(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(Window, &Sync);
        }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Widgets whose controls were destroyed inside a handler go now, unless a handler is
    // still running (then Qt may still be inside one of them).
    if (vcl_backend::CallbackDepth() == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::RunFor(int Milliseconds)
{
    if (!QCoreApplication::instance()) return;
    QEventLoop Loop;
    QTimer::singleShot(std::max(0, Milliseconds), Qt::PreciseTimer, &Loop, &QEventLoop::quit);
    Loop.exec();
    if (vcl_backend::CallbackDepth() == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string TApplication::Title() const
{
    if (!FTitle.empty()) return FTitle;
    std::string Name = ExtractFileName(ParamStr(0));
    Name.resize(Name.size() - ExtractFileExt(Name).size());
    return Name;
}

void TApplication::HandleException(TObject* Sender)
{
    const std::exception_ptr Error = std::current_exception();
    if (!Error) return;
    try {
        try {
            std::rethrow_exception(Error);
        } catch (const Exception& E) {
            Report(*this, Sender, E);
        } catch (const std::exception& E) {
            Report(*this, Sender, Exception(E.what()));
        } catch (...) {
            Report(*this, Sender, Exception("Unknown exception"));
        }
    } catch (const std::exception& Failure) {
        // Reporting failed: the console is all that is left.
        std::fprintf(stderr, "%s: %s\n", Title().c_str(), Failure.what());
    } catch (...) {
        std::fprintf(
            stderr, "%s: unknown exception while reporting an exception\n", Title().c_str());
    }
}

void TApplication::ShowException(const Exception& E)
{
    std::string Text = E.Message();
    if (!Text.empty() && Text.back() != '.') Text += '.';
    MessageBox(Text, Title(), MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(
    const std::string& Text, const std::string& Caption, std::uint32_t Flags)
{
    if (FMessageBoxHook) {
        const TMessageBoxHook Hook = FMessageBoxHook;
        return Hook(Text, Caption, Flags);
    }
    if (!Initialized()) {
        std::fprintf(stderr, "%s: %s\n", Caption.c_str(), Text.c_str());
        return IDOK;
    }
    // Over the active window (a hidden one may be on its way out), else over the main form.
    QWidget* Owner = vcl_backend::DialogOwner(nullptr);
    // The box is ours, but a handler that runs inside its loop may destroy the owner window
    // and the box with it; the QPointer tells.
    const QPointer<QMessageBox> Box = new QMessageBox(IconOf(Flags),
        QString::fromStdString(Caption), QString::fromStdString(Text), QMessageBox::Ok, Owner);
    // A nested loop: timers keep ticking while the box is open.
    vcl_backend::ExecCentred(*Box);
    delete Box.data();
    return IDOK;
}

} // namespace pendrax
