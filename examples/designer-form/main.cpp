// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A window laid out in Qt Designer: a caption and a clock whose face colour and numerals are
// set in the .ui file, compiled by uic (CMake's AUTOUIC).
//
// `designer-form --snapshot DIR` shows the window, writes the clock as DIR/clock1.ppm, prints
// "clock1 HH:MM:SS #rrggbb" (the time it shows and its face colour) and exits.

#include "ui_ClockWindow.h"

#include <pendrax/ClockWidget.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    Ui::ClockWindow ui;
    ui.setupUi(&window);
    window.show();

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--snapshot") {
        // The clock shows its first time at its first tick.
        QEventLoop loop;
        QObject::connect(ui.clock, &pendrax::ClockWidget::ticked, &loop, &QEventLoop::quit,
            Qt::SingleShotConnection);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const QString name = QDir(args[2]).filePath("clock1.ppm");
        if (!ui.clock->grab().toImage().save(name, "PPM")) return 1;
        const pendrax::TClockTime t = ui.clock->clock()->GetTime();
        std::printf("clock1 %02d:%02d:%02d %s\n", t.Hour, t.Minute, t.Second,
            qPrintable(ui.clock->faceColor().name()));
        return 0;
    }
    return app.exec();
}
