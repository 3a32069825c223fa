// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Six clocks for six time zones in a grid, each with the zone's name; a combo box that moves
// one clock to another zone, and a switch between a light and a dark palette.
//
// `world-clocks --dark` starts in the dark palette. `world-clocks --snapshot DIR [--dark]` shows
// the window, writes each clock as
// DIR/clock<N>.ppm, prints a line per clock ("clock<N> HH:MM:SS #rrggbb": the time it shows and
// its face colour) and exits.

#include <pendrax/ClockWidget.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QStyleFactory>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <vector>

namespace {

// The dark palette commonly used with the Fusion style.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(42, 42, 42), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

struct Zone {
    const char* id;
    const char* name;
};
constexpr Zone zones[] = {
    { "America/Los_Angeles", "Los Angeles" },
    { "America/New_York", "New York" },
    { "Europe/London", "London" },
    { "Asia/Kolkata", "Kolkata" },
    { "Asia/Tokyo", "Tokyo" },
    { "Australia/Sydney", "Sydney" },
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const QPalette light = QApplication::style()->standardPalette();

    QMainWindow window;
    window.setWindowTitle("World clocks");
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    auto* grid = new QGridLayout;
    column->addLayout(grid, 1);
    window.setCentralWidget(central);

    std::vector<pendrax::ClockWidget*> clocks;
    std::vector<QLabel*> names;
    for (const Zone& zone : zones) {
        const int n = int(clocks.size());
        auto* clock = new pendrax::ClockWidget;
        clock->setTimeZoneId(zone.id);
        clock->setNumerals(true);
        auto* name = new QLabel(zone.name);
        name->setAlignment(Qt::AlignHCenter);
        grid->addWidget(clock, 2 * (n / 3), n % 3);
        grid->addWidget(name, 2 * (n / 3) + 1, n % 3);
        grid->setRowStretch(2 * (n / 3), 1);
        clocks.push_back(clock);
        names.push_back(name);
    }

    // The last clock's zone, from every zone Qt knows.
    auto* controls = new QHBoxLayout;
    auto* zoneBox = new QComboBox;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds())
        zoneBox->addItem(QString::fromUtf8(id));
    zoneBox->setCurrentText(zones[5].id);
    QObject::connect(zoneBox, &QComboBox::currentTextChanged, clocks[5], [&](const QString& id) {
        clocks[5]->setTimeZoneId(id.toUtf8());
        names[5]->setText(id.section('/', -1).replace('_', ' '));
    });
    auto* dark = new QCheckBox("Dark");
    QObject::connect(dark, &QCheckBox::toggled,
        [&](bool on) { QApplication::setPalette(on ? darkPalette() : light); });
    controls->addWidget(new QLabel("Last clock:"));
    controls->addWidget(zoneBox, 1);
    controls->addWidget(dark);
    column->addLayout(controls);

    window.resize(640, 500);
    window.show();

    const QStringList args = app.arguments();
    if (args.contains("--dark")) dark->setChecked(true);
    if (args.size() >= 3 && args[1] == "--snapshot") {
        // The clocks show their first time at their first tick.
        std::size_t waiting = clocks.size();
        QEventLoop loop;
        for (pendrax::ClockWidget* clock : clocks)
            QObject::connect(
                clock, &pendrax::ClockWidget::ticked, &loop,
                [&] {
                    if (--waiting == 0) loop.quit();
                },
                Qt::SingleShotConnection);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        for (std::size_t n = 0; n < clocks.size(); ++n) {
            const QString file = QDir(args[2]).filePath(QString("clock%1.ppm").arg(n + 1));
            if (!clocks[n]->grab().toImage().save(file, "PPM")) return 1;
            const QTime t = clocks[n]->time();
            std::printf("clock%zu %02d:%02d:%02d %s\n", n + 1, t.hour(), t.minute(), t.second(),
                qPrintable(clocks[n]->faceColor().name()));
        }
        return 0;
    }
    return app.exec();
}
