// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Fifteen clocks refreshed every 10 ms through each of the package's Qt doors, at the
// demonstration's clock sizes, until the window is closed: measured from outside under Xvfb by
// scripts/measure-doors, which prints their CPU side by side.
//
//   doors_clock_window widgets         15 pendrax::ClockWidgets in a QWidget window
//   doors_clock_window quick           15 Clock items of the QML module (a texture node each)
//   doors_clock_window quick-painted   the same through QQuickPaintedItem, for comparison
//
// The quick modes need the module on the QML import path (QML_IMPORT_PATH or PENDRAX_QML_DIR).

#include "DemoClockSizes.h"

#include <pendrax/ClockWidget.h>
#include <pendrax/vcl/Controls.h>

#include "private/HostedClock.h"
#include "private/QtHost.h"

#include <QApplication>
#include <QGridLayout>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QQuickView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace pendrax;

// A clock item that reaches the scene through QQuickPaintedItem: the surface is taken in the
// polish step, as the module's own item does, and painted with QPainter.
class PaintedClock : public QQuickPaintedItem {
public:
    PaintedClock()
    {
        FRoot = std::make_unique<TWinControl>(nullptr);
        FClock = new THostedClock(FRoot.get(), *this, [this](const QTime&, bool) {
            polish();
            update();
        });
        FClock->SetParent(FRoot.get());
        FClock->SetAlign(alClient);
        FClock->SetCenter(true);
        FClock->SetRefreshInterval(rr10ms);
        vcl_backend::DrawForHost(*FRoot, 1);
    }
    void paint(QPainter* Painter) override { Painter->drawImage(boundingRect(), FFrame); }

protected:
    void geometryChange(const QRectF& New, const QRectF& Old) override
    {
        QQuickPaintedItem::geometryChange(New, Old);
        FRoot->SetBounds(0, 0, int(New.width()), int(New.height()));
    }
    void updatePolish() override { FFrame = vcl_backend::HostedSurface(*FClock); }

private:
    std::unique_ptr<TWinControl> FRoot;
    THostedClock* FClock;
    QImage FFrame;
};

QByteArray ClockGrid(const char* Type)
{
    QByteArray Qml = "import QtQuick\nimport Pendrax\nItem { width: 1000; height: 760\n";
    int X = 0, Y = 0, RowHeight = 0;
    for (const auto& Size : bench::DemoClockSizes) {
        if (X + Size[0] > 1000) {
            X = 0;
            Y += RowHeight;
            RowHeight = 0;
        }
        Qml += QByteArray(Type) + " { x: " + QByteArray::number(X) + "; y: " + QByteArray::number(Y)
            + "; width: " + QByteArray::number(Size[0]) + "; height: " + QByteArray::number(Size[1])
            + (std::strcmp(Type, "Clock") == 0 ? "; refreshRate: Clock.Every10ms" : "") + " }\n";
        X += Size[0];
        RowHeight = std::max(RowHeight, Size[1]);
    }
    return Qml + "}\n";
}

int RunWidgets(int argc, char** argv)
{
    QApplication App(argc, argv);
    QWidget Window;
    auto* Grid = new QGridLayout(&Window);
    int N = 0;
    for (const auto& Size : bench::DemoClockSizes) {
        auto* Clock = new ClockWidget;
        Clock->setMinimumSize(Size[0], Size[1]);
        Clock->setRefreshRate(ClockWidget::Every10ms);
        Grid->addWidget(Clock, N / 5, N % 5);
        ++N;
    }
    Window.show();
    return App.exec();
}

int RunQuick(int argc, char** argv, bool Painted)
{
    QGuiApplication App(argc, argv);
    if (Painted) qmlRegisterType<PaintedClock>("PendraxBench", 1, 0, "PaintedClock");
    QQuickView View;
    if (const char* Dir = std::getenv("PENDRAX_QML_DIR")) View.engine()->addImportPath(Dir);
    QByteArray Qml = ClockGrid(Painted ? "PaintedClock" : "Clock");
    if (Painted) Qml.replace("import Pendrax\n", "import PendraxBench\n");
    QQmlComponent Component(View.engine());
    Component.setData(Qml, QUrl());
    auto* Root = qobject_cast<QQuickItem*>(Component.create());
    if (!Root) {
        std::fprintf(stderr, "%s\n", qPrintable(Component.errorString()));
        return 1;
    }
    Root->setParentItem(View.contentItem());
    View.resize(1000, 760);
    View.show();
    return App.exec();
}

} // namespace

int main(int argc, char** argv)
{
    const char* Mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(Mode, "widgets") == 0) return RunWidgets(argc, argv);
    if (std::strcmp(Mode, "quick") == 0) return RunQuick(argc, argv, false);
    if (std::strcmp(Mode, "quick-painted") == 0) return RunQuick(argc, argv, true);
    std::fprintf(stderr, "usage: doors_clock_window widgets|quick|quick-painted\n");
    return 2;
}
