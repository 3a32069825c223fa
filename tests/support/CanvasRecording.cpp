// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "CanvasRecording.h"

#include "private/CanvasImpl.h"

namespace test {

using namespace pendrax;

namespace {

// Doubles each apostrophe inside the text, so the closing quote can be told from one in the text:
// it's becomes 'it''s'.
std::string Quoted(const std::string& S)
{
    std::string R = "'";
    for (char C : S) {
        R += C;
        if (C == '\'') R += '\'';
    }
    return R + "'";
}

// The fold over the comma operator runs left to right, so the arguments keep their order and First
// drops the comma before the first one: Record("MoveTo", 3, 4) gives "MoveTo(3,4)".
template <class... Ints> std::string Record(const char* Name, Ints... Args)
{
    std::string R = Name;
    R += '(';
    bool First = true;
    ((R += (First ? "" : ","), R += std::to_string(Args), First = false), ...);
    return R + ')';
}

// Flattens the points into one list of coordinates: (1,2) and (3,4) give "Polyline(1,2,3,4)", and
// an empty span gives "Polyline()".
std::string Points(const char* Name, std::span<const TPoint> P)
{
    std::string R = std::string(Name) + "(";
    for (std::size_t I = 0; I < P.size(); ++I)
        R += (I ? "," : "") + std::to_string(P[I].X) + "," + std::to_string(P[I].Y);
    return R + ")";
}

} // namespace

// Writes each operation down, then hands it to the device that was there before.
class TCanvasRecording::TDevice final : public TCanvasDevice {
public:
    // Keeps references only, so both the earlier device and the log must outlive this object.
    TDevice(TCanvasDevice& Next, std::vector<std::string>& Log)
        : FNext(Next)
        , FLog(Log)
    {
    }
    TCanvasDevice& Next() const { return FNext; }

    void SetBkMode(TCanvas& C, int Mode) override
    {
        // Here and in the other operations the entry is written before forwarding, so it is in the
        // log even if the next device throws.
        FLog.push_back(Record("SetBkMode", Mode));
        FNext.SetBkMode(C, Mode);
    }
    void MoveTo(TCanvas& C, std::int32_t X, std::int32_t Y) override
    {
        FLog.push_back(Record("MoveTo", X, Y));
        FNext.MoveTo(C, X, Y);
    }
    void LineTo(TCanvas& C, std::int32_t X, std::int32_t Y) override
    {
        FLog.push_back(Record("LineTo", X, Y));
        FNext.LineTo(C, X, Y);
    }
    void Polyline(TCanvas& C, std::span<const TPoint> P) override
    {
        FLog.push_back(Points("Polyline", P));
        FNext.Polyline(C, P);
    }
    void Polygon(TCanvas& C, std::span<const TPoint> P) override
    {
        FLog.push_back(Points("Polygon", P));
        FNext.Polygon(C, P);
    }
    void Rectangle(
        TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override
    {
        // The corners are logged as the caller passed them, not put in order.
        FLog.push_back(Record("Rectangle", X1, Y1, X2, Y2));
        FNext.Rectangle(C, X1, Y1, X2, Y2);
    }
    void FillRect(TCanvas& C, const TRect& R) override
    {
        FLog.push_back(Record("FillRect", R.Left, R.Top, R.Right, R.Bottom));
        FNext.FillRect(C, R);
    }
    void FrameRect(TCanvas& C, const TRect& R) override
    {
        FLog.push_back(Record("FrameRect", R.Left, R.Top, R.Right, R.Bottom));
        FNext.FrameRect(C, R);
    }
    void Ellipse(
        TCanvas& C, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) override
    {
        FLog.push_back(Record("Ellipse", X1, Y1, X2, Y2));
        FNext.Ellipse(C, X1, Y1, X2, Y2);
    }
    void TextOut(TCanvas& C, std::int32_t X, std::int32_t Y, const std::string& Text) override
    {
        // Record() takes numbers only, so entries with text are put together by hand, as in
        // "TextOut(5,6,'Hi')".
        FLog.push_back(
            "TextOut(" + std::to_string(X) + "," + std::to_string(Y) + "," + Quoted(Text) + ")");
        FNext.TextOut(C, X, Y, Text);
    }
    void TextRect(TCanvas& C, const TRect& R, std::int32_t X, std::int32_t Y,
        const std::string& Text) override
    {
        // The rectangle comes first, then the text position, then the text.
        FLog.push_back("TextRect(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + ","
            + std::to_string(R.Right) + "," + std::to_string(R.Bottom) + "," + std::to_string(X)
            + "," + std::to_string(Y) + "," + Quoted(Text) + ")");
        FNext.TextRect(C, R, X, Y, Text);
    }
    void Draw(TCanvas& C, std::int32_t X, std::int32_t Y, TGraphic* Graphic) override
    {
        // The graphic leaves no trace in the log: two different ones drawn at the same place give
        // equal entries.
        FLog.push_back(Record("Draw", X, Y));
        FNext.Draw(C, X, Y, Graphic);
    }
    void StretchDraw(TCanvas& C, const TRect& R, TGraphic* Graphic) override
    {
        FLog.push_back(Record("StretchDraw", R.Left, R.Top, R.Right, R.Bottom));
        FNext.StretchDraw(C, R, Graphic);
    }
    void CopyRect(TCanvas& C, const TRect& Dest, TCanvas* Source, const TRect& SourceRect) override
    {
        // Only the destination is logged, not the source canvas or its rectangle.
        FLog.push_back(Record("CopyRect", Dest.Left, Dest.Top, Dest.Right, Dest.Bottom));
        FNext.CopyRect(C, Dest, Source, SourceRect);
    }
    void SetPixel(TCanvas& C, std::int32_t X, std::int32_t Y, TColor Color) override
    {
        // The colour appears as a decimal number.
        FLog.push_back(Record("SetPixel", X, Y, Color));
        FNext.SetPixel(C, X, Y, Color);
    }

private:
    TCanvasDevice& FNext;
    std::vector<std::string>& FLog;
};

TCanvasRecording::TCanvasRecording(TCanvas* Canvas, std::vector<std::string>& Log)
    : FCanvas(Canvas)
{
    // A reference to the canvas's own pointer, so that the assignment below redirects the canvas
    // itself. It must be read for the wrapper before it is overwritten.
    TCanvasDevice*& Device = TCanvasImpl::Of(*Canvas).Device;
    FDevice = std::make_unique<TDevice>(*Device, Log);
    Device = FDevice.get();
}

TCanvasRecording::~TCanvasRecording()
{
    Stop();
}

// Safe to call twice: the destructor calls it again and finds FDevice empty.
void TCanvasRecording::Stop()
{
    if (!FDevice) return;
    // Goes before the reset, or the canvas would point at a destroyed device. It restores the
    // device found at construction, so nested recordings on one canvas must end in reverse order.
    TCanvasImpl::Of(*FCanvas).Device = &FDevice->Next();
    FDevice.reset();
}

} // namespace test
