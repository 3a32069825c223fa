// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// A control's Qt widget and its pixels, for tests that look at what a control shows on a shown
// form. Header-only so that each test program takes only what it uses.

#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Forms.h>

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace test {

inline QWidget* WidgetOf(const pendrax::TControl& Control)
{
    return ImplOf(Control)->Widget;
}

inline pendrax::TColor PixelOf(const QImage& Image, int X, int Y)
{
    return pendrax::vcl_graphics::QRgbToColor(Image.pixel(X, Y));
}

// A form of 400 x 300 client pixels, shown on the offscreen screen.
inline std::unique_ptr<pendrax::TForm> ShownForm(const std::string& Name = "ShownForm")
{
    auto Form = std::make_unique<pendrax::TForm>(nullptr);
    Form->SetName(Name);
    Form->SetClientSize(400, 300);
    Form->Show();
    pendrax::Application->ProcessMessages();
    return Form;
}

// What a control shows, its children included, once the pending paints are done.
inline QImage Picture(const pendrax::TControl& Control)
{
    pendrax::Application->ProcessMessages();
    return WidgetOf(Control)->grab().toImage();
}

// What a canvas holds, W x H pixels from its top-left, as an image.
inline QImage PixelsOf(pendrax::TCanvas& Canvas, int W, int H)
{
    QImage Image(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, pendrax::vcl_graphics::ColorToQRgb(Canvas.Pixels(X, Y)));
    return Image;
}

// How many of the W x H pixels at the top-left of a shown control differ, on the screen, from
// those of Expected.
inline int PixelsDifferingOnScreen(const pendrax::TControl& Control, const QImage& Expected)
{
    QWidget* Window = WidgetOf(Control)->window();
    const QImage Screen = Window->screen()->grabWindow(Window->winId()).toImage();
    const QPoint Origin = WidgetOf(Control)->mapTo(Window, QPoint(0, 0));
    int Differ = 0;
    for (int Y = 0; Y < Expected.height(); ++Y)
        for (int X = 0; X < Expected.width(); ++X)
            Differ += (Screen.pixel(Origin.x() + X, Origin.y() + Y) & 0xFFFFFFu)
                != (Expected.pixel(X, Y) & 0xFFFFFFu);
    return Differ;
}

// Records the area of every paint event a widget receives.
class TPaintAreas final : public QObject {
public:
    explicit TPaintAreas(QWidget* W) { W->installEventFilter(this); }
    std::vector<QRect> Areas;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint)
            Areas.push_back(static_cast<QPaintEvent*>(Event)->rect());
        return false;
    }
};

} // namespace test
