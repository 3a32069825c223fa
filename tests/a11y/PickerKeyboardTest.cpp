// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The time picker as a person types into it, with real key events: a separator moves to the
// next field inside the picker, Tab and Shift+Tab leave it, and nothing else moves the focus.

#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pendrax;

namespace {

// The photographic timer's controls: a button, the alarm picker, and Close after it.
class PickerKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(300, 300);
        Reset = Make<TBitBtn>(48, 160, 75, 25);
        Reset->SetCaption("Reset");
        Picker = Make<TDateTimePicker>(48, 208, 81, 21);
        Picker->SetKind(dtkTime);
        Picker->SetTime(0);
        Close = Make<TBitBtn>(20, 260, 75, 25);
        Close->SetCaption("Close");
        Form->Show();
        QApplication::setActiveWindow(ImplOf(*Form)->Widget->window());
        Application->ProcessMessages();
    }

    template <class T> T* Make(int Left, int Top, int Width, int Height)
    {
        auto* C = new T(Form.get());
        C->SetParent(Form.get());
        C->SetBounds(Left, Top, Width, Height);
        return C;
    }

    // The control whose widget has the focus (or holds the widget that has it).
    TControl* Focused() const
    {
        for (QWidget* W = QApplication::focusWidget(); W; W = W->parentWidget())
            for (TControl* C : { static_cast<TControl*>(Reset), static_cast<TControl*>(Picker),
                     static_cast<TControl*>(Close) })
                if (ImplOf(*C)->Widget.data() == W) return C;
        return nullptr;
    }

    int Seconds() const { return int(std::lround(Picker->Time() * 86400)); }

    std::unique_ptr<TForm> Form;
    TBitBtn* Reset = nullptr;
    TDateTimePicker* Picker = nullptr;
    TBitBtn* Close = nullptr;
};

} // namespace

TEST_F(PickerKeyboard, SeparatorsMoveToTheNextFieldAndTheFocusStaysInThePicker)
{
    struct TCase {
        const char* Typed;
        int Seconds;
        QLocale::Language Language;
    } const Cases[] {
        { "0:05", 5 * 60, QLocale::English },
        { "1:02:03", 3600 + 2 * 60 + 3, QLocale::English },
        // A full field has moved on: the separator after it does not skip the next one.
        { "12:3", 12 * 3600 + 3 * 60, QLocale::English },
        { "12:30:4", 12 * 3600 + 30 * 60 + 4, QLocale::English },
        // Finnish times are written 0.07.00.
        { "0.07", 7 * 60, QLocale::Finnish },
        { "0:07", 7 * 60, QLocale::Finnish },
    };
    const QLocale Before;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        QLocale::setDefault(QLocale(Case.Language));
        Picker->SetTime(0);
        Reset->SetFocus();
        Application->ProcessMessages();
        ASSERT_EQ(Focused(), Reset);
        // The keyboard walk: Tab reaches the picker, then the time is typed into it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(Focused(), Picker);
        QTest::keyClicks(QApplication::focusWidget(), Case.Typed);
        Application->ProcessMessages();
        EXPECT_EQ(Focused(), Picker);
        EXPECT_EQ(Seconds(), Case.Seconds);
    }
    QLocale::setDefault(Before);
}

TEST_F(PickerKeyboard, TabAndShiftTabLeaveThePickerWhateverFieldIsSelected)
{
    for (int Field = 0; Field < 3; ++Field) {
        SCOPED_TRACE(Field);
        Picker->SetFocus();
        Application->ProcessMessages();
        for (int I = 0; I < Field; ++I)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_EQ(Focused(), Picker);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), Close);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), Picker);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), Reset);
    }
}

TEST_F(PickerKeyboard, NoOtherKeyMovesTheFocusOutOfThePicker)
{
    Picker->SetFocus();
    Application->ProcessMessages();
    for (const char* Keys : { ":::::", "/-., ", "abc;", "99:99:99" }) {
        SCOPED_TRACE(Keys);
        QTest::keyClicks(QApplication::focusWidget(), Keys);
        EXPECT_EQ(Focused(), Picker);
    }
    for (const Qt::Key Key : { Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Up,
             Qt::Key_Down, Qt::Key_Backspace, Qt::Key_Delete }) {
        SCOPED_TRACE(Key);
        QTest::keyClick(QApplication::focusWidget(), Key);
        EXPECT_EQ(Focused(), Picker);
    }
}
