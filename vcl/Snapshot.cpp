// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include <pendrax/vcl/Snapshot.h>

#include "private/ControlImpl.h"

#include <QApplication>
#include <QPixmap>

namespace pendrax {

// Renders a control's widget into a pixmap and writes it as PNG whatever extension the file name
// has, throwing when there is no widget or the save fails.
void SaveControlImage(TControl& Control, const std::string& FileName)
{
    QWidget* Widget = ImplOf(Control) ? ImplOf(Control)->Widget.data() : nullptr;
    if (!Widget)
        throw EInvalidOperation(
            Format("Control '%s' has no window to take a picture of", Control.Name().c_str()));
    // Changes still waiting in the event queue, such as a posted layout request, are handled first
    // so that the picture includes them.
    QApplication::processEvents();
    const QPixmap Picture = Widget->grab();
    if (!Picture.save(QString::fromStdString(FileName), "PNG"))
        throw EInOutError(Format("Cannot create file %s", FileName.c_str()));
}

} // namespace pendrax
