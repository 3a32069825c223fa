// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Date-time pickers: the user's edits are stored, then OnChange fires; the program's writes
// are silent and keep the date or the time they do not set; the time of day stays in whole
// milliseconds; a stored picker reads (in either order of Date and Time) and writes back
// unchanged.

#include "QtInput.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::ClickAt;
using test::SendKey;

namespace {

// 15 November 1997, the date stored in the demonstration's picker.
constexpr TDateTime StoredDay = 35749.0;

// Follows the picker's implementation to its Qt widget. The cast gives null when that widget is no
// date-time edit, which SetUp rules out before a test dereferences the result. A change of kind
// brings another widget class, so call this again after SetKind rather than keep an older pointer.
QDateTimeEdit* EditOf(const TDateTimePicker& Picker)
{
    return qobject_cast<QDateTimeEdit*>(ImplOf(Picker)->Widget.data());
}

// Reads the text on display, not the stored value, so that a test notices when the two drift
// apart.
QString Shown(const TDateTimePicker& Picker)
{
    return EditOf(Picker)->findChild<QLineEdit*>()->text();
}

// Types Text into the edit, one key after another.
void Type(QWidget* W, const QString& Text)
{
    // The character code doubles as the key code. That holds for digits, whose Qt key codes equal
    // their character codes, but not for lower-case letters.
    for (const QChar C : Text)
        SendKey(W, C.unicode(), Qt::NoModifier, QString(C));
}

// The time of day in whole milliseconds, for exact comparisons.
std::int64_t TimeOfDayMs(TDateTime Value)
{
    // Cuts off the whole days and scales the rest: 35749.25 leaves 0.25, which is 21600000 ms.
    // Rounding absorbs the tiny error a double carries beside a large day number.
    return std::llround((Value - std::trunc(Value)) * MSecsPerDay);
}

// A shown form with the demonstration's time picker, recording each OnChange with the value
// the handler saw.
class DateTimePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(300, 200);
        Picker = new TDateTimePicker(Form.get());
        Picker->SetParent(Form.get());
        Picker->SetBounds(48, 208, 81, 21);
        Picker->SetKind(dtkTime);
        Picker->SetDate(StoredDay);
        // Attached after the kind and the date are set, so Seen holds nothing from the set-up
        // writes.
        Picker->OnChange = TNotifyEvent([this](TObject* Sender) {
            EXPECT_EQ(Sender, Picker);
            // Time() gives the whole value, date included, which is why tests can check the day of
            // a recorded entry as well as its time.
            Seen.push_back(Picker->Time());
        });
        Form->Show();
        Application->ProcessMessages();
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with a
        // null edit.
        ASSERT_NE(EditOf(*Picker), nullptr);
    }

    std::unique_ptr<TForm> Form;
    TDateTimePicker* Picker = nullptr;
    std::vector<TDateTime> Seen;
};

} // namespace

TEST_F(DateTimePickerTest, ATimePickerShowsHoursMinutesAndSeconds)
{
    EXPECT_NE(qobject_cast<QTimeEdit*>(EditOf(*Picker)), nullptr);
    EXPECT_EQ(EditOf(*Picker)->displayFormat(), QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(Shown(*Picker), QStringLiteral("00:00:00"));
    Picker->SetTime(EncodeTime(13, 5, 9, 0));
    EXPECT_EQ(Shown(*Picker), QStringLiteral("13:05:09"));
}

TEST_F(DateTimePickerTest, TypingATimeStoresItThenFiresOnChange)
{
    // Tabbing into the picker selects its first section; each section typed in full moves
    // on to the next.
    QDateTimeEdit* Edit = EditOf(*Picker);
    // Setting the focus on a widget that already has it sends no focus event, so the focus is
    // dropped first. The tab reason matters too, as it decides what gets selected.
    Edit->clearFocus();
    Edit->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(Edit->hasFocus());
    Type(Edit, QStringLiteral("000507"));
    EXPECT_EQ(Shown(*Picker), QStringLiteral("00:05:07"));
    // Stops here when nothing was recorded, because back() on an empty vector is undefined. The
    // number of changes is left open: typing 00 over 00, for instance, need not change the value.
    ASSERT_FALSE(Seen.empty());
    // Each handler saw the value already stored, with the date kept.
    for (const TDateTime Value : Seen)
        EXPECT_EQ(std::trunc(Value), StoredDay);
    EXPECT_EQ(Seen.back(), Picker->Time());
    EXPECT_EQ(TimeOfDayMs(Picker->Time()), (5 * 60 + 7) * 1000);
    EXPECT_EQ(Picker->Date(), StoredDay);
}

TEST_F(DateTimePickerTest, StepKeysChangeTheTimeAndFireOnChange)
{
    QDateTimeEdit* Edit = EditOf(*Picker);
    // Up acts on the current section only. With the seconds current, two presses go from 0 to 1000
    // and then to 2000 ms, one OnChange each.
    Edit->setCurrentSection(QDateTimeEdit::SecondSection);
    SendKey(Edit, Qt::Key_Up);
    SendKey(Edit, Qt::Key_Up);
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(TimeOfDayMs(Seen[0]), 1000);
    EXPECT_EQ(TimeOfDayMs(Seen[1]), 2000);
    EXPECT_EQ(std::trunc(Seen[1]), StoredDay);
    EXPECT_EQ(Shown(*Picker), QStringLiteral("00:00:02"));
}

namespace {

QLineEdit* LineOf(const TDateTimePicker& Picker)
{
    return EditOf(Picker)->findChild<QLineEdit*>();
}

// A left click on the picker's text, on the character at Index (0 for the first).
void ClickCharacter(const TDateTimePicker& Picker, int Index)
{
    QLineEdit* Line = LineOf(Picker);
    // Where the character lies: between the caret positions before and after it. Measuring
    // moves the caret, so it goes back to the start before the click.
    Line->setCursorPosition(Index);
    // The rectangle is the caret's, in the line edit's own coordinates. With carets at x = 10 and
    // x = 18, say, the click lands at 14, well inside the character whatever the font.
    const int Left = Line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    Line->setCursorPosition(Index + 1);
    const int Right = Line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    Line->setCursorPosition(0);
    // Leaves nothing selected, so a selection found afterwards comes from the click alone.
    Line->deselect();
    ClickAt(Line, QPoint((Left + Right) / 2, Line->height() / 2));
}

} // namespace

TEST_F(DateTimePickerTest, AClickSelectsTheFieldUnderTheMouseAndDigitsTypeIntoIt)
{
    struct TCase {
        const char* Name;
        int Character; // clicked, in "10:08:37"
        const char* Selected;
        const char* FirstDigit;
        const char* AfterFirst;
        const char* SecondDigit;
        const char* AfterSecond;
        const char* SelectedAfter; // the field selected once the field is full
    };
    // In the hours row the click selects 10, the digit 1 replaces it and shows as 01, and 7 makes
    // it 17. The field is then full, so the selection moves on to the minutes, 08. The seconds
    // have no field after them, so there the selection stays on the finished 42.
    const TCase Cases[] {
        { "hours", 0, "10", "1", "01:08:37", "7", "17:08:37", "08" },
        { "minutes", 4, "08", "5", "10:05:37", "3", "10:53:37", "37" },
        { "seconds", 7, "37", "4", "10:08:04", "2", "10:08:42", "42" },
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Picker->SetTime(EncodeTime(10, 8, 37, 0));
        // All rows share one picker and one record, so the counts below must start from zero for
        // each row.
        Seen.clear();
        ClickCharacter(*Picker, C.Character);
        EXPECT_EQ(LineOf(*Picker)->selectedText(), QString::fromLatin1(C.Selected));
        Type(EditOf(*Picker), QString::fromLatin1(C.FirstDigit));
        EXPECT_EQ(Shown(*Picker), QString::fromLatin1(C.AfterFirst));
        ASSERT_EQ(Seen.size(), 1u) << "the user's change fires OnChange";
        EXPECT_EQ(Seen[0], Picker->Time());
        Type(EditOf(*Picker), QString::fromLatin1(C.SecondDigit));
        EXPECT_EQ(Shown(*Picker), QString::fromLatin1(C.AfterSecond));
        // The second digit is a change of its own: OnChange fires per digit, not once per
        // completed field.
        EXPECT_EQ(Seen.size(), 2u);
        EXPECT_EQ(LineOf(*Picker)->selectedText(), QString::fromLatin1(C.SelectedAfter));
        EXPECT_EQ(Picker->Date(), StoredDay);
    }
}

TEST_F(DateTimePickerTest, ADigitThatCannotBeFollowedFillsItsField)
{
    // Minutes cannot go past 59: a 7 is a whole field, and the seconds come next.
    Picker->SetTime(EncodeTime(10, 8, 37, 0));
    ClickCharacter(*Picker, 3);
    Type(EditOf(*Picker), QStringLiteral("7"));
    EXPECT_EQ(Shown(*Picker), QStringLiteral("10:07:37"));
    EXPECT_EQ(LineOf(*Picker)->selectedText(), QStringLiteral("37"));
    // Hours cannot go past 23: 2 waits for a second digit, and a 5 after it starts the field
    // again.
    ClickCharacter(*Picker, 1);
    // The hours go from 02 to 05, since 25 is out of range. No digit can follow a 5 either, so the
    // field counts as full and the minutes, still 07 from the first half, become selected.
    Type(EditOf(*Picker), QStringLiteral("25"));
    EXPECT_EQ(Shown(*Picker), QStringLiteral("05:07:37"));
    EXPECT_EQ(LineOf(*Picker)->selectedText(), QStringLiteral("07"));
}

TEST_F(DateTimePickerTest, LeftAndRightMoveBetweenFieldsUpAndDownChangeTheField)
{
    Picker->SetTime(EncodeTime(10, 8, 37, 0));
    ClickCharacter(*Picker, 6);
    QDateTimeEdit* Edit = EditOf(*Picker);
    // Starting from the seconds, Left reaches the minutes and then the hours. The third Left stays
    // on the hours instead of wrapping round, and Right returns to the minutes, which the Up and
    // Down keys below then change.
    const std::vector<std::pair<int, const char*>> Steps { { Qt::Key_Left, "08" },
        { Qt::Key_Left, "10" }, { Qt::Key_Left, "10" }, { Qt::Key_Right, "08" } };
    for (const auto& [Key, Selected] : Steps) {
        SendKey(Edit, Key);
        EXPECT_EQ(LineOf(*Picker)->selectedText(), QString::fromLatin1(Selected));
    }
    EXPECT_TRUE(Seen.empty()) << "moving changes nothing";
    SendKey(Edit, Qt::Key_Up);
    EXPECT_EQ(Shown(*Picker), QStringLiteral("10:09:37"));
    SendKey(Edit, Qt::Key_Down);
    SendKey(Edit, Qt::Key_Down);
    EXPECT_EQ(Shown(*Picker), QStringLiteral("10:07:37"));
    EXPECT_EQ(Seen.size(), 3u);
    // Digits go on in the field the keys moved to.
    SendKey(Edit, Qt::Key_Right);
    Type(Edit, QStringLiteral("15"));
    EXPECT_EQ(Shown(*Picker), QStringLiteral("10:07:15"));
}

TEST_F(DateTimePickerTest, AfterSelectingAllDigitsTypeTheWholeTime)
{
    Picker->SetTime(EncodeTime(10, 8, 37, 0));
    ClickCharacter(*Picker, 4);
    // The click left the minutes selected. Selecting everything must cancel that, so that the
    // first digits go to the hours.
    SendKey(EditOf(*Picker), Qt::Key_A, Qt::ControlModifier);
    Type(EditOf(*Picker), QStringLiteral("123456"));
    EXPECT_EQ(Shown(*Picker), QStringLiteral("12:34:56"));
    EXPECT_EQ(TimeOfDayMs(Picker->Time()), ((12 * 60 + 34) * 60 + 56) * 1000);
    EXPECT_EQ(Picker->Date(), StoredDay);
}

TEST_F(DateTimePickerTest, ProgramWritesAreSilentAndKeepTheOtherPart)
{
    Picker->SetTime(EncodeTime(1, 2, 3, 0));
    EXPECT_EQ(Picker->Date(), StoredDay) << "SetTime keeps the date";
    EXPECT_EQ(TimeOfDayMs(Picker->Time()), (3600 + 120 + 3) * 1000);
    EXPECT_EQ(Shown(*Picker), QStringLiteral("01:02:03"));

    // The value moves ten days on and the 0.75 is dropped: the time stays 01:02:03, or 3723000 ms,
    // rather than becoming 18:00.
    Picker->SetDate(StoredDay + 10.75);
    EXPECT_EQ(Picker->Date(), StoredDay + 10) << "SetDate takes the whole days";
    EXPECT_EQ(TimeOfDayMs(Picker->Time()), (3600 + 120 + 3) * 1000) << "and keeps the time";

    // Replaces both parts at once, taking the date back from ten days later. Halves are exact in a
    // double, so plain equality is enough here.
    Picker->SetDateTime(StoredDay + 0.5);
    EXPECT_EQ(Picker->Time(), StoredDay + 0.5);
    EXPECT_EQ(Shown(*Picker), QStringLiteral("12:00:00"));
    EXPECT_TRUE(Seen.empty());
}

TEST_F(DateTimePickerTest, SetTimeTakesTheFractionAndWrapsPastMidnight)
{
    struct TCase {
        const char* Name;
        TDateTime Value;
        std::int64_t Ms;
        const char* Text;
    };
    // Only the fraction counts, rounded to a millisecond: 1.25 gives 0.25 of a day, six hours.
    // 0.99999999999 lies less than a thousandth of a millisecond before midnight, so it rounds up
    // to a full day and wraps to 0 without moving the date. In the last row 1e-12 of a day lifts
    // the value just above half a millisecond, giving 1 ms, which the display does not show.
    const TCase Cases[] {
        { "a day and a quarter", 1.25, 6 * 3600 * 1000, "06:00:00" },
        { "the stored day itself", StoredDay, 0, "00:00:00" },
        { "a later date's evening", StoredDay + 400.75, 18 * 3600 * 1000, "18:00:00" },
        { "a millisecond short of midnight, rounded", 0.99999999999, 0, "00:00:00" },
        { "half a millisecond, rounded up", 0.5 / MSecsPerDay + 1e-12, 1, "00:00:00" },
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Picker->SetTime(C.Value);
        EXPECT_EQ(Picker->Date(), StoredDay);
        EXPECT_EQ(TimeOfDayMs(Picker->Time()), C.Ms);
        EXPECT_EQ(Shown(*Picker), QString::fromLatin1(C.Text));
    }
    EXPECT_TRUE(Seen.empty());
}

TEST_F(DateTimePickerTest, AWriteThatKeepsTheTimeOfDayChangesNothing)
{
    Picker->SetTime(0.5);
    const TDateTime Before = Picker->Time();
    // The fraction is noon again, so the write has no effect. Taking the whole value would have
    // moved the picker to 35752.5.
    Picker->SetTime(StoredDay + 3.5);
    Picker->SetTime(0.5);
    EXPECT_EQ(Picker->Time(), Before) << "not even the date";
    EXPECT_TRUE(Seen.empty());
}

TEST_F(DateTimePickerTest, AddingFiveMinutesAgainAndAgainStaysExact)
{
    // As the demonstration's alarm does: the time plus the interval taken from the time.
    Picker->SetTime(EncodeTime(0, 5, 0, 0));
    const TDateTime Interval = Picker->Time() - std::trunc(Picker->Time());
    // Five minutes are already set, so counting starts at step 2. A day has 288 steps: step 288
    // must wrap to 0, and step 289 must give 300000 ms again.
    for (int Step = 2; Step <= 24 * 12 + 3; ++Step) {
        // At the wrap the sum falls on the next day, and SetTime must discard that day. Its
        // rounding to whole milliseconds also keeps errors in the sum from building up over the
        // steps.
        Picker->SetTime(Picker->Time() + Interval);
        const std::int64_t Expected = (Step * 5 * 60 * 1000) % (24 * 3600 * 1000);
        ASSERT_EQ(TimeOfDayMs(Picker->Time()), Expected) << "step " << Step;
        std::uint16_t H = 0, M = 0, S = 0, Ms = 0;
        DecodeTime(Picker->Time(), H, M, S, Ms);
        ASSERT_EQ(Ms, 0) << "step " << Step;
        ASSERT_EQ(Picker->Date(), StoredDay) << "step " << Step;
    }
}

TEST_F(DateTimePickerTest, ValuesThatAreNoNumbersAreRefused)
{
    EXPECT_THROW(Picker->SetTime(std::nan("")), EConvertError);
    EXPECT_THROW(Picker->SetDate(INFINITY), EConvertError);
    EXPECT_THROW(Picker->SetDateTime(-INFINITY), EConvertError);
    // A refused write leaves the earlier value whole, so the check has to come before anything is
    // stored.
    EXPECT_EQ(Picker->Time(), StoredDay);
}

TEST_F(DateTimePickerTest, DatesBeyondTheCalendarAreRefused)
{
    // Beyond the year 9999 (or before the year 1) the day count would overflow an integer.
    for (const TDateTime Value : { 1e19, -1e19, 1e300, MaxDateTime, MinDateTime }) {
        SCOPED_TRACE(Value);
        EXPECT_THROW(Picker->SetDate(Value), EConvertError);
        // SetTime would use only the fraction, yet it refuses a value whose day is out of range
        // just as the other two setters do.
        EXPECT_THROW(Picker->SetTime(Value), EConvertError);
        EXPECT_THROW(Picker->SetDateTime(Value), EConvertError);
    }
    EXPECT_EQ(Picker->Time(), StoredDay);
    Picker->SetKind(dtkDate);
    // The limits themselves are refused above, so the furthest dates accepted lie one day inside
    // them.
    Picker->SetDate(MaxDateTime - 1);
    EXPECT_EQ(Picker->Date(), MaxDateTime - 1) << "31 December 9999";
    Picker->SetDate(MinDateTime + 1);
    EXPECT_EQ(Picker->Date(), MinDateTime + 1);
    EXPECT_TRUE(Seen.empty());
}

TEST_F(DateTimePickerTest, ADatePickerShowsTheDateAndKeepsTheTimeWhenTheUserChangesIt)
{
    // Gives the picker a time that the date edit does not show, so that losing it on an edit would
    // be noticed.
    Picker->SetTime(0.25);
    Picker->SetKind(dtkDate);
    QDateTimeEdit* Edit = EditOf(*Picker);
    ASSERT_NE(qobject_cast<QDateEdit*>(Edit), nullptr);
    EXPECT_EQ(Edit->date(), QDate(1997, 11, 15));
    EXPECT_TRUE(Edit->calendarPopup()) << "dmComboBox drops a calendar down";
    // The same Edit pointer is used afterwards, so changing the mode has to adjust the existing
    // widget, not replace it.
    Picker->SetDateMode(dmUpDown);
    EXPECT_FALSE(Edit->calendarPopup());

    Edit->setCurrentSection(QDateTimeEdit::DaySection);
    SendKey(Edit, Qt::Key_Up);
    ASSERT_EQ(Seen.size(), 1u);
    // Up turns day 15 into 16, and the hidden 06:00 stays: 35750.25.
    EXPECT_EQ(Seen[0], StoredDay + 1.25);
    EXPECT_EQ(Picker->Time(), StoredDay + 1.25);

    Picker->SetDate(StoredDay);
    EXPECT_EQ(Edit->date(), QDate(1997, 11, 15));
    EXPECT_EQ(Seen.size(), 1u);
}

TEST_F(DateTimePickerTest, AnExceptionFromOnChangeReachesTheApplication)
{
    test::TScopedExceptionCatcher Catcher;
    // Replaces the fixture's recording handler, so Seen stays empty in this test.
    Picker->OnChange = TNotifyEvent([](TObject*) { throw Exception("Change failed"); });
    QDateTimeEdit* Edit = EditOf(*Picker);
    Edit->setCurrentSection(QDateTimeEdit::HourSection);
    SendKey(Edit, Qt::Key_Up);
    ASSERT_EQ(Catcher.Count(), 1);
    EXPECT_EQ(Catcher.Messages()[0], "Change failed");
    EXPECT_EQ(Catcher.Senders()[0], Picker);
    // The hour went from 0 to 1 before the handler threw, and the exception does not undo it.
    EXPECT_EQ(TimeOfDayMs(Picker->Time()), 3600 * 1000);
}

namespace {

// DateTimePicker1 of the demonstration (with the tab order it has on its own).
std::string PickerForm(const std::string& DateAndTime)
{
    // The caller's lines are spliced in between CalAlignment and DateFormat. They need the
    // four-space indent and a closing newline, because the round trip compares the text exactly.
    return test::StoredForm({ .Name = "PickerForm" },
        R"(  object DateTimePicker1: TDateTimePicker
    Left = 48
    Top = 208
    Width = 81
    Height = 21
    Hint = 'Sound an alarm after this number of hh:mm:ss'
    CalAlignment = dtaLeft
)" + DateAndTime
            + R"(    DateFormat = dfShort
    DateMode = dmComboBox
    Kind = dtkTime
    ParseInput = False
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
    OnChange = DateTimePicker1Change
  end
)");
}

} // namespace

TEST(DateTimePicker, ReadsTheStoredFormAndWritesItBackUnchanged)
{
    const std::string Text = PickerForm("    Date = 35749.0\n    Time = 35749.0\n");
    test::TRecordingForm Form(nullptr);
    ReadComponentRes(Text, Form);
    EXPECT_EQ(WriteComponentRes(Form), Text);

    auto* Picker = dynamic_cast<TDateTimePicker*>(Form.FindComponent("DateTimePicker1"));
    ASSERT_NE(Picker, nullptr);
    EXPECT_EQ(Picker->Kind(), dtkTime);
    EXPECT_EQ(Picker->Time(), StoredDay);
    EXPECT_EQ(Shown(*Picker), QStringLiteral("00:00:00"));
    EXPECT_TRUE(Form.Calls.empty()) << "reading raises no OnChange";

    // The handler bound by name hears the user.
    QDateTimeEdit* Edit = EditOf(*Picker);
    // A freshly read picker stands at midnight, so one Up on the minutes is a real change and
    // raises exactly one call.
    Edit->setCurrentSection(QDateTimeEdit::MinuteSection);
    SendKey(Edit, Qt::Key_Up);
    EXPECT_EQ(Form.Calls, (test::THandlerCalls { { "DateTimePicker1Change", Picker } }));
}

TEST(DateTimePicker, DateAndTimeReadInEitherOrder)
{
    struct TCase {
        const char* Name;
        const char* Lines;
        TDateTime Expected;
    };
    // In the last row Time is read first as 2.75. The Date line then replaces the 2 and keeps the
    // fraction, giving 35749.75.
    const TCase Cases[] {
        { "date first", "    Date = 35749.0\n    Time = 35749.0\n", StoredDay },
        { "time first", "    Time = 35749.0\n    Date = 35749.0\n", StoredDay },
        { "date first, with a time", "    Date = 35749.0\n    Time = 35749.25\n",
            StoredDay + 0.25 },
        { "time first, with a time", "    Time = 35749.25\n    Date = 35749.0\n",
            StoredDay + 0.25 },
        { "time of another day", "    Time = 2.75\n    Date = 35749.0\n", StoredDay + 0.75 },
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        test::TRecordingForm Form(nullptr);
        ReadComponentRes(PickerForm(C.Lines), Form);
        auto* Picker = dynamic_cast<TDateTimePicker*>(Form.FindComponent("DateTimePicker1"));
        ASSERT_NE(Picker, nullptr);
        EXPECT_EQ(Picker->Time(), C.Expected);
        // Written back as the date, then the whole value.
        test::TRecordingForm Again(nullptr);
        // Reads the written text into a second, fresh form, so a value altered on the way out
        // shows up even when the first read was right.
        ReadComponentRes(WriteComponentRes(Form), Again);
        auto* Copy = dynamic_cast<TDateTimePicker*>(Again.FindComponent("DateTimePicker1"));
        ASSERT_NE(Copy, nullptr);
        EXPECT_EQ(Copy->Time(), C.Expected);
    }
}
