#pragma once
// Showing the layer's controls inside the widgets of a Qt program of its own.

#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Export.h>

class QWidget;

namespace pendrax::vcl_backend {

// Makes Root, a control without a parent, show inside Host: Root's widget becomes a child of
// Host (made now when the application exists), Host's background shows through it, and Root's
// children get their widgets. Root keeps its bounds; the caller sizes it with Host.
// The widget library's one door into the layer's Qt side, and so the one name of vcl_backend
// that the shared layer exports.
PENDRAX_VCL_EXPORT void ShowInHostWidget(TWinControl& Root, QWidget* Host);

} // namespace pendrax::vcl_backend
