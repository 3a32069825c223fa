// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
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

#include <functional>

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

// What an image embedded as a data URI costs decoded; raises unless it is a raster image (an
// SVG inside would be read with no check of its own) of an allowed size. The URI is read as
// the SVG renderer reads it: the base64 text after the last "base64,".
TImageCost CheckEmbeddedImage(QStringView Uri)
{
    const qsizetype At = Uri.lastIndexOf(u"base64,");
    if (At < 0) throw EInvalidGraphic("Metafile embeds an image that is not base64 data");
    const QByteArray Bytes = QByteArray::fromBase64(Uri.mid(At + 7).toLatin1());
    const TImageCost Cost = InspectImage(TBytes(
        reinterpret_cast<const std::uint8_t*>(Bytes.constData()), std::size_t(Bytes.size())));
    const std::string& Kind = Cost.Format;
    if (Kind != "BMP" && Kind != "GIF" && Kind != "JPEG" && Kind != "PNG")
        throw EInvalidGraphic(Kind.empty()
                ? std::string("Metafile embeds an image in an unknown format")
                : Format("Metafile embeds an image in a format it may not embed (%s)",
                    QByteArray::fromStdString(Kind).toLower().constData()));
    if (!Cost.Size.isValid())
        throw EInvalidGraphic(Format("Metafile embeds a %s image that is not valid", Kind.c_str()));
    CheckPictureSize("Image embedded in a metafile", Cost.Size.width(), Cost.Size.height());
    CheckImageCost(Cost);
    return Cost;
}

// The length each entity of the document's type declaration expands to, its own references
// expanded (a reference to itself, which the parser refuses, counts as nothing).
QHash<QString, double> EntityLengths(const QXmlStreamEntityDeclarations& Declarations)
{
    QHash<QString, QStringView> Values;
    for (const QXmlStreamEntityDeclaration& D : Declarations)
        Values.insert(D.name().toString(), D.value());
    QHash<QString, double> Lengths;
    std::function<double(const QString&, int)> Expand = [&](const QString& Name, int Depth) {
        if (const auto It = Lengths.constFind(Name); It != Lengths.cend()) return *It;
        const auto Value = Values.constFind(Name);
        if (Value == Values.cend() || Depth > 64) return 0.0;
        double Length = double(Value->size());
        for (qsizetype At = Value->indexOf(u'&'); At >= 0; At = Value->indexOf(u'&', At + 1)) {
            const qsizetype End = Value->indexOf(u';', At);
            if (End < 0) break;
            Length += Expand(Value->mid(At + 1, End - At - 1).toString(), Depth + 1)
                - double(End - At + 1);
        }
        Lengths.insert(Name, Length);
        return Length;
    };
    for (auto It = Values.cbegin(); It != Values.cend(); ++It)
        Expand(It.key(), 0);
    return Lengths;
}

// Raises unless the document's text with its entities expanded stays within MaxMetafileSize;
// returns what the expansion adds. The type declaration comes before the first element, so
// only that much is parsed before the references are counted in the bytes: no parser expands
// anything before the total is known.
std::uint64_t CheckEntityExpansion(TBytes Data)
{
    if (std::search(Data.begin(), Data.end(), "<!ENTITY", "<!ENTITY" + 8) == Data.end()) return 0;
    QXmlStreamReader Xml(Wrap(Data));
    while (!Xml.atEnd() && Xml.readNext() != QXmlStreamReader::StartElement)
        if (Xml.tokenType() == QXmlStreamReader::DTD) break;
    if (Xml.tokenType() != QXmlStreamReader::DTD) return 0;
    const QHash<QString, double> Lengths = EntityLengths(Xml.entityDeclarations());
    const std::size_t Body = std::size_t(std::max<qint64>(Xml.characterOffset(), 0));
    double Added = 0;
    for (std::size_t At = std::min(Body, Data.size()); At < Data.size(); ++At) {
        if (Data[At] != '&') continue;
        std::size_t End = At + 1;
        while (End < Data.size() && End - At < 256 && Data[End] != ';' && Data[End] != '&')
            ++End;
        if (End >= Data.size() || Data[End] != ';') continue;
        const QString Name = QString::fromUtf8(
            reinterpret_cast<const char*>(Data.data() + At + 1), qsizetype(End - At - 1));
        if (const auto It = Lengths.constFind(Name); It != Lengths.cend())
            Added += *It - double(End - At + 1);
    }
    if (double(Data.size()) + Added > double(MaxMetafileSize))
        throw EInvalidGraphic(Format(
            "Metafile is too large with its entities expanded (about %.3g KB; at most %zu KB)",
            (double(Data.size()) + Added) / 1024, MaxMetafileSize >> 10));
    return std::uint64_t(std::max(Added, 0.0));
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

// What an SVG document draws when it is drawn once, added up over its elements as each <use>
// draws again what it names. Fed the document's elements as they are read.
//
// Dashes: the length of all its shapes (no shorter than what they draw) over the finest dash
// pattern anywhere in it. A stroke is dashed in its own user units, in which both its length
// and its pattern are given, so that neither transforms nor the size the document is drawn at
// change the count.
//
// Cover: how many times over the drawing its elements paint it, each shape counted by the part
// of the viewport its box covers (its fill and its stroke), text by its glyphs' boxes, and any
// shape under a transform that may scale it (or in a nested viewport) as covering all of it.
// Drawing the document at W x H then paints about Cover * W * H pixels.
struct TSums {
    double Length = 0;
    double Cover = 0;
    double Elements = 0;
    TSums& operator+=(const TSums& O)
    {
        Length += O.Length, Cover += O.Cover, Elements += O.Elements;
        return *this;
    }
};

class TSvgDrawing {
public:
    void StartElement(QStringView Name, const QXmlStreamAttributes& Attributes)
    {
        const int Index = int(FNodes.size());
        TNode& N = FNodes.emplace_back();
        N.Parent = FOpen.empty() ? -1 : FOpen.back();
        N.Style = Name == u"style";
        if (N.Parent >= 0) {
            const TNode& P = FNodes[std::size_t(N.Parent)];
            N.Scaled = P.Scaled;
            N.StrokeWidth = P.StrokeWidth;
            N.FontSize = P.FontSize;
            FNodes[std::size_t(N.Parent)].Children.push_back(Index);
        } else if (FViewport == 0) {
            FViewport = RootViewport(Attributes);
            FViewportArea = RootArea(Attributes);
        }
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
        TNode& Shape = FNodes.back();
        Paint(Shape, Attributes);
        if (FNodes.size() > 1
            && (Name == u"svg" || Name == u"symbol" || Name == u"pattern" || Name == u"marker"))
            Shape.Scaled = true; // a viewport of its own may scale what it holds
        Shape.Length = ShapeLength(Name, Attributes);
        Shape.Cover = ShapeCover(Name, Attributes, Shape);
        Shape.Elements = 1;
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
    // The dashes, the cover and the elements drawn, <use> repetitions included.
    double Dashes()
    {
        if (!(FFinestPeriod < std::numeric_limits<double>::infinity())) return 0;
        return Total().Length / FFinestPeriod;
    }
    double Cover() { return Total().Cover; }
    double Elements() { return Total().Elements; }

private:
    struct TNode {
        int Parent = -1;
        bool Style = false;
        bool Scaled = false; // under a transform that may scale, or in a nested viewport
        double StrokeWidth = 1;
        double FontSize = 16;
        double Length = 0;
        double Cover = 0; // as if not scaled
        double Elements = 0;
        std::vector<int> Children;
        QString Use;
        // What the element and what it holds or uses draw, where it is scaled and where not.
        TSums Drawn[2];
        bool Known[2] = {};
        bool Visiting[2] = {};
    };

    TSums Total()
    {
        if (!FTotalKnown) {
            for (std::size_t I = 0; I < FNodes.size(); ++I)
                if (FNodes[I].Parent < 0) FTotal += Drawn(int(I), false);
            FTotalKnown = true;
        }
        return FTotal;
    }

    static double Capped(double V)
    {
        return std::isfinite(V) ? V : std::numeric_limits<double>::max();
    }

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

    // What node Index draws; Scaled where what holds or uses it may scale it.
    TSums Drawn(int Index, bool Scaled)
    {
        Scaled = Scaled || FNodes[std::size_t(Index)].Scaled;
        const int Slot = Scaled ? 1 : 0;
        if (FNodes[std::size_t(Index)].Known[Slot]) return FNodes[std::size_t(Index)].Drawn[Slot];
        if (FNodes[std::size_t(Index)].Visiting[Slot]) return {}; // a use of itself: none drawn
        FNodes[std::size_t(Index)].Visiting[Slot] = true;
        const TNode& N = FNodes[std::size_t(Index)];
        TSums Sum { N.Length, Scaled && N.Cover > 0 ? 1 : N.Cover, N.Elements };
        for (std::size_t I = 0; I < FNodes[std::size_t(Index)].Children.size(); ++I)
            Sum += Drawn(FNodes[std::size_t(Index)].Children[I], Scaled);
        if (const auto It = FIds.constFind(FNodes[std::size_t(Index)].Use); It != FIds.cend())
            Sum += Drawn(*It, Scaled);
        TNode& Done = FNodes[std::size_t(Index)];
        Done.Visiting[Slot] = false;
        Done.Known[Slot] = true;
        Done.Drawn[Slot] = { Capped(Sum.Length), Capped(Sum.Cover), Capped(Sum.Elements) };
        return Done.Drawn[Slot];
    }

    // The stroke width, font size and transform an element sets for itself and what it holds.
    void Paint(TNode& N, const QXmlStreamAttributes& Attributes) const
    {
        const auto Number = [&](QStringView Value, double& Out) {
            TSvgNumbers In(Value);
            double V = 0;
            if (In.Next(V)) Out = std::abs(V) * UnitScale(In.Unit(), FViewport);
        };
        for (const QXmlStreamAttribute& A : Attributes) {
            const QStringView Attribute = LocalName(A.qualifiedName());
            if (Attribute == u"stroke-width") Number(A.value(), N.StrokeWidth);
            if (Attribute == u"font-size") Number(A.value(), N.FontSize);
            if (Attribute == u"transform" && !PureTranslation(A.value())) N.Scaled = true;
            if (Attribute != u"style") continue;
            const QStringView Css = A.value();
            for (const auto& [Property, Out] :
                { std::pair { u"stroke-width", &N.StrokeWidth }, { u"font-size", &N.FontSize } }) {
                const qsizetype At = Css.indexOf(QStringView(Property));
                if (At >= 0) {
                    const qsizetype Colon = Css.indexOf(u':', At);
                    if (Colon >= 0) Number(Css.mid(Colon + 1), *Out);
                }
            }
            if (Css.contains(u"transform")) N.Scaled = true;
        }
    }

    static bool PureTranslation(QStringView Transform)
    {
        const QStringView T = Transform.trimmed();
        return T.isEmpty() || (T.startsWith(u"translate") && T.indexOf(u')') == T.size() - 1);
    }

    // The part of the viewport the element paints when it is not scaled: its box, widened by
    // its stroke, at most all of it.
    double ShapeCover(
        QStringView Name, const QXmlStreamAttributes& Attributes, const TNode& N) const
    {
        const auto L = [&](const char* Attribute) { return Length(Attributes, Attribute); };
        const double Stroke = N.StrokeWidth;
        double Area = 0;
        if (Name == u"rect" || Name == u"image" || Name == u"foreignObject")
            Area = (L("width") + Stroke) * (L("height") + Stroke);
        else if (Name == u"circle")
            Area = std::pow(2 * L("r") + Stroke, 2);
        else if (Name == u"ellipse")
            Area = (2 * L("rx") + Stroke) * (2 * L("ry") + Stroke);
        else if (Name == u"text" || Name == u"tspan" || Name == u"textArea" || Name == u"textPath")
            return 1; // laid out by the renderer: all of it, at most
        else if (Name == u"path" || Name == u"line" || Name == u"polyline" || Name == u"polygon") {
            // What a closed outline of this length can enclose, its stroke along it, and the
            // join or cap at every vertex, each a square of the stroke's width that the
            // stroker outlines and fills on its own.
            const double Outline = ShapeLength(Name, Attributes);
            const double Vertices = double(PathParts(Attributes)) + 1;
            return Part(Outline * Outline / (4 * std::numbers::pi)) + Part(Outline * Stroke)
                + Vertices * Part(Stroke * Stroke);
        } else
            return 0;
        return Part(Area);
    }

    // The part of the viewport an area covers, at most all of it.
    double Part(double Area) const
    {
        return std::isfinite(Area) ? std::min(1.0, Area / FViewportArea) : 1.0;
    }

    static double RootArea(const QXmlStreamAttributes& Attributes)
    {
        TSvgNumbers Box(Attributes.value(QLatin1StringView("viewBox")));
        double V[4] = {};
        int Count = 0;
        while (Count < 4 && Box.Next(V[Count]))
            ++Count;
        if (Count == 4 && V[2] > 0 && V[3] > 0) return V[2] * V[3];
        double W = 0, H = 0;
        TSvgNumbers(Attributes.value(QLatin1StringView("width"))).Next(W);
        TSvgNumbers(Attributes.value(QLatin1StringView("height"))).Next(H);
        if (W > 0 && H > 0) return W * H;
        return double(MaxPictureSide) * MaxPictureSide;
    }

    std::vector<TNode> FNodes;
    std::vector<int> FOpen;
    QHash<QString, int> FIds;
    double FViewport = 0;
    double FViewportArea = 1;
    TSums FTotal;
    bool FTotalKnown = false;
    double FFinestPeriod = std::numeric_limits<double>::infinity();
};

} // namespace

// Raises unless the SVG document is self-contained: the renderer would open any file that an
// <image> names (relative to the current directory for a document held in memory, which
// includes the document itself: that recursion has no end) and the style sheet of an
// <?xml-stylesheet?>. So an <image> may only embed a raster image as a data URI, every other
// reference must be to an element of the same document ("#id"), and there are no processing
// instructions. Compressed documents (svgz) are refused rather than inflated: a few hundred
// kilobytes may inflate to gigabytes. The renderer is only given a document that passed, in
// full: one that is not well-formed is refused here, since the renderer would have acted on
// what came before the fault. Returns what the document costs to hold and to draw.
TSvgCost CheckSelfContainedSvg(TBytes Data)
{
    if (Data.size() >= 2 && Data[0] == 0x1F && Data[1] == 0x8B)
        throw EInvalidGraphic(
            "Metafile is compressed; only uncompressed SVG documents can be read");
    if (Data.size() > MaxMetafileSize)
        throw EInvalidGraphic(Format("Metafile is too large (%zu KB; at most %zu KB)",
            Data.size() >> 10, MaxMetafileSize >> 10));
    TSvgCost Cost;
    const std::uint64_t Expanded = Data.size() + CheckEntityExpansion(Data);
    Cost.Bytes = Expanded * MetafileBytesPerTextByte;
    std::size_t Parts = 0;
    TSvgDrawing Drawing;
    QXmlStreamReader Xml(Wrap(Data));
    Xml.setNamespaceProcessing(false); // as the renderer reads it: names with their prefixes
    while (!Xml.atEnd()) {
        const QXmlStreamReader::TokenType Token = Xml.readNext();
        if (Token == QXmlStreamReader::ProcessingInstruction)
            throw EInvalidGraphic(
                Format("Metafile has a processing instruction (<?%s?>); it may refer to "
                       "nothing outside itself",
                    Xml.processingInstructionTarget().toUtf8().left(40).constData()));
        if (Token == QXmlStreamReader::Characters) Drawing.Text(Xml.text());
        if (Token == QXmlStreamReader::EndElement) Drawing.EndElement();
        if (Token != QXmlStreamReader::StartElement) continue;
        Parts += 1 + PathParts(Xml.attributes());
        if (Parts > MaxMetafileParts)
            throw EInvalidGraphic(
                Format("Metafile has too many parts (elements, path commands, points; at most %zu)",
                    MaxMetafileParts));
        Drawing.StartElement(LocalName(Xml.qualifiedName()), Xml.attributes());
        const bool Image
            = LocalName(Xml.qualifiedName()).compare(u"image", Qt::CaseInsensitive) == 0;
        for (const QXmlStreamAttribute& A : Xml.attributes()) {
            if (LocalName(A.qualifiedName()).compare(u"href", Qt::CaseInsensitive) != 0) continue;
            const QStringView Ref = A.value().trimmed();
            if (Image && Ref.startsWith(u"data:")) {
                const TImageCost Embedded = CheckEmbeddedImage(Ref);
                Cost.Bytes += std::uint64_t(Embedded.Size.width())
                    * std::uint64_t(Embedded.Size.height()) * Embedded.BytesPerPixel;
                Cost.Inflated += Embedded.Inflated;
                Cost.DecodeWork += Embedded.DecodeWork;
            } else if (Image || !Ref.startsWith(u'#'))
                throw EInvalidGraphic(
                    Format("Metafile refers to %s outside itself (\"%s\"); it must be "
                           "self-contained",
                        Image ? "an image" : "something", Ref.left(80).toUtf8().constData()));
        }
    }
    if (Xml.hasError()) throw EInvalidGraphic("Metafile is not valid");
    const double DashCount = Drawing.Dashes();
    if (DashCount > double(MaxMetafileDashes))
        throw EInvalidGraphic(
            Format("Metafile has dash patterns too fine for its shapes (about %.3g dashes; at "
                   "most %zu)",
                DashCount, MaxMetafileDashes));
    Cost.Bytes += std::uint64_t(DashCount) * MetafileBytesPerDash;
    Cost.Cover = Drawing.Cover();
    Cost.Elements = Drawing.Elements();
    return Cost;
}

} // namespace pendrax::vcl_pictures
