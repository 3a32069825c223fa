// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The Win32-style calls of the controls unit: posted messages and the system beep.

#include "private/QtBackend.h"
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Windows.h>

#include <QApplication>
#include <QTimer>

namespace pendrax {

namespace {
TSoundSink& CurrentSoundSink()
{
    static TSoundSink Sink;
    return Sink;
}
} // namespace

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (!FindControl(Wnd) || !QCoreApplication::instance()) return false;
    // Looked up again on delivery: the control may be gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [Wnd, Msg, WParam, LParam] {
        if (TWinControl* Control = FindControl(Wnd))
            GuardedCall(Control, [&] { Control->Perform(Msg, WParam, LParam); });
    });
    return true;
}

bool MessageBeep(UINT Type)
{
    if (const TSoundSink& Sink = CurrentSoundSink()) {
        const TSoundSink Copy = Sink;
        Copy(Type);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        vcl_backend::PlaySystemSound(Type);
    return true;
}

void SetSoundSink(TSoundSink Sink)
{
    CurrentSoundSink() = std::move(Sink);
}

} // namespace pendrax
