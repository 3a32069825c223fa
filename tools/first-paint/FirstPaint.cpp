// The demonstration program, timed: when the first paint of its window is over, it prints the
// wall-clock time ("first paint at N us") on standard error, then goes on as the demonstration.
// scripts/measure-demo starts it to measure the time from start to a painted window.

#include "MainForm.h"

#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>

using namespace pendrax;

namespace {

class TFirstPaintStopwatch : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (!FSeen && Event->type() == QEvent::Paint) {
            FSeen = true;
            // Runs once this paint (and whatever it set going in this turn of the loop) is over.
            QTimer::singleShot(0, [] {
                const auto Now = std::chrono::system_clock::now().time_since_epoch();
                std::fprintf(stderr, "first paint at %lld us\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::microseconds>(Now).count()));
            });
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    bool FSeen = false;
};

} // namespace

int main(int argc, char** argv)
{
    SetCommandLine(argc, argv);
    Application->Initialize();
    TFirstPaintStopwatch Stopwatch;
    QCoreApplication::instance()->installEventFilter(&Stopwatch);
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
