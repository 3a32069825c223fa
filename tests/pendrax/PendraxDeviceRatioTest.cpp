// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A clock on a window of a high-density screen: its surface holds device pixels, drawn sharp,
// with the dial's geometry of an ordinary screen; it follows the window to another ratio.

#include "ClockFixture.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"

#include <QImage>

#include <cmath>

namespace {

// The box of the pixels that are neither transparent nor the face colour.
QRect InkOf(const QImage& Surface, TColor Face)
{
    const QRgb FaceRgb = vcl_graphics::ColorToQRgb(Face);
    QRect Ink;
    for (int Y = 0; Y < Surface.height(); ++Y)
        for (int X = 0; X < Surface.width(); ++X) {
            const QRgb P = Surface.pixel(X, Y);
            if (qAlpha(P) != 0 && P != FaceRgb) Ink |= QRect(X, Y, 1, 1);
        }
    return Ink;
}

// See CanvasDeviceRatioTest: never true of an image enlarged by pixel doubling.
bool ChangesInsideADoubledPixel(const QImage& I)
{
    for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X + 1 < I.width(); X += 2)
            if (I.pixel(X, Y) != I.pixel(X + 1, Y)) return true;
    return false;
}

bool SamePixels(const QImage& A, const QImage& B)
{
    if (A.size() != B.size()) return false;
    for (int Y = 0; Y < A.height(); ++Y)
        for (int X = 0; X < A.width(); ++X)
            if (A.pixel(X, Y) != B.pixel(X, Y)) return false;
    return true;
}

class ClockDeviceRatioTest : public ClockTest {
protected:
    void TearDown() override
    {
        vcl_backend::ForceDevicePixelRatio(Form.get(), 0);
        ClockTest::TearDown();
    }

    // Shows the form and lets every pending paint happen.
    void ShowAndPaint()
    {
        Form->SetClientSize(200, 200);
        Form->Show();
        Application->ProcessMessages();
    }
};

} // namespace

TEST_F(ClockDeviceRatioTest, SurfaceHoldsDevicePixelsDrawnSharpAndFollowsTheRatio)
{
    auto* Clock = NewClock("Pendrax1", 105, 105);
    ShowAndPaint();
    TControlImpl* Impl = ImplOf(*Clock);
    ASSERT_GT(Clock->Paints, 0);
    const QImage AtOne = Impl->Surface.copy();
    ASSERT_EQ(AtOne.size(), QSize(105, 105));
    const QRect InkAtOne = InkOf(AtOne, Clock->Face_Color());
    ASSERT_FALSE(InkAtOne.isEmpty());

    struct TStep {
        double Ratio;
        int Side; // device pixels
    };
    for (const TStep& Step : { TStep { 2, 210 }, TStep { 1.5, 158 } }) {
        Clock->Paints = 0;
        // Reported as a move of the window to a screen of that ratio: the clock paints anew.
        vcl_backend::ForceDevicePixelRatio(Form.get(), Step.Ratio);
        Application->ProcessMessages();
        EXPECT_EQ(Clock->Paints, 1) << Step.Ratio;
        EXPECT_EQ(Impl->Surface.size(), QSize(Step.Side, Step.Side)) << Step.Ratio;
        EXPECT_EQ(Impl->Surface.devicePixelRatio(), Step.Ratio);
        EXPECT_EQ(Clock->FBitmap->DevicePixelRatio(), Step.Ratio);
        EXPECT_EQ(Clock->FBitmap->Width(), 105);
        EXPECT_EQ(Clock->Canvas()->ClipRect(), Rect(0, 0, 105, 105));
        // The dial has the geometry it has at ratio 1, to within a device pixel or two.
        const QRect Ink = InkOf(Impl->Surface, Clock->Face_Color());
        EXPECT_NEAR(Ink.left(), InkAtOne.left() * Step.Ratio, 2) << Step.Ratio;
        EXPECT_NEAR(Ink.top(), InkAtOne.top() * Step.Ratio, 2) << Step.Ratio;
        EXPECT_NEAR(Ink.right() + 1, (InkAtOne.right() + 1) * Step.Ratio, 2) << Step.Ratio;
        EXPECT_NEAR(Ink.bottom() + 1, (InkAtOne.bottom() + 1) * Step.Ratio, 2) << Step.Ratio;
        // The hub, 2 x 2 logical pixels around the dial's centre (52, 52): black there.
        const int Centre = static_cast<int>(52 * Step.Ratio);
        EXPECT_EQ(Impl->Surface.pixel(Centre, Centre), qRgb(0, 0, 0)) << Step.Ratio;
    }

    // At 2 the surface is the clock drawn at device pixels, not its ratio-1 picture enlarged.
    vcl_backend::ForceDevicePixelRatio(Form.get(), 2);
    Application->ProcessMessages();
    EXPECT_TRUE(ChangesInsideADoubledPixel(Impl->Surface));
    EXPECT_FALSE(SamePixels(Impl->Surface, AtOne.scaled(210, 210)));

    // Back on an ordinary screen the clock is exactly what it was.
    Clock->Paints = 0;
    vcl_backend::ForceDevicePixelRatio(Form.get(), 0);
    Application->ProcessMessages();
    EXPECT_EQ(Clock->Paints, 1);
    EXPECT_EQ(Impl->Surface.devicePixelRatio(), 1);
    EXPECT_TRUE(SamePixels(Impl->Surface, AtOne));
}

TEST_F(ClockDeviceRatioTest, DrawingBetweenPaintsUsesTheRatioOfTheWindow)
{
    auto* Clock = NewClock("Pendrax1", 105, 105);
    ShowAndPaint();
    vcl_backend::ForceDevicePixelRatio(Form.get(), 2);
    Application->ProcessMessages();
    // A tick draws outside a paint: the bitmap and the surface stay at device pixels.
    Time.AdvanceMs(1000);
    Clock->Timer()->Tick();
    EXPECT_EQ(ImplOf(*Clock)->Surface.size(), QSize(210, 210));
    EXPECT_EQ(Clock->FBitmap->DevicePixelRatio(), 2);
    EXPECT_TRUE(SamePixels(ImplOf(*Clock)->Surface, vcl_graphics::BitmapImage(*Clock->FBitmap)));
}
