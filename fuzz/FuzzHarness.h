// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The checks that the fuzz programs make on one input, shared with the vcl test program, which
// replays every saved finding (fuzz/regressions/) in the normal build.
//
// Each check returns an empty string when the input was handled cleanly (a clean refusal
// counts) and otherwise says what went wrong; a fuzz program aborts on such an answer, so that
// libFuzzer keeps the input. Crashes and sanitizer reports need no answer: they end the run.

#include <cstdint>
#include <span>
#include <string>

namespace fuzz {

// Qt on its offscreen platform, the application initialised, Qt's warnings about bad image
// data kept quiet. Safe to call more than once; a program that has an application already
// (the test program) skips it.
void InitializeForFuzzing();

// Text in: a form of the fuzz form class is read from it. A clean EReadError, or a form that
// writes a text which reads back into a form that writes the same text again; the form read
// is shown and painted once in between. Nothing the read created may outlive the forms.
std::string CheckFormReaderInput(std::span<const std::uint8_t> Data);

// Bytes in: the first byte chooses the loader (a picture's stored data, a bitmap's stored
// data, a BMP file, any image file, an icon, a metafile), the rest is what it reads. A clean
// EInvalidGraphic, or a graphic that draws onto a small bitmap and whose saved data loads back
// at the same size.
std::string CheckPictureInput(std::span<const std::uint8_t> Data);

// The same checks for an input known to be good (a seed made from the demonstration): there a
// clean refusal is a failure too, so that a seed that no longer reads cannot pass unnoticed.
std::string CheckFormReaderSeed(std::span<const std::uint8_t> Data);
std::string CheckPictureSeed(std::span<const std::uint8_t> Data);

// The number of loaders that CheckPictureInput chooses from with its first byte.
constexpr int PictureLoaderCount = 6;

} // namespace fuzz
