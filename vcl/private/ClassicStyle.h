// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The style that the layer's own controls draw their classic parts with (tabs, scroll bars),
// whatever style the application uses for the rest.

class QStyle;

namespace pendrax {

namespace vcl_backend {

// Qt's "Windows" style, made once and owned by the application; the application's style when
// Qt has no such style.
QStyle* ClassicStyle();

} // namespace vcl_backend

} // namespace pendrax
