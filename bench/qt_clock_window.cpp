// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// For scale beside clock_window: the same window of clocks written the obvious way in bare
// Qt 6 Widgets, each clock an antialiased QPainter drawing (face, 60 dots, three hands),
// all refreshed from one timer every Interval milliseconds.
//
//   qt_clock_window [clocks] [interval ms]
//
// Prints "first paint at <microseconds since the epoch> us" on standard error when the first
// paint of its window is over, with the same stopwatch as clock_window.

#include <QApplication>
#include <QPainter>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "DemoClockSizes.h"
#include "FirstPaintStopwatch.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

class ClockWidget final : public QWidget {
public:
    using QWidget::QWidget;
    QTime Shown;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter P(this);
        P.setRenderHint(QPainter::Antialiasing);
        P.fillRect(rect(), palette().window());
        const double R = std::min(width(), height()) / 2.0 - 2;
        P.translate(width() / 2.0, height() / 2.0);
        P.setPen(Qt::black);
        P.setBrush(Qt::white);
        P.drawEllipse(QPointF(0, 0), R, R);
        P.setBrush(Qt::black);
        for (int I = 0; I < 60; ++I) {
            const double A = I * M_PI / 30;
            const double D = I % 5 ? 1.0 : 2.0;
            P.drawEllipse(QPointF(0.9 * R * std::sin(A), -0.9 * R * std::cos(A)), D, D);
        }
        const auto Hand = [&](double Turn, double Length, double Width) {
            P.save();
            P.rotate(Turn * 360);
            const QPointF Points[] = { { -Width, 0 }, { 0, -Length }, { Width, 0 } };
            P.drawPolygon(Points, 3);
            P.restore();
        };
        Hand((Shown.hour() % 12 + Shown.minute() / 60.0) / 12, 0.5 * R, 4);
        Hand(Shown.minute() / 60.0, 0.75 * R, 3);
        P.setPen(Qt::red);
        const double S = Shown.second() * M_PI / 30;
        P.drawLine(QPointF(0, 0), QPointF(0.85 * R * std::sin(S), -0.85 * R * std::cos(S)));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication App(argc, argv);
    first_paint::StartStopwatch();
    const int Clocks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int Interval = argc > 2 ? std::atoi(argv[2]) : 10;
    QWidget Window;
    Window.setWindowTitle("qt_clock_window");
    Window.resize(1000, 740);
    std::vector<ClockWidget*> Clocks_;
    int X = 0, Y = 0, RowHeight = 0;
    for (int I = 0; I < Clocks; ++I) {
        const int W = bench::DemoClockSizes[I % std::size(bench::DemoClockSizes)][0],
                  H = bench::DemoClockSizes[I % std::size(bench::DemoClockSizes)][1];
        if (X + W > 1000) {
            X = 0;
            Y += RowHeight + 4;
            RowHeight = 0;
        }
        auto* Clock = new ClockWidget(&Window);
        Clock->setGeometry(X, Y, W, H);
        Clock->Shown = QTime::currentTime();
        Clocks_.push_back(Clock);
        X += W + 4;
        RowHeight = std::max(RowHeight, H);
    }
    QTimer Timer;
    Timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&Timer, &QTimer::timeout, [&Clocks_] {
        const QTime Now = QTime::currentTime();
        for (ClockWidget* C : Clocks_) {
            C->Shown = Now;
            C->update();
        }
    });
    Timer.start(Interval);
    Window.show();
    return App.exec();
}
