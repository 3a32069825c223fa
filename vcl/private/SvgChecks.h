#pragma once
// The checks of an SVG document (SvgChecks.cpp), for TMetafile and its tests.

#include <QStringView>

#include <cstdint>
#include <span>

namespace pendrax::vcl_pictures {

// Raises EInvalidGraphic unless the document is self-contained, uncompressed, well-formed and
// within the limits of its parts and dashes; returns what it costs decoded, the images it
// embeds included.
std::uint64_t CheckSelfContainedSvg(std::span<const std::uint8_t> Data);

// No shorter than the path that the data ("d") of a <path> draws.
double PathLengthBound(QStringView D);

} // namespace pendrax::vcl_pictures
