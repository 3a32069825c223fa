#include "private/SmoothRaster.h"

#include "private/GraphicsImpl.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace pendrax {

using vcl_graphics::ColorToQRgb;

// The rasteriser's scratch space, kept with the canvas so that a frame allocates nothing once
// the first one is drawn, and the coverage masks of the texts drawn in the current font.
struct TCanvasImpl::TSmoothState {
    std::vector<float> Area;
    std::vector<std::vector<QPointF>> Contours;

    struct TGlyphs {
        std::int32_t Left = 0; // relative to the cell's top-left, device pixels
        std::int32_t Top = 0;
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::vector<std::uint8_t> Coverage;
    };
    std::uint64_t FontGeneration = 0;
    double FontRatio = 0;
    std::unordered_map<std::string, TGlyphs> Texts;
};

void TCanvasImpl::TSmoothStateDeleter::operator()(TSmoothState* State) const
{
    delete State;
}

namespace vcl_smooth {

namespace {

using TState = TCanvasImpl::TSmoothState;
using TContours = std::vector<std::vector<QPointF>>;

TState& StateOf(TCanvasImpl& Impl)
{
    if (!Impl.Smooth) Impl.Smooth.reset(new TState);
    return *Impl.Smooth;
}

// Src over Dst with coverage A (0 to 256); every pixel stays opaque.
inline QRgb Mix(QRgb Src, QRgb Dst, std::uint32_t A)
{
    const std::uint32_t B = 256 - A;
    const std::uint32_t RB = (((Src & 0xFF00FFu) * A + (Dst & 0xFF00FFu) * B) >> 8) & 0xFF00FFu;
    const std::uint32_t G = (((Src & 0x00FF00u) * A + (Dst & 0x00FF00u) * B) >> 8) & 0x00FF00u;
    return 0xFF000000u | RB | G;
}

// Fills the contours (non-zero winding, every contour closed) in Color with the exact area
// each covers of every device pixel of Target.
//
// Each edge adds, to the cells of the rows it crosses, the signed area it sweeps to its right
// within the row; a running sum along a row then gives the winding-weighted coverage of each
// pixel. Columns left of the target fold into its first column, so that a shape cut by the left
// edge still fills what is visible.
void FillContours(TState& State, QImage& Target, const TContours& Contours, QRgb Color)
{
    double MinX = INFINITY, MinY = INFINITY, MaxX = -INFINITY, MaxY = -INFINITY;
    for (const auto& C : Contours)
        for (const QPointF& P : C) {
            MinX = std::min(MinX, P.x());
            MaxX = std::max(MaxX, P.x());
            MinY = std::min(MinY, P.y());
            MaxY = std::max(MaxY, P.y());
        }
    if (!(MinX < MaxX) || !(MinY < MaxY)) return;
    const int X0 = std::max(0, static_cast<int>(std::floor(std::max(MinX, -1.0))));
    const int X1 = std::min(Target.width(), static_cast<int>(std::ceil(std::min(MaxX, 1e9))));
    const int Y0 = std::max(0, static_cast<int>(std::floor(std::max(MinY, -1.0))));
    const int Y1 = std::min(Target.height(), static_cast<int>(std::ceil(std::min(MaxY, 1e9))));
    if (X0 >= X1 || Y0 >= Y1) return;
    const int W = X1 - X0;
    const std::size_t Stride = std::size_t(W) + 2;
    std::vector<float>& Area = State.Area;
    Area.assign(Stride * std::size_t(Y1 - Y0), 0.0F);

    for (const auto& C : Contours)
        for (std::size_t I = 0; I < C.size(); ++I) {
            QPointF A = C[I], B = C[I + 1 < C.size() ? I + 1 : 0];
            if (A.y() == B.y()) continue;
            float Dir = 1;
            if (A.y() > B.y()) {
                std::swap(A, B);
                Dir = -1;
            }
            const double DxDy = (B.x() - A.x()) / (B.y() - A.y());
            const int RowFirst = std::max(Y0, static_cast<int>(std::floor(A.y())));
            const int RowEnd = std::min(Y1, static_cast<int>(std::ceil(B.y())));
            for (int Y = RowFirst; Y < RowEnd; ++Y) {
                const double Top = std::max(double(Y), A.y());
                const double Bottom = std::min(double(Y + 1), B.y());
                if (Bottom <= Top) continue;
                const double D = (Bottom - Top) * Dir;
                const double Xa = std::clamp(A.x() + (Top - A.y()) * DxDy - X0, 0.0, double(W));
                const double Xb = std::clamp(A.x() + (Bottom - A.y()) * DxDy - X0, 0.0, double(W));
                float* Row = Area.data() + std::size_t(Y - Y0) * Stride;
                const double L = std::min(Xa, Xb), R = std::max(Xa, Xb);
                const double LFloor = std::floor(L);
                const int Li = static_cast<int>(LFloor);
                const int Ri = static_cast<int>(std::ceil(R));
                if (Ri <= Li + 1) {
                    // Within one cell: the part right of the edge's mean x is covered.
                    const double Mid = 0.5 * (Xa + Xb) - LFloor;
                    Row[Li] += float(D * (1 - Mid));
                    Row[Li + 1] += float(D * Mid);
                    continue;
                }
                // Across several cells: a triangle in the first and last, a trapezoid in each
                // between.
                const double S = 1 / (R - L);
                const double LFrac = L - LFloor;
                const double AFirst = 0.5 * S * (1 - LFrac) * (1 - LFrac);
                const double RFrac = R - std::ceil(R) + 1;
                const double ALast = 0.5 * S * RFrac * RFrac;
                Row[Li] += float(D * AFirst);
                if (Ri == Li + 2) {
                    Row[Li + 1] += float(D * (1 - AFirst - ALast));
                } else {
                    const double A1 = S * (1.5 - LFrac);
                    Row[Li + 1] += float(D * (A1 - AFirst));
                    for (int X = Li + 2; X < Ri - 1; ++X)
                        Row[X] += float(D * S);
                    const double A2 = A1 + (Ri - Li - 3) * S;
                    Row[Ri - 1] += float(D * (1 - A2 - ALast));
                }
                Row[Ri] += float(D * ALast);
            }
        }

    for (int Y = Y0; Y < Y1; ++Y) {
        const float* Row = Area.data() + std::size_t(Y - Y0) * Stride;
        auto* Pixels = reinterpret_cast<QRgb*>(Target.scanLine(Y)) + X0;
        float Sum = 0;
        for (int X = 0; X < W; ++X) {
            Sum += Row[X];
            const float Cover = std::min(1.0F, std::abs(Sum));
            const auto A = static_cast<std::uint32_t>(Cover * 256 + 0.5F);
            if (A >= 256)
                Pixels[X] = Color | 0xFF000000u;
            else if (A > 0)
                Pixels[X] = Mix(Color, Pixels[X], A);
        }
    }
}

// A logical integer point as the centre of its device pixels.
QPointF Centre(TPoint P, double K)
{
    return QPointF((P.X + 0.5) * K, (P.Y + 0.5) * K);
}

// The contour of the ellipse inscribed in (L, T) - (R, B), device coordinates, counterclockwise
// on the screen when Reverse, clockwise otherwise; with enough sides that no side strays more
// than about a twentieth of a pixel from the curve.
void EllipseContour(double L, double T, double R, double B, bool Reverse, std::vector<QPointF>& Out)
{
    Out.clear();
    const double Cx = (L + R) / 2, Cy = (T + B) / 2, Rx = (R - L) / 2, Ry = (B - T) / 2;
    const double Radius = std::max(Rx, Ry);
    if (Rx <= 0 || Ry <= 0) return;
    constexpr double Tolerance = 0.05;
    const double Step = Radius > Tolerance ? 2 * std::acos(1 - Tolerance / Radius) : 1;
    const int Sides = std::clamp(static_cast<int>(std::ceil(2 * std::numbers::pi / Step)), 12, 512);
    // The polygon is widened a little so that its area is the ellipse's: a small dot gets the
    // ink it should have, not that of its inscribed polygon.
    const double Turn = 2 * std::numbers::pi / Sides;
    const double Widen = std::sqrt(Turn / std::sin(Turn));
    Out.reserve(std::size_t(Sides));
    for (int I = 0; I < Sides; ++I) {
        const double A = Turn * I * (Reverse ? -1 : 1);
        Out.emplace_back(Cx + Rx * Widen * std::cos(A), Cy + Ry * Widen * std::sin(A));
    }
}

// Moves every edge of the closed polygon P by D along its outward normal (inward for negative
// D), joining neighbours at their mitre, cut short at four times D for sharp corners. Returns
// false when the polygon has no area.
bool Offset(const std::vector<QPointF>& P, double D, std::vector<QPointF>& Out)
{
    Out.clear();
    const std::size_t N = P.size();
    double Area2 = 0;
    for (std::size_t I = 0; I < N; ++I) {
        const QPointF& A = P[I];
        const QPointF& B = P[(I + 1) % N];
        Area2 += A.x() * B.y() - B.x() * A.y();
    }
    if (std::abs(Area2) < 1e-9) return false;
    // On the screen (y down) a positive area runs clockwise: its outward normal of an edge
    // (dx, dy) is (dy, -dx).
    const double Sign = Area2 > 0 ? 1 : -1;
    auto Normal = [&](const QPointF& A, const QPointF& B) {
        const double Dx = B.x() - A.x(), Dy = B.y() - A.y();
        const double Len = std::hypot(Dx, Dy);
        return QPointF(Sign * Dy / Len, -Sign * Dx / Len);
    };
    for (std::size_t I = 0; I < N; ++I) {
        const QPointF N1 = Normal(P[(I + N - 1) % N], P[I]);
        const QPointF N2 = Normal(P[I], P[(I + 1) % N]);
        const double Dot = 1 + N1.x() * N2.x() + N1.y() * N2.y();
        QPointF M = Dot > 1e-6 ? (N1 + N2) / Dot : N1;
        const double Len = std::hypot(M.x(), M.y());
        constexpr double MitreLimit = 4;
        if (Len > MitreLimit) M *= MitreLimit / Len;
        Out.push_back(P[I] + M * D);
    }
    return true;
}

double SignedArea(const std::vector<QPointF>& P)
{
    double Area2 = 0;
    for (std::size_t I = 0; I < P.size(); ++I) {
        const QPointF& A = P[I];
        const QPointF& B = P[(I + 1) % P.size()];
        Area2 += A.x() * B.y() - B.x() * A.y();
    }
    return Area2 / 2;
}

// The pens and brushes drawn smoothly: solid or clear ones. Others keep the aliased patterns.
bool Smoothable(const TPen& Pen, const TBrush& Brush)
{
    return (Pen.Style() == psSolid || Pen.Style() == psClear)
        && (Brush.Style() == bsSolid || Brush.Style() == bsClear);
}

double PenWidth(const TPen& Pen, double K)
{
    return std::max<std::int32_t>(1, Pen.Width()) * K;
}

// A band of width Width along From - To (device coordinates), its ends square with them.
void AddBand(QPointF From, QPointF To, double Width, TContours& Out)
{
    const double Dx = To.x() - From.x(), Dy = To.y() - From.y();
    const double Len = std::hypot(Dx, Dy);
    if (Len == 0) return;
    const QPointF N(-Dy / Len * Width / 2, Dx / Len * Width / 2);
    Out.push_back({ From + N, To + N, To - N, From - N });
}

} // namespace

bool Ellipse(TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::int32_t X1,
    std::int32_t Y1, std::int32_t X2, std::int32_t Y2)
{
    if (!Smoothable(Pen, Brush)) return false;
    TState& State = StateOf(Impl);
    const double K = Impl.Ratio;
    const double L = X1 * K, T = Y1 * K, R = X2 * K, B = Y2 * K;
    TContours& C = State.Contours;
    const bool HasPen = Pen.Style() == psSolid;
    const bool HasFill = Brush.Style() == bsSolid;
    const double W = HasPen ? PenWidth(Pen, K) : 0;
    if (HasPen) {
        C.resize(HasFill ? 1 : 2);
        EllipseContour(L, T, R, B, false, C[0]);
        if (!HasFill) EllipseContour(L + W, T + W, R - W, B - W, true, C[1]);
        FillContours(State, *Impl.Target, C, ColorToQRgb(Pen.Color()));
    }
    if (HasFill && R - L > 2 * W && B - T > 2 * W) {
        C.resize(1);
        EllipseContour(L + W, T + W, R - W, B - W, false, C[0]);
        FillContours(State, *Impl.Target, C, ColorToQRgb(Brush.Color()));
    }
    return true;
}

bool Polygon(
    TCanvasImpl& Impl, const TPen& Pen, const TBrush& Brush, std::span<const TPoint> Points)
{
    if (!Smoothable(Pen, Brush)) return false;
    TState& State = StateOf(Impl);
    const double K = Impl.Ratio;
    // The vertices at their pixels' centres, without repeats.
    std::vector<QPointF> P;
    P.reserve(Points.size());
    for (const TPoint& Point : Points) {
        const QPointF Q = Centre(Point, K);
        if (P.empty() || P.back() != Q) P.push_back(Q);
    }
    while (P.size() > 1 && P.front() == P.back())
        P.pop_back();
    const bool HasPen = Pen.Style() == psSolid;
    const bool HasFill = Brush.Style() == bsSolid;
    const double W = HasPen ? PenWidth(Pen, K) : 0;
    TContours& C = State.Contours;
    C.clear();
    std::vector<QPointF> Outer, Inner;
    if (P.size() < 3 || !Offset(P, W / 2, Outer)) {
        // No area: what the pen draws along its edges.
        if (!HasPen) return true;
        for (std::size_t I = 0; I + 1 < P.size(); ++I)
            AddBand(P[I], P[I + 1], W, C);
        FillContours(State, *Impl.Target, C, ColorToQRgb(Pen.Color()));
        return true;
    }
    // The inner outline holds only while the pen's band leaves an inside (its area keeps the
    // polygon's sign and does not grow).
    const double Area = SignedArea(P);
    const bool HasInside = Offset(P, -W / 2, Inner) && SignedArea(Inner) * Area > 0
        && std::abs(SignedArea(Inner)) < std::abs(Area) + 1e-9;
    if (!HasPen) {
        C.push_back(P);
        FillContours(State, *Impl.Target, C, ColorToQRgb(Brush.Color()));
        return true;
    }
    C.push_back(Outer);
    if (!HasFill && HasInside) {
        C.push_back(Inner);
        std::reverse(C.back().begin(), C.back().end());
    }
    FillContours(State, *Impl.Target, C, ColorToQRgb(Pen.Color()));
    if (HasFill && HasInside) {
        C.assign(1, Inner);
        FillContours(State, *Impl.Target, C, ColorToQRgb(Brush.Color()));
    }
    return true;
}

bool Line(TCanvasImpl& Impl, const TPen& Pen, TPoint From, TPoint To)
{
    if (Pen.Style() != psSolid && Pen.Style() != psClear) return false;
    if (Pen.Style() == psClear) return true;
    TState& State = StateOf(Impl);
    const double K = Impl.Ratio;
    TContours& C = State.Contours;
    C.clear();
    AddBand(Centre(From, K), Centre(To, K), PenWidth(Pen, K), C);
    FillContours(State, *Impl.Target, C, ColorToQRgb(Pen.Color()));
    return true;
}

void Text(TCanvasImpl& Impl, const std::string& Text, std::int32_t X, std::int32_t Y, QRgb Color)
{
    TState& State = StateOf(Impl);
    if (State.FontGeneration != Impl.FontGeneration || State.FontRatio != Impl.FontRatio) {
        State.Texts.clear();
        State.FontGeneration = Impl.FontGeneration;
        State.FontRatio = Impl.FontRatio;
    }
    constexpr std::size_t MaxEntries = 256;
    if (State.Texts.size() >= MaxEntries && !State.Texts.contains(Text)) State.Texts.clear();
    auto [It, Inserted] = State.Texts.try_emplace(Text);
    TState::TGlyphs& G = It->second;
    if (Inserted) {
        const QString S = QString::fromUtf8(Text);
        const QFontMetrics M(Impl.DeviceFont);
        // Glyphs may reach past the advance: render with a margin and keep the inked box.
        const int Pad = Impl.DeviceHeight;
        const int Advance = M.horizontalAdvance(S);
        QImage Img(std::min(Advance + 2 * Pad, 1 << 14), Impl.DeviceHeight + 2 * Pad,
            QImage::Format_Alpha8);
        if (Img.isNull()) return;
        Img.fill(0);
        {
            QPainter P(&Img);
            P.setRenderHint(QPainter::TextAntialiasing, true);
            P.setRenderHint(QPainter::Antialiasing, true);
            // The layer's fonts ask for aliased glyphs, which its aliased text needs.
            QFont Font = Impl.DeviceFont;
            Font.setStyleStrategy(QFont::StyleStrategy(
                (Font.styleStrategy() & ~QFont::NoAntialias) | QFont::PreferAntialias));
            P.setFont(Font);
            P.setPen(Qt::black);
            P.drawText(QPoint(Pad, Pad + Impl.DeviceAscent), S);
        }
        int L = Img.width(), T = Img.height(), R = -1, B = -1;
        for (int J = 0; J < Img.height(); ++J) {
            const uchar* Row = Img.constScanLine(J);
            for (int I = 0; I < Img.width(); ++I)
                if (Row[I]) {
                    L = std::min(L, I);
                    R = std::max(R, I);
                    T = std::min(T, J);
                    B = std::max(B, J);
                }
        }
        if (R >= 0) {
            G.Left = L - Pad;
            G.Top = T - Pad;
            G.Width = R - L + 1;
            G.Height = B - T + 1;
            G.Coverage.resize(std::size_t(G.Width) * std::size_t(G.Height));
            for (int J = 0; J < G.Height; ++J)
                std::copy_n(Img.constScanLine(T + J) + L, G.Width,
                    G.Coverage.begin() + std::ptrdiff_t(J) * G.Width);
        }
    }
    QImage& Target = *Impl.Target;
    for (std::int32_t J = 0; J < G.Height; ++J) {
        const std::int32_t Py = Y + G.Top + J;
        if (Py < 0 || Py >= Target.height()) continue;
        auto* Row = reinterpret_cast<QRgb*>(Target.scanLine(Py));
        const std::uint8_t* Cover = G.Coverage.data() + std::size_t(J) * std::size_t(G.Width);
        const std::int32_t Px0 = X + G.Left;
        const std::int32_t I0 = std::max(0, -Px0);
        const std::int32_t I1 = std::min(G.Width, Target.width() - Px0);
        for (std::int32_t I = I0; I < I1; ++I)
            if (Cover[I]) {
                const std::uint32_t A = Cover[I] + (Cover[I] >> 7);
                Row[Px0 + I] = Mix(Color, Row[Px0 + I], A);
            }
    }
}

} // namespace vcl_smooth

} // namespace pendrax

namespace pendrax {

bool TCanvas::Antialiased() const
{
    return FImpl->Antialiased;
}

void TCanvas::SetAntialiased(bool Value)
{
    FImpl->Antialiased = Value;
}

} // namespace pendrax
