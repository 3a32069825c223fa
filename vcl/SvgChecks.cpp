// The checks an SVG document passes before Qt's renderer is given it: it refers to nothing
// outside itself, it is not compressed, and what it costs to hold and draw stays within the
// limits (its parts, the images it embeds, the dashes of its strokes).

#include "private/SvgChecks.h"
#include "private/PictureFormats.h"
#include <pendrax/vcl/Limits.h>

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace pendrax::vcl_pictures {

namespace {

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

// The pen of a path while its data is walked: where it is, where its subpath started, the
// last control point, the command in force and the length drawn so far.
class TPathPen {
public:
    enum TStep { Stop, Closed, Segment };

    // Takes the next command letter, or keeps the one in force for numbers that repeat it.
    // Stop where the renderer stops drawing; Closed after a closepath, which has no arguments.
    TStep NextCommand(TSvgNumbers& In)
    {
        if (In.AtNumber())
            return FCommand.isNull() || FCommand == u'Z' || FCommand == u'z' ? Stop : Segment;
        FCommand = In.Peek();
        In.Skip();
        if (FCommand == u'Z' || FCommand == u'z') {
            Length += Distance(FX, FY, FStartX, FStartY);
            FX = FStartX, FY = FStartY;
            FLast = FCommand;
            return Closed;
        }
        return QStringView(u"MmLlHhVvCcSsQqTtAa").contains(FCommand) ? Segment : Stop;
    }

    // Reads the arguments of the command in force; false where they run out.
    bool ReadArguments(TSvgNumbers& In, double (&A)[7]) const
    {
        constexpr int Arguments[] = { 2, 2, 1, 1, 6, 4, 4, 2, 7 };
        const QChar Upper = FCommand.toUpper();
        const int Count = Arguments[QStringView(u"MLHVCSQTA").indexOf(Upper)];
        for (int I = 0; I < Count; ++I)
            if (!In.Next(A[I], Upper == u'A' && (I == 3 || I == 4))) return false;
        return true;
    }

    // Draws one segment of the command in force with arguments A.
    void Draw(const double (&A)[7])
    {
        const bool Relative = FCommand.isLower();
        const double Bx = Relative ? FX : 0, By = Relative ? FY : 0;
        const QChar Upper = FCommand.toUpper();
        const bool Smooth = (Upper == u'S' && QStringView(u"CcSs").contains(FLast))
            || (Upper == u'T' && QStringView(u"QqTt").contains(FLast));
        const double Rx = Smooth ? 2 * FX - FCtrlX : FX, Ry = Smooth ? 2 * FY - FCtrlY : FY;
        bool Curve = true;
        switch (Upper.unicode()) {
        case u'C':
            CurveTo(Bx + A[0], By + A[1], Bx + A[2], By + A[3], Bx + A[4], By + A[5]);
            break;
        case u'S':
            CurveTo(Rx, Ry, Bx + A[0], By + A[1], Bx + A[2], By + A[3]);
            break;
        case u'Q':
            CurveTo(Bx + A[0], By + A[1], Bx + A[0], By + A[1], Bx + A[2], By + A[3]);
            break;
        case u'T':
            CurveTo(Rx, Ry, Rx, Ry, Bx + A[0], By + A[1]);
            break;
        default:
            Curve = false;
            StraightTo(Upper, Bx, By, A);
        }
        if (!Curve) FCtrlX = FX, FCtrlY = FY;
        FLast = Upper == u'M' ? u'M' : FCommand;
    }

    double Length = 0;

private:
    // A curve, bounded by its control polygon; the second control point is kept for a smooth
    // curve that follows.
    void CurveTo(double C1x, double C1y, double C2x, double C2y, double Nx, double Ny)
    {
        Length += Distance(FX, FY, C1x, C1y) + Distance(C1x, C1y, C2x, C2y)
            + Distance(C2x, C2y, Nx, Ny);
        FCtrlX = C2x, FCtrlY = C2y;
        FX = Nx, FY = Ny;
    }

    // A move, a line or an arc.
    void StraightTo(QChar Upper, double Bx, double By, const double (&A)[7])
    {
        double Nx = FX, Ny = FY;
        if (Upper == u'M') {
            Nx = Bx + A[0], Ny = By + A[1];
            FStartX = Nx, FStartY = Ny;
            FCommand = FCommand.isLower() ? u'l' : u'L'; // pairs that follow draw lines
        } else if (Upper == u'L') {
            Nx = Bx + A[0], Ny = By + A[1];
            Length += Distance(FX, FY, Nx, Ny);
        } else if (Upper == u'H') {
            Nx = Bx + A[0];
            Length += std::abs(Nx - FX);
        } else if (Upper == u'V') {
            Ny = By + A[0];
            Length += std::abs(Ny - FY);
        } else { // A
            Nx = Bx + A[5], Ny = By + A[6];
            Length += ArcLengthBound(FX, FY, Nx, Ny, A[0], A[1], A[2]);
        }
        FX = Nx, FY = Ny;
    }

    double FX = 0, FY = 0, FStartX = 0, FStartY = 0, FCtrlX = 0, FCtrlY = 0;
    QChar FCommand;
    QChar FLast;
};

} // namespace

// No shorter than the path that the data of a <path> draws: lines exactly, curves by their
// control polygons, arcs by the whole ellipse they lie on (its radii grown as the renderer
// grows radii too small for the arc's ends).
double PathLengthBound(QStringView D)
{
    TSvgNumbers In(D);
    TPathPen Pen;
    double A[7] = {};
    while (!In.AtEnd()) {
        const TPathPen::TStep Step = Pen.NextCommand(In);
        if (Step == TPathPen::Stop) break;
        if (Step == TPathPen::Closed) continue;
        if (!Pen.ReadArguments(In, A)) break;
        Pen.Draw(A);
        if (!std::isfinite(Pen.Length)) return std::numeric_limits<double>::max();
    }
    return Pen.Length;
}

namespace {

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
} // namespace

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

} // namespace pendrax::vcl_pictures
