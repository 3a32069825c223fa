// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Bitmaps, icons, metafiles and pictures: decoding through Qt's readers, limits checked before
// decoding, the stored data format, and change and progress notification.

#include "PictureInputs.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Graphics.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

using test::Bytes;
using test::Encode;
using test::EncodeIcon;
using test::Put16;
using test::Put32;
using test::WriteFile;

// Red sits in the lowest byte of a TColor, green in the next and blue in the third, so the
// narrowing cast alone picks out red. clYellow is 0x00FFFF, which gives R 255, G 255 and B 0.
std::uint8_t R(TColor C)
{
    return std::uint8_t(C);
}
std::uint8_t G(TColor C)
{
    return std::uint8_t(C >> 8);
}
std::uint8_t B(TColor C)
{
    return std::uint8_t(C >> 16);
}

// A BMP file of the given depth (BITMAPINFOHEADER, BI_RGB, bottom-up) holding Pixels, given
// top row first. Indexed depths get a colour table of the colours used.
Bytes MakeBmp(int Bits, int W, int H, const std::vector<TColor>& Pixels)
{
    // Colours enter the table in order of first appearance, and a pixel's index is its position
    // there. Sample yields eight entries starting clRed 0, clLime 1, clBlue 2. Only the first 1 <<
    // Bits of them are written to the file.
    std::vector<TColor> Table;
    if (Bits <= 8)
        for (TColor C : Pixels)
            if (std::find(Table.begin(), Table.end(), C) == Table.end()) Table.push_back(C);
    // The table is written at its full length for the depth, 16 entries at 4 bits, even when fewer
    // colours occur. Depths above 8 carry colours in the pixels and have no table.
    const std::size_t Entries = Bits <= 8 ? (std::size_t(1) << Bits) : 0;
    // Each row is padded to a multiple of four bytes. Three pixels at 24 bits are 72 bits, (72 +
    // 31) / 32 = 3 words, so 12 bytes of which 9 hold pixels.
    const std::uint32_t RowSize = ((std::uint32_t(W) * std::uint32_t(Bits) + 31) / 32) * 4;
    // The pixel rows follow the 14-byte file header, the 40-byte information header and four bytes
    // per table entry: 54 at 24 bits, 54 + 64 = 118 at 4 bits.
    const std::uint32_t Offset = 14 + 40 + std::uint32_t(Entries) * 4;
    Bytes Out;
    Out.push_back('B');
    Out.push_back('M');
    Put32(Out, Offset + RowSize * std::uint32_t(H));
    Put32(Out, 0);
    Put32(Out, Offset);
    Put32(Out, 40);
    Put32(Out, std::uint32_t(W));
    // A positive height marks the rows as stored bottom-up, which has to agree with the row loop
    // below running from H - 1 down to 0.
    Put32(Out, std::uint32_t(H));
    Put16(Out, 1);
    Put16(Out, std::uint32_t(Bits));
    Put32(Out, 0);
    Put32(Out, RowSize * std::uint32_t(H));
    // 3780 pixels per metre is 96 per inch, rounded. The value matters because BitmapSave compares
    // whole files byte for byte, resolution fields included.
    Put32(Out, 3780);
    Put32(Out, 3780);
    Put32(Out, std::uint32_t(Entries));
    Put32(Out, 0);
    for (std::size_t I = 0; I < Entries; ++I) {
        // Entries past the colours in use are filled with black so that the table keeps its
        // declared length.
        const TColor C = I < Table.size() ? Table[I] : 0;
        // BMP stores a colour as blue, green, red and a zero byte, the reverse of the byte order
        // in a TColor.
        Out.insert(Out.end(), { B(C), G(C), R(C), 0 });
    }
    for (int Y = H - 1; Y >= 0; --Y) {
        Bytes Row;
        std::uint32_t Acc = 0;
        int AccBits = 0;
        for (int X = 0; X < W; ++X) {
            const TColor C = Pixels[std::size_t(Y * W + X)];
            if (Bits <= 8) {
                const auto Index
                    = std::uint32_t(std::find(Table.begin(), Table.end(), C) - Table.begin());
                // Pixels are packed from the high bits down, so the leftmost one ends up highest:
                // at 4 bits, indices 2 and 5 give 0x25. Depths 1, 4 and 8 all divide 8, so the
                // count reaches exactly 8 and no pixel straddles two bytes.
                Acc = (Acc << Bits) | Index;
                AccBits += Bits;
                if (AccBits == 8) {
                    Row.push_back(std::uint8_t(Acc));
                    Acc = 0;
                    AccBits = 0;
                }
            } else if (Bits == 16)
                Put16(Row, std::uint32_t((R(C) >> 3) << 10 | (G(C) >> 3) << 5 | (B(C) >> 3)));
            else {
                // A 32-bit pixel is the 24-bit one followed by a zero byte, so those rows need no
                // padding.
                Row.insert(Row.end(), { B(C), G(C), R(C) });
                if (Bits == 32) Row.push_back(0);
            }
        }
        // A row that ends inside a byte still has its pixels at the high end. Three 1-bit pixels
        // 0, 1, 1 leave Acc at 3 with 3 bits held; shifted by 5 they become 0x60.
        if (AccBits) Row.push_back(std::uint8_t(Acc << (8 - AccBits)));
        // Fills the row with zeros up to the padded length that the header fields and the next
        // row's position were computed from.
        Row.resize(RowSize, 0);
        Out.insert(Out.end(), Row.begin(), Row.end());
    }
    return Out;
}

// Builds the bitmap stream format: a four-byte length, then the complete BMP file. The length
// counts the file only, not itself, so a 70-byte file makes 74 bytes of stream.
Bytes WithSize(const Bytes& Bmp)
{
    Bytes Out;
    Put32(Out, std::uint32_t(Bmp.size()));
    Out.insert(Out.end(), Bmp.begin(), Bmp.end());
    return Out;
}

// Builds the picture format: one byte for the length of the class name, the name without a
// terminator, then the graphic's own data. For TBitmap that is 7, the seven letters and then what
// WithSize() returns. The single length byte limits names to 255 characters.
Bytes PictureData(const std::string& ClassName, const Bytes& GraphicData)
{
    Bytes Out(1 + ClassName.size());
    Out[0] = std::uint8_t(ClassName.size());
    std::copy(ClassName.begin(), ClassName.end(), Out.begin() + 1);
    Out.insert(Out.end(), GraphicData.begin(), GraphicData.end());
    return Out;
}

// Pure colours survive every depth, 5-5-5 included.
const std::vector<TColor> Sample { clRed, clLime, clBlue, clWhite, clBlack, clYellow, clRed, clAqua,
    clFuchsia, clBlack, clWhite, clLime };
// The product must equal the number of colours in Sample, 12, because MakeBmp() and ExpectPixels()
// index it as Y * W + X.
constexpr int SampleW = 4, SampleH = 3;

// Sizes are asserted first, so a bitmap of the wrong size stops here before any pixel is compared.
// The assertion returns from this helper only; the calling test goes on with its next statement.
void ExpectPixels(TBitmap& Bmp, const std::vector<TColor>& Expected, int W, int H)
{
    ASSERT_EQ(Bmp.Width(), W);
    ASSERT_EQ(Bmp.Height(), H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            EXPECT_EQ(Bmp.Canvas()->Pixels(X, Y), Expected[std::size_t(Y * W + X)])
                << X << "," << Y;
}

// Runs F and turns its outcome into text that one comparison can check. The EInvalidGraphic
// handler has to come before the general one, and any other Exception gets a prefix, so the right
// words from the wrong exception class still fail the test.
std::string Message(const std::function<void()>& F)
{
    try {
        F();
    } catch (const EInvalidGraphic& E) {
        return E.Message();
    } catch (const Exception& E) {
        return "other exception: " + E.Message();
    }
    return "no exception";
}

std::string TempPath(const std::string& Name)
{
    return (std::filesystem::temp_directory_path() / ("pendrax_picture_test_" + Name)).string();
}

// ---- Bitmaps ----------------------------------------------------------------------------------

TEST(BitmapLoad, EveryDepthDecodes)
{
    struct Case {
        int Bits;
        TPixelFormat Format;
        bool Palette;
    };
    // Uncompressed 16-bit BMP pixels use five bits per channel, hence pf15bit rather than a 16-bit
    // format. Only the indexed depths are expected to have a palette. The transparent colour
    // checked below is Sample[2 * 4 + 0], the first pixel of the last row.
    for (const Case C :
        { Case { 4, pf4bit, true }, Case { 8, pf8bit, true }, Case { 16, pf15bit, false },
            Case { 24, pf24bit, false }, Case { 32, pf32bit, false } }) {
        SCOPED_TRACE(C.Bits);
        TBitmap Bmp;
        Bmp.LoadFromBmp(MakeBmp(C.Bits, SampleW, SampleH, Sample));
        ExpectPixels(Bmp, Sample, SampleW, SampleH);
        EXPECT_EQ(Bmp.PixelFormat(), C.Format);
        EXPECT_EQ(Bmp.Palette() != 0, C.Palette);
        EXPECT_EQ(Bmp.PaletteModified(), C.Palette);
        EXPECT_EQ(Bmp.TransparentColor(), clFuchsia); // bottom-left
    }
    // Three pixels do not fill a byte, so this also covers the left-over bits of a 1-bit row.
    // Black comes first and takes index 0, white takes 1.
    const std::vector<TColor> TwoColours { clBlack, clWhite, clWhite, clBlack, clBlack, clBlack };
    TBitmap Mono;
    Mono.LoadFromBmp(MakeBmp(1, 3, 2, TwoColours));
    ExpectPixels(Mono, TwoColours, 3, 2);
    EXPECT_NE(Mono.Palette(), 0u);
}

TEST(BitmapLoad, StreamDataRoundTripsTheFileBytesUntilDrawnOn)
{
    for (const int Bits : { 4, 16, 24 }) {
        SCOPED_TRACE(Bits);
        const Bytes File = MakeBmp(Bits, SampleW, SampleH, Sample);
        TBitmap Bmp;
        // Loading keeps the file's bytes, so saving gives back the same depth and table instead of
        // a newly encoded file.
        Bmp.LoadFromData(WithSize(File));
        EXPECT_EQ(Bmp.SaveToData(), WithSize(File));

        // Drawing makes the kept bytes out of date, so the next save has to encode the pixels
        // again.
        Bmp.Canvas()->SetPixel(0, 0, clNavy);
        const Bytes Redrawn = Bmp.SaveToData();
        EXPECT_NE(Redrawn, WithSize(File));
        TBitmap Again;
        Again.LoadFromData(Redrawn);
        std::vector<TColor> Expected = Sample;
        Expected[0] = clNavy;
        ExpectPixels(Again, Expected, SampleW, SampleH);
        // Redrawn is itself a file that was read and not drawn on, so it must come back unchanged.
        EXPECT_EQ(Again.SaveToData(), Redrawn);
    }
}

TEST(BitmapLoad, EmptyBitmapStoresASizeOfZero)
{
    TBitmap Empty;
    EXPECT_EQ(Empty.SaveToData(), (Bytes { 0, 0, 0, 0 }));
    TBitmap Bmp;
    Bmp.SetSize(2, 2);
    // The bitmap is given a size first to show that a stored length of zero clears what was there
    // rather than being ignored.
    Bmp.LoadFromData(Bytes { 0, 0, 0, 0 });
    EXPECT_TRUE(Bmp.Empty());
}

TEST(BitmapLoad, BrokenDataRaisesInvalidGraphic)
{
    Bytes Garbage = MakeBmp(24, 2, 2, { clRed, clRed, clRed, clRed });
    // Offset 14 holds the low byte of the information header's size, which MakeBmp() wrote as 40.
    Garbage[14] = 99; // an information header of no known size
    const Bytes Truncated = MakeBmp(24, 2, 2, { clRed, clRed, clRed, clRed });
    Bytes NoPixels = MakeBmp(24, 64, 64, std::vector<TColor>(64 * 64, clRed));
    // 60 bytes keep the 54 bytes of headers and 6 bytes of pixels, far less than one row of 64 * 3
    // = 192 bytes.
    NoPixels.resize(60);
    Bytes ZeroWidth = MakeBmp(24, 2, 2, { clRed, clRed, clRed, clRed });
    // Offset 18 is the low byte of the width. The three bytes above it are already zero for a
    // width of 2, so the whole field becomes 0.
    ZeroWidth[18] = 0;
    const std::vector<std::pair<std::string, Bytes>> Cases {
        { "not a bmp",
            Bytes { 'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                0, 0, 0 } },
        { "short", Bytes { 'B', 'M', 1, 2 } },
        { "header size", Garbage },
        { "zero width", ZeroWidth },
        { "no pixel rows", NoPixels },
    };
    for (const auto& [Name, Data] : Cases) {
        TBitmap Bmp;
        EXPECT_EQ(Message([&] { Bmp.LoadFromBmp(Data); }), "Bitmap image is not valid") << Name;
        EXPECT_TRUE(Bmp.Empty()) << Name;
    }
    TBitmap Bmp;
    Bytes Stream = WithSize(Truncated);
    // The prefix still promises 70 bytes while only 60 follow it. The check below compares just
    // the start of the message, since rfind with position 0 matches only there.
    Stream.resize(Stream.size() - 10);
    EXPECT_EQ(Message([&] { Bmp.LoadFromData(Stream); }).rfind("Bitmap data is truncated", 0), 0u);
    // Two bytes cannot even hold the four-byte length, and this case has the bare message with
    // nothing after it.
    EXPECT_EQ(Message([&] { Bmp.LoadFromData(Bytes { 1, 0 }); }), "Bitmap data is truncated");
}

TEST(BitmapLoad, OversizedHeadersAreRefusedBeforeDecoding)
{
    // Only the headers: a decoder would find no pixels, so the message shows that the size
    // was refused first.
    const auto Header = [](std::int32_t W, std::int32_t H) {
        Bytes File = MakeBmp(24, 1, 1, { clRed });
        // Overwrites the little-endian width at offsets 18 to 21 and the height at 22 to 25. 40000
        // is 0x9C40 and becomes 40 9C 00 00 in hex. The cast to unsigned writes a negative height
        // as two's complement, which marks a top-down file.
        for (int I = 0; I < 4; ++I) {
            File[std::size_t(18 + I)] = std::uint8_t(std::uint32_t(W) >> (8 * I));
            File[std::size_t(22 + I)] = std::uint8_t(std::uint32_t(H) >> (8 * I));
        }
        return File;
    };
    TBitmap Bmp;
    EXPECT_EQ(Message([&] { Bmp.LoadFromBmp(Header(40000, 10)); }),
        "Bitmap image is too large (40000 x 10 pixels; at most 16384 a side)");
    // A negative height is judged and reported by its magnitude, so it cannot slip under the limit
    // for a side.
    EXPECT_EQ(Message([&] { Bmp.LoadFromBmp(Header(10, -40000)); }),
        "Bitmap image is too large (10 x 40000 pixels; at most 16384 a side)");
    // Both sides are within 16384, so only the limit on the decoded size can refuse this one:
    // 16000 * 16000 is 256 million pixels, over 64 MB even at one byte each.
    EXPECT_EQ(Message([&] { Bmp.LoadFromBmp(Header(16000, 16000)); }),
        "Bitmap image is too large (16000 x 16000 pixels; at most 64 MB decoded)");
    // SetSize() is held to the same limit as loading, with the same message.
    EXPECT_EQ(Message([&] { Bmp.SetSize(20000, 2); }),
        "Bitmap image is too large (20000 x 2 pixels; at most 16384 a side)");
    EXPECT_TRUE(Bmp.Empty());
}

TEST(BitmapLoad, ProgressAndChangeAroundALoad)
{
    TBitmap Bmp;
    std::vector<std::string> Events;
    Bmp.OnProgress = TProgressEvent([&](TObject* Sender, TProgressStage Stage, std::uint8_t Percent,
                                        bool RedrawNow, const TRect&, const std::string&) {
        EXPECT_EQ(Sender, &Bmp);
        EXPECT_FALSE(RedrawNow);
        Events.push_back((Stage == psStarting        ? "start "
                                 : Stage == psEnding ? "end "
                                                     : "run ")
            + std::to_string(Percent));
    });
    Bmp.OnChange = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, &Bmp);
        Events.push_back("change");
    });
    Bmp.LoadFromBmp(MakeBmp(24, 2, 1, { clRed, clBlue }));
    // The whole sequence is compared, so it fixes the order as well as the count: the change is
    // announced once, after the closing progress report.
    EXPECT_EQ(Events, (std::vector<std::string> { "start 0", "end 100", "change" }));
    EXPECT_TRUE(Bmp.Modified());
}

TEST(BitmapLoad, FilesOfOtherFormatsDecodeThroughQt)
{
    QImage Png(3, 2, QImage::Format_RGB32);
    Png.fill(qRgb(0, 0, 255));
    // The one differing pixel is at the far corner, the last of the six expected colours. Swapped
    // axes or a flipped image would move it.
    Png.setPixel(2, 1, qRgb(255, 0, 0));
    const std::string Path = TempPath("image.png");
    WriteFile(Path, Encode(Png, "png"));
    TBitmap Bmp;
    Bmp.LoadFromFile(Path);
    // The file is removed before the checks, so a failed check does not leave it behind.
    std::remove(Path.c_str());
    ExpectPixels(Bmp, { clBlue, clBlue, clBlue, clBlue, clBlue, clRed }, 3, 2);
    // What is stored is a BMP.
    TBitmap Copy;
    Copy.LoadFromData(Bmp.SaveToData());
    ExpectPixels(Copy, { clBlue, clBlue, clBlue, clBlue, clBlue, clRed }, 3, 2);

    const std::string Bmp4 = TempPath("image4.bmp");
    WriteFile(Bmp4, MakeBmp(4, SampleW, SampleH, Sample));
    TBitmap FromBmp;
    FromBmp.LoadFromFile(Bmp4);
    std::remove(Bmp4.c_str());
    ExpectPixels(FromBmp, Sample, SampleW, SampleH);
}

TEST(BitmapAssign, CopiesPixelsAndTransparency)
{
    TBitmap A;
    A.LoadFromBmp(MakeBmp(4, SampleW, SampleH, Sample));
    A.SetTransparent(true);
    TBitmap B;
    int Changes = 0;
    B.OnChange = TNotifyEvent([&](TObject*) { ++Changes; });
    B.Assign(&A);
    // Pixels and transparency are both taken over, yet listeners hear of it once.
    EXPECT_EQ(Changes, 1);
    ExpectPixels(B, Sample, SampleW, SampleH);
    EXPECT_TRUE(B.Transparent());
    EXPECT_EQ(B.SaveToData(), A.SaveToData());
    // The copy is independent.
    B.Canvas()->SetPixel(0, 0, clNavy);
    EXPECT_EQ(A.Canvas()->Pixels(0, 0), clRed);
    B.Assign(nullptr);
    EXPECT_TRUE(B.Empty());
}

// ---- Icons and metafiles ----------------------------------------------------------------------

TEST(Icon, KeepsItsMaskWhenDrawn)
{
    QImage Image(16, 16, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    // Only the square from 4 to 11 in both directions is opaque. The checks at (0, 0) and (15, 15)
    // lie outside it and the one at (8, 8) inside.
    for (int Y = 4; Y < 12; ++Y)
        for (int X = 4; X < 12; ++X)
            Image.setPixel(X, Y, qRgb(0, 0, 255));
    const Bytes Ico = EncodeIcon(Image);
    TIcon Icon;
    Icon.LoadFromData(Ico);
    EXPECT_EQ(Icon.Width(), 16);
    EXPECT_EQ(Icon.Height(), 16);
    EXPECT_EQ(Icon.SaveToData(), Ico);
    // An icon's size comes from its data, so resizing is refused with EInvalidGraphicOperation,
    // not with the exception for bad data.
    EXPECT_THROW(Icon.SetWidth(32), EInvalidGraphicOperation);

    TBitmap Face;
    Face.SetSize(16, 16);
    // The yellow ground makes the mask visible: wherever the icon is transparent, yellow must
    // remain.
    Face.Canvas()->Brush()->SetColor(clYellow);
    Face.Canvas()->FillRect(Rect(0, 0, 16, 16));
    Face.Canvas()->Draw(0, 0, &Icon);
    EXPECT_EQ(Face.Canvas()->Pixels(0, 0), clYellow);
    EXPECT_EQ(Face.Canvas()->Pixels(15, 15), clYellow);
    EXPECT_EQ(Face.Canvas()->Pixels(8, 8), clBlue);

    TIcon Broken;
    // The six bytes are an icon header announcing one image, and the data ends before that image's
    // directory entry.
    EXPECT_THROW(Broken.LoadFromData(Bytes { 0, 0, 1, 0, 1, 0 }), EInvalidGraphic);
    EXPECT_TRUE(Broken.Empty());
}

TEST(Metafile, SizeFromTheDocumentAndDrawnScaled)
{
    // Only the left half of the 20 x 10 document is painted, so both the scaling and the unpainted
    // part can be checked.
    const std::string Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                            R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/></svg>)";
    TMetafile M;
    M.LoadFromData(Bytes(Svg.begin(), Svg.end()));
    EXPECT_EQ(M.Width(), 20);
    EXPECT_EQ(M.Height(), 10);
    EXPECT_EQ(M.SaveToData(), Bytes(Svg.begin(), Svg.end()));

    TBitmap Face;
    Face.SetSize(40, 20);
    Face.Canvas()->Brush()->SetColor(clLime);
    Face.Canvas()->FillRect(Rect(0, 0, 40, 20));
    // Drawn at twice its size, the red square covers x and y from 0 to 19. Pixel (15, 15) is red
    // only if the drawing was scaled, since the document itself is 10 high.
    Face.Canvas()->StretchDraw(Rect(0, 0, 40, 20), &M);
    EXPECT_EQ(Face.Canvas()->Pixels(5, 5), clRed);
    EXPECT_EQ(Face.Canvas()->Pixels(15, 15), clRed);
    EXPECT_EQ(Face.Canvas()->Pixels(30, 10), clLime); // the document's empty part stays
    TMetafile Broken;
    EXPECT_EQ(Message([&] { Broken.LoadFromData(Bytes { '<', 'x' }); }), "Metafile is not valid");
}

// ---- Pictures ---------------------------------------------------------------------------------

TEST(Picture, DataRoundTripsEveryGraphicClass)
{
    const std::string Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
    QImage IconImage(8, 8, QImage::Format_ARGB32);
    IconImage.fill(qRgba(255, 0, 0, 255));
    const std::vector<std::pair<std::string, Bytes>> Cases {
        { "TBitmap", WithSize(MakeBmp(4, SampleW, SampleH, Sample)) },
        { "TIcon", EncodeIcon(IconImage) },
        { "TMetafile", Bytes(Svg.begin(), Svg.end()) },
    };
    for (const auto& [Name, Data] : Cases) {
        SCOPED_TRACE(Name);
        TPicture P;
        int Changes = 0;
        P.OnChange = TNotifyEvent([&](TObject* Sender) {
            EXPECT_EQ(Sender, &P);
            ++Changes;
        });
        P.LoadFromData(PictureData(Name, Data));
        // Creating the graphic and filling it counts as one change to the picture.
        EXPECT_EQ(Changes, 1);
        ASSERT_NE(P.Graphic(), nullptr);
        EXPECT_EQ(P.Graphic()->ClassName(), Name);
        EXPECT_EQ(P.SaveToData(), PictureData(Name, Data));

        // Through the published row, as the stored form reader and writer use it.
        const TPropInfo* Row = TPicture::StaticClass().FindProperty("Data");
        ASSERT_NE(Row, nullptr);
        EXPECT_EQ(Row->Type, &TypeInfoBinary);
        EXPECT_TRUE(Row->Stored(P));
        TPicture Q;
        // Copies P to Q through the property alone, so the bytes it yields must carry the class
        // name as well as the graphic's data.
        Row->Set(Q, Row->Get(P));
        EXPECT_EQ(Q.SaveToData(), PictureData(Name, Data));
        EXPECT_EQ(Q.Width(), P.Width());
    }
    TPicture Empty;
    // A picture without a graphic is not stored, and its data has no bytes at all, not even a name
    // length.
    EXPECT_FALSE(TPicture::StaticClass().FindProperty("Data")->Stored(Empty));
    EXPECT_TRUE(Empty.SaveToData().empty());
}

TEST(Picture, BadDataRaisesAndKeepsTheOldGraphic)
{
    TPicture P;
    P.LoadFromData(PictureData("TBitmap", WithSize(MakeBmp(24, 1, 1, { clRed }))));
    // Each entry fails at a different step: a class name that is not registered, a name length of
    // 7 with three letters after it, a bitmap length cut to two bytes, and a complete stream whose
    // BMP headers are zero.
    const std::vector<std::pair<Bytes, std::string>> Cases {
        { PictureData("TJpegImage", { 1, 2, 3 }), "Unknown picture format TJpegImage" },
        { Bytes { 7, 'T', 'B', 'i' }, "Picture data is truncated" },
        { PictureData("TBitmap", { 9, 0 }), "Bitmap data is truncated" },
        { PictureData("TBitmap",
              WithSize({ 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0, 0 })),
            "Bitmap image is not valid" },
    };
    for (const auto& [Data, Expected] : Cases) {
        EXPECT_EQ(Message([&] { P.LoadFromData(Data); }), Expected);
        ASSERT_NE(P.Graphic(), nullptr);
        // The same picture goes through all the cases, so a width of 1 shows that the first bitmap
        // outlived every failed load so far.
        EXPECT_EQ(P.Width(), 1);
    }
}

TEST(Picture, OnChangeForEveryKindOfChange)
{
    TPicture P;
    int Changes = 0;
    P.OnChange = TNotifyEvent([&](TObject*) { ++Changes; });
    // Returns how many notifications F caused, so each step below is measured by itself although
    // they all act on the same picture and depend on the state the previous one left.
    const auto Counted = [&](const std::function<void()>& F) {
        const int Before = Changes;
        F();
        return Changes - Before;
    };
    TBitmap Source;
    Source.SetSize(3, 2);
    TPicture Other;
    Other.Assign(&Source);

    EXPECT_EQ(Counted([&] { P.Bitmap(); }), 1); // an empty bitmap replaces nothing
    EXPECT_EQ(Counted([&] { P.Bitmap(); }), 0); // already a bitmap
    // The change is made on the bitmap, not on the picture, which must hear of it from the graphic
    // it holds.
    EXPECT_EQ(Counted([&] { P.Bitmap()->SetSize(4, 4); }), 1);
    EXPECT_EQ(Counted([&] { P.Bitmap()->Canvas()->FillRect(Rect(0, 0, 1, 1)); }), 1);
    EXPECT_EQ(Counted([&] { P.Graphic()->SetTransparent(true); }), 1);
    EXPECT_EQ(Counted([&] { P.Assign(&Other); }), 1);
    EXPECT_EQ(P.Width(), 3);
    EXPECT_EQ(Counted([&] { P.Assign(&Source); }), 1);
    // Asking for an icon while a bitmap is held replaces the bitmap, which counts as one change.
    EXPECT_EQ(Counted([&] { P.Icon(); }), 1);
    EXPECT_EQ(Counted([&] { P.Assign(nullptr); }), 1);
    EXPECT_EQ(P.Graphic(), nullptr);
    EXPECT_EQ(Counted([&] { P.SetGraphic(&Source); }), 1);
    EXPECT_NE(P.Graphic(), &Source); // a copy
    // Empty data removes the graphic, matching the empty data that a picture without one saves.
    EXPECT_EQ(Counted([&] { P.LoadFromData(Bytes {}); }), 1);
    EXPECT_EQ(P.Graphic(), nullptr);

    // A graphic that was replaced no longer reaches the picture.
    P.Bitmap();
    const int Before = Changes;
    // Source was only ever copied into P, so resizing it must not add to P's count.
    Source.SetSize(9, 9);
    EXPECT_EQ(Changes, Before);
}

TEST(Picture, ProgressIsPassedOnWithTheGraphicAsSender)
{
    TPicture P;
    std::vector<std::pair<TObject*, TProgressStage>> Reports;
    P.OnProgress = TProgressEvent(
        [&](TObject* Sender, TProgressStage Stage, std::uint8_t, bool, const TRect&,
            const std::string&) { Reports.emplace_back(Sender, Stage); });
    P.LoadFromData(
        PictureData("TBitmap", WithSize(MakeBmp(8, 2, 2, { clRed, clRed, clBlue, clRed }))));
    ASSERT_EQ(Reports.size(), 2u);
    // The sender is the graphic P holds after the load, so the object that reported progress is
    // the one that was kept.
    EXPECT_EQ(Reports[0].first, P.Graphic());
    EXPECT_EQ(Reports[0].second, psStarting);
    EXPECT_EQ(Reports[1].second, psEnding);
    EXPECT_NE(P.Graphic()->Palette(), 0u);
    EXPECT_TRUE(P.Graphic()->PaletteModified());
}

TEST(Picture, LoadFromFileByExtension)
{
    const std::string Missing = TempPath("missing.bmp");
    // Message() would fold this exception into its prefixed text. Catching it here checks the
    // class EFOpenError itself along with the exact message.
    try {
        TPicture P;
        P.LoadFromFile(Missing);
        FAIL() << "no exception";
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message(), "Cannot open file " + Missing);
    }
    TPicture P;
    // This test creates no such file, yet the message is about the extension: the extension is
    // looked up before the file is opened.
    EXPECT_EQ(Message([&] { P.LoadFromFile(TempPath("picture.xyz")); }),
        "Unknown picture file extension (.xyz)");

    struct Case {
        std::string Name;
        Bytes Data;
        std::string ClassName;
    };
    QImage Image(5, 4, QImage::Format_ARGB32);
    Image.fill(qRgb(0, 255, 0));
    const std::string Svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="5" height="4"/>)";
    // The upper-case .PNG shows that case does not matter in extensions. The 5 x 4 size would
    // expose swapped sides, and the formats without a class of their own are expected as TBitmap.
    const std::vector<Case> Cases {
        { "picture.bmp", MakeBmp(24, 5, 4, std::vector<TColor>(20, clLime)), "TBitmap" },
        { "picture.PNG", Encode(Image, "png"), "TBitmap" },
        { "picture.jpg", Encode(Image, "jpeg"), "TBitmap" },
        { "picture.ico", EncodeIcon(Image), "TIcon" },
        { "picture.svg", Bytes(Svg.begin(), Svg.end()), "TMetafile" },
    };
    for (const Case& C : Cases) {
        const std::string Path = TempPath(C.Name);
        WriteFile(Path, C.Data);
        int Changes = 0;
        // The handler is set again on each pass because it refers to a counter that lives for one
        // pass only. P itself is reused, so from the second file on a load replaces a graphic
        // already held.
        P.OnChange = TNotifyEvent([&](TObject*) { ++Changes; });
        P.LoadFromFile(Path);
        std::remove(Path.c_str());
        ASSERT_NE(P.Graphic(), nullptr) << C.Name;
        EXPECT_EQ(P.Graphic()->ClassName(), C.ClassName) << C.Name;
        EXPECT_EQ(P.Width(), 5) << C.Name;
        EXPECT_EQ(P.Height(), 4) << C.Name;
        EXPECT_EQ(Changes, 1) << C.Name;
    }
}

TEST(Picture, GraphicClassesAreRegisteredWithTheirClassInformation)
{
    EXPECT_EQ(TBitmap::StaticClass().Name(), "TBitmap");
    EXPECT_TRUE(TBitmap::StaticClass().InheritsFrom(TGraphic::StaticClass()));
    EXPECT_TRUE(TIcon::StaticClass().InheritsFrom(TGraphic::StaticClass()));
    EXPECT_TRUE(TMetafile::StaticClass().InheritsFrom(TGraphic::StaticClass()));
    EXPECT_TRUE(TPicture::StaticClass().InheritsFrom(TPersistent::StaticClass()));
    // Glyph.Data is stored on the bitmap itself, in the bitmap stream format.
    TBitmap Glyph;
    const TPropInfo* Data = TBitmap::StaticClass().FindProperty("Data");
    ASSERT_NE(Data, nullptr);
    EXPECT_FALSE(Data->Stored(Glyph));
    TPropValue V;
    V.Bytes = WithSize(MakeBmp(4, SampleW, SampleH, Sample));
    Data->Set(Glyph, V);
    ExpectPixels(Glyph, Sample, SampleW, SampleH);
    EXPECT_TRUE(Data->Stored(Glyph));
    // The property gives back the size-prefixed file without a class name in front, unlike the
    // Data property of TPicture.
    EXPECT_EQ(Data->Get(Glyph).Bytes, V.Bytes);
}

} // namespace

// Setting the sides one after the other, as a control sizing its bitmap does, gives a bitmap
// of both sides; in between, the one side set is kept.
TEST(BitmapSides, EachSideIsKeptWhileTheOtherIsZero)
{
    TBitmap B;
    B.SetWidth(105);
    EXPECT_EQ(B.Width(), 105);
    EXPECT_EQ(B.Height(), 0);
    EXPECT_TRUE(B.Empty());
    B.SetHeight(40);
    EXPECT_EQ(B.Width(), 105);
    EXPECT_EQ(B.Height(), 40);
    EXPECT_FALSE(B.Empty());
    B.SetWidth(0);
    EXPECT_EQ(B.Height(), 40);
    B.SetWidth(7);
    EXPECT_EQ(B.Width(), 7);
    // (6, 39) is the far corner of the 7 x 40 bitmap: the area exists and starts out white.
    EXPECT_EQ(B.Canvas()->Pixels(6, 39), clWhite);
}

// A bitmap that no longer holds the file it was read from is written by Qt's BMP writer. The
// files must be the ones the layer always wrote (a 24-bit BITMAPINFOHEADER file at 96 pixels per
// inch, as MakeBmp(24) writes them), whatever the size and whatever the bitmap was read from.
TEST(BitmapSave, WritesTheSame24BitFilesAsBeforeAtEverySizeAndSource)
{
    // A small generator whose unsigned arithmetic wraps around, so the same seed gives the same
    // pixels on every run and a failure can be repeated. The low eight bits of its state, which
    // vary least, are shifted out.
    const auto Pixels = [](int W, int H, int Seed) {
        std::vector<TColor> P(std::size_t(W) * std::size_t(H));
        std::uint32_t S = std::uint32_t(Seed) * 2654435761u + 1;
        for (TColor& C : P) {
            S = S * 1103515245u + 12345u;
            C = TColor((S >> 8) & 0xFFFFFF);
        }
        return P;
    };
    // Reads the image behind the bitmap row by row from the top, the order MakeBmp() expects its
    // pixels in.
    const auto Drawn = [](const TBitmap& Bmp) {
        const QImage& Image = vcl_graphics::BitmapImage(Bmp);
        std::vector<TColor> P;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                P.push_back(vcl_graphics::QRgbToColor(Image.pixel(X, Y)));
        return P;
    };
    // Load fills a bitmap from one kind of source; its arguments are the bitmap, the width, the
    // height and the seed for the pixels.
    struct Source {
        const char* Name;
        std::function<void(TBitmap&, int, int, int)> Load;
    };
    const std::vector<Source> Sources {
        { "drawn", [&](TBitmap& Bmp, int W, int H, int) { Bmp.SetSize(W, H); } },
        { "4-bit",
            [&](TBitmap& Bmp, int W, int H, int) {
                std::vector<TColor> P(std::size_t(W) * std::size_t(H), clTeal);
                P[0] = clYellow;
                Bmp.LoadFromBmp(MakeBmp(4, W, H, P));
            } },
        { "8-bit",
            [&](TBitmap& Bmp, int W, int H, int S) {
                std::vector<TColor> P = Pixels(W, H, S);
                for (TColor& C : P)
                    C &= 0x0F0F0F; // few enough colours for one table
                Bmp.LoadFromBmp(MakeBmp(8, W, H, P));
            } },
        { "16-bit",
            [&](TBitmap& Bmp, int W, int H, int S) {
                Bmp.LoadFromBmp(MakeBmp(16, W, H, Pixels(W, H, S)));
            } },
        { "24-bit",
            [&](TBitmap& Bmp, int W, int H, int S) {
                Bmp.LoadFromBmp(MakeBmp(24, W, H, Pixels(W, H, S)));
            } },
        { "32-bit",
            [&](TBitmap& Bmp, int W, int H, int S) {
                Bmp.LoadFromBmp(MakeBmp(32, W, H, Pixels(W, H, S)));
            } },
        { "PNG with alpha at 300 dpi",
            [&](TBitmap& Bmp, int W, int H, int S) {
                QImage Image(W, H, QImage::Format_ARGB32);
                // Pixels whose X + Y is a multiple of 3 are partly transparent, with alpha 90, so
                // the source has an alpha channel that a 24-bit file cannot hold.
                for (int Y = 0; Y < H; ++Y)
                    for (int X = 0; X < W; ++X)
                        Image.setPixel(X, Y, qRgba(X * 7 + S, Y * 3, 200, (X + Y) % 3 ? 255 : 90));
                // 11811 pixels per metre is 300 per inch. The expected file says 3780, so the test
                // fails if the source's resolution is carried into the saved file.
                Image.setDotsPerMeterX(11811);
                Image.setDotsPerMeterY(11811);
                Bmp.LoadFromImageData(Encode(Image, "png"));
            } },
        { "at device pixel ratio 2",
            [&](TBitmap& Bmp, int W, int H, int S) {
                Bmp.LoadFromBmp(MakeBmp(24, W, H, Pixels(W, H, S)));
                Bmp.SetDevicePixelRatio(2);
            } },
    };
    int Seed = 0;
    // The widths cover every row padding at 24 bits: 1, 2, 3 and 4 pixels take 3, 6, 9 and 12
    // bytes and need 1, 2, 3 and 0 bytes of padding.
    for (const Source& From : Sources)
        for (const int W : { 1, 2, 3, 4, 5, 7, 8, 13, 64, 255, 1001 })
            for (const int H : { 1, 2, 9, 100 }) {
                SCOPED_TRACE(
                    std::string(From.Name) + " " + std::to_string(W) + " x " + std::to_string(H));
                TBitmap Bmp;
                From.Load(Bmp, W, H, ++Seed);
                // Without this a bitmap read from a BMP would save the bytes it was loaded from,
                // and a 4-bit source would not yield a 24-bit file.
                Bmp.Canvas()->SetPixel(0, 0, clNavy); // the file it was read from is dropped
                TBitmap Logical; // the pixels as stored: at the logical size
                // The ratio is reset on a copy, so Bmp is still at its own ratio when it is saved.
                Logical.Assign(&Bmp);
                Logical.SetDevicePixelRatio(1);
                const Bytes Written = Bmp.SaveToData();
                // Compares headers, resolution, padding and pixels in one go. Being an assertion,
                // it stops at the first combination that differs.
                ASSERT_EQ(Written, WithSize(MakeBmp(24, W, H, Drawn(Logical))));
            }
}

namespace {

// Graphic classes of an application's own: they know nothing about Qt and keep their own
// transparency. TBlank overrides neither Draw nor Render; TCornerless draws itself with a
// canvas, leaving its corners undrawn.
class TBlank : public TGraphic {
    PENDRAX_CLASS(TBlank)
public:
    bool Empty() const override { return FData.empty(); }
    // Any data at all makes the graphic 3 x 3. The setters below do nothing, so its size depends
    // only on whether it has data.
    std::int32_t Width() const override { return Empty() ? 0 : 3; }
    std::int32_t Height() const override { return Empty() ? 0 : 3; }
    void SetWidth(std::int32_t) override { }
    void SetHeight(std::int32_t) override { }
    bool KeepsOwnTransparency() const override { return true; }
    void Assign(TPersistent* Source) override
    {
        // The cast also accepts classes derived from TBlank. Any other source, null included,
        // gives a null pointer and is left to the base class.
        auto* C = dynamic_cast<TBlank*>(Source);
        if (!C) return TGraphic::Assign(Source);
        LoadFromData(C->FData);
    }
    void LoadFromData(std::span<const std::uint8_t> Data) override
    {
        FData.assign(Data.begin(), Data.end());
        // Tells listeners after the data is in place, so a handler already sees the new contents.
        Changed(this);
    }
    std::vector<std::uint8_t> SaveToData() const override { return FData; }

private:
    std::vector<std::uint8_t> FData;
};

TClassInfo& TBlank::StaticClass()
{
    // Built on the first call. Asking for the base class's information in the constructor argument
    // makes sure that it exists first.
    static TClassInfo Info("TBlank", &TGraphic::StaticClass());
    return Info;
}

class TCornerless : public TBlank {
    PENDRAX_CLASS(TCornerless)
protected:
    void Draw(TCanvas& ACanvas, const TRect& R) override
    {
        ACanvas.Brush()->SetColor(clRed);
        const std::int32_t W = R.Right - R.Left, H = R.Bottom - R.Top;
        // An upright bar and a crossbar, each the middle third of the rectangle. At 30 x 30 they
        // run from 10 up to 20 and leave four 10 x 10 corners; at 3 x 3 they are the middle column
        // and the middle row.
        ACanvas.FillRect(Rect(R.Left + W / 3, R.Top, R.Right - W / 3, R.Bottom));
        ACanvas.FillRect(Rect(R.Left, R.Top + H / 3, R.Right, R.Bottom - H / 3));
    }
};

TClassInfo& TCornerless::StaticClass()
{
    static TClassInfo Info("TCornerless", &TBlank::StaticClass());
    return Info;
}

} // namespace

// A registered class is read from files and stored data by its extension and name, copied,
// drawn scaled through the canvas, and a TImage leaves its transparency as it is.
TEST(GraphicClassOfItsOwn, IsReadStoredAndDrawnLikeTheLayersOwn)
{
    // Registration has to come before the load, which finds the class by extension, and before
    // Copy is read, which finds it by name. The unary plus turns the lambda into a plain function
    // pointer.
    RegisterGraphicClass(
        ".corner", TCornerless::StaticClass(),
        +[]() -> std::unique_ptr<TGraphic> { return std::make_unique<TCornerless>(); });
    const std::string Path = TempPath("graphic.corner");
    // The class accepts any bytes, so three arbitrary ones are enough to make it non-empty and to
    // be recognised after the copy.
    WriteFile(Path, { 1, 2, 3 });
    TPicture P;
    P.LoadFromFile(Path);
    std::remove(Path.c_str());
    ASSERT_EQ(P.Graphic()->ClassName(), "TCornerless");
    TPicture Copy;
    Copy.LoadFromData(P.SaveToData());
    ASSERT_EQ(Copy.Graphic()->ClassName(), "TCornerless");
    EXPECT_EQ(Copy.Graphic()->SaveToData(), (Bytes { 1, 2, 3 }));

    TBitmap Face;
    Face.SetSize(30, 30);
    Face.Canvas()->Brush()->SetColor(clBlue);
    Face.Canvas()->FillRect(Rect(0, 0, 30, 30));
    Face.Canvas()->StretchDraw(Rect(0, 0, 30, 30), Copy.Graphic());
    // (15, 15) lies where the bars cross and (15, 1) in the upright bar alone, while (1, 1) is in
    // a corner and keeps the blue ground.
    EXPECT_EQ(Face.Canvas()->Pixels(15, 15), clRed);
    EXPECT_EQ(Face.Canvas()->Pixels(15, 1), clRed);
    EXPECT_EQ(Face.Canvas()->Pixels(1, 1), clBlue) << "left undrawn";
    // Its pixels, where the layer needs them, are what it draws on a white bitmap.
    TBitmap Pixels;
    // The conversion uses the graphic's own 3 x 3 size, so one pixel stands for each third: (1, 1)
    // is the crossing and (0, 0) a corner.
    Pixels.Assign(Copy.Graphic());
    ASSERT_EQ(Pixels.Width(), 3);
    EXPECT_EQ(Pixels.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(Pixels.Canvas()->Pixels(0, 0), clWhite);

    const std::unique_ptr<TImage> Image = std::make_unique<TImage>(nullptr);
    Image->SetTransparent(false);
    Image->Picture()->SetGraphic(Copy.Graphic());
    EXPECT_FALSE(Image->Picture()->Graphic()->Transparent()) << "left as it was";
    // This second setting is the telling one: a graphic that took over the image's transparency
    // would now report true.
    Image->SetTransparent(true);
    EXPECT_FALSE(Image->Picture()->Graphic()->Transparent()) << "left as it was";

    TBlank Blank;
    Blank.LoadFromData(Bytes { 1 });
    // The centre of Face is still red from the drawing above, so white there shows that something
    // was drawn even though the class has no Draw of its own.
    Face.Canvas()->StretchDraw(Rect(0, 0, 30, 30), &Blank);
    EXPECT_EQ(Face.Canvas()->Pixels(15, 15), clWhite) << "its rendering: a white bitmap";
}
