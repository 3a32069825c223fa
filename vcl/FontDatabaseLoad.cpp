// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TFontDatabaseLoad (private/FontDatabaseLoad.h).

#include "private/FontDatabaseLoad.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>

#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pendrax {

namespace vcl_backend {

TFontDatabaseLoad::TFontDatabaseLoad()
{
    // Once for each application: the database stays loaded while it lives.
    static QPointer<QCoreApplication> LoadedFor;
    QCoreApplication* App = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(App) || LoadedFor == App) return;
    LoadedFor = App;
    try {
        // Every function of QFontDatabase may be called from any thread; the first one loads
        // the database under its lock.
        Worker = std::thread([] {
            (void)QFontDatabase::families();
#if defined(__GLIBC__)
            // The thread's allocations came from a heap of its own, which would keep what the
            // reading of the configuration freed for the thread's later use: there is none.
            malloc_trim(0);
#endif
        });
    } catch (const std::system_error&) {
        // Without a thread the database loads when it is first used, as it always did.
    }
}

TFontDatabaseLoad::~TFontDatabaseLoad()
{
    if (Worker.joinable()) Worker.join();
}

} // namespace vcl_backend

} // namespace pendrax
