// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The demonstration window in a folder of its own: a program path inside a temporary folder
// (so that the read-me file is looked up there), a controlled clock, counted beeps, and the
// form created as the program creates it.

#include "TestSupport.h"

#include "MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace pendrax;

namespace demo_test {

// 2026-12-15 at the given time of day.
inline TDateTime At(int H, int M, int S, int MS = 0)
{
    return EncodeDate(2026, 12, 15)
        + EncodeTime(static_cast<std::uint16_t>(H), static_cast<std::uint16_t>(M),
            static_cast<std::uint16_t>(S), static_cast<std::uint16_t>(MS));
}

// A program folder: ParamStr(0) names a program inside it while the folder exists.
class TProgramFolder {
public:
    explicit TProgramFolder(bool WithReadMe = true)
    {
        namespace fs = std::filesystem;
        const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
        Folder = fs::temp_directory_path()
            / ("pendrax-demo-" + std::to_string(::getpid()) + "-" + (Info ? Info->name() : "test"));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        if (WithReadMe)
            fs::copy_file(
                fs::path(PENDRAX_SOURCE_DIR) / "demo" / "ReadMe.txt", Folder / "ReadMe.txt");
        Program = (Folder / "PendraxDemo").string();
        char* Args[] = { Program.data(), nullptr };
        SetCommandLine(1, Args);
    }
    ~TProgramFolder()
    {
        std::error_code Ec;
        std::filesystem::remove_all(Folder, Ec);
    }
    std::string ReadMePath() const { return (Folder / "ReadMe.txt").string(); }

    std::filesystem::path Folder;
    std::string Program;
};

// The window as the program starts it, shown, at 10:08:37 on a controlled clock.
class DemoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form.reset(new TForm1(Application));
        Form->Show();
        Application->ProcessMessages();
    }
    void TearDown() override { Form.reset(); }

    // One tick of the master clock one second later: every slave clock refreshes.
    void TickSecond(int Seconds = 1)
    {
        for (int I = 0; I < Seconds; ++I) {
            Time.AdvanceMs(1000);
            Form->Pendrax1->TimerTick(Form->Pendrax1->Timer());
        }
    }

    static int SecondsShown(TPendrax* Clock)
    {
        const TClockTime T = Clock->GetTime();
        return T.Hour * 3600 + T.Minute * 60 + T.Second;
    }

    TProgramFolder Folder;
    test::TScopedClock Time { At(10, 8, 37) };
    test::TScopedBeepCounter Beeps;
    std::unique_ptr<TForm1> Form;
};

} // namespace demo_test
