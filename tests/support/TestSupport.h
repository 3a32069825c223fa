// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Helpers shared by the test programs. The test main (TestMain.cpp) runs every test on Qt's
// offscreen platform with TZ=UTC and an initialised Application, and makes every message box
// that a test did not ask for fail that test.

#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

using namespace pendrax;

namespace test {

// Now() reads this clock while it exists; the system clock comes back afterwards.
class TScopedClock {
public:
    explicit TScopedClock(TDateTime Start = 0);
    ~TScopedClock();
    TScopedClock(const TScopedClock&) = delete;
    TScopedClock& operator=(const TScopedClock&) = delete;

    TDateTime Value() const { return FValue; }
    void Set(TDateTime Value) { FValue = Value; }
    void AdvanceMs(double Milliseconds) { FValue += Milliseconds / MSecsPerDay; }

private:
    TDateTime FValue;
};

// While it exists, no timer is put on the message loop: every arming is recorded here instead,
// and the test plays the loop, calling TTimer::Expire when a delay has passed.
class TScopedTimerSchedule {
public:
    TScopedTimerSchedule();
    ~TScopedTimerSchedule();
    TScopedTimerSchedule(const TScopedTimerSchedule&) = delete;
    TScopedTimerSchedule& operator=(const TScopedTimerSchedule&) = delete;

    // The delay in milliseconds until the timer's next tick, as last armed; -1 when none is due.
    std::int64_t Pending(const TTimer* Timer) const;
    // How often the timer was armed (each arming is one wake-up of the loop).
    int Armings(const TTimer* Timer) const;

private:
    std::map<const TTimer*, std::int64_t> FPending;
    std::map<const TTimer*, int> FArmings;
};

// Counts the beeps of MessageBeep while it exists (and makes no sound).
class TScopedBeepCounter {
public:
    TScopedBeepCounter();
    ~TScopedBeepCounter();
    TScopedBeepCounter(const TScopedBeepCounter&) = delete;
    TScopedBeepCounter& operator=(const TScopedBeepCounter&) = delete;

    int Count() const { return static_cast<int>(FTypes.size()); }
    const std::vector<UINT>& Types() const { return FTypes; }

private:
    std::vector<UINT> FTypes;
};

// Takes Application->OnException while it exists and records what reaches it.
class TScopedExceptionCatcher {
public:
    TScopedExceptionCatcher();
    ~TScopedExceptionCatcher();
    TScopedExceptionCatcher(const TScopedExceptionCatcher&) = delete;
    TScopedExceptionCatcher& operator=(const TScopedExceptionCatcher&) = delete;

    const std::vector<std::string>& Messages() const { return FMessages; }
    const std::vector<TObject*>& Senders() const { return FSenders; }
    int Count() const { return static_cast<int>(FMessages.size()); }

private:
    std::vector<std::string> FMessages;
    std::vector<TObject*> FSenders;
    TExceptionEvent FPrevious;
};

// A message box as the application asked for it.
struct TMessageBoxCall {
    std::string Text;
    std::string Caption;
    std::uint32_t Flags = 0;
};

// While it exists, message boxes are expected: each is recorded and answered with Answer
// instead of failing the test.
class TScopedMessageBoxes {
public:
    explicit TScopedMessageBoxes(int Answer = IDOK);
    ~TScopedMessageBoxes();
    TScopedMessageBoxes(const TScopedMessageBoxes&) = delete;
    TScopedMessageBoxes& operator=(const TScopedMessageBoxes&) = delete;

    const std::vector<TMessageBoxCall>& Calls() const { return FCalls; }
    int Answer(const TMessageBoxCall& Call);

private:
    std::vector<TMessageBoxCall> FCalls;
    int FAnswer;
    TScopedMessageBoxes* FPrevious;
};

// While it exists, message boxes are real modal dialogs (answer them with AnswerModalDialog).
class TScopedRealMessageBoxes {
public:
    TScopedRealMessageBoxes();
    ~TScopedRealMessageBoxes();
    TScopedRealMessageBoxes(const TScopedRealMessageBoxes&) = delete;
    TScopedRealMessageBoxes& operator=(const TScopedRealMessageBoxes&) = delete;

private:
    TMessageBoxHook FPrevious;
};

// Answers the next modal dialog, which the code under test is about to open (a modal dialog
// runs its own loop, and the test cannot go on until it is closed). Call it just before the
// code that opens the dialog:
//
//   test::AnswerModalDialog(true, [&](QWidget* Dialog) { Seen = Dialog->windowTitle(); });
//   Application->ShowException(Exception("Boom"));   // returns once the dialog is answered
//
// From a single-shot timer it finds the active modal widget among the top-level widgets,
// lets Inspect look at it, then accepts it (the default button of a message box, accept() of
// any other dialog) or rejects it. When no modal widget is open yet, it looks again a little
// later, up to about five seconds, and then reports a test failure.
void AnswerModalDialog(bool Accept = true, std::function<void(QWidget*)> Inspect = {});

// The message box hook of the test main: an unexpected box fails the test.
void InstallTestMessageBoxHook();

// Records the value changes told to assistive technology while it exists, in order, instead
// of handing them to Qt.
class TScopedAccessibleValueEvents {
public:
    TScopedAccessibleValueEvents();
    ~TScopedAccessibleValueEvents();
    TScopedAccessibleValueEvents(const TScopedAccessibleValueEvents&) = delete;
    TScopedAccessibleValueEvents& operator=(const TScopedAccessibleValueEvents&) = delete;

    std::vector<std::string> Values;

private:
    std::function<void(QWidget*, const std::string&)> FPrevious;
};

} // namespace test
