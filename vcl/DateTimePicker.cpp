// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Date-time pickers: a TDateTimePicker is a QTimeEdit (Kind dtkTime) or a QDateEdit (dtkDate).
// The control keeps the whole value; the edit shows the part its kind is about and reports the
// user's edits, and the program's writes reach it with its signals blocked.

#include "private/ClassicStyle.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimeEdit>

#include <cmath>
#include <cstdint>

namespace pendrax {

const TTypeInfo TypeInfoDateTimeKind
    = EnumTypeInfo<dtkTime>("TDateTimeKind", { "dtkDate", "dtkTime" });

const TTypeInfo TypeInfoDTCalAlignment
    = EnumTypeInfo<dtaRight>("TDTCalAlignment", { "dtaLeft", "dtaRight" });

const TTypeInfo TypeInfoDTDateFormat
    = EnumTypeInfo<dfLong>("TDTDateFormat", { "dfShort", "dfLong" });

const TTypeInfo TypeInfoDTDateMode
    = EnumTypeInfo<dmUpDown>("TDTDateMode", { "dmComboBox", "dmUpDown" });

namespace {

constexpr std::int64_t MSecsInDay = 86'400'000;

// Day 0 of TDateTime.
const QDate& Epoch()
{
    static const QDate Day0(1899, 12, 30);
    return Day0;
}

void RequireFinite(TDateTime Value)
{
    if (!std::isfinite(Value)) throw EConvertError("Invalid date and time value");
    // Beyond the calendar's years the day count no longer fits an integer.
    if (Value <= MinDateTime || Value >= MaxDateTime)
        throw EConvertError(Format("Date and time value %g out of range", Value));
}

// The date part: whole days, towards zero, as the platform counts them.
double DatePart(TDateTime Value)
{
    return std::trunc(Value);
}

// The time of day in whole milliseconds, rounded, from the magnitude of the fraction (a
// negative value's time of day is its fraction's magnitude). May be a whole day when the
// fraction rounds up to it.
std::int64_t TimeOfDayMSecs(TDateTime Value)
{
    return std::llround(std::abs(Value - std::trunc(Value)) * static_cast<double>(MSecsInDay));
}

TDateTime Compose(double Date, std::int64_t MSecs)
{
    const double Time = static_cast<double>(MSecs) / static_cast<double>(MSecsInDay);
    return Date < 0 ? Date - Time : Date + Time;
}

// Value with its time of day rounded to whole milliseconds; a time that rounds up to
// midnight belongs to the next day.
TDateTime Normalized(TDateTime Value)
{
    double Date = DatePart(Value);
    std::int64_t MSecs = TimeOfDayMSecs(Value);
    if (MSecs >= MSecsInDay) {
        Date += Value < 0 ? -1 : 1;
        MSecs = 0;
    }
    return Compose(Date, MSecs);
}

// The largest value of a field of the time of day; -1 for the fields of a date.
int TimeFieldMax(QDateTimeEdit::Section Field)
{
    switch (Field) {
    case QDateTimeEdit::HourSection:
        return 23;
    case QDateTimeEdit::MinuteSection:
    case QDateTimeEdit::SecondSection:
        return 59;
    default:
        return -1;
    }
}

// The edit behind a picker knows its control only to report the user's edits; the control
// clears Owner when it goes.
struct TPickerLink {
    TDateTimePicker* Owner = nullptr;
};

//
// It edits field by field, as the platform's picker does: a click selects the field under the
// mouse, digits type into the selected field and move on to the next one when it is full,
// Left and Right and the separators (":") move between fields, Up and Down change the field,
// and Tab leaves the picker.
template <class Edit> class TPickerEdit final : public Edit, public TPickerLink {
public:
    explicit TPickerEdit(TDateTimePicker* AOwner)
    {
        Owner = AOwner;
        this->setStyle(vcl_backend::ClassicStyle());
        // Dates and times as they are, with no local-time gaps or repeats in between.
        this->setTimeSpec(Qt::UTC);
        this->lineEdit()->installEventFilter(this);
    }

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        const Qt::KeyboardModifiers Modifiers = Event->modifiers() & ~Qt::KeypadModifier;
        const int Key = Event->key();
        if ((Key == Qt::Key_Left || Key == Qt::Key_Right) && Modifiers == Qt::NoModifier) {
            Event->accept();
            const int Index = this->currentSectionIndex() + (Key == Qt::Key_Left ? -1 : 1);
            if (Index >= 0 && Index < this->sectionCount()) this->setCurrentSectionIndex(Index);
            SelectCurrentField();
            return;
        }
        const QString Text = Event->text();
        // A separator moves to the next field, as typing "0:05" expects.
        if (Text.size() == 1 && IsSeparator(Text[0])
            && !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            Event->accept();
            Typed.clear();
            // A field just filled has moved on already: its separator is the one typed now.
            const int Next = this->currentSectionIndex() + (Advanced ? 0 : 1);
            Advanced = false;
            if (Next < this->sectionCount()) this->setCurrentSectionIndex(Next);
            SelectCurrentField();
            return;
        }
        Advanced = false;
        const bool Digit = Text.size() == 1 && Text[0].isDigit() && Text[0].unicode() < 128
            && !(Modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!Digit) {
            Typed.clear();
            // The edit moves between its fields through focusNextPrevChild; within a key it
            // handles, that stays inside the picker.
            const bool Was = InKey;
            InKey = true;
            Edit::keyPressEvent(Event);
            InKey = Was;
            return;
        }
        // Digits go into one whole field: the one under the caret, or the first when the
        // whole text is selected.
        if (Typed.isEmpty()) {
            if (this->lineEdit()->selectedText() == this->lineEdit()->text())
                this->setCurrentSectionIndex(0);
            SelectCurrentField();
        }
        const QDateTimeEdit::Section Field = this->currentSection();
        const int Max = TimeFieldMax(Field);
        if (Max < 0) {
            Edit::keyPressEvent(Event);
            return;
        }
        Event->accept();
        Typed += Text;
        int Value = Typed.toInt();
        if (Value > Max) {
            // Too large to continue the field: the digit starts it again.
            Typed = Text;
            Value = Typed.toInt();
        }
        const QTime Old = this->time();
        const int Hour = Field == QDateTimeEdit::HourSection ? Value : Old.hour();
        const int Minute = Field == QDateTimeEdit::MinuteSection ? Value : Old.minute();
        const int Second = Field == QDateTimeEdit::SecondSection ? Value : Old.second();
        // The user's edit: the change is reported as one.
        this->setTime(QTime(Hour, Minute, Second, Old.msec()));
        const bool Full = Typed.size() >= 2 || Value * 10 > Max;
        if (Full) {
            Typed.clear();
            const int Next = this->currentSectionIndex() + 1;
            if (Next < this->sectionCount()) {
                this->setCurrentSectionIndex(Next);
                Advanced = true;
            }
        }
        SelectCurrentField();
    }

    void focusInEvent(QFocusEvent* Event) override
    {
        Typed.clear();
        Advanced = false;
        Edit::focusInEvent(Event);
    }

    // Tab and Shift+Tab go on to the next or previous control, not to the next field; the
    // edit's own moves from field to field, made while it handles another key, stay in it.
    bool focusNextPrevChild(bool Next) override
    {
        if (!InKey) return QWidget::focusNextPrevChild(Next);
        const int Index = this->currentSectionIndex() + (Next ? 1 : -1);
        if (Index >= 0 && Index < this->sectionCount()) this->setCurrentSectionIndex(Index);
        SelectCurrentField();
        return true;
    }

    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // The line edit has put the caret where the mouse went down; its field is selected
        // when the button comes up.
        if (Watched == this->lineEdit() && Event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            Typed.clear();
            SelectCurrentField();
        }
        return Edit::eventFilter(Watched, Event);
    }

private:
    void SelectCurrentField() { this->setSelectedSection(this->currentSection()); }

    // ':' and the characters between the fields of the edit's format and of the locale's
    // time formats.
    bool IsSeparator(QChar C) const
    {
        if (C.isLetterOrNumber() || C.isSpace()) return false;
        if (C == u':') return true;
        if (C == u'\'' || this->displayFormat().contains(C)) return C != u'\'';
        // The widget's locale, and the program's, which it may have set since.
        for (const QLocale& Locale : { this->locale(), QLocale() })
            for (const QLocale::FormatType Type : { QLocale::ShortFormat, QLocale::LongFormat })
                if (Locale.timeFormat(Type).contains(C)) return true;
        return false;
    }

    // The digits typed into the selected field so far.
    QString Typed;
    // The edit is handling a key press.
    bool InKey = false;
    // The last key filled a field and moved on to the next one.
    bool Advanced = false;
};

QDateTimeEdit* EditOf(const TDateTimePicker& Picker)
{
    return qobject_cast<QDateTimeEdit*>(ImplOf(Picker)->Widget.data());
}

TPickerLink* LinkOf(const TDateTimePicker& Picker)
{
    return dynamic_cast<TPickerLink*>(ImplOf(Picker)->Widget.data());
}

} // namespace

struct TDateTimePickerBridge {
    // The user edited the part of the value that the picker's kind shows.
    static void Edited(TDateTimePicker& Picker, const QDateTime& Shown)
    {
        const TDateTime Old = Picker.FDateTime;
        const TDateTime New = Picker.FKind == dtkTime
            ? Compose(DatePart(Old), Shown.time().msecsSinceStartOfDay())
            : Compose(static_cast<double>(Epoch().daysTo(Shown.date())), TimeOfDayMSecs(Old));
        Picker.UserChanged(New);
    }
};

TClassInfo& TDateTimePicker::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I(
            "TDateTimePicker", &TWinControl::StaticClass(), CreateComponent<TDateTimePicker>);
        // CalAlignment, DateFormat, DateMode and ParseInput declare no default: the platform
        // writes them always, and so do its stored forms. Date and Time are both written (the
        // date, then the whole value); either order reads back to the same value.
        using P = TDateTimePicker;
        I.Publish({
            Prop<P>("CalAlignment", TypeInfoDTCalAlignment, &P::CalAlignment, &P::SetCalAlignment),
            Prop<P>("Date", TypeInfoDouble, &P::Date, &P::SetDate),
            Prop<P>("Time", TypeInfoDouble, &P::Time, &P::SetTime),
            Prop<P>("DateFormat", TypeInfoDTDateFormat, &P::DateFormat, &P::SetDateFormat),
            Prop<P>("DateMode", TypeInfoDTDateMode, &P::DateMode, &P::SetDateMode),
            ControlProp("Enabled"),
            ControlProp("Font"),
            Prop<P>("Kind", TypeInfoDateTimeKind, &P::Kind, &P::SetKind, dtkDate),
            Prop<P>("ParseInput", TypeInfoBoolean, &P::ParseInput, &P::SetParseInput),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            ControlProp("ShowHint"),
            ControlProp("TabOrder"),
            ControlProp("TabStop", 1),
            ControlProp("Visible"),
            EventProp("OnChange", TypeInfoNotifyEvent, &P::OnChange),
        });
        return I;
    }();
    return Info;
}

namespace {
const TRegisteredClasses<TDateTimePicker> Registered;
}

TDateTimePicker::TDateTimePicker(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 186, 21);
}

TDateTimePicker::~TDateTimePicker()
{
    if (TPickerLink* Link = LinkOf(*this)) Link->Owner = nullptr;
}

void TDateTimePicker::CreateWidget()
{
    // A change of Kind makes a new edit; the old one reports nothing more.
    if (TPickerLink* Old = LinkOf(*this)) Old->Owner = nullptr;
    QDateTimeEdit* Edit = nullptr;
    TPickerLink* Link = nullptr;
    if (FKind == dtkTime) {
        auto Widget = std::make_unique<TPickerEdit<QTimeEdit>>(this);
        Edit = Widget.get();
        Link = Widget.get();
        Impl()->AttachWidget(std::move(Widget));
    } else {
        auto Widget = std::make_unique<TPickerEdit<QDateEdit>>(this);
        Edit = Widget.get();
        Link = Widget.get();
        Widget->setMinimumDate(QDate(100, 1, 1));
        Impl()->AttachWidget(std::move(Widget));
    }
    QObject::connect(Edit, &QDateTimeEdit::dateTimeChanged, Edit, [Link](const QDateTime& Shown) {
        if (TDateTimePicker* Picker = Link->Owner)
            GuardedCall(Picker, [Picker, Shown] { TDateTimePickerBridge::Edited(*Picker, Shown); });
    });
    UpdateWidget();
}

TDateTime TDateTimePicker::Date() const
{
    return DatePart(FDateTime);
}

void TDateTimePicker::SetDateTime(TDateTime Value)
{
    RequireFinite(Value);
    Value = Normalized(Value);
    if (Value == FDateTime) return;
    FDateTime = Value;
    UpdateWidget();
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    RequireFinite(Value);
    const double NewDate = DatePart(Value);
    if (NewDate == DatePart(FDateTime)) return;
    FDateTime = Compose(NewDate, TimeOfDayMSecs(FDateTime));
    UpdateWidget();
}

void TDateTimePicker::SetTime(TDateTime Value)
{
    RequireFinite(Value);
    // Past midnight the time of day starts again; the date stays.
    const std::int64_t MSecs = TimeOfDayMSecs(Value) % MSecsInDay;
    if (MSecs == TimeOfDayMSecs(FDateTime)) return;
    FDateTime = Compose(DatePart(FDateTime), MSecs);
    UpdateWidget();
}

void TDateTimePicker::SetKind(TDateTimeKind Value)
{
    if (Value == FKind) return;
    FKind = Value;
    if (Impl()->HasWidget()) CreateWidget();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat Value)
{
    if (Value == FDateFormat) return;
    FDateFormat = Value;
    UpdateWidget();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value)
{
    if (Value == FDateMode) return;
    FDateMode = Value;
    UpdateWidget();
}

void TDateTimePicker::UserChanged(TDateTime NewValue)
{
    FDateTime = Normalized(NewValue);
    // A copy, so that the handler may replace the event it runs from.
    const TNotifyEvent Handler = OnChange;
    Handler(this);
}

void TDateTimePicker::UpdateWidget()
{
    QDateTimeEdit* Edit = EditOf(*this);
    if (!Edit) return;
    const QSignalBlocker Quiet(Edit);
    if (FKind == dtkTime) {
        Edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        Edit->setCalendarPopup(false);
        Edit->setTime(QTime::fromMSecsSinceStartOfDay(
            static_cast<int>(TimeOfDayMSecs(FDateTime) % MSecsInDay)));
    } else {
        Edit->setDisplayFormat(QLocale().dateFormat(
            FDateFormat == dfLong ? QLocale::LongFormat : QLocale::ShortFormat));
        Edit->setCalendarPopup(FDateMode == dmComboBox);
        Edit->setDate(Epoch().addDays(static_cast<qint64>(DatePart(FDateTime))));
    }
}

} // namespace pendrax
