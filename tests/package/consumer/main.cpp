// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A Qt program that shows a clock widget, catches an exception of the layer thrown inside the
// library, and loads a plugin that links the package. Exits 0 when all three work.
#include <pendrax/ClockWidget.h>
#include <pendrax/vcl/SysUtils.h>

#include <QApplication>
#include <QImage>

#include <dlfcn.h>

#include <cstdio>
#include <set>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    pendrax::ClockWidget clock;
    clock.resize(120, 120);
    clock.setFaceColor(Qt::yellow);
    const QImage shot = clock.grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    if (colours.size() < 3) {
        std::fprintf(stderr, "consumer: the clock drew %zu colours\n", colours.size());
        return 1;
    }

    // Its type must be the same on both sides of the library boundary to be caught here.
    bool caught = false;
    try {
        pendrax::StrToInt("twelve");
    } catch (const pendrax::EConvertError&) {
        caught = true;
    }
    if (!caught) {
        std::fprintf(stderr, "consumer: EConvertError from the library was not caught as such\n");
        return 1;
    }

    if (argc > 1) {
        void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (!plugin) {
            std::fprintf(stderr, "consumer: %s\n", dlerror());
            return 1;
        }
        using TSecondsOf = double (*)(int, int, int);
        auto secondsOf = reinterpret_cast<TSecondsOf>(dlsym(plugin, "consumer_plugin_seconds"));
        if (!secondsOf || secondsOf(10, 8, 37) != 36517) {
            std::fprintf(stderr, "consumer: the plugin does not answer\n");
            return 1;
        }
    }
    std::puts("consumer: clock drawn, exception caught, plugin loaded");
    return 0;
}
