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

} // namespace test
