// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The checks of an SVG document (SvgChecks.cpp), for TMetafile and its tests.

#include <QStringView>

#include <cstdint>
#include <span>

namespace pendrax::vcl_pictures {

// What an SVG document costs: the bytes it holds parsed (its text with entities expanded, the
// images it embeds decoded, the outlines of its dashes), the bytes its embedded images inflate
// besides their pixels, the work of decoding them, and what drawing it paints: Cover times the
// pixels it is drawn on, and Elements drawn (each <use> repetition counted).
struct TSvgCost {
    std::uint64_t Bytes = 0;
    std::uint64_t Inflated = 0;
    double DecodeWork = 0;
    double Cover = 0;
    double Elements = 0;
};

// Raises EInvalidGraphic unless the document is self-contained, uncompressed, well-formed and
// within the limits of its size (entities expanded), parts and dashes; returns its cost.
TSvgCost CheckSelfContainedSvg(std::span<const std::uint8_t> Data);

// No shorter than the path that the data ("d") of a <path> draws.
double PathLengthBound(QStringView D);

} // namespace pendrax::vcl_pictures
