// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Pictures from outside that try to cost more than they show: icons whose entries repeat one
// large image or hide an oversized PNG, the pictures of one form that together would take too
// much memory, a small image of a huge picture, and picture "files" that are pipes or devices.
// SVG documents have tests of their own (SvgChecksTest.cpp).

#include "PictureInputs.h"
#include "private/CanvasImpl.h"
#include "private/ClassesInternal.h"
#include "private/ReadBudget.h"
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Limits.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace pendrax;
using namespace test;

namespace {

// ---- Icons ------------------------------------------------------------------------------------

// An icon file whose entries all point at the same image.
Bytes IconOf(const Bytes& Image, int Entries)
{
    Bytes Ico;
    Put16(Ico, 0);
    Put16(Ico, 1);
    Put16(Ico, std::uint32_t(Entries));
    for (int I = 0; I < Entries; ++I) {
        Ico.insert(Ico.end(), { 0, 0, 0, 0 });
        Put16(Ico, 1);
        Put16(Ico, 32);
        Put32(Ico, std::uint32_t(Image.size()));
        Put32(Ico, std::uint32_t(6 + 16 * Entries));
    }
    Ico.insert(Ico.end(), Image.begin(), Image.end());
    return Ico;
}

TEST(HostileIcon, EntriesRepeatingOneImageAreDecodedOnce)
{
    const Bytes Ico = IconOf(Filled(300, 200, qRgb(255, 0, 0), "png"), 500);
    TIcon Icon;
    {
        const vcl_internal::TReadBudgetScope Budget;
        Icon.LoadFromData(Ico);
        EXPECT_EQ(vcl_internal::PictureBytesCounted(), 300u * 200u * 4u);
    }
    EXPECT_EQ(Icon.Width(), 300);
    EXPECT_EQ(Icon.Height(), 200);
    EXPECT_EQ(DrawnCentre(Icon), clRed);
}

TEST(HostileIcon, EmbeddedPngObeysTheSideLimit)
{
    // Only the header: a decoder would find no pixels.
    const Bytes Png = PngHeader(32768, 1024);
    TIcon Icon;
    EXPECT_EQ(Message([&] { Icon.LoadFromData(IconOf(Png, 1)); }),
        "Icon image is too large (32768 x 1024 pixels; at most 16384 a side)");
    EXPECT_TRUE(Icon.Empty());
}

// ---- Picture files ----------------------------------------------------------------------------

// A pipe would block the reader until someone wrote to it, a device may never end: only
// regular files are read. A symbolic link to one is judged by what it points to.
TEST(PictureFile, PipesAndDevicesAreRefusedWithoutBlocking)
{
    const TTempDir Dir("fifo");
    const std::string Fifo = Dir / "clock.bmp";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const std::string Device = Dir / "zero.bmp";
    fs::create_symlink("/dev/zero", Device);
    for (const std::string& Path : { Fifo, Device }) {
        TPicture P;
        EXPECT_EQ(Message([&] { P.LoadFromFile(Path); }),
            "Cannot open file " + Path + ": not a regular file");
        EXPECT_EQ(P.Graphic(), nullptr);
    }
    TBitmap B;
    EXPECT_EQ(Message([&] { B.LoadFromFile("/dev/zero"); }),
        "Cannot open file /dev/zero: not a regular file");
}

// ---- The budget of one form's pictures --------------------------------------------------------

// A bitmap in 8-bit run-length encoding that ends at once: a few bytes for any size.
Bytes RunLengthBmp(std::int32_t W, std::int32_t H)
{
    Bytes Bmp { 'B', 'M' };
    const std::uint32_t Offset = 14 + 40 + 8;
    Put32(Bmp, Offset + 2);
    Put32(Bmp, 0);
    Put32(Bmp, Offset);
    Put32(Bmp, 40);
    Put32(Bmp, std::uint32_t(W));
    Put32(Bmp, std::uint32_t(H));
    Put16(Bmp, 1);
    Put16(Bmp, 8);
    Put32(Bmp, 1); // BI_RLE8
    Put32(Bmp, 2);
    Put32(Bmp, 0);
    Put32(Bmp, 0);
    Put32(Bmp, 2);
    Put32(Bmp, 0);
    Bmp.insert(Bmp.end(), { 0, 0, 0, 0, 255, 255, 255, 0 }); // black, white
    Bmp.insert(Bmp.end(), { 0, 1 }); // end of bitmap
    return Bmp;
}

std::string Hex(const Bytes& B)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string Out;
    for (std::uint8_t V : B) {
        Out += Digits[V >> 4];
        Out += Digits[V & 15];
    }
    return Out;
}

// A stretched TImage of Size x Size showing a graphic of class ClassName stored as Graphic.
std::string PictureObject(
    int N, const std::string& ClassName, const Bytes& Graphic, int Size, bool Stretch = false)
{
    Bytes Data { std::uint8_t(ClassName.size()) };
    Data.insert(Data.end(), ClassName.begin(), ClassName.end());
    Data.insert(Data.end(), Graphic.begin(), Graphic.end());
    return "  object Image" + std::to_string(N) + ": TImage\n    Width = " + std::to_string(Size)
        + "\n    Height = " + std::to_string(Size) + (Stretch ? "\n    Stretch = True" : "")
        + "\n    Picture.Data = {" + Hex(Data) + "}\n  end\n";
}

std::string ImageObject(int N, const Bytes& Bmp, int Size)
{
    Bytes Data;
    Put32(Data, std::uint32_t(Bmp.size()));
    Data.insert(Data.end(), Bmp.begin(), Bmp.end());
    return PictureObject(N, "TBitmap", Data, Size);
}

TEST(PictureBudget, PicturesOfOneFormShareOneBudget)
{
    // Each picture is as large as one may be; two fill the budget, so the third is refused
    // before it is decoded, at its place in the text, and the form is left as it was.
    static_assert(MaxPictureBytesPerRead == 2 * MaxPictureBytes);
    const Bytes Full = RunLengthBmp(8192, 2048);
    ASSERT_EQ(8192ull * 2048 * 4, MaxPictureBytes);
    const std::string Text = "object Form1: TForm\n" + ImageObject(1, Full, 10)
        + ImageObject(2, Full, 10) + ImageObject(3, RunLengthBmp(1, 1), 10) + "end\n";
    TForm Form(nullptr);
    const int Components = vcl_internal::LiveComponentCount();
    EXPECT_EQ(Message([&] { ReadComponentRes(Text, Form); }),
        "Line 15, column 20: Form1.Image3: Bitmap image of 1 x 1 pixels would take this form's "
        "pictures past "
        "128 MB decoded");
    EXPECT_EQ(Form.ComponentCount(), 0);
    EXPECT_EQ(vcl_internal::LiveComponentCount(), Components);

    // Each read has a budget of its own: two forms of one full picture each both read.
    const std::string One = "object Form1: TForm\n" + ImageObject(1, Full, 10) + "end\n";
    TForm A(nullptr), B(nullptr);
    ReadComponentRes(One, A);
    ReadComponentRes(One, B);
    EXPECT_EQ(A.ComponentCount(), 1);
    EXPECT_EQ(B.ComponentCount(), 1);
    EXPECT_EQ(vcl_internal::PictureBytesCounted(), 0u) << "no read is going on";
}

// ---- Drawing a part of a large picture --------------------------------------------------------

// A small control shows a corner of a large picture: what the canvas keeps is that corner,
// not the whole picture at its size, and the pixels are the ones of the whole drawing.
TEST(PictureCache, OnlyThePartOnTheSurfaceIsKept)
{
    TBitmap Large;
    Large.SetSize(4096, 4096);
    Large.Canvas()->Brush()->SetColor(clRed);
    Large.Canvas()->FillRect(Rect(0, 0, 4096, 4096));
    Large.Canvas()->Brush()->SetColor(clBlue);
    Large.Canvas()->FillRect(Rect(5, 5, 4096, 4096));
    TBitmap Small;
    Small.SetSize(10, 10);
    Small.Canvas()->Draw(0, 0, &Large);
    EXPECT_EQ(Small.Canvas()->Pixels(4, 4), clRed);
    EXPECT_EQ(Small.Canvas()->Pixels(5, 5), clBlue);
    for (const auto& E : TCanvasImpl::Of(*Small.Canvas()).ScaledCache)
        EXPECT_LE(E.Image.width() * E.Image.height(), 100);

    // A 4 x 4 picture stretched to 16 x 16 from (-6, -6): the surface's (0, 0) is the
    // drawing's (6, 6), in the picture's pixel (1, 1).
    TBitmap Pattern;
    Pattern.SetSize(4, 4);
    for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X)
            Pattern.Canvas()->SetPixel(X, Y, TColor(X * 60 + (Y * 60 << 8) + (7 << 16)));
    TBitmap Face;
    Face.SetSize(8, 8);
    Face.Canvas()->StretchDraw(Rect(-6, -6, 10, 10), &Pattern);
    EXPECT_EQ(Face.Canvas()->Pixels(0, 0), Pattern.Canvas()->Pixels(1, 1));
    EXPECT_EQ(Face.Canvas()->Pixels(1, 1), Pattern.Canvas()->Pixels(1, 1));
    EXPECT_EQ(Face.Canvas()->Pixels(2, 1), Pattern.Canvas()->Pixels(2, 1));
    EXPECT_EQ(Face.Canvas()->Pixels(7, 6), Pattern.Canvas()->Pixels(3, 3));
    EXPECT_EQ(Face.Canvas()->Pixels(1, 6), Pattern.Canvas()->Pixels(1, 3));
}

// ---- The saved inputs of each class ----------------------------------------------------------

Bytes FileBytes(const fs::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    return { std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>() };
}

const fs::path Regressions = fs::path(PENDRAX_SOURCE_DIR) / "fuzz" / "regressions";

// The fuzz programs replay these and only ask for a clean outcome; here each must be refused
// for its own reason (or, for the icon, cost one image).
TEST(HostileInputs, EachSavedPictureIsRefusedForItsReason)
{
    const struct {
        const char* File;
        const char* Expected;
    } Cases[] = {
        { "metafile-image-names-a-file-outside-itself",
            "Metafile refers to an image outside itself (\"../../demo/pictures/earth.bmp\"); it "
            "must be self-contained" },
        { "stored-metafile-image-names-a-file-that-names-itself",
            "Metafile refers to an image outside itself (\"self.svg\"); it must be "
            "self-contained" },
        { "metafile-style-sheet-names-a-file",
            "Metafile has a processing instruction (<?xml-stylesheet?>); it may refer to nothing "
            "outside itself" },
        { "gzip-metafile-inflates-to-8-mib",
            "Metafile is compressed; only uncompressed SVG documents can be read" },
        { "icon-png-of-32768-x-1024",
            "Icon image is too large (32768 x 1024 pixels; at most 16384 a side)" },
        { "rle8-bitmap-of-64-bytes-decodes-to-128-mib",
            "Bitmap image is too large (16384 x 2048 pixels; at most 64 MB decoded)" },
    };
    for (const auto& C : Cases) {
        const Bytes Input = FileBytes(Regressions / "PictureFuzz" / C.File);
        ASSERT_FALSE(Input.empty()) << C.File;
        const std::span<const std::uint8_t> Data(Input.data() + 1, Input.size() - 1);
        std::string Error;
        switch (Input[0]) {
        case 0:
            Error = Message([&] { TPicture().LoadFromData(Data); });
            break;
        case 2:
            Error = Message([&] { TBitmap().LoadFromBmp(Data); });
            break;
        case 4:
            Error = Message([&] { TIcon().LoadFromData(Data); });
            break;
        default:
            Error = Message([&] { TMetafile().LoadFromData(Data); });
            break;
        }
        EXPECT_EQ(Error, C.Expected) << C.File;
    }

    const Bytes Ico
        = FileBytes(Regressions / "PictureFuzz" / "icon-100-entries-name-one-2048-square-png");
    ASSERT_FALSE(Ico.empty());
    const vcl_internal::TReadBudgetScope Budget;
    TIcon Icon;
    Icon.LoadFromData(std::span<const std::uint8_t>(Ico).subspan(1));
    EXPECT_EQ(Icon.Width(), 2048);
    EXPECT_EQ(vcl_internal::PictureBytesCounted(), 2048u * 2048u * 4u) << "one image decoded";
}

TEST(HostileInputs, EightLargeImagesOfOneFormExceedItsBudget)
{
    const Bytes Input = FileBytes(
        Regressions / "FormReaderFuzz" / "eight-images-of-64-mib-each-exceed-the-form-budget");
    ASSERT_FALSE(Input.empty());
    std::string Text(Input.begin(), Input.end());
    Text.replace(Text.find("TFuzzForm"), 9, "TForm");
    TForm Form(nullptr);
    const std::string Error = Message([&] { ReadComponentRes(Text, Form); });
    EXPECT_EQ(Error.rfind("Line ", 0), 0u) << Error;
    EXPECT_NE(Error.find("would take this form's pictures past 128 MB decoded"), std::string::npos)
        << Error;
    EXPECT_EQ(Form.ComponentCount(), 0);
}

// ---- The budget of one read ------------------------------------------------------------------

struct TFormCase {
    const char* Name;
    std::string Text;
    const char* Expected; // a part of the message; nullptr when the form reads
};

// Reads each form; one that goes over its budget is refused where the part that took it over
// is written, naming it, and leaves nothing behind.
void ExpectForms(const std::vector<TFormCase>& Cases)
{
    for (const TFormCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TForm Form(nullptr);
        const int Components = vcl_internal::LiveComponentCount();
        const std::string Error = Message([&] { ReadComponentRes(C.Text, Form); });
        if (!C.Expected) {
            EXPECT_EQ(Error, "no exception");
            continue;
        }
        EXPECT_EQ(Error.rfind("Line ", 0), 0u) << Error;
        EXPECT_NE(Error.find(C.Expected), std::string::npos) << Error;
        EXPECT_LT(Error.size(), 400u) << Error;
        EXPECT_EQ(Form.ComponentCount(), 0);
        EXPECT_EQ(vcl_internal::LiveComponentCount(), Components);
    }
}

std::string FormOf(const std::string& Body, int Width = 400, int Height = 300)
{
    return "object Form1: TForm\n  Width = " + std::to_string(Width)
        + "\n  Height = " + std::to_string(Height) + "\n" + Body + "end\n";
}

std::string Images(int Count, int Side, const std::string& Prefix = "Image")
{
    std::string Body;
    for (int I = 0; I < Count; ++I)
        Body += "  object " + Prefix + std::to_string(I + 1) + ": TImage\n    Width = "
            + std::to_string(Side) + "\n    Height = " + std::to_string(Side) + "\n  end\n";
    return Body;
}

// The surfaces of the controls and the window of the form add up, whatever makes them large:
// many controls, one huge form, a form scaled up from a low design resolution.
TEST(ReadBudget, SurfacesAndTheFormAddUp)
{
    ExpectForms({
        { "two images of 4096", FormOf(Images(2, 4096)),
            "Control 'Image2' of 4096 x 4096 pixels would take this form past 192 MB" },
        { "sixteen images of 1024 and one of 4096",
            FormOf(Images(16, 1024) + Images(1, 4096, "Large")), "past 192 MB" },
        { "a bare form of 16384", FormOf("", 16384, 16384),
            "Control 'Form1' of 16384 x 16384 pixels would take this form past 192 MB" },
        { "a form of 4096 at 24 pixels per inch",
            "object Form1: TForm\n  Width = 4096\n  Height = 4096\n  PixelsPerInch = 24\nend\n",
            "would take this form past 192 MB" },
        { "one image of 4096 on a form of 2048", FormOf(Images(1, 4096), 2048, 2048), nullptr },
    });
}

// Pictures count at the bytes a pixel takes while they are decoded, and what decoders inflate
// besides the pixels counts as well, in a file, an icon or an SVG document.
TEST(ReadBudget, PicturesAtTheirRealDepthAndWhatDecodersInflate)
{
    const Bytes Text = PngWithCompressedText(8, 7900000);
    ASSERT_LT(Text.size(), 100000u);
    const std::string Inflates = "PNG image has too much compressed text";
    TBitmap Bitmap;
    EXPECT_NE(Message([&] { Bitmap.LoadFromImageData(Text); }).find(Inflates), std::string::npos);
    TIcon Icon;
    EXPECT_NE(
        Message([&] { Icon.LoadFromData(IconOf(Text, 1)); }).find(Inflates), std::string::npos);
    TMetafile Svg1;
    EXPECT_NE(
        Message([&] { Svg1.LoadFromData(Of(Svg(DataUriImage(Text, "png")))); }).find(Inflates),
        std::string::npos);
    // Compressed text within the limits of one picture still counts against the form.
    const Bytes Some = PngWithCompressedText(1, 1000000);
    {
        const vcl_internal::TReadBudgetScope Budget;
        Bitmap.LoadFromImageData(Some);
        const std::size_t Chunk = 9 + ZlibStream(Bytes(1000000, ' ')).size();
        EXPECT_EQ(
            vcl_internal::FormBytesCounted(), 4 + Chunk * MaxInflateRatio * InflatedTextCopies);
    }
    // A 16-bit RGBA PNG takes 8 bytes a pixel while it is decoded.
    const Bytes Deep = PngWith(300, 200, 16, 6);
    {
        const vcl_internal::TReadBudgetScope Budget;
        Icon.LoadFromData(IconOf(Deep, 1));
        EXPECT_EQ(vcl_internal::PictureBytesCounted(), 300u * 200u * 8u);
    }
    EXPECT_EQ(Icon.Width(), 300);
    const Bytes Data = IconOf(PngWith(2048, 2048, 16, 6), 1);
    std::string Body;
    for (int I = 0; I < 5; ++I)
        Body += PictureObject(I + 1, "TIcon", Data, 10);
    ExpectForms({ { "five 16-bit icons of 2048", FormOf(Body),
        "Icon image of 2048 x 2048 pixels would take this form's pictures past 128 MB decoded" } });
}

// An entity used many times is counted at its expanded size before any parser expands it.
TEST(ReadBudget, EntitiesCountExpanded)
{
    TMetafile M;
    EXPECT_EQ(Message([&] { M.LoadFromData(Of(EntitySvg(4000, 30000))); }),
        "Metafile is too large with its entities expanded (about 1.17e+05 KB; at most 1024 KB)");
    EXPECT_EQ(M.Width(), 0);
    // Entities of nested entities multiply.
    const std::string Nested = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \""
        + std::string(1000, 'x') + "\"><!ENTITY b \""
        + "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        + Svg("<rect width=\"8\" height=\"8\" style=\"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"/>");
    EXPECT_NE(
        Message([&] { M.LoadFromData(Of(Nested)); }).find("entities expanded"), std::string::npos);
    // A document with a few short entities reads as before.
    M.LoadFromData(Of("<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY fill \"fill:lime\">]>"
        + Svg(R"(<rect width="20" height="20" style="&fill;"/>)")));
    EXPECT_EQ(DrawnCentre(M), clLime);
}

// A progressive JPEG costs its scans times its blocks to decode: as a file, in a form and
// inside an SVG document.
TEST(ReadBudget, ProgressiveJpegScansTimesBlocks)
{
    const Bytes Scans = ProgressiveJpeg(1024, 1024, 30000);
    TBitmap B;
    EXPECT_EQ(Message([&] {
        B.LoadFromImageData(Scans);
    }).rfind("JPEG image takes too long to decode", 0),
        0u);
    TMetafile M;
    EXPECT_NE(Message([&] {
        M.LoadFromData(Of(Svg(DataUriImage(Scans, "jpeg"))));
    }).find("JPEG image takes too long to decode"),
        std::string::npos);
    // Within one picture's limit, two of them go past the form's.
    const Bytes Some = ProgressiveJpeg(1024, 1024, 2500);
    std::string Body;
    for (int I = 0; I < 3; ++I)
        Body += PictureObject(I + 1, "TMetafile", Of(Svg(DataUriImage(Some, "jpeg"))), 10);
    ExpectForms({ { "three SVG documents with progressive JPEGs", FormOf(Body),
        "would take this form past 1073 million pixels of drawing" } });
    // An ordinary progressive JPEG decodes.
    B.LoadFromImageData(ProgressiveJpeg(1024, 1024, 10));
    EXPECT_EQ(B.Width(), 1024);
}

// Drawing an SVG document costs its elements, each <use> repetition counted, over the part of
// the drawing each covers, at the size of the control that shows it.
TEST(ReadBudget, DrawingCostAtTheSizeDrawnAt)
{
    std::string Rects;
    for (int I = 0; I < 1990; ++I)
        Rects += R"(<rect width="20" height="20" fill="blue" fill-opacity="0.5"/>)";
    std::string Small;
    for (int I = 0; I < 40; ++I)
        Small += R"(<rect x="2" y="2" width="2" height="2" fill="red"/>)";
    std::string Points;
    for (int I = 0; I < 1900; ++I)
        Points += std::to_string(I % 20) + "," + std::to_string(I * 7 % 20) + " ";
    const std::string Wide = Svg(
        R"(<polyline fill="none" stroke="black" stroke-width="1e6" points=")" + Points + "\"/>");
    ExpectForms({
        { "1990 full rectangles at 4096",
            FormOf(PictureObject(1, "TMetafile", Of(Svg(Rects)), 4096, true), 2048, 2048),
            "The picture of Control 'Image1' of 4096 x 4096 pixels would take this form past 1073 "
            "million pixels of drawing" },
        { "a polyline of stroke width 1e6 at 4096",
            FormOf(PictureObject(1, "TMetafile", Of(Wide), 4096, true), 2048, 2048),
            "million pixels of drawing" },
        { "use fan-out 30 x 3 at 2048",
            FormOf(PictureObject(1, "TMetafile", Of(UseFanOut(30, 3)), 2048, true), 2048, 2048),
            "million pixels of drawing" },
        { "1990 full rectangles at 100",
            FormOf(PictureObject(1, "TMetafile", Of(Svg(Rects)), 100, true)), nullptr },
        { "40 small rectangles at 4096",
            FormOf(PictureObject(1, "TMetafile", Of(Svg(Small)), 4096, true), 2048, 2048),
            nullptr },
    });
    // However small it is drawn, a fan-out of 30 x 4 draws 810,000 rectangles.
    TMetafile M;
    EXPECT_EQ(Message([&] {
        M.LoadFromData(Of(UseFanOut(30, 4)));
    }).rfind("Metafile draws too many elements (about 1.7", 0),
        0u);
}

// The pixels a run-length bitmap leaves unset are the palette's first entry (black here), on
// every run; the broken header of a PNG is named as one.
TEST(ReadBudget, UndefinedPixelsAndFormatNames)
{
    for (int Run = 0; Run < 3; ++Run) {
        TBitmap B;
        B.LoadFromBmp(RunLengthBmp(64, 64));
        for (const auto& [X, Y] : { std::pair { 0, 0 }, { 63, 63 }, { 31, 17 } })
            EXPECT_EQ(B.Canvas()->Pixels(X, Y), clBlack);
    }
    Bytes Broken = PngWith(8, 8);
    Broken.resize(20);
    Broken.insert(Broken.end(), 13, 0);
    TBitmap B;
    EXPECT_EQ(Message([&] { B.LoadFromImageData(Broken); }), "PNG image is not valid");
}

} // namespace
