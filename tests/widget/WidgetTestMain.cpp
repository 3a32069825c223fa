// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The host widget's tests run as a Qt program of a host's would: the program makes its own
// QApplication and never calls Application->Initialize or Run.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
