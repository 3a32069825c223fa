// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The Qt side of controls, forms and the application: the widget that stands for a control,
// the event bridge that turns widget events into the control's events, the application
// object with its safety net, and the window handle registry.

#include "ControlImpl.h"
#include <pendrax/vcl/Forms.h>

#include <QApplication>
#include <QObject>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QMouseEvent;

namespace pendrax {

namespace vcl_backend {

// The widget of a windowed control, a form or a graphic control. It paints the control's
// surface when the control has one, fills its background with the control's Color when it is
// windowed, takes the mouse events that reach it (so that they do not travel on to the parent
// widget, which is not how the platform delivers them) and passes a form's close command on.
class TVclWidget : public QWidget {
public:
    TVclWidget(TControlImpl* AImpl, Qt::WindowFlags Flags = {});
    // Nil once the control is gone.
    TControlImpl* Impl;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    // In a form, Tab and Shift+Tab go through the form's controls in the platform's order.
    bool focusNextPrevChild(bool Next) override;
};

// Installed on every control's widget (ours and those of other classes): mouse input, show,
// and window geometry changes reach the control from here.
class TWidgetBridge : public QObject {
public:
    TWidgetBridge(TControlImpl* AImpl, QWidget* Widget);
    // Nil once the control is gone.
    TControlImpl* Impl;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Mouse(QMouseEvent* Event);
    void Press(TMouseButton Button, TShiftState Shift, QPoint At, QPoint Global);
    void DoubleClick(TMouseButton Button, TShiftState Shift, QPoint At);
    void Release(TMouseButton Button, TShiftState Shift, QPoint At);
    void MouseButtonEvent(
        const TMouseEvent& Event, TMouseButton Button, TShiftState Shift, QPoint At);
};

// QApplication with a last net: anything that still escapes an event handler is reported
// through Application->HandleException instead of unwinding through Qt.
class TVclApplication : public QApplication {
public:
    TVclApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

// Whether a control of W x H pixels can have a surface to draw on (MaxPictureBytes).
bool SurfaceFits(std::int32_t W, std::int32_t H);

// Depth of calls from Qt into control code (GuardedCall). While it is above 0, widgets are
// deleted later rather than at once.
int CallbackDepth();
struct TCallbackScope {
    TCallbackScope();
    ~TCallbackScope();
    TCallbackScope(const TCallbackScope&) = delete;
    TCallbackScope& operator=(const TCallbackScope&) = delete;
};

// Reports an exception through Application->HandleException from the message loop, for
// places (a paint event) where a message box must not open.
void ReportLater(QWidget* Context, TObject* Sender, std::exception_ptr Error);

// The Qt cursor shown for a cursor of the layer.
Qt::CursorShape CursorShapeOf(TCursor Cursor);

// Drag and drop between the layer's controls (DragDrop.cpp). The press that may start a drag
// is noted first; during a drag, DragMouse takes the mouse events of every control's widget
// (true when it used the event). A control that goes away leaves the drag.
void NotePress(QPoint Global);
bool DragMouse(QMouseEvent* Event);
void DragControlGone(TControl* Control);

// Window handles of windowed controls.
HWND RegisterHandle(TWinControl* Control);
void UnregisterHandle(HWND Handle);

// The widget the control's window is, for dialogs that need a parent window.
PENDRAX_VCL_EXPORT QWidget* WidgetOf(const TControl* Control);

// Sounds the desktop's sound for a beep of Type (MB_OK, MB_ICONHAND...), or the X bell where
// there is none; returns at once.
void PlaySystemSound(UINT Type);

// Gives our own widgets accessible interfaces that ask their controls (once per program).
void InstallAccessibility();

// Where a control's value changes for assistive technology go: by default to Qt's
// accessibility, which passes them on only while assistive technology listens; tests record
// them. Returns the sink it replaces; an empty sink restores the default.
using TAccessibleValueSink = std::function<void(QWidget* Widget, const std::string& Value)>;
TAccessibleValueSink SetAccessibleValueSink(TAccessibleValueSink Sink);

// The control that Widget, or the nearest of its parents that stands for one, stands for.
TControl* ControlOf(QWidget* Widget);

// The window that a dialog or message box opened on behalf of Opener belongs to: the form of
// Opener (a dialog component's owner form), else the active window, else the main form;
// only visible windows qualify. Nil when there is none.
QWidget* DialogOwner(const TComponent* Opener);

// Shows Dialog modally, centred on its parent window, and returns exec()'s result.
int ExecCentred(QDialog& Dialog);

// Tests: makes Window and every control in it draw as on a screen of the given device pixel
// ratio (0: the screen's own again), and tells their widgets as a move to another screen does.
void ForceDevicePixelRatio(TControl* Window, double Ratio);

} // namespace vcl_backend

// The Qt application and the command line it was created with (Qt keeps a reference to the
// argument count, so both live as long as the application).
struct TApplicationImpl {
    int Argc = 0;
    std::vector<std::string> Arguments;
    std::vector<char*> Argv;
    // Set when Initialize created the application; a QApplication made by someone else is used
    // as it is and left to its maker.
    std::unique_ptr<QApplication> OwnApplication;
    bool TeardownRegistered = false;
    // Run's loop is running.
    bool Running = false;
};

// The application's backend, for the layer's units: TApplication keeps it to itself.
struct TApplicationAccess {
    static TApplicationImpl* Of(const TApplication& App) { return App.FImpl.get(); }
};

} // namespace pendrax
