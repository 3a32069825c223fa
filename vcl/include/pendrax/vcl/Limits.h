// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Every limit that protects the layer from outside input (stored forms, pictures, files), in
/// one place. Each is checked before the work it bounds is done, and a stored form that exceeds
/// one fails with a placed EReadError.

#include <cstddef>
#include <cstdint>

namespace pendrax {

// ---- Stored form descriptions ------------------------------------------------------------------

/// The size of one stored form description: "Form description too large: %zu bytes, at most %zu".
constexpr std::size_t MaxFormDescriptionSize = 64u << 20;
/// How deep objects may nest in one: "Objects nested deeper than %d levels".
constexpr int MaxObjectNesting = 64;

/// Every object and every value (a property, an element of a set, an item of a list) becomes a
/// node of the syntax tree, and every object a component, before the reader can check them: a
/// few bytes of text each, a few hundred bytes of memory. "More than %zu objects in one form
/// description", "More than %zu values in one form description", "More than %zu elements in
/// a set".
///@{
constexpr std::size_t MaxFormObjects = 65536;
constexpr std::size_t MaxFormValues = 1u << 18;
constexpr std::size_t MaxSetElements = 256;
///@}

/// Names of components, classes and properties. "Identifier too long: %s... (%zu characters,
/// at most %zu)"; messages quote at most MaxQuotedLength characters of any text they repeat.
///@{
constexpr std::size_t MaxIdentifierLength = 255;
constexpr std::size_t MaxQuotedLength = 64;
///@}

// ---- Controls ----------------------------------------------------------------------------------

/// Left and Top lie within what a window system can place (Qt's widgets take sizes up to
/// 16777215); Width and Height within what a control can draw on (MaxPictureSide), so that a
/// stored size either paints or is refused where it is written: "Value %s out of range for
/// property Width (-16384..16384)". Sums of a position and a size then never overflow.
///@{
constexpr std::int32_t MaxControlCoordinate = 16777215;
constexpr std::int32_t MaxControlSize = 16384;
///@}

/// The resolutions a stored form may say it was designed at; a form is scaled from its own to
/// the screen's 96 pixels per inch (at most 4 times larger or smaller). "Value %s out of range
/// for property PixelsPerInch (24..384)".
///@{
constexpr std::int32_t MinDesignPixelsPerInch = 24;
constexpr std::int32_t MaxDesignPixelsPerInch = 384;
///@}

/// The controls one control holds side by side. Qt paints the widgets of one parent by
/// recursing once per widget (about 300 bytes of stack each), so that some 29,000 of them
/// overflow the main thread's 8 MiB stack at the first paint. "A control can hold at most %d
/// controls"; a form description that places more fails where the first too many is written.
constexpr std::int32_t MaxControlsPerParent = 8192;

/// The dates a date-time value may name, strictly between the two: 1 January 0001 to the end of
/// 31 December 9999, as
/// day numbers from 30 December 1899. "Date and time value %g out of range".
///@{
constexpr double MinDateTime = -693594.0;
constexpr double MaxDateTime = 2958466.0;
///@}

// ---- Loading, layout and drawing arithmetic ---------------------------------------------------

/// The radius a clock's bezel or hand is drawn at, whatever size is stored for it: a point on
/// the dial is its table position (0..400) times the radius over 200, plus the dial's origin, so
/// that 2^20 keeps every coordinate of a face below 2^23 while lying some 64 times farther out
/// than the largest control reaches; on any surface a larger radius would draw the same to well
/// under a pixel.
constexpr std::int32_t MaxDialRadius = 1 << 20;

/// Breaking a memo's lines between words costs about the square of the length of each word
/// longer than a line (Qt measures the rest of such a word again for every line it breaks
/// off); a text whose words longer than MemoLongWord characters add up to more than
/// MaxMemoLongWordCost that way (a few hundred long web addresses stay below it; one word of
/// 5,000 characters or a megabyte of 65-letter words do not) is broken anywhere instead,
/// which costs its length. Words of at most MemoLongWord characters cost at most that many
/// steps a line: a megabyte of them lays out in under a second in the narrowest memo.
///@{
constexpr std::uint64_t MemoLongWord = 64;
constexpr std::uint64_t MaxMemoLongWordCost = 1u << 24;
///@}

// ---- Files -------------------------------------------------------------------------------------

/// A text file read into a string list (TStrings::LoadFromFile), which holds it about three
/// times over. "File %s is too large: %llu bytes, at most %llu"; anything but a regular file
/// is refused before it is read: "Cannot open file %s: not a regular file".
constexpr std::uint64_t MaxTextFileSize = 64u << 20;

// ---- Pictures ----------------------------------------------------------------------------------

/// What one picture may make us allocate; checked from its header before decoding.
///@{
constexpr std::int32_t MaxPictureSide = 16384;
constexpr std::uint64_t MaxPictureBytes = 64ull << 20;
///@}

/// What all the pictures of one stored form may make us allocate together, counted as each is
/// decoded (a picture replaced during the read still counts), so that a small description
/// cannot hold many large pictures.
constexpr std::uint64_t MaxPictureBytesPerRead = 128ull << 20;

/// A picture file larger than this is not read at all.
constexpr std::uint64_t MaxPictureFileSize = 256ull << 20;

/// An SVG document: what its parsed form costs per byte of text (text elements cost the most,
/// about 64 bytes), counted against the limits above as if it were pixels, so that one document
/// has at most 1 MiB of text; and how many parts (elements, path commands, polygon points) it
/// may have, which bounds the time that every drawing of it takes.
///@{
constexpr std::uint64_t MetafileBytesPerTextByte = 64;
constexpr std::size_t MaxMetafileSize = MaxPictureBytes / MetafileBytesPerTextByte;
constexpr std::size_t MaxMetafileParts = 2000;
///@}

/// A dashed stroke is drawn one dash at a time, each outlined with its caps and joins (about
/// 1 KB each while it is drawn), so that one long path with tiny dashes, within the parts
/// above, takes seconds and hundreds of megabytes to draw. The dashes one document may make
/// when drawn once: the length of all its shapes (each \<use\> drawing again what it names) over
/// its finest dash pattern, which transforms and the size it is drawn at do not change. They
/// count as MetafileBytesPerDash each against the limits above. "Metafile has dash patterns too
/// fine for its shapes (about %.3g dashes; at most %zu)".
///@{
constexpr std::size_t MaxMetafileDashes = 10000;
constexpr std::uint64_t MetafileBytesPerDash = 1024;
///@}

// ---- What one stored form may hold and cost ------------------------------------------------

// One budget per read of a stored form adds up what the form will hold and what drawing it
// will cost, whatever holds or costs it, so that a class of input no limit above names is
// still caught. A form that goes over is refused where the part that took it over is written,
// and nothing of it is kept.

/// Memory: the surface of every control that draws on one (the surface and the copy the screen
/// or a buffered control keeps of it, SurfaceBytesPerPixel a pixel), the window of the form
/// (WindowBytesPerPixel), every picture at its decoded size (MaxPictureBytesPerRead of it at
/// most), and every byte a decoder inflates besides the pixels (text and profile chunks of a
/// PNG, counted at the most deflate can inflate a byte to, MaxInflateRatio; expanded entities
/// of an SVG document). Inflated text is held about three times over (libpng's copy, and Qt's
/// in two bytes a character): InflatedTextCopies. "%s would take this form past %llu MB"; one
/// picture's inflated text is held to MaxPictureBytes as well.
///@{
constexpr std::uint64_t MaxFormBytesPerRead = 192ull << 20;
constexpr std::uint64_t SurfaceBytesPerPixel = 8;
constexpr std::uint64_t WindowBytesPerPixel = 4;
constexpr std::uint64_t MaxInflateRatio = 1032;
constexpr std::uint64_t InflatedTextCopies = 3;
///@}

/// Work, in pixels painted (about a nanosecond each): drawing every picture once at the size
/// it is drawn at (an SVG document: each element after its \<use\> repetitions, over the part of
/// the drawing it covers, plus MetafileWorkPerElement; a raster image: its pixels), and decoding
/// (a progressive JPEG visits every block once per scan, JpegWorkPerBlockScan each). "%s would
/// take this form past %llu million pixels of drawing".
///@{
constexpr std::uint64_t MaxDrawWorkPerRead = 1ull << 30;
constexpr std::uint64_t MetafileWorkPerElement = 4096;
constexpr std::uint64_t JpegWorkPerBlockScan = 16;
///@}

// The text an SVG document holds once its entities are expanded counts as its size
// (MaxMetafileSize), so that a short entity used many times is caught before any parser
// expands it.

// ---- Screens -----------------------------------------------------------------------------------

/// The device pixel ratios a bitmap or a control's surface is drawn at; a screen reporting one
/// outside them is drawn at the nearest.
///@{
constexpr double MinDevicePixelRatio = 0.125;
constexpr double MaxDevicePixelRatio = 8;
///@}

} // namespace pendrax
