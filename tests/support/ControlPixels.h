// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// A control's Qt widget and its pixels, for tests that look at what a control shows on a shown
// form. Header-only so that each test program takes only what it uses.

#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Forms.h>

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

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

} // namespace test
