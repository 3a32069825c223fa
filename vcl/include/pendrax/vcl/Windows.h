// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The few Win32-style calls the control and the demonstration use.

#include <pendrax/vcl/Export.h>

#include "Graphics.h"
#include "Types.h"

#include <functional>

namespace pendrax {

/// Sets the background mode (TRANSPARENT or OPAQUE) of the canvas behind DC; returns the old one.
PENDRAX_VCL_EXPORT int SetBkMode(HDC DC, int Mode);

/// Queues the message for the control behind Wnd; it is delivered by the message loop.
PENDRAX_VCL_EXPORT bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

/// Message box and beep types, as the Win32 calls take them.
/// @{
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
/// @}
/// The answer of a message box confirmed with OK.
constexpr int IDOK = 1;

/// Plays the system sound of the given type through the current sound sink and returns at once.
PENDRAX_VCL_EXPORT bool MessageBeep(UINT Type);
/// Where beeps go; the default rings the desktop's bell. An empty function restores it.
using TSoundSink = std::function<void(UINT Type)>;
/// Sends every beep to Sink instead (tests listen there); an empty Sink restores the bell.
PENDRAX_VCL_EXPORT void SetSoundSink(TSoundSink Sink);

/// The colour of the given red, green and blue intensities.
///
/// The name stands in parentheses so that a program's own RGB macro cannot rewrite it.
constexpr TColor(RGB)(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    return static_cast<TColor>(R | (G << 8) | (B << 16));
}

} // namespace pendrax
