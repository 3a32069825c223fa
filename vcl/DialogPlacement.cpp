// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Where the layer's dialogs and message boxes appear: over the window of the form that opens
// them, centred on it and kept on its screen, and which window takes the keyboard back.

#include "private/QtBackend.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace pendrax::vcl_backend {

QWidget* DialogOwner(const TComponent* Opener)
{
    const auto Usable = [](QWidget* W) { return W && W->isVisible() ? W->window() : nullptr; };
    for (const TComponent* C = Opener; C; C = C->Owner())
        if (auto* Form = dynamic_cast<const TCustomForm*>(C))
            if (QWidget* W = Usable(WidgetOf(Form))) return W;
    // A hidden active window may be on its way out; the main form is there while the
    // program runs.
    if (QWidget* W = Usable(QApplication::activeWindow())) return W;
    return Application ? Usable(WidgetOf(Application->MainForm())) : nullptr;
}

namespace {

// Centres a dialog on its parent window as it is shown: after the dialog has handled its show
// event (a message box settles its size there), before the window appears.
class TCentreOnShow final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        auto* Dialog = qobject_cast<QWidget*>(Watched);
        if (Busy || !Dialog || Event->type() != QEvent::Show || !Dialog->parentWidget())
            return false;
        Busy = true;
        QCoreApplication::sendEvent(Dialog, Event);
        Busy = false;
        QRect Frame = Dialog->frameGeometry();
        Frame.moveCenter(Dialog->parentWidget()->window()->frameGeometry().center());
        // Kept on the screen, as a window placed by the system would be.
        if (const QScreen* Screen = Dialog->parentWidget()->screen()) {
            const QRect Area = Screen->availableGeometry();
            Frame.moveLeft(std::clamp(Frame.left(), Area.left(),
                std::max(Area.left(), Area.right() + 1 - Frame.width())));
            Frame.moveTop(std::clamp(
                Frame.top(), Area.top(), std::max(Area.top(), Area.bottom() + 1 - Frame.height())));
        }
        Dialog->move(Frame.topLeft());
        Dialog->removeEventFilter(this);
        return true;
    }

private:
    bool Busy = false;
};

} // namespace

int ExecCentred(QDialog& Dialog)
{
    Dialog.installEventFilter(new TCentreOnShow(&Dialog));
    const QPointer<QWidget> Owner
        = Dialog.parentWidget() ? Dialog.parentWidget()->window() : nullptr;
    const int Result = Dialog.exec();
    // The window the dialog belonged to takes the keyboard back, as it does when a window
    // manager returns it; without one the keys would go nowhere.
    if (Owner && Owner->isVisible() && !QApplication::activeWindow()) Owner->activateWindow();
    return Result;
}

} // namespace pendrax::vcl_backend
