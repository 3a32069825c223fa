// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Showing the layer's controls inside the widgets of a Qt program of its own.

#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Export.h>

class QImage;
class QWidget;

namespace pendrax::vcl_backend {

// Makes Root, a control without a parent, show inside Host: Root's widget becomes a child of
// Host (made now when the application exists), Host's background shows through it, and Root's
// children get their widgets. Root keeps its bounds; the caller sizes it with Host.
// The widget library's one door into the layer's Qt side, and so the one name of vcl_backend
// that the shared layer exports.
PENDRAX_VCL_EXPORT void ShowInHostWidget(TWinControl& Root, QWidget* Host);

// For a host that is not a widget (a Qt Quick item), also in a program with only a
// QGuiApplication: Root and its children never get widgets, and draw into their retained
// surfaces at Ratio device pixels per pixel whether or not the program has widgets. The host
// copies a control's surface with HostedSurface, which carries out its pending Paint first.
PENDRAX_VCL_EXPORT void DrawForHost(TWinControl& Root, double Ratio);
// The control's surface, up to date; a null image if it cannot be drawn (the exception has
// gone to Application->HandleException). Call it from the thread of the event loop.
PENDRAX_VCL_EXPORT QImage HostedSurface(TControl& Control);

} // namespace pendrax::vcl_backend
