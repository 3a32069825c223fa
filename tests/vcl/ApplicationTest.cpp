// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The application object: its title, the reporting of exceptions, the real error box with
// its nested loop, the main form and the message loop, beeps and the last-resort net.

#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Windows.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// Raises whatever Throw raises from inside Qt's event delivery.
class TThrowingObject : public QObject {
public:
    // Has to be set before a QEvent::User arrives, since calling an empty std::function would
    // raise std::bad_function_call instead of the exception under test.
    std::function<void()> Throw;

protected:
    bool event(QEvent* Event) override
    {
        // Only user events raise, so whatever else Qt delivers to the object is handled normally.
        // When Throw raises, the base call below is skipped and the exception leaves through Qt's
        // own delivery code.
        if (Event->type() == QEvent::User) Throw();
        return QObject::event(Event);
    }
};

} // namespace

// A second Initialize must keep the existing QCoreApplication, which is why the instance pointer
// is compared before and after the call.
TEST(ApplicationObject, IsInitializedByTheTestMainWithItsOwnQtApplication)
{
    EXPECT_TRUE(Application->Initialized());
    QCoreApplication* Before = QCoreApplication::instance();
    Application->Initialize();
    EXPECT_EQ(QCoreApplication::instance(), Before);
    // Qt's own default is true, which would let it end the event loop whenever the last window
    // closes.
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST(ApplicationObject, TitleIsTheProgramNameUnlessSet)
{
    EXPECT_EQ(Application->Title(), "test_vcl");
    Application->SetTitle("Pendrax");
    EXPECT_EQ(Application->Title(), "Pendrax");
    // The empty title means "not set", so the program name comes back. This also leaves the shared
    // Application as the other tests expect it, since they look for "test_vcl" as the box caption.
    Application->SetTitle("");
    EXPECT_EQ(Application->Title(), "test_vcl");
}

// Covers three kinds of throw: the library's own exception, one from the standard library, and an
// int. The int carries no message, so a fixed text is reported for it.
TEST(ApplicationObject, HandleExceptionPassesEveryKindOfExceptionToOnException)
{
    struct TCase {
        std::function<void()> Throw;
        std::string Message;
    };
    const std::vector<TCase> Cases {
        { [] { throw EFOpenError("Cannot open file x"); }, "Cannot open file x" },
        { [] { throw std::out_of_range("index 7"); }, "index 7" },
        { [] { throw 42; }, "Unknown exception" },
    };
    TObject Sender;
    for (const TCase& Case : Cases) {
        // A fresh catcher for each case, so the lists compared below hold one entry and nothing
        // from the case before.
        test::TScopedExceptionCatcher Catcher;
        GuardedCall(&Sender, Case.Throw);
        EXPECT_EQ(Catcher.Messages(), std::vector<std::string> { Case.Message });
        EXPECT_EQ(Catcher.Senders(), std::vector<TObject*> { &Sender });
    }
    // Outside a handler there is nothing to report.
    test::TScopedExceptionCatcher Catcher;
    Application->HandleException(nullptr);
    EXPECT_EQ(Catcher.Count(), 0);
    bool Ran = false;
    // A function that does not throw is simply run. The null sender is harmless here because
    // nothing is reported.
    GuardedCall(nullptr, [&] { Ran = true; });
    EXPECT_TRUE(Ran);
    EXPECT_EQ(Catcher.Count(), 0);
}

// No OnException is set here, so GuardedCall's report ends in a message box, which
// TScopedMessageBoxes records. A full stop is added where the message lacks one: "Cannot open file
// /a/ReadMe.txt" gains it, "Already a sentence." keeps its single one, and an empty message stays
// empty.
TEST(ApplicationObject, WithoutOnExceptionTheStandardErrorBoxIsShown)
{
    struct TCase {
        std::string Message;
        std::string Text;
    };
    const std::vector<TCase> Cases {
        { "Cannot open file /a/ReadMe.txt", "Cannot open file /a/ReadMe.txt." },
        { "Already a sentence.", "Already a sentence." },
        { "", "" },
    };
    for (const TCase& Case : Cases) {
        test::TScopedMessageBoxes Boxes;
        GuardedCall(nullptr, [&] { throw EInvalidOperation(Case.Message); });
        // Stops the test on any other count, because the lines below index the first call.
        ASSERT_EQ(Boxes.Calls().size(), 1u);
        EXPECT_EQ(Boxes.Calls()[0].Text, Case.Text);
        EXPECT_EQ(Boxes.Calls()[0].Caption, "test_vcl");
        EXPECT_EQ(Boxes.Calls()[0].Flags, MB_OK | MB_ICONERROR);
    }
}

// Two exceptions are in play: "First" goes to the handler, which raises "Handler broke" in turn.
// Only the second reaches the box, and it is not passed to the failing handler again, which could
// go on without end.
TEST(ApplicationObject, AFailingOnExceptionHandlerIsReportedByTheErrorBox)
{
    test::TScopedMessageBoxes Boxes;
    Application->OnException
        = TExceptionEvent([](TObject*, const Exception&) { throw EConvertError("Handler broke"); });
    GuardedCall(nullptr, [] { throw Exception("First"); });
    // Cleared before the checks, because a failing ASSERT leaves the test at once and the throwing
    // handler would stay on the shared Application for later tests.
    Application->OnException = nullptr;
    ASSERT_EQ(Boxes.Calls().size(), 1u);
    EXPECT_EQ(Boxes.Calls()[0].Text, "Handler broke.");
}

TEST(ApplicationObject, TheRealErrorBoxHasTheErrorIconAnOkButtonAndTheTitle)
{
    test::TScopedRealMessageBoxes Real;
    // The start values differ from the expected ones, so the checks at the end fail if the dialog
    // is never inspected.
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int Buttons = 0;
    bool Modal = false;
    // Arranged beforehand because ShowException does not return until the box is answered. The
    // callback copies what it needs out of the box, which the test can no longer look at
    // afterwards.
    test::AnswerModalDialog(true, [&](QWidget* Dialog) {
        auto* Box = qobject_cast<QMessageBox*>(Dialog);
        // A failing ASSERT inside the lambda leaves only the lambda; the test goes on and the
        // checks below then fail on the start values.
        ASSERT_NE(Box, nullptr);
        Text = Box->text();
        Caption = Box->windowTitle();
        Icon = Box->icon();
        Buttons = static_cast<int>(Box->buttons().size());
        Modal = Box->isModal();
    });
    Application->ShowException(Exception("Cannot open file /a/ReadMe.txt"));
    EXPECT_EQ(Text, "Cannot open file /a/ReadMe.txt.");
    EXPECT_EQ(Caption, "test_vcl");
    EXPECT_EQ(Icon, QMessageBox::Critical);
    EXPECT_EQ(Buttons, 1);
    EXPECT_TRUE(Modal);
}

TEST(ApplicationObject, TimersKeepTickingWhileAMessageBoxIsOpen)
{
    test::TScopedRealMessageBoxes Real;
    TTimer Timer(nullptr);
    Timer.SetInterval(5);
    int Ticks = 0;
    int TicksWhileOpen = 0;
    Timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        ++Ticks;
        // The left side is tested first, so ticks that come while no box is open are not counted.
        // The third counted tick answers the box, and as the comparison is with exactly 3, it is
        // answered once even if more ticks follow.
        if (QApplication::activeModalWidget() && ++TicksWhileOpen == 3)
            test::AnswerModalDialog(true);
    }));
    EXPECT_EQ(Application->MessageBox("Waiting", "Test", MB_OK | MB_ICONASTERISK), IDOK);
    // At least 3, not exactly 3, since another tick may arrive between the answer and the closing
    // of the box.
    EXPECT_GE(TicksWhileOpen, 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ApplicationObject, MessageBoxSurvivesItsWindowBeingDestroyedWhileOpen)
{
    test::TScopedRealMessageBoxes Real;
    // A plain pointer, because the timer handler below frees the form while MessageBox is still
    // running.
    auto* Form = new TForm(nullptr);
    Form->Show();
    // Lets the window system activate the form, which the next check needs to hold before the box
    // is opened.
    Application->ProcessMessages();
    EXPECT_TRUE(Form->Active());
    TTimer Timer(nullptr);
    Timer.SetInterval(5);
    int Ticks = 0;
    Timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        if (!QApplication::activeModalWidget()) return;
        // The box goes with its window; should it not, it is answered so that the test ends.
        if (++Ticks == 2)
            delete Form;
        else if (Ticks == 50)
            test::AnswerModalDialog(true);
    }));
    // Nobody presses a button, yet the call must return, and with IDOK.
    EXPECT_EQ(Application->MessageBox("Owner goes", "Test", MB_OK), IDOK);
    // Only ticks with a box open are counted, so 2 means the box was gone right after the form was
    // freed. At 5 ms a tick, the fallback answer would come after about 250 ms and leave 50 here.
    EXPECT_EQ(Ticks, 2);
    Application->ProcessMessages();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ApplicationObject, MessageBoxGoesThroughTheHook)
{
    std::vector<std::string> Seen;
    // Kept so that it can be put back: the new hook refers to the local Seen and must not stay on
    // the Application after this test.
    const TMessageBoxHook Previous = Application->MessageBoxHook();
    Application->SetMessageBoxHook(
        [&](const std::string& Text, const std::string& Caption, std::uint32_t Flags) {
            Seen.push_back(Caption + ":" + Text + ":" + std::to_string(Flags));
            return 7;
        });
    // The hook's own result, 7, is what MessageBox returns.
    EXPECT_EQ(Application->MessageBox("Hello", "Cap", MB_ICONEXCLAMATION), 7);
    Application->SetMessageBoxHook(Previous);
    // MB_ICONEXCLAMATION is 0x30, written by std::to_string in decimal as 48.
    EXPECT_EQ(Seen, std::vector<std::string> { "Cap:Hello:48" });
}

TEST(ApplicationObject, TheFirstFormCreatedIsTheMainForm)
{
    // Needs a clean start: a test that creates forms through the Application has to free them
    // again, or the first form made here would not become the main one.
    ASSERT_EQ(Application->MainForm(), nullptr);
    TForm* First = nullptr;
    TForm* Second = nullptr;
    Application->CreateForm(First);
    Application->CreateForm(Second);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->Owner(), Application);
    EXPECT_EQ(Application->MainForm(), First);
    // Freeing the main form clears MainForm; the second form, still alive, does not take its
    // place.
    delete First;
    EXPECT_EQ(Application->MainForm(), nullptr);
    delete Second;
    // Freed forms leave their owner's list by themselves, so nothing is left for the Application
    // to free later.
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(ApplicationObject, RunShowsTheMainFormAndReturnsWhenItCloses)
{
    // As on the platform, a terminated application stays terminated and Run returns at once:
    // only the first run of this test in a process can show the loop at work.
    if (Application->Terminated()) GTEST_SKIP() << "the application was terminated before";
    TForm* Main = nullptr;
    Application->CreateForm(Main);
    Main->SetCaption("Main");
    bool ShownDuringRun = false;
    bool ActiveDuringRun = false;
    int Ticks = 0;
    TTimer Timer(nullptr);
    Timer.SetInterval(5);
    Timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        // The loop delivers ticks; after a few of them the window is closed as a user would.
        if (++Ticks == 3) {
            ShownDuringRun = Main->Showing();
            ActiveDuringRun = Main->Active();
            ImplOf(*Main)->Widget->close();
        }
    }));
    // Blocks until the timer handler closes the window, so the values seen while running are
    // stored in locals and checked afterwards.
    Application->Run();
    EXPECT_GE(Ticks, 3);
    EXPECT_TRUE(ShownDuringRun);
    EXPECT_TRUE(ActiveDuringRun);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(Main->Visible());
    // Closing only hid the form, so it is still valid above and has to be freed here.
    delete Main;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(ApplicationObject, ProcessMessagesAndRunForDeliverQueuedWork)
{
    int Calls = 0;
    QTimer::singleShot(0, QCoreApplication::instance(), [&] { ++Calls; });
    // A zero timer does not run at once; it waits until events are processed.
    EXPECT_EQ(Calls, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Calls, 1);
    // The 5 ms call always comes before the loop's own end after 50 ms.
    QTimer::singleShot(5, QCoreApplication::instance(), [&] { ++Calls; });
    Application->RunFor(50);
    EXPECT_EQ(Calls, 2);
}

TEST(ApplicationObject, BeepsGoToTheSoundSink)
{
    {
        // Lives in an inner block so that the counter is gone before the last beep, which then
        // takes the normal path.
        test::TScopedBeepCounter Beeps;
        EXPECT_TRUE(MessageBeep(MB_OK));
        EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
        EXPECT_EQ(Beeps.Count(), 2);
        EXPECT_EQ(Beeps.Types(), (std::vector<UINT> { MB_OK, MB_ICONEXCLAMATION }));
    }
    // The desktop's bell again, silent on the offscreen platform.
    EXPECT_TRUE(MessageBeep(MB_OK));
}

TEST(ApplicationObject, AnythingThatEscapesAnEventIsCaughtByTheApplication)
{
    test::TScopedExceptionCatcher Catcher;
    TThrowingObject Target;
    Target.Throw = [] { throw EInvalidOperation("Escaped from an event"); };
    QEvent Event(QEvent::User);
    // sendEvent delivers within the call, so the exception rises through Qt's delivery. That the
    // next line runs at all shows it was stopped before reaching the test.
    QCoreApplication::sendEvent(&Target, &Event);
    EXPECT_EQ(Catcher.Messages(), std::vector<std::string> { "Escaped from an event" });
}
