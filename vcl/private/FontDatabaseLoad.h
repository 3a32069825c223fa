// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Loading Qt's font database on a thread of its own while a form is read.

#include <thread>

namespace pendrax {

namespace vcl_backend {

// The first text a program measures makes Qt load its font database: the system's font
// configuration is parsed then, several milliseconds in the middle of reading a form. While an
// object of this class lives (the reading of a form), that load runs on a thread of its own;
// the reader goes on, and the first measurement waits only for what is left of it (Qt's font
// database serialises its users). Nothing is started without a GUI application, or when the
// database of this application was loaded before. The destructor waits for the thread.
class TFontDatabaseLoad {
public:
    TFontDatabaseLoad();
    ~TFontDatabaseLoad();
    TFontDatabaseLoad(const TFontDatabaseLoad&) = delete;
    TFontDatabaseLoad& operator=(const TFontDatabaseLoad&) = delete;

private:
    std::thread Worker;
};

} // namespace vcl_backend

} // namespace pendrax
