// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The demonstration window's own description, cut short anywhere and failed at any step: every
// failure is a clean EReadError that names its place, and the application is left as it was,
// without a component, a widget or a timer of the half-read window.

#include "DemoFixture.h"
#include "MainForm.h"
#include "TestSupport.h"

#include <private/ClassesInternal.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

using namespace pendrax;

namespace {

struct TCounts {
    TCounts()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Components = vcl_internal::LiveComponentCount();
        Widgets = static_cast<int>(QApplication::allWidgets().size());
        TopLevel = static_cast<int>(QApplication::topLevelWidgets().size());
        Owned = Application->ComponentCount();
    }
    bool operator==(const TCounts&) const = default;
    int Components;
    int Widgets;
    int TopLevel;
    int Owned;
};

std::ostream& operator<<(std::ostream& Out, const TCounts& C)
{
    return Out << C.Components << " components, " << C.Widgets << " widgets (" << C.TopLevel
               << " top-level), " << C.Owned << " owned by the application";
}

// Line and column of the end of Text, as the reader counts them (characters, any line end).
std::pair<int, int> EndOf(std::string_view Text)
{
    int Line = 1, Column = 1;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C == '\r' || (C == '\n' && (I == 0 || Text[I - 1] != '\r'))) {
            ++Line;
            Column = 1;
        } else if (C != '\n' && (static_cast<unsigned char>(C) & 0xC0) != 0x80) {
            ++Column;
        }
    }
    return { Line, Column };
}

// "Line L, column C: ..." split into its parts; false when the message has no such start.
bool ParsePlace(const std::string& Message, int& Line, int& Column, std::string& What)
{
    int Used = 0;
    if (std::sscanf(Message.c_str(), "Line %d, column %d: %n", &Line, &Column, &Used) != 2
        || Used == 0)
        return false;
    What = Message.substr(static_cast<std::size_t>(Used));
    return true;
}

bool OnlyBlanks(std::string_view S)
{
    return std::all_of(
        S.begin(), S.end(), [](char C) { return std::isspace(static_cast<unsigned char>(C)); });
}

class DemoDescriptionHardening : public testing::Test {
protected:
    demo_test::TProgramFolder ProgramFolder;
    test::TScopedClock Clock { EncodeDate(2024, 5, 17) + EncodeTime(10, 9, 8, 0) };
};

TEST_F(DemoDescriptionHardening, TheWholeDescriptionReadsAndLeavesNothingWhenDestroyed)
{
    const TCounts Before;
    {
        TForm1 Form(Application);
        ASSERT_NE(Form.Pendrax1, nullptr);
        ASSERT_NE(Form.FontDialog1, nullptr);
        EXPECT_NE(Form.Pendrax1->Timer(), nullptr) << "the master clock runs a timer";
        // The controls of a page get their widgets when it is first shown.
        const int FirstPage = TCounts().Widgets;
        for (int I = 0; I < Form.PageControl1->PageCount(); ++I)
            Form.PageControl1->SetActivePage(Form.PageControl1->Pages(I));
        EXPECT_GT(TCounts().Widgets, FirstPage + 30);
        EXPECT_GT(TCounts().Widgets, Before.Widgets + 50);
    }
    EXPECT_EQ(TCounts(), Before);
}

TEST_F(DemoDescriptionHardening, EveryTruncationFailsCleanlyOrIsStillComplete)
{
    const std::string_view Full = MainFormDescription;
    ASSERT_GT(Full.size(), 1000u);
    std::vector<std::size_t> Points;
    // Every line boundary (cut before each line break and after it)...
    for (std::size_t I = 0; I < Full.size(); ++I)
        if (Full[I] == '\n') {
            Points.push_back(I);
            Points.push_back(I + 1);
        }
    // ...a few thousand cuts spread evenly over the text...
    constexpr std::size_t Spread = 3000;
    for (std::size_t K = 0; K <= Spread; ++K)
        Points.push_back(Full.size() * K / Spread);
    // ...and every byte of the outer object's header.
    for (std::size_t I = 0; I <= Full.find('\n'); ++I)
        Points.push_back(I);
    std::sort(Points.begin(), Points.end());
    Points.erase(std::unique(Points.begin(), Points.end()), Points.end());

    const TCounts Before;
    int Loaded = 0;
    int Completes = 0;
    std::map<std::string, int> Faults; // the kinds of message met, for the record
    for (const std::size_t Point : Points) {
        const std::string Text(Full.substr(0, Point));
        const bool Complete = OnlyBlanks(Full.substr(Point));
        Completes += Complete;
        try {
            TForm1 Form(Application, Text);
            ++Loaded;
            EXPECT_TRUE(Complete) << "a description cut at byte " << Point << " was read";
        } catch (const EReadError& E) {
            EXPECT_FALSE(Complete) << "cut at byte " << Point << ": " << E.Message();
            int Line = 0, Column = 0;
            std::string What;
            if (!ParsePlace(E.Message(), Line, Column, What)) {
                ADD_FAILURE() << "cut at byte " << Point << ": no place in " << E.Message();
                continue;
            }
            // The fault lies in what is left: at its end, or where a piece it cuts starts.
            const auto [EndLine, EndColumn] = EndOf(Text);
            EXPECT_TRUE(Line >= 1 && (Line < EndLine || (Line == EndLine && Column <= EndColumn)))
                << "cut at byte " << Point << " (ends at " << EndLine << ":" << EndColumn
                << "): " << E.Message();
            const std::string Kind = What.substr(0, What.find(':'));
            ++Faults[Kind.empty() ? What : Kind];
        } catch (const std::exception& E) {
            ADD_FAILURE() << "cut at byte " << Point << ": " << typeid(E).name() << " " << E.what();
        }
        const TCounts After;
        if (!(After == Before)) {
            ADD_FAILURE() << "cut at byte " << Point << " left " << After << "; before: " << Before;
            break;
        }
    }
    EXPECT_EQ(Loaded, Completes) << "only the whole text (less its final blanks) is a description";
    EXPECT_GE(Completes, 1);
    std::string Kinds;
    for (const auto& [What, Count] : Faults)
        Kinds += "\n  " + std::to_string(Count) + " x " + What;
    RecordProperty("Truncations", static_cast<int>(Points.size()));
    std::printf("[          ] %zu truncations, %d complete; faults:%s\n", Points.size(), Loaded,
        Kinds.c_str());
}

TEST_F(DemoDescriptionHardening, AFailureAtAnyComponentOrPropertyLeavesNothingBehind)
{
    // The reader's fault injector fails the N-th step (a component's creation or a property's
    // write), for every N, as a failure of that step itself would.
    struct TInjected : Exception {
        using Exception::Exception;
    };
    std::vector<std::string> Steps;
    vcl_internal::SetReadFaultInjector([&](std::string_view What) { Steps.emplace_back(What); });
    {
        TForm1 Form(Application);
    }
    vcl_internal::SetReadFaultInjector({});
    const auto Creations = std::count_if(Steps.begin(), Steps.end(),
        [](const std::string& S) { return S.rfind("create ", 0) == 0; });
    ASSERT_GT(Creations, 60) << "every component of the window is a step";
    ASSERT_GT(Steps.size() - static_cast<std::size_t>(Creations), 500u) << "and every property";

    const TCounts Before;
    for (std::size_t N = 0; N < Steps.size(); ++N) {
        std::size_t Call = 0;
        vcl_internal::SetReadFaultInjector([&](std::string_view) {
            if (Call++ == N) throw TInjected("Injected fault");
        });
        try {
            TForm1 Form(Application);
            ADD_FAILURE() << "step " << N << " (" << Steps[N] << "): no exception";
        } catch (const EReadError& E) {
            // Placed, and named by the object it happened in ("Form1.Clock1: Injected fault").
            EXPECT_TRUE(E.Line() > 0 && E.Column() > 0 && E.What().ends_with(": Injected fault"))
                << "step " << N << " (" << Steps[N] << "): " << E.Message();
        } catch (const std::exception& E) {
            ADD_FAILURE() << "step " << N << " (" << Steps[N] << "): " << E.what();
        }
        vcl_internal::SetReadFaultInjector({});
        const TCounts After;
        if (!(After == Before)) {
            ADD_FAILURE() << "step " << N << " (" << Steps[N] << ") left " << After
                          << "; before: " << Before;
            break;
        }
    }
    std::printf("[          ] %zu steps failed in turn (%td creations)\n", Steps.size(), Creations);
}

} // namespace
