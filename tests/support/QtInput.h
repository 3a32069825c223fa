// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Acting as the user on a control's Qt widget: mouse and key events are sent to the widget as
// the window system would deliver them, so that the widget's own handling decides what happens.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

namespace test {

inline void SendMouse(QWidget* W, QEvent::Type Type, QPoint At, Qt::MouseButton Button,
    Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers = {})
{
    QMouseEvent Event(Type, QPointF(At), W->mapToGlobal(QPointF(At)), Button, Buttons, Modifiers);
    QCoreApplication::sendEvent(W, &Event);
}

// A left click: the button pressed at Press and released at Release.
inline void ClickAt(QWidget* W, QPoint Press, QPoint Release)
{
    SendMouse(W, QEvent::MouseButtonPress, Press, Qt::LeftButton, Qt::LeftButton);
    SendMouse(W, QEvent::MouseButtonRelease, Release, Qt::LeftButton, Qt::NoButton);
}

inline void ClickAt(QWidget* W, QPoint At)
{
    ClickAt(W, At, At);
}

// A key pressed and released, with the text it types.
inline void SendKey(
    QWidget* W, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = {})
{
    QKeyEvent Press(QEvent::KeyPress, Key, Modifiers, Text);
    QCoreApplication::sendEvent(W, &Press);
    QKeyEvent Release(QEvent::KeyRelease, Key, Modifiers, Text);
    QCoreApplication::sendEvent(W, &Release);
}

} // namespace test
