// Pictures from outside that try to reach beyond themselves or to cost more than they show: SVG
// documents that name files (themselves among them) or are compressed, icons whose entries
// repeat one large image or hide an oversized PNG, the pictures of one form that together
// would take too much memory, a small image of a huge picture, and picture "files" that are
// pipes or devices.

#include "private/CanvasImpl.h"
#include "private/ClassesInternal.h"
#include "private/PictureBudget.h"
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

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Of(const std::string& S)
{
    return Bytes(S.begin(), S.end());
}

void Put16(Bytes& B, std::uint32_t V)
{
    B.push_back(std::uint8_t(V));
    B.push_back(std::uint8_t(V >> 8));
}
void Put32(Bytes& B, std::uint32_t V)
{
    Put16(B, V & 0xFFFF);
    Put16(B, V >> 16);
}

Bytes Encode(const QImage& Image, const char* Format)
{
    QByteArray Data;
    QBuffer Buffer(&Data);
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, Format);
    if (!Writer.write(Image)) throw std::runtime_error("cannot encode test image");
    return Bytes(Data.begin(), Data.end());
}

Bytes Filled(int W, int H, QRgb Color, const char* Format)
{
    QImage Image(W, H, QImage::Format_ARGB32);
    Image.fill(Color);
    return Encode(Image, Format);
}

std::string Message(const std::function<void()>& F)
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

void WriteFile(const std::string& Path, const Bytes& Data)
{
    std::ofstream Out(Path, std::ios::binary);
    Out.write(reinterpret_cast<const char*>(Data.data()), std::streamsize(Data.size()));
}

std::string Svg(const std::string& Body)
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
           R"( width="20" height="20">)"
        + Body + "</svg>";
}

// The colour of the middle of what a graphic draws on a white bitmap.
TColor DrawnCentre(TGraphic& G)
{
    TBitmap Face;
    Face.SetSize(20, 20);
    Face.Canvas()->Brush()->SetColor(clWhite);
    Face.Canvas()->FillRect(Rect(0, 0, 20, 20));
    Face.Canvas()->StretchDraw(Rect(0, 0, 20, 20), &G);
    return Face.Canvas()->Pixels(10, 10);
}

// ---- SVG documents ----------------------------------------------------------------------------

// Each document names something outside itself. The red PNG exists and would colour the
// picture; the FIFO would block whoever opened it for reading, so a test that ends shows that
// nothing was opened.
TEST(SelfContainedMetafile, ReferencesOutsideTheDocumentAreRefusedUnopened)
{
    const TTempDir Dir("references");
    const std::string Red = Dir / "red.png";
    WriteFile(Red, Filled(4, 4, qRgb(255, 0, 0), "png"));
    const std::string Fifo = Dir / "fifo.png";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const std::string NestedSvg = QByteArray::fromStdString(
        Svg(R"(<image width="20" height="20" xlink:href=")" + Red + R"("/>)"))
                                      .toBase64()
                                      .toStdString();
    const struct {
        const char* What;
        std::string Document;
    } Cases[] = {
        { "absolute", Svg(R"(<image width="20" height="20" xlink:href=")" + Red + R"("/>)") },
        { "a FIFO", Svg(R"(<image width="20" height="20" xlink:href=")" + Fifo + R"("/>)") },
        { "relative", Svg(R"(<image width="20" height="20" xlink:href="red.png"/>)") },
        { "parent", Svg(R"(<image width="20" height="20" xlink:href="../red.png"/>)") },
        { "file URL",
            Svg(R"(<image width="20" height="20" xlink:href="file://)" + Red + R"("/>)") },
        { "plain href", Svg(R"(<image width="20" height="20" href=")" + Red + R"("/>)") },
        { "other prefix",
            Svg(R"(<image width="20" height="20" x:href=")" + Red
                + R"(" xmlns:x="http://www.w3.org/1999/xlink"/>)") },
        { "image by id", Svg(R"(<image width="20" height="20" xlink:href="#r"/>)") },
        { "use of a file", Svg(R"(<use xlink:href=")" + Red + R"(#r"/>)") },
        { "gradient of a file", Svg(R"(<linearGradient id="g" xlink:href="other.svg#g"/>)") },
        { "nested SVG",
            Svg(R"(<image width="20" height="20" xlink:href="data:image/svg+xml;base64,)"
                + NestedSvg + R"("/>)") },
        { "style sheet",
            R"(<?xml-stylesheet type="text/css" href=")" + Fifo + R"("?>)"
                + Svg(R"(<rect width="20" height="20"/>)") },
    };
    for (const auto& C : Cases) {
        TMetafile M;
        const std::string Error = Message([&] { M.LoadFromData(Of(C.Document)); });
        EXPECT_NE(Error.find("Metafile"), std::string::npos) << C.What << ": " << Error;
        EXPECT_TRUE(M.Empty()) << C.What;
        TPicture P;
        EXPECT_THROW(P.LoadFromData([&] {
            Bytes D { 9, 'T', 'M', 'e', 't', 'a', 'f', 'i', 'l', 'e' };
            const Bytes Doc = Of(C.Document);
            D.insert(D.end(), Doc.begin(), Doc.end());
            return D;
        }()),
            EInvalidGraphic)
            << C.What;
        EXPECT_EQ(P.Graphic(), nullptr) << C.What;
    }
    TMetafile M;
    EXPECT_EQ(Message([&] { M.LoadFromData(Of(Cases[0].Document)); }),
        "Metafile refers to an image outside itself (\"" + Red + "\"); it must be self-contained");
}

TEST(SelfContainedMetafile, InDocumentReferencesAndEmbeddedRasterImagesStay)
{
    const std::string Png = QByteArray::fromStdString([] {
        const Bytes B = Filled(2, 2, qRgb(0, 0, 255), "png");
        return std::string(B.begin(), B.end());
    }())
                                .toBase64()
                                .toStdString();
    TMetafile Embedded;
    Embedded.LoadFromData(Of(Svg(
        R"(<image width="20" height="20" xlink:href=" data:image/png;base64,)" + Png + R"("/>)")));
    EXPECT_EQ(DrawnCentre(Embedded), clBlue);

    TMetafile Used;
    Used.LoadFromData(Of(Svg(R"(<defs><rect id="r" width="20" height="20" fill="#00ff00"/></defs>)"
                             R"(<use xlink:href="#r"/>)")));
    EXPECT_EQ(DrawnCentre(Used), clLime);
}

void PutChunk(Bytes& Png, const char* Type, const Bytes& Data)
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
Bytes PngHeader(std::uint32_t W, std::uint32_t H)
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

TEST(SelfContainedMetafile, EmbeddedImagesObeyThePictureLimits)
{
    // Only a PNG header: its size is refused before anything would be decoded.
    const Bytes Png = PngHeader(40000, 10);
    const QByteArray Base64
        = QByteArray(reinterpret_cast<const char*>(Png.data()), qsizetype(Png.size())).toBase64();
    TMetafile M;
    EXPECT_EQ(Message([&] {
        M.LoadFromData(Of(Svg(R"(<image width="20" height="20" xlink:href="data:image/png;base64,)"
            + Base64.toStdString() + R"("/>)")));
    }),
        "Image embedded in a metafile is too large (40000 x 10 pixels; at most 16384 a side)");
    EXPECT_TRUE(M.Empty());
}

TEST(SelfContainedMetafile, FileThatNamesItselfIsRefused)
{
    const TTempDir Dir("self");
    const std::string Self = Dir / "self.svg";
    WriteFile(Self, Of(Svg(R"(<image width="20" height="20" xlink:href="self.svg"/>)")));
    TPicture P;
    EXPECT_EQ(Message([&] { P.LoadFromFile(Self); }),
        "Metafile refers to an image outside itself (\"self.svg\"); it must be self-contained");
    EXPECT_EQ(P.Graphic(), nullptr);
}

TEST(SelfContainedMetafile, CompressedAndMalformedDocumentsAreRefused)
{
    // The start of a gzip stream: refused by its magic number, before anything is inflated.
    TMetafile M;
    EXPECT_EQ(Message([&] {
        M.LoadFromData(Bytes { 0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 2, 3 });
    }),
        "Metafile is compressed; only uncompressed SVG documents can be read");
    // An image named before the document breaks would have been opened by a renderer that
    // acts as it reads: the whole document is checked first.
    EXPECT_EQ(Message([&] {
        M.LoadFromData(Of(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1"/><g>)"));
    }),
        "Metafile is not valid");
    EXPECT_TRUE(M.Empty());
}

// ---- Dash patterns ----------------------------------------------------------------------------

// A stroked path of Points points that runs to and fro across the 20-unit document: strokes
// of 28.28 units each.
std::string ZigZag(int Points, const std::string& Attributes)
{
    std::string D = "M0 0";
    for (int I = 1; I < Points; ++I)
        D += I % 2 ? " L20 20" : " L0 0";
    return R"(<path fill="none" stroke="black" )" + Attributes + R"( d=")" + D + R"("/>)";
}

std::string Uses(const std::string& Id, int Count)
{
    std::string Out;
    for (int I = 0; I < Count; ++I)
        Out += R"(<use xlink:href="#)" + Id + R"("/>)";
    return Out;
}

// Each would draw far more than 10,000 dashes, however its patterns are set and however its
// length is made; each is refused before it is ever drawn.
TEST(MetafileDashes, PatternsTooFineForTheShapesAreRefused)
{
    TMetafile M;
    EXPECT_EQ(Message([&] { M.LoadFromData(Of(Svg(ZigZag(1001, R"(stroke-dasharray="1")")))); }),
        "Metafile has dash patterns too fine for its shapes (about 2.83e+04 dashes; at most "
        "10000)");
    const struct {
        const char* What;
        std::string Body;
    } Cases[] = {
        { "style attribute", ZigZag(1001, R"(style="stroke-width:9; stroke-dasharray: 0.5 0.5")") },
        { "inherited from a group", R"(<g stroke-dasharray="1,1">)" + ZigZag(1001, "") + "</g>" },
        { "style sheet", "<style>path { stroke-dasharray : 0.2 }</style>" + ZigZag(1001, "") },
        { "style sheet in CDATA",
            "<style><![CDATA[.d{stroke-dasharray:0.2!important}]]></style>"
                + ZigZag(1001, R"(class="d")") },
        { "relative and smooth curves",
            R"(<path stroke="black" stroke-dasharray="0.1" d="m0 0)" +
                [] {
                    std::string D;
                    for (int I = 0; I < 300; ++I)
                        D += I % 2 ? " s-5 5 -10 0" : " q5 5 10 0";
                    return D;
                }()
                + R"("/>)" },
        { "one path used many times",
            "<defs>" + ZigZag(101, R"(id="z" stroke-dasharray="1")") + "</defs>" + Uses("z", 100) },
        { "uses of uses",
            "<defs>" + ZigZag(11, R"(id="z" stroke-dasharray="1")") + R"(<g id="g">)"
                + Uses("z", 30) + "</g></defs>" + Uses("g", 30) },
        { "arc whose radii grow to reach its end",
            R"(<path stroke="black" stroke-dasharray="1" d="M0 0 A1000 0.001 0 0 1 0 2"/>)" },
        { "circle", R"(<circle r="2000" stroke="black" stroke-dasharray="1"/>)" },
        { "line in centimetres", R"(<line x2="300cm" stroke="black" stroke-dasharray="1"/>)" },
        { "polygon in percent",
            R"(<polygon points="0,0 20,20" stroke="black" stroke-dasharray="0.001%"/>)" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        const std::string Error = Message([&] { M.LoadFromData(Of(Svg(C.Body))); });
        EXPECT_EQ(Error.rfind("Metafile has dash patterns too fine for its shapes", 0), 0u)
            << Error;
        EXPECT_TRUE(M.Empty());
    }
}

// Dashes in the thousands, patterns that draw solid or nothing, and many shapes with no dashes
// at all read as before.
TEST(MetafileDashes, OrdinaryPatternsStay)
{
    const struct {
        const char* What;
        std::string Body;
    } Cases[] = {
        { "dashed frame",
            R"(<rect x="1" y="1" width="18" height="18" fill="none" stroke="black" stroke-dasharray="2 1"/>)" },
        { "fine dashes on a short line",
            R"(<line x2="20" y2="20" stroke="black" stroke-dasharray="0.01"/>)" },
        { "no pattern", ZigZag(1001, R"(stroke-dasharray="none")") },
        { "patterns of zero length", ZigZag(1001, R"(stroke-dasharray="0 0")") },
        { "no dashes anywhere", ZigZag(1001, "") },
        { "a text that only names the property",
            "<text>stroke-dasharray: 0.001</text>" + ZigZag(1001, "") },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TMetafile M;
        EXPECT_EQ(Message([&] { M.LoadFromData(Of(Svg(C.Body))); }), "no exception");
        EXPECT_FALSE(M.Empty());
        EXPECT_EQ(M.Width(), 20);
    }
}

// The outlines of the dashes are memory while the document is drawn: they count against the
// budget of the form's pictures.
TEST(MetafileDashes, CountAgainstThePictureBudget)
{
    const std::string Frame = Svg(
        R"(<rect width="18" height="18" fill="none" stroke="black" stroke-dasharray="2 1"/>)");
    TMetafile M;
    const vcl_internal::TPictureBudgetScope Budget;
    M.LoadFromData(Of(Frame));
    // 72 units of outline in dashes of 3 units.
    EXPECT_EQ(vcl_internal::PictureBytesCounted(),
        Frame.size() * MetafileBytesPerTextByte + 24 * MetafileBytesPerDash);
}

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
        const vcl_internal::TPictureBudgetScope Budget;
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

std::string ImageObject(int N, const Bytes& Bmp, int Size)
{
    Bytes Data { 7, 'T', 'B', 'i', 't', 'm', 'a', 'p' };
    Put32(Data, std::uint32_t(Bmp.size()));
    Data.insert(Data.end(), Bmp.begin(), Bmp.end());
    return "  object Image" + std::to_string(N) + ": TImage\n    Width = " + std::to_string(Size)
        + "\n    Height = " + std::to_string(Size) + "\n    Picture.Data = {" + Hex(Data)
        + "}\n  end\n";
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
    const vcl_internal::TPictureBudgetScope Budget;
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

} // namespace
