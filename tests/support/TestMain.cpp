// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The test programs' entry point and the helpers of TestSupport.h: a headless,
// time-zone-pinned environment with an initialised application before any test runs.

#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>

using namespace pendrax;

namespace test {

// ---- Clock, beeps, exceptions -----------------------------------------------------------------

TScopedClock::TScopedClock(TDateTime Start)
    : FValue(Start)
{
    // The source reads FValue at each call, so Set and AdvanceMs show at the next reading. It
    // holds this, so the destructor has to take it away.
    SetTimeSource([this] { return FValue; });
}

TScopedClock::~TScopedClock()
{
    SetTimeSource({});
}

TScopedTimerSchedule::TScopedTimerSchedule()
{
    SetTimerSchedule([this](TTimer* Timer, std::int64_t DelayMs) {
        // A negative delay means that no tick is due: it replaces the pending delay but is not
        // counted. Delays of 1000, -1 and 500 leave Pending at 500 and Armings at 2.
        FPending[Timer] = DelayMs;
        if (DelayMs >= 0) ++FArmings[Timer];
    });
}

TScopedTimerSchedule::~TScopedTimerSchedule()
{
    SetTimerSchedule({});
}

std::int64_t TScopedTimerSchedule::Pending(const TTimer* Timer) const
{
    const auto It = FPending.find(Timer);
    // A timer that was never scheduled reads the same as one with no tick due.
    return It == FPending.end() ? -1 : It->second;
}

int TScopedTimerSchedule::Armings(const TTimer* Timer) const
{
    const auto It = FArmings.find(Timer);
    return It == FArmings.end() ? 0 : It->second;
}

TScopedBeepCounter::TScopedBeepCounter()
{
    SetSoundSink([this](UINT Type) { FTypes.push_back(Type); });
}

TScopedBeepCounter::~TScopedBeepCounter()
{
    SetSoundSink({});
}

TScopedExceptionCatcher::TScopedExceptionCatcher()
    : FPrevious(Application->OnException)
{
    // Both lists grow together, so the same index in Messages() and Senders() belongs to the same
    // exception.
    Application->OnException = TExceptionEvent([this](TObject* Sender, const Exception& E) {
        FMessages.push_back(E.Message());
        FSenders.push_back(Sender);
    });
}

TScopedExceptionCatcher::~TScopedExceptionCatcher()
{
    // Putting back the earlier handler lets catchers nest, provided that they end in reverse
    // order.
    Application->OnException = FPrevious;
}

// ---- Message boxes ----------------------------------------------------------------------------

namespace {
// The innermost live TScopedMessageBoxes, or null when no box is expected. The FPrevious pointers
// chain it to the outer ones, so they must end in reverse order.
TScopedMessageBoxes* ExpectedBoxes = nullptr;
}

TScopedMessageBoxes::TScopedMessageBoxes(int Answer)
    : FAnswer(Answer)
    , FPrevious(ExpectedBoxes)
{
    ExpectedBoxes = this;
}

TScopedMessageBoxes::~TScopedMessageBoxes()
{
    ExpectedBoxes = FPrevious;
}

int TScopedMessageBoxes::Answer(const TMessageBoxCall& Call)
{
    FCalls.push_back(Call);
    return FAnswer;
}

void InstallTestMessageBoxHook()
{
    // The hook looks at ExpectedBoxes when a box is asked for, so one installation serves every
    // later scope.
    Application->SetMessageBoxHook(
        [](const std::string& Text, const std::string& Caption, std::uint32_t Flags) {
            if (ExpectedBoxes)
                return ExpectedBoxes->Answer(TMessageBoxCall { Text, Caption, Flags });
            // ADD_FAILURE does not stop the test: the code under test gets IDOK and runs on.
            ADD_FAILURE() << "Unexpected message box \"" << Caption << "\": " << Text;
            return IDOK;
        });
}

TScopedRealMessageBoxes::TScopedRealMessageBoxes()
    : FPrevious(Application->MessageBoxHook())
{
    Application->SetMessageBoxHook({});
}

TScopedRealMessageBoxes::~TScopedRealMessageBoxes()
{
    Application->SetMessageBoxHook(FPrevious);
}

// ---- Modal dialogs ----------------------------------------------------------------------------

namespace {

QWidget* ActiveModal()
{
    if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
    // Without an active modal widget, the first visible modal top-level widget is taken instead.
    for (QWidget* W : QApplication::topLevelWidgets())
        if (W->isVisible() && W->isModal()) return W;
    return nullptr;
}

void Answer(QWidget* Dialog, bool Accept)
{
    // A message box is answered by clicking a button, so that its result names that button. If
    // there is no default or escape button, the first one is clicked; a box without buttons is
    // handled below as a plain dialog.
    if (auto* Box = qobject_cast<QMessageBox*>(Dialog)) {
        QAbstractButton* Button
            = Accept ? static_cast<QAbstractButton*>(Box->defaultButton()) : Box->escapeButton();
        if (!Button && !Box->buttons().isEmpty()) Button = Box->buttons().first();
        if (Button) {
            Button->click();
            return;
        }
    }
    if (auto* D = qobject_cast<QDialog*>(Dialog)) {
        if (Accept)
            D->accept();
        else
            D->reject();
        return;
    }
    Dialog->close();
}

// Looks for the dialog and, if none is open, starts a timer for the next look. Attempts run from 0
// to 500, so 500 waits of 10 ms make about five seconds before the failure is reported.
void TryAnswer(bool Accept, std::function<void(QWidget*)> Inspect, int Attempt)
{
    constexpr int RetryMs = 10;
    constexpr int MaxAttempts = 500;
    QWidget* Dialog = ActiveModal();
    if (!Dialog) {
        if (Attempt >= MaxAttempts) {
            ADD_FAILURE() << "No modal dialog opened to be answered";
            return;
        }
        QTimer::singleShot(RetryMs, QCoreApplication::instance(),
            [Accept, Inspect, Attempt] { TryAnswer(Accept, Inspect, Attempt + 1); });
        return;
    }
    // Inspect runs while the dialog is still open and must not delete it, since the answer goes to
    // the same pointer.
    if (Inspect) Inspect(Dialog);
    Answer(Dialog, Accept);
}

} // namespace

void AnswerModalDialog(bool Accept, std::function<void(QWidget*)> Inspect)
{
    // The call returns at once, and the timer fires only when an event loop runs, normally the
    // dialog's own. Whatever Inspect refers to must still exist then.
    QTimer::singleShot(0, QCoreApplication::instance(),
        [Accept, Inspect = std::move(Inspect)] { TryAnswer(Accept, Inspect, 0); });
}

} // namespace test

namespace {

// The offscreen platform says of each window feature it lacks that it lacks it; nothing else
// from Qt is kept quiet.
QtMessageHandler QtDefaultHandler = nullptr;

void QuietOffscreenNotices(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    // Only warnings that begin with this text are dropped; the rest goes to the handler that was
    // installed before.
    if (Type == QtWarningMsg && Text.startsWith(QLatin1String("This plugin does not support")))
        return;
    QtDefaultHandler(Type, Context, Text);
}

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment, whereas TZ is always
    // overwritten. Both must be set before the application is initialised, since Qt chooses its
    // platform at start-up.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 1);
    tzset();
    // GoogleTest removes its own flags from argc and argv, so SetCommandLine gets only what
    // remains.
    testing::InitGoogleTest(&argc, argv);
    SetCommandLine(argc, argv);
    QtDefaultHandler = qInstallMessageHandler(QuietOffscreenNotices);
    Application->Initialize();
    test::InstallTestMessageBoxHook();
    const int Result = RUN_ALL_TESTS();
    // Forms that tests left behind go while Qt is still there for their widgets.
    Application->DestroyComponents();
    return Result;
}
