// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Pictures made by the tests of the picture formats: encoded images, PNG chunks with their
// checksums, SVG documents, and temporary directories. Every hostile input the tests replay is
// generated here or in the test itself, so that the tests need no stored files.

#include <pendrax/vcl/Graphics.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

using namespace pendrax;

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline Bytes Of(const std::string& S)
{
    return Bytes(S.begin(), S.end());
}

inline void Put16(Bytes& B, std::uint32_t V)
{
    B.push_back(std::uint8_t(V));
    B.push_back(std::uint8_t(V >> 8));
}
inline void Put32(Bytes& B, std::uint32_t V)
{
    Put16(B, V & 0xFFFF);
    Put16(B, V >> 16);
}

inline Bytes Encode(const QImage& Image, const char* Format)
{
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (!Writer.write(Image)) throw std::runtime_error("cannot encode test image");
    return Bytes(Data.begin(), Data.end());
}

// A one-image 32-bit icon file written by Qt's writer, whose mask rows it pads with bytes it
// never sets: they are set to 0 here, so that the file is the same on every run (and valgrind
// sees no uninitialised bytes in what the tests compare).
inline Bytes EncodeIcon(const QImage& Image)
{
    Bytes Ico = Encode(Image, "ico");
    const std::size_t W = std::size_t(Image.width()), H = std::size_t(Image.height());
    const std::size_t Offset = std::size_t(Ico[18]) | std::size_t(Ico[19]) << 8
        | std::size_t(Ico[20]) << 16 | std::size_t(Ico[21]) << 24;
    const std::size_t Mask = Offset + 40 + W * H * 4, Row = (W + 31) / 32 * 4;
    for (std::size_t Y = 0; Y < H; ++Y)
        for (std::size_t X = (W + 7) / 8; X < Row; ++X)
            if (Mask + Y * Row + X < Ico.size()) Ico[Mask + Y * Row + X] = 0;
    return Ico;
}

inline Bytes Filled(int W, int H, QRgb Color, const char* Format)
{
    QImage Image(W, H, QImage::Format_ARGB32);
    Image.fill(Color);
    return Encode(Image, Format);
}

inline std::string Message(const std::function<void()>& F)
{
    try {
        F();
    } catch (const Exception& E) {
        return E.Message();
    }
    return "no exception";
}

// A directory of its own for each test, removed afterwards.
class TTempDir {
public:
    explicit TTempDir(const std::string& Name)
        : FPath(fs::temp_directory_path() / ("pendrax_hostile_" + Name))
    {
        fs::remove_all(FPath);
        fs::create_directories(FPath);
    }
    ~TTempDir() { fs::remove_all(FPath); }
    std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }

private:
    fs::path FPath;
};

inline void WriteFile(const std::string& Path, const Bytes& Data)
{
    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Data.data()), std::streamsize(Data.size()));
}

inline std::string Svg(const std::string& Body)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
           R"( width="20" height="20">)"
        + Body + "</svg>";
}

// The colour of the middle of what a graphic draws on a white bitmap.
inline TColor DrawnCentre(TGraphic& G)
{
    TBitmap Face;
    Face.SetSize(20, 20);
    Face.Canvas()->Brush()->SetColor(clWhite);
    Face.Canvas()->FillRect(Rect(0, 0, 20, 20));
    Face.Canvas()->StretchDraw(Rect(0, 0, 20, 20), &G);
    return Face.Canvas()->Pixels(10, 10);
}

inline void PutChunk(Bytes& Png, const char* Type, const Bytes& Data)
{
    for (int I = 3; I >= 0; --I)
        Png.push_back(std::uint8_t(Data.size() >> (8 * I)));
    const std::size_t Start = Png.size();
    for (int I = 0; I < 4; ++I)
        Png.push_back(std::uint8_t(Type[I]));
    for (const std::uint8_t B : Data)
        Png.push_back(std::uint8_t(B));
    std::uint32_t Crc = 0xFFFFFFFFu;
    for (std::size_t I = Start; I < Png.size(); ++I) {
        Crc ^= Png[I];
        for (int K = 0; K < 8; ++K)
            Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
    }
    Crc ^= 0xFFFFFFFFu;
    for (int I = 3; I >= 0; --I)
        Png.push_back(std::uint8_t(Crc >> (8 * I)));
}

// A PNG of W x H pixels that has none: its header chunk and an empty data chunk, enough for a
// reader to tell the size and for a decoder to fail.
inline Bytes PngHeader(std::uint32_t W, std::uint32_t H)
{
    Bytes Header;
    for (const std::uint32_t V : { W, H })
        for (int I = 3; I >= 0; --I)
            Header.push_back(std::uint8_t(V >> (8 * I)));
    for (const int B : { 8, 6, 0, 0, 0 })
        Header.push_back(std::uint8_t(B));
    Bytes Png;
    for (const int B : { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A }) // \x89PNG\r\n\x1A\n
        Png.push_back(std::uint8_t(B));
    PutChunk(Png, "IHDR", Header);
    PutChunk(Png, "IDAT", {});
    PutChunk(Png, "IEND", {});
    return Png;
}

// The bytes of a zlib stream of Data (qCompress prefixes its size).
inline Bytes ZlibStream(const Bytes& Data)
{
    const QByteArray Z
        = qCompress(reinterpret_cast<const uchar*>(Data.data()), qsizetype(Data.size()), 9);
    return Bytes(Z.begin() + 4, Z.end());
}

inline void PutBE32(Bytes& B, std::uint32_t V)
{
    for (int I = 3; I >= 0; --I)
        B.push_back(std::uint8_t(V >> (8 * I)));
}

// A well-formed PNG of W x H black pixels, Depth bits a channel, of colour type Colour (0 grey,
// 2 RGB, 6 RGBA), with its pixels in a valid zlib stream and the chunks Extra (with their
// checksums) before them.
inline Bytes PngWith(
    std::uint32_t W, std::uint32_t H, int Depth = 8, int Colour = 0, const Bytes& Extra = {})
{
    const int Channels = Colour == 6 ? 4 : Colour == 2 ? 3 : 1;
    Bytes Header;
    PutBE32(Header, W);
    PutBE32(Header, H);
    for (const int B : { Depth, Colour, 0, 0, 0 })
        Header.push_back(std::uint8_t(B));
    Bytes Raw;
    for (std::uint32_t Y = 0; Y < H; ++Y)
        Raw.insert(Raw.end(), 1 + std::size_t(W) * Channels * Depth / 8, 0);
    Bytes Png { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    PutChunk(Png, "IHDR", Header);
    Png.insert(Png.end(), Extra.begin(), Extra.end());
    PutChunk(Png, "IDAT", ZlibStream(Raw));
    PutChunk(Png, "IEND", {});
    return Png;
}

// A 1 x 1 PNG with Chunks zTXt chunks of TextBytes spaces each, compressed.
inline Bytes PngWithCompressedText(int Chunks, std::size_t TextBytes)
{
    Bytes Text { 'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0 };
    const Bytes Stream = ZlibStream(Bytes(TextBytes, ' '));
    Text.insert(Text.end(), Stream.begin(), Stream.end());
    Bytes Extra;
    for (int I = 0; I < Chunks; ++I)
        PutChunk(Extra, "zTXt", Text);
    return PngWith(1, 1, 8, 0, Extra);
}

// A progressive grey JPEG of W x H: one DC scan of zero differences, then Scans AC scans that
// hold no data, each of which a decoder still walks block by block.
inline Bytes ProgressiveJpeg(std::uint32_t W, std::uint32_t H, int Scans)
{
    Bytes Out { 0xFF, 0xD8 };
    const auto Segment = [&](std::uint8_t Marker, const Bytes& Body) {
        Out.insert(Out.end(),
            { 0xFF, Marker, std::uint8_t((Body.size() + 2) >> 8), std::uint8_t(Body.size() + 2) });
        Out.insert(Out.end(), Body.begin(), Body.end());
    };
    Bytes Quant(65, 1);
    Quant[0] = 0;
    Segment(0xDB, Quant);
    Segment(0xC2,
        { 8, std::uint8_t(H >> 8), std::uint8_t(H), std::uint8_t(W >> 8), std::uint8_t(W), 1, 1,
            0x11, 0 });
    for (const std::uint8_t Class : { 0x00, 0x10 }) {
        Bytes Table(18, 0); // one code of one bit: category 0 (DC), end of block (AC)
        Table[0] = Class;
        Table[1] = 1;
        Segment(0xC4, Table);
    }
    Segment(0xDA, { 1, 1, 0x00, 0, 0, 0 });
    const std::size_t Blocks = std::size_t((W + 7) / 8) * ((H + 7) / 8);
    Out.insert(Out.end(), (Blocks + 7) / 8, 0);
    for (int I = 0; I < Scans; ++I)
        Segment(0xDA, { 1, 1, 0x00, 1, 63, 0 });
    Out.insert(Out.end(), { 0xFF, 0xD9 });
    return Out;
}

// An <image> element embedding Data as a data URI.
inline std::string DataUriImage(const Bytes& Data, const char* Kind, int Side = 20)
{
    const QByteArray Base64
        = QByteArray(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size())).toBase64();
    return "<image id=\"i\" width=\"" + std::to_string(Side) + "\" height=\"" + std::to_string(Side)
        + "\" xlink:href=\"data:image/" + Kind + ";base64," + Base64.toStdString() + "\"/>";
}

// One rectangle, and at each of Levels levels a group using the level below Fan times: the
// last level draws the rectangle Fan ^ Levels times.
inline std::string UseFanOut(int Fan, int Levels)
{
    std::string Body = R"(<rect id="l0" width="20" height="20" fill="red"/>)";
    for (int L = 1; L <= Levels; ++L) {
        Body += "<g id=\"l" + std::to_string(L) + "\">";
        for (int I = 0; I < Fan; ++I)
            Body += "<use xlink:href=\"#l" + std::to_string(L - 1) + "\"/>";
        Body += "</g>";
    }
    return Svg(Body);
}

// A document whose one entity of Length characters is used Uses times in a style attribute.
inline std::string EntitySvg(std::size_t Length, int Uses)
{
    std::string Refs;
    for (int I = 0; I < Uses; ++I)
        Refs += "&e;";
    return "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e \"" + std::string(Length, 'a')
        + "\">]>" + Svg("<rect width=\"8\" height=\"8\" style=\"" + Refs + "\"/>");
}

} // namespace test
