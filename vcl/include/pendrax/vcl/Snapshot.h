// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Pictures of what the user sees, for tools and tests.

#include <pendrax/vcl/Export.h>

#include "Controls.h"

#include <string>

namespace pendrax {

/// Renders the control and its children as they appear on screen (a form: its client area)
/// into a PNG file. Raises EInvalidOperation when the control has no window yet, and
/// EFCreateError-style EInOutError when the file cannot be written.
PENDRAX_VCL_EXPORT void SaveControlImage(TControl& Control, const std::string& FileName);

} // namespace pendrax
