// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A plain Qt Widgets program with three Pendrax clocks: local time, a clock nine hours ahead,
// and a manual clock set from a time editor; a face colour button under each, and File > Quit.
//
// `qt-host --snapshot DIR` shows the window, writes each clock as DIR/clock<N>.ppm, prints a
// line per clock ("clock<N> HH:MM:SS #rrggbb": the time it shows and its face colour) and exits.

#include <pendrax/ClockWidget.h>

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Pendrax in a Qt program");
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    window.setCentralWidget(central);

    std::vector<pendrax::ClockWidget*> clocks;
    auto addClock = [&](const QString& caption) {
        const int column = int(clocks.size());
        auto* clock = new pendrax::ClockWidget;
        auto* button = new QPushButton("Face colour...");
        grid->addWidget(new QLabel(caption), 0, column, Qt::AlignHCenter);
        grid->addWidget(clock, 1, column);
        grid->addWidget(button, 3, column);
        QObject::connect(button, &QPushButton::clicked, clock, [clock, &window] {
            const QColor colour
                = QColorDialog::getColor(clock->faceColor(), &window, "Face colour");
            if (colour.isValid()) clock->setFaceColor(colour);
        });
        clocks.push_back(clock);
        return clock;
    };

    addClock("Local time");
    addClock("Nine hours ahead")->setOffset(9 * 3600 * 1000);
    pendrax::ClockWidget* manual = addClock("Set by hand");
    manual->setMode(pendrax::ClockWidget::ManualMode);
    auto* editor = new QTimeEdit(QTime(10, 8, 37));
    editor->setDisplayFormat("HH:mm:ss");
    grid->addWidget(editor, 2, 2);
    QObject::connect(editor, &QTimeEdit::timeChanged, manual, &pendrax::ClockWidget::showTime);
    manual->showTime(editor->time());

    QMenu* file = window.menuBar()->addMenu("&File");
    file->addAction("&Quit", QKeySequence::Quit, &app, &QApplication::quit);
    window.resize(560, 260);
    window.show();

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--snapshot") {
        // The running clocks show their first time at their first tick.
        int waiting = 2;
        QEventLoop loop;
        for (pendrax::ClockWidget* clock : { clocks[0], clocks[1] })
            QObject::connect(
                clock, &pendrax::ClockWidget::ticked, &loop,
                [&] {
                    if (--waiting == 0) loop.quit();
                },
                Qt::SingleShotConnection);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        for (std::size_t n = 0; n < clocks.size(); ++n) {
            const QString name = QDir(args[2]).filePath(QString("clock%1.ppm").arg(n + 1));
            if (!clocks[n]->grab().toImage().save(name, "PPM")) return 1;
            const pendrax::TClockTime t = clocks[n]->clock()->GetTime();
            std::printf("clock%zu %02d:%02d:%02d %s\n", n + 1, t.Hour, t.Minute, t.Second,
                qPrintable(clocks[n]->faceColor().name()));
        }
        return 0;
    }
    return app.exec();
}
