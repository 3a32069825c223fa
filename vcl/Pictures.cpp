// Graphics and pictures: TGraphic, TBitmap, TIcon, TMetafile and TPicture. Images are decoded
// by Qt's image readers; sizes are checked from the headers before anything is decoded.

#include "private/CanvasImpl.h"
#include "private/ClassesInternal.h"
#include "private/GraphicsImpl.h"
#include "private/PictureBudget.h"
#include <pendrax/vcl/Graphics.h>

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pendrax {

using vcl_graphics::NextGeneration;
using vcl_graphics::QRgbToColor;
using vcl_graphics::ToDevice;

namespace {

using TBytes = std::span<const std::uint8_t>;

// The bytes of a picture file. It is opened without waiting (opening a FIFO for reading
// would wait for a writer) and refused unless it is a regular file: a pipe or a device is no
// picture and may never end.
std::vector<std::uint8_t> ReadFileBytes(const std::string& FileName)
{
    const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (Fd < 0) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } Closer { Fd };
    struct stat Info { };
    if (::fstat(Fd, &Info) != 0) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    if (!S_ISREG(Info.st_mode))
        throw EFOpenError(Format("Cannot open file %s: not a regular file", FileName.c_str()));
    if (std::uint64_t(Info.st_size) > MaxPictureFileSize)
        throw EInvalidGraphic(Format("Picture file %s is too large (at most %llu MB)",
            FileName.c_str(), static_cast<unsigned long long>(MaxPictureFileSize >> 20)));
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Info.st_size));
    std::size_t Done = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = ::read(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N < 0) throw EFOpenError(Format("Cannot read file %s", FileName.c_str()));
        if (N == 0) break; // the file shrank since it was measured
        Done += std::size_t(N);
    }
    Bytes.resize(Done);
    return Bytes;
}

std::uint32_t U16(TBytes B, std::size_t At)
{
    return std::uint32_t(B[At]) | std::uint32_t(B[At + 1]) << 8;
}
std::uint32_t U32(TBytes B, std::size_t At)
{
    return U16(B, At) | U16(B, At + 2) << 16;
}

void PutU16(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    Out.push_back(std::uint8_t(V));
    Out.push_back(std::uint8_t(V >> 8));
}
void PutU32(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    PutU16(Out, V & 0xFFFF);
    PutU16(Out, V >> 16);
}

QByteArray Wrap(TBytes Bytes)
{
    return QByteArray::fromRawData(
        reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
}

// Raises unless a decoded image of W x H pixels stays within the limits.
void CheckPictureSize(const char* What, std::int64_t W, std::int64_t H);

// ---- The budget of one stored form's pictures -------------------------------------------------

struct TReadBudget {
    int Depth = 0;
    std::uint64_t Used = 0;
};

thread_local TReadBudget ReadBudget;

// Counts Bytes against the budget of the stored form being read, if any; raises before
// anything is decoded when the form's pictures would need more than it allows.
void ChargeReadBudget(const std::string& What, std::uint64_t Bytes)
{
    if (ReadBudget.Depth == 0) return;
    if (Bytes > MaxPictureBytesPerRead - ReadBudget.Used)
        throw EInvalidGraphic(Format("%s would take this form's pictures past %llu MB decoded",
            What.c_str(), static_cast<unsigned long long>(MaxPictureBytesPerRead >> 20)));
    ReadBudget.Used += Bytes;
}

// The limits of one picture of W x H pixels, and the form's budget.
void ChargePicture(const char* What, std::int64_t W, std::int64_t H)
{
    CheckPictureSize(What, W, H);
    ChargeReadBudget(Format("%s of %lld x %lld pixels", What, static_cast<long long>(W),
                         static_cast<long long>(H)),
        std::uint64_t(W) * std::uint64_t(H) * 4);
}

void CheckPictureSize(const char* What, std::int64_t W, std::int64_t H)
{
    if (W > MaxPictureSide || H > MaxPictureSide)
        throw EInvalidGraphic(Format("%s is too large (%lld x %lld pixels; at most %d a side)",
            What, static_cast<long long>(W), static_cast<long long>(H), MaxPictureSide));
    if (std::uint64_t(W) * std::uint64_t(H) * 4 > MaxPictureBytes)
        throw EInvalidGraphic(
            Format("%s is too large (%lld x %lld pixels; at most %llu MB decoded)", What,
                static_cast<long long>(W), static_cast<long long>(H),
                static_cast<unsigned long long>(MaxPictureBytes >> 20)));
}

// What the header of a BMP file says, read before the file is handed to the decoder.
struct TBmpHeader {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::uint32_t BitCount = 0;
    std::uint32_t Compression = 0;
};

[[noreturn]] void InvalidBitmap()
{
    throw EInvalidGraphic("Bitmap image is not valid");
}

TBmpHeader ReadBmpHeader(TBytes Bmp)
{
    constexpr std::size_t FileHeader = 14;
    if (Bmp.size() < FileHeader + 12 || Bmp[0] != 'B' || Bmp[1] != 'M') InvalidBitmap();
    const std::uint32_t InfoSize = U32(Bmp, 14);
    TBmpHeader H;
    if (InfoSize == 12) {
        H.Width = U16(Bmp, 18);
        H.Height = U16(Bmp, 20);
        H.BitCount = U16(Bmp, 24);
    } else if (InfoSize >= 40 && Bmp.size() >= FileHeader + 40) {
        H.Width = static_cast<std::int32_t>(U32(Bmp, 18));
        H.Height = static_cast<std::int32_t>(U32(Bmp, 22));
        H.BitCount = U16(Bmp, 28);
        H.Compression = U32(Bmp, 30);
        if (H.Height < 0) H.Height = -H.Height; // top-down rows
    } else
        InvalidBitmap();
    if (H.Width <= 0 || H.Height <= 0) InvalidBitmap();
    CheckPictureSize("Bitmap image", H.Width, H.Height);
    // Uncompressed rows must all be there (the last one may lack its padding); Qt's reader
    // would make up the missing ones.
    if ((H.Compression == 0 || H.Compression == 3) && H.BitCount > 0 && H.BitCount <= 32) {
        const std::uint64_t Offset = U32(Bmp, 10);
        const std::uint64_t RowBits = std::uint64_t(H.Width) * H.BitCount;
        const std::uint64_t RowSize = (RowBits + 31) / 32 * 4;
        const std::uint64_t Needed
            = Offset + RowSize * std::uint64_t(H.Height - 1) + (RowBits + 7) / 8;
        if (Bmp.size() < Needed) InvalidBitmap();
    }
    return H;
}

TPixelFormat PixelFormatOf(const TBmpHeader& H)
{
    switch (H.BitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 16:
        return H.Compression == 3 ? pf16bit : pf15bit; // BI_BITFIELDS is usually 5-6-5
    case 24:
        return pf24bit;
    case 32:
        return pf32bit;
    default:
        return pfCustom;
    }
}

// Qt widens the 5-bit channels of 16-bit pixels by shifting alone (31 becomes 248); the
// platform repeats the top bits in the new low ones, so that 31 becomes 255 and white stays
// white.
void WidenFiveBitChannels(QImage& Image)
{
    for (int Y = 0; Y < Image.height(); ++Y) {
        auto* Row = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Image.width(); ++X) {
            const QRgb P = Row[X];
            Row[X] = (P & 0xFFF8F8F8u) | ((P >> 5) & 0x070707u);
        }
    }
}

// A palette handle: an id that is never 0 and never repeats.
HPALETTE NewPaletteHandle()
{
    return static_cast<HPALETTE>(NextGeneration());
}

// An opaque RGB32 copy of any decoded image; transparent pixels become white.
QImage ToRgb32(const QImage& Decoded)
{
    if (!Decoded.hasAlphaChannel()) return Decoded.convertToFormat(QImage::Format_RGB32);
    QImage Out(Decoded.size(), QImage::Format_RGB32);
    Out.fill(Qt::white);
    QPainter P(&Out);
    P.drawImage(0, 0, Decoded);
    return Out;
}

// The BMP file of an RGB32 image: 24 bits, bottom-up, 96 pixels per inch.
std::vector<std::uint8_t> EncodeBmp24(const QImage& Image)
{
    const auto W = std::uint32_t(Image.width()), H = std::uint32_t(Image.height());
    const std::uint32_t RowSize = (W * 3 + 3) & ~3u;
    const std::uint32_t DataSize = RowSize * H;
    std::vector<std::uint8_t> Out;
    Out.reserve(54 + DataSize);
    Out.push_back('B');
    Out.push_back('M');
    PutU32(Out, 54 + DataSize);
    PutU32(Out, 0);
    PutU32(Out, 54);
    PutU32(Out, 40);
    PutU32(Out, W);
    PutU32(Out, H);
    PutU16(Out, 1);
    PutU16(Out, 24);
    PutU32(Out, 0);
    PutU32(Out, DataSize);
    PutU32(Out, 3780);
    PutU32(Out, 3780);
    PutU32(Out, 0);
    PutU32(Out, 0);
    for (std::uint32_t Y = H; Y-- > 0;) {
        const auto* Row = reinterpret_cast<const QRgb*>(Image.constScanLine(int(Y)));
        for (std::uint32_t X = 0; X < W; ++X) {
            Out.push_back(std::uint8_t(qBlue(Row[X])));
            Out.push_back(std::uint8_t(qGreen(Row[X])));
            Out.push_back(std::uint8_t(qRed(Row[X])));
        }
        Out.insert(Out.end(), RowSize - W * 3, 0);
    }
    return Out;
}

// The part Part of Src scaled to W x H by nearest neighbour, sampling at pixel centres, the
// mapping the canvas uses for every stretch. The source column of each output column is worked
// out once for all the rows.
template <class F>
QImage ScaleNearest(
    const QImage& Src, std::int64_t W, std::int64_t H, const QRect& Part, const F& Map)
{
    QImage Out(Part.size(), QImage::Format_ARGB32_Premultiplied);
    const std::int64_t SrcWidth = Src.width(), SrcHeight = Src.height();
    std::vector<int> Columns(static_cast<std::size_t>(Part.width()));
    for (int X = 0; X < Part.width(); ++X)
        Columns[static_cast<std::size_t>(X)]
            = int(((2 * std::int64_t(Part.x() + X) + 1) * SrcWidth) / (2 * W));
    for (int Y = 0; Y < Part.height(); ++Y) {
        const int V = int(((2 * std::int64_t(Part.y() + Y) + 1) * SrcHeight) / (2 * H));
        const auto* SRow = reinterpret_cast<const QRgb*>(Src.constScanLine(V));
        auto* DRow = reinterpret_cast<QRgb*>(Out.scanLine(Y));
        for (std::size_t X = 0; X < Columns.size(); ++X)
            DRow[X] = Map(SRow[Columns[X]]);
    }
    return Out;
}

QRgb Opaque(QRgb P)
{
    return P | 0xFF000000u;
}

// A bitmap's pixels at another size, for a change of its device pixel ratio.
QImage ScaledBitmap(const QImage& Image, int W, int H)
{
    return ScaleNearest(Image, W, H, QRect(0, 0, W, H), Opaque)
        .convertToFormat(QImage::Format_RGB32);
}

// ---- SVG documents ----------------------------------------------------------------------------

// What is left of an attribute or element name after its prefix, if any.
QStringView LocalName(QStringView Name)
{
    const qsizetype Colon = Name.lastIndexOf(u':');
    return Colon < 0 ? Name : Name.mid(Colon + 1);
}

// The points of an element's path ("d") or polygon ("points"), each pair of numbers counted as
// one (a decimal fraction may count twice): each is drawn, so each costs drawing time like an
// element.
std::size_t PathParts(const QXmlStreamAttributes& Attributes)
{
    std::size_t Numbers = 0;
    for (const QXmlStreamAttribute& A : Attributes) {
        const QStringView Name = LocalName(A.qualifiedName());
        if (Name != u"d" && Name != u"points") continue;
        bool InDigits = false;
        for (const QChar C : A.value()) {
            const bool Digit = C.isDigit();
            if ((Digit || C == u'.') && !InDigits) ++Numbers;
            InDigits = Digit;
        }
    }
    return Numbers / 2;
}

// The bytes that an image embedded as a data URI decodes to; raises unless it is a raster
// image (an SVG inside would be read with no check of its own) of an allowed size. The URI is
// read as the SVG renderer reads it: the base64 text after the last "base64,".
std::uint64_t CheckEmbeddedImage(QStringView Uri)
{
    const qsizetype At = Uri.lastIndexOf(u"base64,");
    if (At < 0) throw EInvalidGraphic("Metafile embeds an image that is not base64 data");
    const QByteArray Bytes = QByteArray::fromBase64(Uri.mid(At + 7).toLatin1());
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    const QByteArray Kind = Reader.format();
    if (Kind != "bmp" && Kind != "gif" && Kind != "jpeg" && Kind != "png")
        throw EInvalidGraphic(Kind.isEmpty()
                ? std::string("Metafile embeds an image in an unknown format")
                : Format("Metafile embeds an image in a format it may not embed (%s)",
                    Kind.constData()));
    const QSize Size = Reader.size();
    if (!Size.isValid()) throw EInvalidGraphic("Metafile embeds an image that is not valid");
    CheckPictureSize("Image embedded in a metafile", Size.width(), Size.height());
    return std::uint64_t(Size.width()) * std::uint64_t(Size.height()) * 4;
}

// The numbers of an SVG attribute value in order, each with what follows it up to the next
// number (a unit, "%", separators). Arc flags written without separators ("a5 5 0 011 1 1")
// are single digits; Flags says which positions of the command's argument list are flags.
class TSvgNumbers {
public:
    explicit TSvgNumbers(QStringView Text)
        : FText(Text)
    {
    }
    void SkipSeparators()
    {
        while (FAt < FText.size() && (FText[FAt].isSpace() || FText[FAt] == u','))
            ++FAt;
    }
    bool AtEnd()
    {
        SkipSeparators();
        return FAt >= FText.size();
    }
    QChar Peek() const { return FText[FAt]; }
    void Skip() { ++FAt; }
    bool AtNumber()
    {
        SkipSeparators();
        if (FAt >= FText.size()) return false;
        const QChar C = FText[FAt];
        return C.isDigit() || C == u'.' || C == u'-' || C == u'+';
    }
    // The next number; false when there is none (then nothing is taken).
    bool Next(double& Value, bool Flag = false)
    {
        if (!AtNumber()) return false;
        const qsizetype Start = FAt;
        if (Flag) {
            if (FText[FAt] != u'0' && FText[FAt] != u'1') return false;
            Value = FText[FAt++] == u'1' ? 1 : 0;
            return true;
        }
        if (FText[FAt] == u'-' || FText[FAt] == u'+') ++FAt;
        bool Digits = false;
        while (FAt < FText.size() && FText[FAt].isDigit())
            ++FAt, Digits = true;
        if (FAt < FText.size() && FText[FAt] == u'.') {
            ++FAt;
            while (FAt < FText.size() && FText[FAt].isDigit())
                ++FAt, Digits = true;
        }
        if (!Digits) {
            FAt = Start + 1; // a lone sign or point: skipped, as the renderer skips it
            return false;
        }
        if (FAt < FText.size() && (FText[FAt] == u'e' || FText[FAt] == u'E')) {
            qsizetype E = FAt + 1;
            if (E < FText.size() && (FText[E] == u'-' || FText[E] == u'+')) ++E;
            if (E < FText.size() && FText[E].isDigit()) {
                FAt = E;
                while (FAt < FText.size() && FText[FAt].isDigit())
                    ++FAt;
            }
        }
        bool Ok = false;
        Value = FText.mid(Start, FAt - Start).toDouble(&Ok);
        if (!Ok || !std::isfinite(Value))
            Value = Start < FAt && FText[Start] == u'-' ? -1e300 : 1e300;
        return true;
    }
    // What follows the number just read, up to a separator: its unit.
    QStringView Unit()
    {
        const qsizetype Start = FAt;
        while (FAt < FText.size() && (FText[FAt].isLetter() || FText[FAt] == u'%'))
            ++FAt;
        return FText.mid(Start, FAt - Start);
    }

private:
    QStringView FText;
    qsizetype FAt = 0;
};

double Distance(double X0, double Y0, double X1, double Y1)
{
    return std::hypot(X1 - X0, Y1 - Y0);
}

// No shorter than an arc from (X0, Y0) to (X1, Y1) on an ellipse of radii Rx, Ry turned by
// Degrees: the chord and the whole ellipse, its radii grown as the renderer grows radii too
// small to reach the arc's ends.
double ArcLengthBound(
    double X0, double Y0, double X1, double Y1, double Rx, double Ry, double Degrees)
{
    Rx = std::abs(Rx), Ry = std::abs(Ry);
    double Grow = 1;
    if (Rx > 0 && Ry > 0) {
        // The half chord in the ellipse's axes; radii that cannot reach it grow.
        const double Turn = Degrees * std::numbers::pi / 180;
        const double Dx = (X0 - X1) / 2, Dy = (Y0 - Y1) / 2;
        const double Px = std::cos(Turn) * Dx + std::sin(Turn) * Dy;
        const double Py = -std::sin(Turn) * Dx + std::cos(Turn) * Dy;
        Grow = std::max(1.0, std::sqrt(Px * Px / (Rx * Rx) + Py * Py / (Ry * Ry)));
    }
    return Distance(X0, Y0, X1, Y1) + 2 * std::numbers::pi * std::max(Rx, Ry) * Grow;
}

// No shorter than the path that the data of a <path> draws: lines exactly, curves by their
// control polygons, arcs by the whole ellipse they lie on (its radii grown as the renderer
// grows radii too small for the arc's ends).
double PathLengthBound(QStringView D)
{
    TSvgNumbers In(D);
    double Length = 0;
    double X = 0, Y = 0, StartX = 0, StartY = 0, CtrlX = 0, CtrlY = 0;
    QChar Command;
    QChar Last;
    while (!In.AtEnd()) {
        if (!In.AtNumber()) {
            Command = In.Peek();
            In.Skip();
            if (Command == u'Z' || Command == u'z') {
                Length += Distance(X, Y, StartX, StartY);
                X = StartX, Y = StartY;
                Last = Command;
                continue;
            }
            if (!QStringView(u"MmLlHhVvCcSsQqTtAa").contains(Command)) return Length;
        } else if (Command.isNull() || Command == u'Z' || Command == u'z') {
            return Length; // numbers with no command: the renderer stops here
        }
        const bool Relative = Command.isLower();
        const double BaseX = Relative ? X : 0, BaseY = Relative ? Y : 0;
        const QChar Upper = Command.toUpper();
        const int Count = QStringView(u"MLHVCSQTA").indexOf(Upper);
        constexpr int Arguments[] = { 2, 2, 1, 1, 6, 4, 4, 2, 7 };
        double A[7] = {};
        for (int I = 0; I < Arguments[Count]; ++I)
            if (!In.Next(A[I], Upper == u'A' && (I == 3 || I == 4))) return Length;
        const bool Smooth = (Upper == u'S' && QStringView(u"CcSs").contains(Last))
            || (Upper == u'T' && QStringView(u"QqTt").contains(Last));
        const double ReflectedX = Smooth ? 2 * X - CtrlX : X;
        const double ReflectedY = Smooth ? 2 * Y - CtrlY : Y;
        double NewX = X, NewY = Y;
        switch (Upper.unicode()) {
        case u'M':
            NewX = BaseX + A[0], NewY = BaseY + A[1];
            StartX = NewX, StartY = NewY;
            Command = Relative ? u'l' : u'L'; // pairs that follow draw lines
            break;
        case u'L':
            NewX = BaseX + A[0], NewY = BaseY + A[1];
            Length += Distance(X, Y, NewX, NewY);
            break;
        case u'H':
            NewX = BaseX + A[0];
            Length += std::abs(NewX - X);
            break;
        case u'V':
            NewY = BaseY + A[0];
            Length += std::abs(NewY - Y);
            break;
        case u'C':
            CtrlX = BaseX + A[2], CtrlY = BaseY + A[3];
            NewX = BaseX + A[4], NewY = BaseY + A[5];
            Length += Distance(X, Y, BaseX + A[0], BaseY + A[1])
                + Distance(BaseX + A[0], BaseY + A[1], CtrlX, CtrlY)
                + Distance(CtrlX, CtrlY, NewX, NewY);
            break;
        case u'S':
            CtrlX = BaseX + A[0], CtrlY = BaseY + A[1];
            NewX = BaseX + A[2], NewY = BaseY + A[3];
            Length += Distance(X, Y, ReflectedX, ReflectedY)
                + Distance(ReflectedX, ReflectedY, CtrlX, CtrlY)
                + Distance(CtrlX, CtrlY, NewX, NewY);
            break;
        case u'Q':
            CtrlX = BaseX + A[0], CtrlY = BaseY + A[1];
            NewX = BaseX + A[2], NewY = BaseY + A[3];
            Length += Distance(X, Y, CtrlX, CtrlY) + Distance(CtrlX, CtrlY, NewX, NewY);
            break;
        case u'T':
            CtrlX = ReflectedX, CtrlY = ReflectedY;
            NewX = BaseX + A[0], NewY = BaseY + A[1];
            Length += Distance(X, Y, CtrlX, CtrlY) + Distance(CtrlX, CtrlY, NewX, NewY);
            break;
        case u'A':
            NewX = BaseX + A[5], NewY = BaseY + A[6];
            Length += ArcLengthBound(X, Y, NewX, NewY, A[0], A[1], A[2]);
            break;
        }
        if (Upper != u'C' && Upper != u'S' && Upper != u'Q' && Upper != u'T')
            CtrlX = NewX, CtrlY = NewY;
        X = NewX, Y = NewY;
        Last = Upper == u'M' ? u'M' : Command;
        if (!std::isfinite(Length)) return std::numeric_limits<double>::max();
    }
    return Length;
}

// User units per unit of a length; a percentage is taken of the viewport's larger side.
double UnitScale(QStringView Unit, double Viewport)
{
    if (Unit == u"%") return Viewport / 100;
    if (Unit == u"in") return 96;
    if (Unit == u"cm") return 96 / 2.54;
    if (Unit == u"mm") return 96 / 25.4;
    if (Unit == u"pt") return 96.0 / 72;
    if (Unit == u"pc") return 16;
    return 1; // px, none, and em and ex, taken as small
}

// How many dashes the dash patterns of an SVG document may make when it is drawn once: the
// length of all its shapes (no shorter than what they draw, each <use> drawing again what it
// names) over the finest pattern anywhere in it. A stroke is dashed in its own user units, in
// which both its length and its pattern are given, so that neither transforms nor the size
// the document is drawn at change the count. Fed the document's elements as they are read.
class TSvgDashCount {
public:
    void StartElement(QStringView Name, const QXmlStreamAttributes& Attributes)
    {
        const int Index = int(FNodes.size());
        TNode& N = FNodes.emplace_back();
        N.Parent = FOpen.empty() ? -1 : FOpen.back();
        N.Style = Name == u"style";
        if (N.Parent >= 0)
            FNodes[std::size_t(N.Parent)].Children.push_back(Index);
        else if (FViewport == 0)
            FViewport = RootViewport(Attributes);
        FOpen.push_back(Index);
        for (const QXmlStreamAttribute& A : Attributes) {
            const QStringView Attribute = LocalName(A.qualifiedName());
            if (Attribute == u"stroke-dasharray")
                DashArray(A.value());
            else if (Attribute == u"style")
                StyleText(A.value());
            else if (Attribute == u"id")
                FIds.insert(A.value().toString(), Index);
            else if (Attribute == u"href" && Name == u"use" && A.value().startsWith(u'#'))
                FNodes.back().Use = A.value().mid(1).toString();
        }
        FNodes.back().Length = ShapeLength(Name, Attributes);
    }
    void EndElement()
    {
        if (!FOpen.empty()) FOpen.pop_back();
    }
    // Text of the document; style sheets may set dash patterns.
    void Text(QStringView Text)
    {
        if (!FOpen.empty() && FNodes[std::size_t(FOpen.back())].Style) StyleText(Text);
    }
    double Count()
    {
        if (!(FFinestPeriod < std::numeric_limits<double>::infinity())) return 0;
        double Length = 0;
        for (std::size_t I = 0; I < FNodes.size(); ++I)
            if (FNodes[I].Parent < 0) Length += Drawn(int(I));
        return Length / FFinestPeriod;
    }

private:
    struct TNode {
        int Parent = -1;
        bool Style = false;
        double Length = 0;
        std::vector<int> Children;
        QString Use;
        // The length drawn by the element and what it holds or uses; negative until known.
        double Drawn = -1;
        bool Visiting = false;
    };

    static double RootViewport(const QXmlStreamAttributes& Attributes)
    {
        double Side = 0;
        for (const char* Name : { "width", "height", "viewBox" }) {
            TSvgNumbers In(Attributes.value(QLatin1StringView(Name)));
            double V = 0;
            while (In.Next(V))
                Side = std::max(Side, V);
        }
        return Side > 0 ? Side : MaxPictureSide;
    }

    double Length(const QXmlStreamAttributes& Attributes, const char* Name) const
    {
        TSvgNumbers In(Attributes.value(QLatin1StringView(Name)));
        double V = 0;
        if (!In.Next(V)) return 0;
        return std::abs(V) * UnitScale(In.Unit(), FViewport);
    }

    double ShapeLength(QStringView Name, const QXmlStreamAttributes& Attributes) const
    {
        const auto L = [&](const char* Attribute) { return Length(Attributes, Attribute); };
        if (Name == u"path") return PathLengthBound(Attributes.value(QLatin1StringView("d")));
        if (Name == u"line") return std::hypot(L("x1") + L("x2"), L("y1") + L("y2"));
        if (Name == u"rect") return 2 * (L("width") + L("height"));
        if (Name == u"circle") return 2 * std::numbers::pi * L("r");
        if (Name == u"ellipse") return 2 * std::numbers::pi * std::max(L("rx"), L("ry"));
        if (Name != u"polyline" && Name != u"polygon") return 0;
        TSvgNumbers In(Attributes.value(QLatin1StringView("points")));
        double X0 = 0, Y0 = 0, X = 0, Y = 0, Length = 0;
        for (bool First = true;; First = false) {
            double Nx = 0, Ny = 0;
            if (!In.Next(Nx) || !In.Next(Ny)) break;
            if (First)
                X0 = Nx, Y0 = Ny;
            else
                Length += Distance(X, Y, Nx, Ny);
            X = Nx, Y = Ny;
        }
        return Length + Distance(X, Y, X0, Y0);
    }

    void StyleText(QStringView Css)
    {
        static const QString Property = QStringLiteral("stroke-dasharray");
        for (qsizetype At = Css.indexOf(Property); At >= 0; At = Css.indexOf(Property, At + 1)) {
            qsizetype Value = At + Property.size();
            while (Value < Css.size() && Css[Value].isSpace())
                ++Value;
            if (Value >= Css.size() || Css[Value] != u':') continue;
            qsizetype End = Value + 1;
            while (End < Css.size() && Css[End] != u';' && Css[End] != u'}' && Css[End] != u'!')
                ++End;
            DashArray(Css.mid(Value + 1, End - Value - 1));
        }
    }

    // A pattern of zero length draws solid (or nothing); others dash once per period.
    void DashArray(QStringView Value)
    {
        TSvgNumbers In(Value);
        double Period = 0, V = 0;
        while (In.Next(V)) {
            const QStringView Unit = In.Unit();
            Period += std::max(V, 0.0) * (Unit == u"%" ? 1 : UnitScale(Unit, FViewport));
        }
        if (Period > 0) FFinestPeriod = std::min(FFinestPeriod, Period);
    }

    double Drawn(int Index)
    {
        TNode& N = FNodes[std::size_t(Index)];
        if (N.Drawn >= 0) return N.Drawn;
        if (N.Visiting) return 0; // a use of itself: the renderer draws none of it
        N.Visiting = true;
        double Sum = N.Length;
        for (std::size_t I = 0; I < FNodes[std::size_t(Index)].Children.size(); ++I)
            Sum += Drawn(FNodes[std::size_t(Index)].Children[I]);
        if (const auto It = FIds.constFind(FNodes[std::size_t(Index)].Use); It != FIds.cend())
            Sum += Drawn(*It);
        TNode& Done = FNodes[std::size_t(Index)];
        Done.Visiting = false;
        Done.Drawn = std::isfinite(Sum) ? Sum : std::numeric_limits<double>::max();
        return Done.Drawn;
    }

    std::vector<TNode> FNodes;
    std::vector<int> FOpen;
    QHash<QString, int> FIds;
    double FViewport = 0;
    double FFinestPeriod = std::numeric_limits<double>::infinity();
};

// Raises unless the SVG document is self-contained: the renderer would open any file that an
// <image> names (relative to the current directory for a document held in memory, which
// includes the document itself: that recursion has no end) and the style sheet of an
// <?xml-stylesheet?>. So an <image> may only embed a raster image as a data URI, every other
// reference must be to an element of the same document ("#id"), and there are no processing
// instructions. Compressed documents (svgz) are refused rather than inflated: a few hundred
// kilobytes may inflate to gigabytes. The renderer is only given a document that passed, in
// full: one that is not well-formed is refused here, since the renderer would have acted on
// what came before the fault. Returns what the document costs decoded, its embedded images
// included.
std::uint64_t CheckSelfContainedSvg(TBytes Data)
{
    if (Data.size() >= 2 && Data[0] == 0x1F && Data[1] == 0x8B)
        throw EInvalidGraphic(
            "Metafile is compressed; only uncompressed SVG documents can be read");
    if (Data.size() > MaxMetafileSize)
        throw EInvalidGraphic(Format("Metafile is too large (%zu KB; at most %zu KB)",
            Data.size() >> 10, MaxMetafileSize >> 10));
    std::uint64_t Cost = Data.size() * MetafileBytesPerTextByte;
    std::size_t Parts = 0;
    TSvgDashCount Dashes;
    QXmlStreamReader Xml(Wrap(Data));
    Xml.setNamespaceProcessing(false); // as the renderer reads it: names with their prefixes
    while (!Xml.atEnd()) {
        const QXmlStreamReader::TokenType Token = Xml.readNext();
        if (Token == QXmlStreamReader::ProcessingInstruction)
            throw EInvalidGraphic(
                Format("Metafile has a processing instruction (<?%s?>); it may refer to "
                       "nothing outside itself",
                    Xml.processingInstructionTarget().toUtf8().left(40).constData()));
        if (Token == QXmlStreamReader::Characters) Dashes.Text(Xml.text());
        if (Token == QXmlStreamReader::EndElement) Dashes.EndElement();
        if (Token != QXmlStreamReader::StartElement) continue;
        Parts += 1 + PathParts(Xml.attributes());
        if (Parts > MaxMetafileParts)
            throw EInvalidGraphic(
                Format("Metafile has too many parts (elements, path commands, points; at most %zu)",
                    MaxMetafileParts));
        Dashes.StartElement(LocalName(Xml.qualifiedName()), Xml.attributes());
        const bool Image
            = LocalName(Xml.qualifiedName()).compare(u"image", Qt::CaseInsensitive) == 0;
        for (const QXmlStreamAttribute& A : Xml.attributes()) {
            if (LocalName(A.qualifiedName()).compare(u"href", Qt::CaseInsensitive) != 0) continue;
            const QStringView Ref = A.value().trimmed();
            if (Image && Ref.startsWith(u"data:"))
                Cost += CheckEmbeddedImage(Ref);
            else if (Image || !Ref.startsWith(u'#'))
                throw EInvalidGraphic(
                    Format("Metafile refers to %s outside itself (\"%s\"); it must be "
                           "self-contained",
                        Image ? "an image" : "something", Ref.left(80).toUtf8().constData()));
        }
    }
    if (Xml.hasError()) throw EInvalidGraphic("Metafile is not valid");
    const double DashCount = Dashes.Count();
    if (DashCount > double(MaxMetafileDashes))
        throw EInvalidGraphic(
            Format("Metafile has dash patterns too fine for its shapes (about %.3g dashes; at "
                   "most %zu)",
                DashCount, MaxMetafileDashes));
    return Cost + std::uint64_t(DashCount) * MetafileBytesPerDash;
}

// ---- Graphic classes --------------------------------------------------------------------------

struct TGraphicClass {
    std::string Extension;
    const TClassInfo* Class;
    std::unique_ptr<TGraphic> (*Create)();
};

std::vector<TGraphicClass>& GraphicClasses()
{
    static std::vector<TGraphicClass> Classes = [] {
        const auto Bitmap
            = +[]() -> std::unique_ptr<TGraphic> { return std::make_unique<TBitmap>(); };
        const auto Icon = +[]() -> std::unique_ptr<TGraphic> { return std::make_unique<TIcon>(); };
        const auto Metafile
            = +[]() -> std::unique_ptr<TGraphic> { return std::make_unique<TMetafile>(); };
        return std::vector<TGraphicClass> {
            { "bmp", &TBitmap::StaticClass(), Bitmap },
            { "ico", &TIcon::StaticClass(), Icon },
            { "svg", &TMetafile::StaticClass(), Metafile },
            { "png", &TBitmap::StaticClass(), Bitmap },
            { "jpg", &TBitmap::StaticClass(), Bitmap },
            { "jpeg", &TBitmap::StaticClass(), Bitmap },
            { "gif", &TBitmap::StaticClass(), Bitmap },
        };
    }();
    return Classes;
}

const TGraphicClass* FindGraphicClassByName(std::string_view Name)
{
    for (const TGraphicClass& C : GraphicClasses())
        if (vcl_internal::SameText(C.Class->Name(), Name)) return &C;
    return nullptr;
}

const TGraphicClass* FindGraphicClassByExtension(std::string_view Ext)
{
    for (const TGraphicClass& C : GraphicClasses())
        if (vcl_internal::SameText(C.Extension, Ext)) return &C;
    return nullptr;
}

// A new graphic of the class of Source, holding a copy of it.
std::unique_ptr<TGraphic> CopyGraphic(TGraphic& Source)
{
    const TGraphicClass* Class = FindGraphicClassByName(Source.ClassInfo().Name());
    if (!Class)
        throw EInvalidGraphic(Format("Unknown picture format %s", Source.ClassName().c_str()));
    std::unique_ptr<TGraphic> Copy = Class->Create();
    Copy->Assign(&Source);
    return Copy;
}

// The binary "Data" row of graphics and pictures.
template <class C> TPropInfo DataProp(bool (*Stored)(const C&))
{
    TPropInfo P;
    P.Name = "Data";
    P.Type = &TypeInfoBinary;
    P.Get = [](const TPersistent& O) {
        TPropValue V;
        V.Bytes = static_cast<const C&>(O).SaveToData();
        return V;
    };
    P.Set = [](TPersistent& O, const TPropValue& V) { static_cast<C&>(O).LoadFromData(V.Bytes); };
    P.Stored = [Stored](const TPersistent& O) { return Stored(static_cast<const C&>(O)); };
    return P;
}

// The canvas of a bitmap: draws on the bitmap's image at its ratio, and tells the bitmap after
// each change so that it drops its file bytes and reports the change.
class TBitmapCanvas final : public TCanvas {
public:
    TBitmapCanvas(TBitmapImpl& Bitmap, std::function<void()> PixelsChanged)
        : FBitmap(Bitmap)
        , FPixelsChanged(std::move(PixelsChanged))
    {
    }

protected:
    void RequiredState() override
    {
        FImpl->Target = &FBitmap.Image;
        FImpl->Ratio = FBitmap.Ratio;
    }
    void Changed() override
    {
        TCanvas::Changed();
        FPixelsChanged();
    }

private:
    TBitmapImpl& FBitmap;
    std::function<void()> FPixelsChanged;
};

} // namespace

vcl_internal::TPictureBudgetScope::TPictureBudgetScope()
{
    if (ReadBudget.Depth++ == 0) ReadBudget.Used = 0;
}

vcl_internal::TPictureBudgetScope::~TPictureBudgetScope()
{
    --ReadBudget.Depth;
}

std::uint64_t vcl_internal::PictureBytesCounted()
{
    return ReadBudget.Depth ? ReadBudget.Used : 0;
}

void RegisterGraphicClass(
    const std::string& Extension, const TClassInfo& Class, std::unique_ptr<TGraphic> (*Create)())
{
    std::string Ext = Extension;
    if (!Ext.empty() && Ext.front() == '.') Ext.erase(0, 1);
    auto& Classes = GraphicClasses();
    const auto It = std::find_if(Classes.begin(), Classes.end(),
        [&](const TGraphicClass& C) { return vcl_internal::SameText(C.Extension, Ext); });
    if (It != Classes.end())
        *It = { Ext, &Class, Create };
    else
        Classes.push_back({ Ext, &Class, Create });
}

// ---- TGraphic ---------------------------------------------------------------------------------

TClassInfo& TGraphic::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TGraphic", &TPersistent::StaticClass());
        I.Publish({ DataProp<TGraphic>([](const TGraphic& G) { return !G.Empty(); }) });
        return I;
    }();
    return Info;
}

void TGraphic::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::SetModified(bool Value)
{
    if (Value)
        Changed(this);
    else
        FModified = false;
}

void TGraphic::LoadFromFile(const std::string& FileName)
{
    const std::vector<std::uint8_t> Bytes = ReadFileBytes(FileName);
    LoadFromData(Bytes);
}

void TGraphic::Changed(TObject* /*Sender*/)
{
    FGeneration = NextGeneration();
    FModified = true;
    OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
    bool RedrawNow, const TRect& R, const std::string& Msg)
{
    OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

// ---- TBitmap ----------------------------------------------------------------------------------

TClassInfo& TBitmap::StaticClass()
{
    static TClassInfo Info("TBitmap", &TGraphic::StaticClass());
    return Info;
}

TBitmap::TBitmap()
    : FImpl(std::make_unique<TBitmapImpl>())
{
    FGeneration = NextGeneration();
    FCanvas = std::make_unique<TBitmapCanvas>(*FImpl, [this] {
        FImpl->OriginalFile.clear();
        Changed(this);
    });
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(TPersistent* Source)
{
    if (!Source) {
        SetSize(0, 0);
        return;
    }
    if (auto* B = dynamic_cast<TBitmap*>(Source)) {
        if (B == this) return;
        FImpl->Image = B->FImpl->Image.copy();
        FImpl->EmptyWidth = B->FImpl->EmptyWidth;
        FImpl->EmptyHeight = B->FImpl->EmptyHeight;
        FImpl->OriginalFile = B->FImpl->OriginalFile;
        FImpl->Palette = B->FImpl->Palette;
        FImpl->PixelFormat = B->FImpl->PixelFormat;
        FImpl->Ratio = B->FImpl->Ratio;
        FImpl->LogicalWidth = B->FImpl->LogicalWidth;
        FImpl->LogicalHeight = B->FImpl->LogicalHeight;
        FTransparent = B->FTransparent;
        FPaletteModified = B->FPaletteModified;
        Changed(this);
        return;
    }
    if (auto* G = dynamic_cast<TGraphic*>(Source)) {
        // Another kind of graphic is drawn onto a white bitmap of its size.
        const QImage Drawn = vcl_graphics::GraphicToImage(G, G->Width(), G->Height());
        FImpl->Image = Drawn.isNull() ? QImage() : ToRgb32(Drawn);
        FImpl->Ratio = 1;
        FImpl->OriginalFile.clear();
        FImpl->Palette = 0;
        FImpl->PixelFormat = pfDevice;
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

bool TBitmap::Empty() const
{
    return FImpl->Image.isNull();
}
std::int32_t TBitmap::Width() const
{
    if (FImpl->Image.isNull()) return FImpl->EmptyWidth;
    return FImpl->Ratio == 1 ? FImpl->Image.width() : FImpl->LogicalWidth;
}
std::int32_t TBitmap::Height() const
{
    if (FImpl->Image.isNull()) return FImpl->EmptyHeight;
    return FImpl->Ratio == 1 ? FImpl->Image.height() : FImpl->LogicalHeight;
}
void TBitmap::SetWidth(std::int32_t Value)
{
    SetSize(Value, Height());
}
void TBitmap::SetHeight(std::int32_t Value)
{
    SetSize(Width(), Value);
}

namespace {

// A white image of the size, its pixels shared with the other new bitmaps of that size until
// one is drawn on: many controls that make a bitmap of the same size (clocks read from a form)
// hold one copy of it, and each gets pixels of its own at its first drawing. Only small sizes
// are kept, so that the copy held for sharing never costs much.
QImage SharedWhiteImage(int W, int H)
{
    constexpr std::int64_t MaxSharedPixels = 256 * 1024;
    if (std::int64_t(W) * H > MaxSharedPixels) {
        QImage Own(W, H, QImage::Format_RGB32);
        Own.fill(Qt::white);
        return Own;
    }
    thread_local QImage White;
    if (White.width() != W || White.height() != H) {
        White = QImage(W, H, QImage::Format_RGB32);
        White.fill(Qt::white);
    }
    return White;
}

} // namespace

void TBitmap::SetSize(std::int32_t AWidth, std::int32_t AHeight)
{
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == Width() && AHeight == Height()) return;
    CheckPictureSize("Bitmap image", AWidth, AHeight);
    // The top-left part of the old pixels stays; the new area starts white.
    QImage New;
    if (AWidth > 0 && AHeight > 0) {
        const double Ratio = FImpl->Ratio;
        const int Dw = std::max(1, ToDevice(AWidth, Ratio));
        const int Dh = std::max(1, ToDevice(AHeight, Ratio));
        if (Ratio != 1) CheckPictureSize("Bitmap image", Dw, Dh);
        const QImage& Old = FImpl->Image;
        New = Old.isNull() ? SharedWhiteImage(Dw, Dh) : QImage(Dw, Dh, QImage::Format_RGB32);
        if (!Old.isNull()) New.fill(Qt::white);
        const int W = std::min(Dw, Old.width()), H = std::min(Dh, Old.height());
        for (int Y = 0; Y < H; ++Y)
            std::memcpy(New.scanLine(Y), Old.constScanLine(Y), std::size_t(W) * 4);
    }
    FImpl->LogicalWidth = AWidth;
    FImpl->LogicalHeight = AHeight;
    // With one side 0 there is nothing to draw on, but both sides are remembered.
    FImpl->EmptyWidth = New.isNull() ? AWidth : 0;
    FImpl->EmptyHeight = New.isNull() ? AHeight : 0;
    FImpl->Image = New;
    FImpl->OriginalFile.clear();
    Changed(this);
}

TCanvas* TBitmap::Canvas()
{
    return FCanvas.get();
}

HPALETTE TBitmap::Palette() const
{
    return FImpl->Palette;
}

TPixelFormat TBitmap::PixelFormat() const
{
    return FImpl->PixelFormat;
}

TColor TBitmap::TransparentColor() const
{
    if (Empty()) return -1;
    return QRgbToColor(FImpl->Image.pixel(0, FImpl->Image.height() - 1));
}

double TBitmap::DevicePixelRatio() const
{
    return FImpl->Ratio;
}

void TBitmap::SetDevicePixelRatio(double Value)
{
    if (!(Value >= MinDevicePixelRatio && Value <= MaxDevicePixelRatio))
        throw EInvalidOperation(Format("Device pixel ratio %g is out of range", Value));
    if (Value == FImpl->Ratio) return;
    const std::int32_t W = Width(), H = Height();
    if (!FImpl->Image.isNull()) {
        const int Dw = std::max(1, ToDevice(W, Value)), Dh = std::max(1, ToDevice(H, Value));
        CheckPictureSize("Bitmap image", Dw, Dh);
        FImpl->Image = ScaledBitmap(FImpl->Image, Dw, Dh);
        FImpl->OriginalFile.clear();
    }
    FImpl->Ratio = Value;
    FImpl->LogicalWidth = W;
    FImpl->LogicalHeight = H;
    Changed(this);
}

void TBitmap::LoadFromFile(const std::string& FileName)
{
    const std::vector<std::uint8_t> Bytes = ReadFileBytes(FileName);
    if (Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M')
        LoadFromBmp(Bytes);
    else
        LoadFromImageData(Bytes);
}

void TBitmap::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.size() < 4) throw EInvalidGraphic("Bitmap data is truncated");
    const std::uint32_t N = U32(Data, 0);
    if (N > Data.size() - 4)
        throw EInvalidGraphic(Format(
            "Bitmap data is truncated (%u bytes announced, %zu present)", N, Data.size() - 4));
    if (N == 0) {
        SetSize(0, 0);
        return;
    }
    LoadFromBmp(Data.subspan(4, N));
}

void TBitmap::LoadFromBmp(std::span<const std::uint8_t> Bmp)
{
    const TBmpHeader Header = ReadBmpHeader(Bmp);
    ChargePicture("Bitmap image", Header.Width, Header.Height);
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    const QByteArray Bytes = Wrap(Bmp);
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "bmp");
    QImage Decoded;
    if (!Reader.read(&Decoded) || Decoded.isNull()) InvalidBitmap();
    if (Decoded.width() != Header.Width || Decoded.height() != Header.Height) InvalidBitmap();

    QImage Image = Decoded.convertToFormat(QImage::Format_RGB32);
    if (Header.BitCount == 16 && Header.Compression == 0) WidenFiveBitChannels(Image);
    FImpl->Image = std::move(Image);
    FImpl->Ratio = 1;
    FImpl->OriginalFile.assign(Bmp.begin(), Bmp.end());
    FImpl->PixelFormat = PixelFormatOf(Header);
    const bool HasColorTable = Header.BitCount <= 8;
    FImpl->Palette = HasColorTable ? NewPaletteHandle() : 0;
    if (HasColorTable) FPaletteModified = true;
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

void TBitmap::LoadFromImageData(std::span<const std::uint8_t> Data)
{
    const QByteArray Bytes = Wrap(Data);
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer);
    if (Reader.format().isEmpty())
        throw EInvalidGraphic("Picture data is not in a known image format");
    // The size must be known before anything is decoded.
    const QSize Size = Reader.size();
    if (!Size.isValid())
        throw EInvalidGraphic(
            Format("%s image is not valid", Reader.format().toUpper().constData()));
    ChargePicture("Image", Size.width(), Size.height());
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    QImage Decoded;
    if (!Reader.read(&Decoded) || Decoded.isNull())
        throw EInvalidGraphic(
            Format("%s image is not valid", Reader.format().toUpper().constData()));
    CheckPictureSize("Image", Decoded.width(), Decoded.height());

    const bool Indexed = !Decoded.colorTable().isEmpty();
    FImpl->Image = ToRgb32(Decoded);
    FImpl->Ratio = 1;
    FImpl->OriginalFile.clear();
    FImpl->PixelFormat = Decoded.depth() == 1 ? pf1bit : Indexed ? pf8bit : pf24bit;
    FImpl->Palette = Indexed ? NewPaletteHandle() : 0;
    if (Indexed) FPaletteModified = true;
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

std::vector<std::uint8_t> TBitmap::SaveToData() const
{
    std::vector<std::uint8_t> Out;
    if (Empty()) {
        PutU32(Out, 0);
        return Out;
    }
    // A bitmap drawn at another ratio is stored at its logical size, as it is read back.
    std::vector<std::uint8_t> Bmp = FImpl->OriginalFile;
    if (Bmp.empty())
        Bmp = EncodeBmp24(
            FImpl->Ratio == 1 ? FImpl->Image : ScaledBitmap(FImpl->Image, Width(), Height()));
    Out.reserve(4 + Bmp.size());
    PutU32(Out, std::uint32_t(Bmp.size()));
    Out.insert(Out.end(), Bmp.begin(), Bmp.end());
    return Out;
}

void TBitmap::Draw(TCanvas& ACanvas, const TRect& R)
{
    TCanvasImpl::Of(ACanvas).DrawGraphic(*this, R, Transparent());
}

// ---- TIcon ------------------------------------------------------------------------------------

struct TIconImpl {
    QImage Image; // ARGB32_Premultiplied, the largest image of the file
    std::vector<std::uint8_t> Data; // the .ico file
};

TClassInfo& TIcon::StaticClass()
{
    static TClassInfo Info("TIcon", &TGraphic::StaticClass());
    return Info;
}

TIcon::TIcon()
    : FImpl(std::make_unique<TIconImpl>())
{
    FGeneration = NextGeneration();
    FTransparent = true;
}

TIcon::~TIcon() = default;

void TIcon::Assign(TPersistent* Source)
{
    if (!Source) {
        if (Empty()) return;
        *FImpl = TIconImpl();
        Changed(this);
        return;
    }
    if (auto* I = dynamic_cast<TIcon*>(Source)) {
        if (I != this) {
            *FImpl = *I->FImpl;
            Changed(this);
        }
        return;
    }
    TGraphic::Assign(Source);
}

bool TIcon::Empty() const
{
    return FImpl->Image.isNull();
}
std::int32_t TIcon::Width() const
{
    return FImpl->Image.width();
}
std::int32_t TIcon::Height() const
{
    return FImpl->Image.height();
}

void TIcon::SetWidth(std::int32_t Value)
{
    if (Value != Width()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::SetHeight(std::int32_t Value)
{
    if (Value != Height()) throw EInvalidGraphicOperation("Cannot change the size of an icon");
}

void TIcon::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.empty()) {
        Assign(nullptr);
        return;
    }
    // The free designer stores an icon with its size before it, in four bytes.
    if (Data.size() >= 10 && U32(Data, 0) == Data.size() - 4 && U16(Data, 4) == 0
        && U16(Data, 6) == 1)
        Data = Data.subspan(4);
    // The directory: reserved 0, type 1, the number of images, then 16 bytes per image.
    if (Data.size() < 6 || U16(Data, 0) != 0 || U16(Data, 2) != 1 || U16(Data, 4) == 0
        || Data.size() < 6 + 16 * std::size_t(U16(Data, 4)))
        throw EInvalidGraphic("Icon image is not valid");
    // The size of each image is read from the image itself (the directory's one byte a side
    // says nothing about an embedded PNG), and only the largest is decoded, so that many
    // entries naming the same large image cost no more than one.
    int BestIndex = -1;
    std::int64_t BestW = 0, BestH = 0;
    for (int I = 0; I < int(U16(Data, 4)); ++I) {
        const std::size_t Offset = U32(Data, 6 + 16 * std::size_t(I) + 12);
        std::int64_t W = 0, H = 0;
        if (Offset <= Data.size() && Data.size() - Offset >= 24
            && std::memcmp(Data.data() + Offset, "\x89PNG\r\n\x1a\n", 8) == 0) {
            const auto BE32 = [&](std::size_t At) {
                return std::int64_t(Data[At]) << 24 | std::int64_t(Data[At + 1]) << 16
                    | std::int64_t(Data[At + 2]) << 8 | std::int64_t(Data[At + 3]);
            };
            W = BE32(Offset + 16); // IHDR
            H = BE32(Offset + 20);
        } else if (Offset <= Data.size() && Data.size() - Offset >= 12) {
            // A DIB whose height counts the image and its mask; the directory's size (0
            // meaning 256) may be the one the decoder goes by.
            const std::size_t Entry = 6 + 16 * std::size_t(I);
            W = static_cast<std::int32_t>(U32(Data, Offset + 4));
            H = static_cast<std::int32_t>(U32(Data, Offset + 8)) / 2;
            if (H < 0) H = -H;
            if (W > 0 && H > 0) {
                W = std::max<std::int64_t>(W, Data[Entry] ? Data[Entry] : 256);
                H = std::max<std::int64_t>(H, Data[Entry + 1] ? Data[Entry + 1] : 256);
            }
        }
        if (W <= 0 || H <= 0) continue;
        CheckPictureSize("Icon image", W, H);
        if (W * H > BestW * BestH) {
            BestIndex = I;
            BestW = W;
            BestH = H;
        }
    }
    if (BestIndex < 0) throw EInvalidGraphic("Icon image is not valid");
    ChargePicture("Icon image", BestW, BestH);
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    const QByteArray Bytes = Wrap(Data);
    QBuffer Buffer;
    Buffer.setData(Bytes);
    Buffer.open(QIODevice::ReadOnly);
    QImageReader Reader(&Buffer, "ico");
    QImage Best;
    if ((BestIndex == 0 || Reader.jumpToImage(BestIndex)) && Reader.read(&Best) && !Best.isNull())
        CheckPictureSize("Icon image", Best.width(), Best.height());
    if (Best.isNull() || std::int64_t(Best.width()) * Best.height() > BestW * BestH)
        throw EInvalidGraphic("Icon image is not valid");
    FImpl->Image = Best.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    FImpl->Data.assign(Data.begin(), Data.end());
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

std::vector<std::uint8_t> TIcon::SaveToData() const
{
    return FImpl->Data;
}

void TIcon::Draw(TCanvas& ACanvas, const TRect& R)
{
    // An icon always keeps its mask.
    TCanvasImpl::Of(ACanvas).DrawGraphic(*this, R, true);
}

// ---- TMetafile --------------------------------------------------------------------------------

struct TMetafileImpl {
    std::vector<std::uint8_t> Data; // the SVG document
    std::unique_ptr<QSvgRenderer> Renderer;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

TClassInfo& TMetafile::StaticClass()
{
    static TClassInfo Info("TMetafile", &TGraphic::StaticClass());
    return Info;
}

TMetafile::TMetafile()
    : FImpl(std::make_unique<TMetafileImpl>())
{
    FGeneration = NextGeneration();
    FTransparent = true;
}

TMetafile::~TMetafile() = default;

void TMetafile::Assign(TPersistent* Source)
{
    if (!Source) {
        if (Empty()) return;
        *FImpl = TMetafileImpl();
        Changed(this);
        return;
    }
    if (auto* M = dynamic_cast<TMetafile*>(Source)) {
        if (M == this) return;
        const std::int32_t W = M->Width(), H = M->Height();
        LoadFromData(M->FImpl->Data);
        FImpl->Width = W;
        FImpl->Height = H;
        return;
    }
    TGraphic::Assign(Source);
}

bool TMetafile::Empty() const
{
    return FImpl->Data.empty();
}
std::int32_t TMetafile::Width() const
{
    return FImpl->Width;
}
std::int32_t TMetafile::Height() const
{
    return FImpl->Height;
}

void TMetafile::SetWidth(std::int32_t Value)
{
    if (Value == FImpl->Width || Empty()) return;
    CheckPictureSize("Metafile", Value, FImpl->Height);
    FImpl->Width = std::max(Value, 0);
    Changed(this);
}

void TMetafile::SetHeight(std::int32_t Value)
{
    if (Value == FImpl->Height || Empty()) return;
    CheckPictureSize("Metafile", FImpl->Width, Value);
    FImpl->Height = std::max(Value, 0);
    Changed(this);
}

void TMetafile::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.empty()) {
        Assign(nullptr);
        return;
    }
    const std::uint64_t Cost = CheckSelfContainedSvg(Data);
    if (Cost > MaxPictureBytes)
        throw EInvalidGraphic(Format("Metafile is too large (%llu MB decoded; at most %llu MB)",
            static_cast<unsigned long long>(Cost >> 20),
            static_cast<unsigned long long>(MaxPictureBytes >> 20)));
    ChargeReadBudget(Format("Metafile of %zu KB", Data.size() >> 10), Cost);
    Progress(this, psStarting, 0, false, Rect(0, 0, 0, 0), "");
    auto Renderer = std::make_unique<QSvgRenderer>(
        QByteArray(reinterpret_cast<const char*>(Data.data()), qsizetype(Data.size())));
    if (!Renderer->isValid()) throw EInvalidGraphic("Metafile is not valid");
    QSize Size = Renderer->defaultSize();
    if (Size.isEmpty()) Size = Renderer->viewBoxF().size().toSize();
    CheckPictureSize("Metafile", Size.width(), Size.height());
    FImpl->Renderer = std::move(Renderer);
    FImpl->Data.assign(Data.begin(), Data.end());
    FImpl->Width = std::max(Size.width(), 0);
    FImpl->Height = std::max(Size.height(), 0);
    Progress(this, psEnding, 100, false, Rect(0, 0, Width(), Height()), "");
    Changed(this);
}

std::vector<std::uint8_t> TMetafile::SaveToData() const
{
    return FImpl->Data;
}

void TMetafile::Draw(TCanvas& ACanvas, const TRect& R)
{
    TCanvasImpl::Of(ACanvas).DrawGraphic(*this, R, true);
}

// ---- Rendering for the canvas and the controls ------------------------------------------------

QImage vcl_graphics::GraphicToImage(TGraphic* Graphic, int Width, int Height)
{
    return GraphicToImage(Graphic, Width, Height, QRect(0, 0, Width, Height));
}

QImage vcl_graphics::GraphicToImage(
    TGraphic* Graphic, std::int64_t Width, std::int64_t Height, const QRect& Part)
{
    if (!Graphic || Graphic->Empty() || Width <= 0 || Height <= 0 || Part.isEmpty()) return {};
    if (auto* B = dynamic_cast<TBitmap*>(Graphic)) {
        if (!B->Transparent())
            return ScaleNearest(
                B->FImpl->Image, Width, Height, Part, [](QRgb P) { return P | 0xFF000000u; });
        const QRgb Key = B->FImpl->Image.pixel(0, B->FImpl->Image.height() - 1) & 0xFFFFFFu;
        return ScaleNearest(B->FImpl->Image, Width, Height, Part,
            [Key](QRgb P) { return (P & 0xFFFFFFu) == Key ? QRgb(0) : (P | 0xFF000000u); });
    }
    if (auto* I = dynamic_cast<TIcon*>(Graphic))
        return ScaleNearest(I->FImpl->Image, Width, Height, Part, [](QRgb P) { return P; });
    if (auto* M = dynamic_cast<TMetafile*>(Graphic)) {
        QImage Out(Part.size(), QImage::Format_ARGB32_Premultiplied);
        Out.fill(Qt::transparent);
        if (M->FImpl->Renderer) {
            QPainter P(&Out);
            P.translate(-Part.x(), -Part.y());
            M->FImpl->Renderer->render(&P, QRectF(0, 0, double(Width), double(Height)));
        }
        return Out;
    }
    // A graphic class of its own: let it draw on a bitmap the size of the part.
    TBitmap Canvas;
    Canvas.SetSize(Part.width(), Part.height());
    Canvas.Canvas()->StretchDraw(
        Rect(-Part.x(), -Part.y(), std::int32_t(Width - Part.x()), std::int32_t(Height - Part.y())),
        Graphic);
    return Canvas.FImpl->Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// ---- TPicture ---------------------------------------------------------------------------------

TClassInfo& TPicture::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TPicture", &TPersistent::StaticClass());
        I.Publish({ DataProp<TPicture>(
            [](const TPicture& P) { return P.Graphic() && !P.Graphic()->Empty(); }) });
        return I;
    }();
    return Info;
}

TPicture::TPicture() = default;

TPicture::~TPicture() = default;

void TPicture::Assign(TPersistent* Source)
{
    if (!Source)
        SetGraphic(nullptr);
    else if (auto* P = dynamic_cast<TPicture*>(Source))
        SetGraphic(P->Graphic());
    else if (auto* G = dynamic_cast<TGraphic*>(Source))
        SetGraphic(G);
    else
        TPersistent::Assign(Source);
}

void TPicture::SetGraphic(TGraphic* Value)
{
    Adopt(Value ? CopyGraphic(*Value) : nullptr);
}

TBitmap* TPicture::Bitmap()
{
    if (!dynamic_cast<TBitmap*>(FGraphic.get())) Adopt(std::make_unique<TBitmap>());
    return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon()
{
    if (!dynamic_cast<TIcon*>(FGraphic.get())) Adopt(std::make_unique<TIcon>());
    return static_cast<TIcon*>(FGraphic.get());
}

std::int32_t TPicture::Width() const
{
    return FGraphic ? FGraphic->Width() : 0;
}
std::int32_t TPicture::Height() const
{
    return FGraphic ? FGraphic->Height() : 0;
}

void TPicture::LoadFromFile(const std::string& FileName)
{
    std::string Ext = ExtractFileExt(FileName);
    if (!Ext.empty() && Ext.front() == '.') Ext.erase(0, 1);
    const TGraphicClass* Class = FindGraphicClassByExtension(Ext);
    if (!Class) throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", Ext.c_str()));
    std::unique_ptr<TGraphic> NewGraphic = Class->Create();
    NewGraphic->OnProgress = TProgressEvent(this, &TPicture::ProgressReported);
    NewGraphic->LoadFromFile(FileName);
    Adopt(std::move(NewGraphic));
}

void TPicture::LoadFromData(std::span<const std::uint8_t> Data)
{
    if (Data.empty()) {
        Adopt(nullptr);
        return;
    }
    const std::size_t NameLength = Data[0];
    if (Data.size() < 1 + NameLength) throw EInvalidGraphic("Picture data is truncated");
    const std::string Name(reinterpret_cast<const char*>(Data.data() + 1), NameLength);
    if (Name.empty()) {
        Adopt(nullptr);
        return;
    }
    const TGraphicClass* Class = FindGraphicClassByName(Name);
    if (!Class) throw EInvalidGraphic(Format("Unknown picture format %s", Name.c_str()));
    std::unique_ptr<TGraphic> NewGraphic = Class->Create();
    NewGraphic->OnProgress = TProgressEvent(this, &TPicture::ProgressReported);
    NewGraphic->LoadFromData(Data.subspan(1 + NameLength));
    Adopt(std::move(NewGraphic));
}

std::vector<std::uint8_t> TPicture::SaveToData() const
{
    std::vector<std::uint8_t> Out;
    if (!FGraphic) return Out;
    const std::string Name = FGraphic->ClassName();
    Out.push_back(std::uint8_t(Name.size()));
    Out.insert(Out.end(), Name.begin(), Name.end());
    const std::vector<std::uint8_t> Data = FGraphic->SaveToData();
    Out.insert(Out.end(), Data.begin(), Data.end());
    return Out;
}

void TPicture::Changed(TObject* /*Sender*/)
{
    OnChange(this);
}

void TPicture::ProgressReported(TObject* Sender, TProgressStage Stage, std::uint8_t PercentDone,
    bool RedrawNow, const TRect& R, const std::string& Msg)
{
    OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TPicture::Adopt(std::unique_ptr<TGraphic> NewGraphic)
{
    FGraphic = std::move(NewGraphic);
    if (FGraphic) {
        FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
        FGraphic->OnProgress = TProgressEvent(this, &TPicture::ProgressReported);
    }
    Changed(this);
}

} // namespace pendrax
