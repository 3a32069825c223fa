// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Labels, static texts and memos, and the enumeration types the standard controls share.
// (Check boxes are in CheckBox.cpp.)

#include "private/ClassicStyle.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Limits.h>
#include <pendrax/vcl/StdCtrls.h>
#include <pendrax/vcl/SysUtils.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace pendrax {

const TTypeInfo TypeInfoAlignment
    = EnumTypeInfo<taCenter>("TAlignment", { "taLeftJustify", "taRightJustify", "taCenter" });

const TTypeInfo TypeInfoScrollStyle
    = EnumTypeInfo<ssBoth>("TScrollStyle", { "ssNone", "ssHorizontal", "ssVertical", "ssBoth" });

const TTypeInfo TypeInfoStaticBorderStyle
    = EnumTypeInfo<sbsSunken>("TStaticBorderStyle", { "sbsNone", "sbsSingle", "sbsSunken" });

namespace {

QString QStringOf(const std::string& S)
{
    return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

// The paragraphs of a text: it breaks at CR LF, LF and CR.
std::vector<std::string> Paragraphs(const std::string& Text)
{
    std::vector<std::string> Result;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t Break = Text.find_first_of("\r\n", Start);
        Result.push_back(Text.substr(Start, Break - Start));
        if (Break == std::string::npos) break;
        Start = Break + 1;
        if (Text[Break] == '\r' && Start < Text.size() && Text[Start] == '\n') ++Start;
    }
    return Result;
}

} // namespace

// ---- TLabel -----------------------------------------------------------------------------------

namespace {

// The lines a label shows: its paragraphs, and with WordWrap each paragraph broken at spaces
// so that its lines fit in Width. A word longer than the width stays whole on a line of its
// own, as the platform's text drawing does.
std::vector<std::string> LabelLines(
    TCanvas& Canvas, const std::string& Text, bool WordWrap, std::int32_t Width)
{
    std::vector<std::string> Lines;
    for (const std::string& Paragraph : Paragraphs(Text)) {
        if (!WordWrap) {
            Lines.push_back(Paragraph);
            continue;
        }
        // Measuring the whole line again for each word would cost the square of its length.
        // The line's width is kept as the sum of its words' widths, which differs from the
        // measured one by kerning at most; only a word that ends within a margin of the
        // width is decided on the line measured whole, and the sum is measured again as
        // often as the line has doubled in words, so that its error cannot pile up.
        const std::int32_t Margin = std::max(8, Canvas.TextHeight("Wg"));
        std::string Line;
        bool LineHasWord = false;
        std::int64_t LineWidth = 0;
        std::size_t WordsInLine = 0;
        std::size_t NextExact = 1;
        std::size_t Start = 0;
        while (Start <= Paragraph.size()) {
            std::size_t End = Paragraph.find(' ', Start);
            if (End == std::string::npos) End = Paragraph.size();
            const std::string Word = Paragraph.substr(Start, End - Start);
            if (!LineHasWord) {
                Line = Word;
                LineWidth = Canvas.TextWidth(Line);
                WordsInLine = 1;
                NextExact = 2;
                LineHasWord = true;
                Start = End + 1;
                continue;
            }
            const std::int64_t Estimate = LineWidth + Canvas.TextWidth(' ' + Word);
            const bool Near = Estimate > std::int64_t(Width) - Margin
                && Estimate <= std::int64_t(Width) + Margin;
            std::int64_t CandidateWidth = Estimate;
            if (Near || WordsInLine + 1 >= NextExact) {
                CandidateWidth = Canvas.TextWidth(Line + ' ' + Word);
                if (WordsInLine + 1 >= NextExact) NextExact = 2 * (WordsInLine + 1);
            }
            if (CandidateWidth > Width) {
                Lines.push_back(Line);
                Line = Word;
                LineWidth = Canvas.TextWidth(Line);
                WordsInLine = 1;
                NextExact = 2;
            } else {
                Line += ' ';
                Line += Word;
                LineWidth = CandidateWidth;
                ++WordsInLine;
            }
            Start = End + 1;
        }
        Lines.push_back(Line);
    }
    return Lines;
}

// What a label measures and draws: an empty caption still takes one line.
std::string LabelText(const TLabel& Label)
{
    return Label.Caption().empty() ? std::string(" ") : Label.Caption();
}

} // namespace

TClassInfo& TLabel::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TLabel", &TGraphicControl::StaticClass(), CreateComponent<TLabel>);
        I.Publish({
            ControlProp("Align"),
            Prop<TLabel>("Alignment", TypeInfoAlignment, &TLabel::Alignment, &TLabel::SetAlignment,
                taLeftJustify),
            Prop<TLabel>(
                "AutoSize", TypeInfoBoolean, &TLabel::AutoSize, &TLabel::SetAutoSize, true),
            ControlProp("Caption"),
            ControlProp("Color"),
            ControlProp("DragCursor"),
            ControlProp("DragMode"),
            ControlProp("Enabled"),
            ControlProp("Font"),
            ControlProp("ParentColor", 1),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            ControlProp("ShowHint"),
            Prop<TLabel>("Transparent", TypeInfoBoolean, &TLabel::Transparent,
                &TLabel::SetTransparent, false),
            ControlProp("Visible"),
            Prop<TLabel>(
                "WordWrap", TypeInfoBoolean, &TLabel::WordWrap, &TLabel::SetWordWrap, false),
            ControlProp("OnClick"),
            ControlProp("OnDblClick"),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
        });
        return I;
    }();
    return Info;
}

TLabel::TLabel(TComponent* AOwner)
    : TGraphicControl(AOwner)
{
    // A label lies on its parent's background.
    SetParentColor(true);
    SetBounds(Left(), Top(), 65, 17);
}

void TLabel::SetAutoSize(bool Value)
{
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetTransparent(bool Value)
{
    if (Value == FTransparent) return;
    FTransparent = Value;
    Invalidate();
}

void TLabel::Loaded()
{
    TGraphicControl::Loaded();
    AdjustBounds();
    CheckSurfaceFits();
}

void TLabel::TextChanged()
{
    TGraphicControl::TextChanged();
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged()
{
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::BoundsChanged()
{
    TGraphicControl::BoundsChanged();
    // Text broken into lines at the label's width needs another height when the width
    // changes (a label aligned to the top of its parent takes the parent's width), or the
    // label would show, and a stored form keep, a height its width does not give. Where the
    // parent gives the height too (alLeft, alRight, alClient), the parent's height holds.
    const TAlign A = Align();
    if (FWordWrap && Parent() && Width() != FFittedWidth
        && (A == alNone || A == alTop || A == alBottom))
        AdjustBounds();
}

void TLabel::AdjustBounds()
{
    // A stored form gives the size the label had; it is fitted to the text once all of the
    // label's properties are read.
    if (!FAutoSize || ComponentState().Contains(csLoading)) return;
    FFittedWidth = Width();
    TCanvas& C = *Canvas();
    C.SetFont(Font());
    const std::vector<std::string> Lines = LabelLines(C, LabelText(*this), FWordWrap, Width());
    std::int32_t NewWidth = Width();
    if (!FWordWrap) {
        NewWidth = 0;
        for (const std::string& Line : Lines)
            NewWidth = std::max(NewWidth, C.TextWidth(Line));
    }
    const std::int32_t NewHeight = static_cast<std::int32_t>(Lines.size()) * C.TextHeight("Wg");
    // A right-aligned label keeps its right edge.
    const std::int32_t NewLeft
        = FAlignment == taRightJustify ? Left() + Width() - NewWidth : Left();
    SetBounds(NewLeft, Top(), NewWidth, NewHeight);
}

void TLabel::Paint()
{
    TCanvas& C = *Canvas();
    const TRect Client = ClientRect();
    if (!FTransparent) {
        C.Brush()->SetColor(Color());
        C.Brush()->SetStyle(bsSolid);
        C.FillRect(Client);
    }
    C.Brush()->SetStyle(bsClear);
    C.SetFont(Font());
    const std::vector<std::string> Lines = LabelLines(C, LabelText(*this), FWordWrap, Width());
    const std::int32_t LineHeight = C.TextHeight("Wg");
    std::int32_t Y = 0;
    for (const std::string& Line : Lines) {
        const std::int32_t TextWidth = C.TextWidth(Line);
        std::int32_t X = 0;
        if (FAlignment == taRightJustify)
            X = Client.Width() - TextWidth;
        else if (FAlignment == taCenter)
            X = (Client.Width() - TextWidth) / 2;
        if (Enabled())
            C.TextOut(X, Y, Line);
        else {
            // Disabled text is engraved: a light copy one pixel down and right, the shadow
            // colour over it.
            C.Font()->SetColor(clBtnHighlight);
            C.TextOut(X + 1, Y + 1, Line);
            C.Font()->SetColor(clBtnShadow);
            C.TextOut(X, Y, Line);
            C.Font()->SetColor(Font()->Color());
        }
        Y += LineHeight;
    }
}

// ---- TStaticText ------------------------------------------------------------------------------

namespace {

// The widget of a static text. It takes the mouse events that reach it, as every control's
// widget does, so that they do not travel on to the parent.
class TStaticTextWidget final : public QLabel {
protected:
    void mousePressEvent(QMouseEvent* Event) override { Event->accept(); }
    void mouseReleaseEvent(QMouseEvent* Event) override { Event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* Event) override { Event->accept(); }
};

} // namespace

TClassInfo& TStaticText::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TStaticText", &TWinControl::StaticClass(), CreateComponent<TStaticText>);
        I.Publish({
            ControlProp("Align"),
            Prop<TStaticText>("Alignment", TypeInfoAlignment, &TStaticText::Alignment,
                &TStaticText::SetAlignment, taLeftJustify),
            Prop<TStaticText>("AutoSize", TypeInfoBoolean, &TStaticText::AutoSize,
                &TStaticText::SetAutoSize, true),
            Prop<TStaticText>("BorderStyle", TypeInfoStaticBorderStyle, &TStaticText::BorderStyle,
                &TStaticText::SetBorderStyle, sbsNone),
            ControlProp("Caption"),
            ControlProp("Color"),
            ControlProp("DragCursor"),
            ControlProp("DragMode"),
            ControlProp("Enabled"),
            ControlProp("Font"),
            ControlProp("ParentColor", 1),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            ControlProp("ShowHint"),
            ControlProp("TabOrder"),
            ControlProp("TabStop"),
            ControlProp("Visible"),
            ControlProp("OnClick"),
            ControlProp("OnDblClick"),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
        });
        return I;
    }();
    return Info;
}

TStaticText::TStaticText(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetParentColor(true);
    SetBounds(Left(), Top(), 65, 17);
}

void TStaticText::CreateWidget()
{
    auto Label = std::make_unique<TStaticTextWidget>();
    Label->setTextFormat(Qt::PlainText);
    // A static text breaks its lines at spaces when they do not fit, as the platform's does.
    Label->setWordWrap(true);
    Label->setAutoFillBackground(true);
    FImpl->AttachWidget(std::move(Label));
    UpdateWidget();
}

void TStaticText::UpdateWidget()
{
    auto* Label = qobject_cast<QLabel*>(FImpl->Widget.data());
    if (!Label) return;
    Label->setText(QStringOf(Caption()));
    const Qt::Alignment Horizontal = FAlignment == taRightJustify ? Qt::AlignRight
        : FAlignment == taCenter                                  ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
    Label->setAlignment(Horizontal | Qt::AlignTop);
    switch (FBorderStyle) {
    case sbsSingle:
        Label->setFrameStyle(QFrame::Box | QFrame::Plain);
        Label->setLineWidth(1);
        break;
    case sbsSunken:
        Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Label->setLineWidth(1);
        break;
    default:
        Label->setFrameStyle(QFrame::NoFrame);
        break;
    }
}

void TStaticText::SetAutoSize(bool Value)
{
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TStaticText::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    UpdateWidget();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle Value)
{
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    UpdateWidget();
    AdjustBounds();
}

void TStaticText::Loaded()
{
    TWinControl::Loaded();
    AdjustBounds();
}

void TStaticText::TextChanged()
{
    TWinControl::TextChanged();
    UpdateWidget();
    AdjustBounds();
}

void TStaticText::FontChanged()
{
    TWinControl::FontChanged();
    AdjustBounds();
}

void TStaticText::AdjustBounds()
{
    if (!FAutoSize || ComponentState().Contains(csLoading)) return;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    // The text unwrapped (each paragraph on one line) and two pixels around it for a border.
    const QFontMetrics Metrics(vcl_graphics::QFontOf(*Font()));
    const std::vector<std::string> Lines = Paragraphs(Caption().empty() ? " " : Caption());
    std::int32_t TextWidth = 0;
    for (const std::string& Line : Lines)
        TextWidth = std::max(TextWidth, Metrics.horizontalAdvance(QStringOf(Line)));
    const auto TextHeight = static_cast<std::int32_t>(Lines.size()) * Metrics.height();
    constexpr std::int32_t Margin = 4;
    SetBounds(Left(), Top(), TextWidth + Margin, TextHeight + Margin);
}

// ---- TMemo ------------------------------------------------------------------------------------

namespace {

class TMemoWidget final : public QPlainTextEdit {
public:
    explicit TMemoWidget(TMemo* AOwner)
        : Owner(AOwner)
    {
    }
    // Nil once the memo is being destroyed.
    TMemo* Owner;
};

// What the words of the document longer than MemoLongWord cost to break between words: the
// square of the length of each (see FitWrapMode); a word is what lies between two places
// where a line may break, without the spaces after it.
std::uint64_t LongWordCost(const QTextDocument& Document)
{
    std::uint64_t Cost = 0;
    for (QTextBlock B = Document.begin(); B.isValid(); B = B.next()) {
        const QString Text = B.text();
        if (static_cast<std::uint64_t>(Text.size()) <= MemoLongWord) continue;
        QTextBoundaryFinder Breaks(QTextBoundaryFinder::Line, Text);
        qsizetype From = 0;
        for (qsizetype At = Breaks.toNextBoundary(); At >= 0; At = Breaks.toNextBoundary()) {
            // The spaces after a word go with it, and take no room at the end of a line.
            qsizetype End = At;
            while (End > From && Text[End - 1].isSpace())
                --End;
            const auto Length = static_cast<std::uint64_t>(End - From);
            if (Length > MemoLongWord) Cost += Length * Length;
            From = At;
        }
        if (Cost > MaxMemoLongWordCost) break;
    }
    return Cost;
}

// Lines break between words, and a word too long for a line anywhere. To find a word's end
// Qt measures the rest of it again for every line it breaks off, so that a word of n
// characters costs about n * n / (characters per line): one word of 200 KB in a narrow memo
// takes minutes. A text whose long words would cost more than MaxMemoLongWordCost is broken
// anywhere throughout, which costs its length once.
void FitWrapMode(QPlainTextEdit& Editor)
{
    const QTextOption::WrapMode Mode = LongWordCost(*Editor.document()) > MaxMemoLongWordCost
        ? QTextOption::WrapAnywhere
        : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (Editor.wordWrapMode() != Mode) Editor.setWordWrapMode(Mode);
}

// The lines of a memo. They are kept here and, while the memo has a widget, are the lines of
// its document as well: each change from the program edits the document in place (line I is
// block I), and each change by the user reads the lines back from the document. So the lines
// outlive the widget, and the widget always shows them.
class TMemoStrings final : public TStrings {
    PENDRAX_CLASS(TMemoStrings)
public:
    explicit TMemoStrings(TMemo& AMemo)
        : FMemo(AMemo)
    {
    }

    int Count() const override { return static_cast<int>(FItems.size()); }

    std::string Get(int Index) const override
    {
        CheckIndex(Index, Count());
        return FItems[static_cast<std::size_t>(Index)];
    }

    void Put(int Index, const std::string& S) override
    {
        CheckIndex(Index, Count());
        FItems[static_cast<std::size_t>(Index)] = S;
        Edit(S, [&](QTextDocument& Document, QTextCursor& Cursor) {
            const QTextBlock Block = Document.findBlockByNumber(Index);
            Cursor.setPosition(Block.position());
            Cursor.setPosition(Block.position() + Block.length() - 1, QTextCursor::KeepAnchor);
            Cursor.insertText(DocumentText(S));
        });
        Changed();
    }

    void Clear() override
    {
        if (FItems.empty()) return;
        FItems.clear();
        Edit({}, [](QTextDocument&, QTextCursor& Cursor) {
            Cursor.select(QTextCursor::Document);
            Cursor.removeSelectedText();
        });
        Changed();
    }

    void Insert(int Index, const std::string& S) override
    {
        CheckIndex(Index, Count() + 1);
        const int Before = Count();
        FItems.insert(FItems.begin() + Index, S);
        Edit(S, [&](QTextDocument& Document, QTextCursor& Cursor) {
            if (Before == 0)
                Cursor.insertText(DocumentText(S));
            else if (Index < Before) {
                Cursor.setPosition(Document.findBlockByNumber(Index).position());
                Cursor.insertText(DocumentText(S) + QLatin1Char('\n'));
            } else {
                Cursor.movePosition(QTextCursor::End);
                Cursor.insertText(QLatin1Char('\n') + DocumentText(S));
            }
        });
        Changed();
    }

    void Delete(int Index) override
    {
        CheckIndex(Index, Count());
        const int Before = Count();
        FItems.erase(FItems.begin() + Index);
        Edit({}, [&](QTextDocument& Document, QTextCursor& Cursor) {
            if (Before == 1)
                Cursor.select(QTextCursor::Document);
            else if (Index < Before - 1) {
                Cursor.setPosition(Document.findBlockByNumber(Index).position());
                Cursor.setPosition(
                    Document.findBlockByNumber(Index + 1).position(), QTextCursor::KeepAnchor);
            } else {
                const QTextBlock Previous = Document.findBlockByNumber(Index - 1);
                Cursor.setPosition(Previous.position() + Previous.length() - 1);
                Cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            }
            Cursor.removeSelectedText();
        });
        Changed();
    }

    // The document's text for the lines.
    QString JoinedText() const
    {
        QStringList Lines;
        Lines.reserve(static_cast<qsizetype>(FItems.size()));
        for (const std::string& Line : FItems)
            Lines.push_back(QStringOf(Line));
        return Lines.join(QLatin1Char('\n'));
    }

    // The user changed the document: its blocks are the lines. A last empty block is the
    // end of the line before it, not a line, as the platform counts a memo's lines.
    void ReadDocument(const QTextDocument& Document)
    {
        std::vector<std::string> Lines;
        Lines.reserve(static_cast<std::size_t>(Document.blockCount()));
        for (QTextBlock B = Document.begin(); B.isValid(); B = B.next())
            Lines.push_back(B.text().toStdString());
        if (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
        FItems = std::move(Lines);
    }

    // True while the program edits the document.
    bool Editing() const { return FEditing; }

private:
    static void CheckIndex(int Index, int Limit)
    {
        if (Index < 0 || Index >= Limit)
            throw EListError(Format("List index out of bounds (%d)", Index));
    }

    // A line's text in the document: any line break in it becomes a break between blocks.
    static QString DocumentText(const std::string& S)
    {
        QString Text = QStringOf(S);
        Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return Text;
    }

    // A series of changes (a stored form's lines, a file) is shown once it is over, all lines
    // at once: editing the document line by line costs far more for many lines.
    void SetUpdateState(bool Updating) override
    {
        FUpdating = Updating;
        if (Updating || !FDocumentStale) return;
        FDocumentStale = false;
        bool Breaks = false;
        QStringList Lines;
        Lines.reserve(static_cast<qsizetype>(FItems.size()));
        for (const std::string& Line : FItems) {
            Breaks = Breaks || Line.find_first_of("\r\n") != std::string::npos;
            Lines.push_back(DocumentText(Line));
        }
        Edit(Breaks ? "\n" : "", [&](QTextDocument& Document, QTextCursor&) {
            Document.setPlainText(Lines.join(QLatin1Char('\n')));
        });
    }

    template <class F> void Edit(const std::string& S, F&& Change)
    {
        auto* Editor = qobject_cast<QPlainTextEdit*>(ImplOf(FMemo)->Widget.data());
        if (!Editor) return;
        if (FUpdating) {
            FDocumentStale = true;
            return;
        }
        QTextDocument& Document = *Editor->document();
        const TScopedValue Editing(FEditing, true);
        // A change by the program cannot be undone by the user, as on the platform: the
        // document forgets its undo history (also when the change fails part way).
        struct TUndoOff {
            QTextDocument& Document;
            ~TUndoOff() { Document.setUndoRedoEnabled(true); }
        } UndoOff { Document };
        Document.setUndoRedoEnabled(false);
        QTextCursor Cursor(&Document);
        Change(Document, Cursor);
        // A line that held line breaks became several: the document says which.
        if (S.find_first_of("\r\n") != std::string::npos) ReadDocument(Document);
    }

    TMemo& FMemo;
    std::vector<std::string> FItems;
    bool FEditing = false;
    bool FUpdating = false;
    bool FDocumentStale = false;
};

TClassInfo& TMemoStrings::StaticClass()
{
    static TClassInfo Info("TMemoStrings", &TStrings::StaticClass());
    return Info;
}

} // namespace

// The memo's widget reports its changes here.
struct TMemoBridge {
    static void TextChanged(TMemo& Memo)
    {
        auto& Lines = static_cast<TMemoStrings&>(*Memo.FLines);
        GuardedCall(&Memo, [&] {
            if (!Lines.Editing()) {
                auto* Editor = qobject_cast<QPlainTextEdit*>(ImplOf(Memo)->Widget.data());
                if (Editor) Lines.ReadDocument(*Editor->document());
            }
            const TNotifyEvent Handler = Memo.OnChange;
            Handler(&Memo);
        });
    }
};

TClassInfo& TMemo::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TMemo", &TWinControl::StaticClass(), CreateComponent<TMemo>);
        I.Publish({
            ControlProp("Align"),
            ControlProp("Color", clWindow),
            ControlProp("DragCursor"),
            ControlProp("DragMode"),
            ControlProp("Enabled"),
            ControlProp("Font"),
            ObjectProp<TMemo, TStrings>("Lines", TStrings::StaticClass(), &TMemo::Lines),
            ControlProp("ParentColor"),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            Prop<TMemo>("ReadOnly", TypeInfoBoolean, &TMemo::ReadOnly, &TMemo::SetReadOnly, false),
            Prop<TMemo>("ScrollBars", TypeInfoScrollStyle, &TMemo::ScrollBars,
                &TMemo::SetScrollBars, ssNone),
            ControlProp("ShowHint"),
            ControlProp("TabOrder"),
            ControlProp("TabStop", 1),
            ControlProp("Visible"),
            Prop<TMemo>("WordWrap", TypeInfoBoolean, &TMemo::WordWrap, &TMemo::SetWordWrap, true),
            EventProp("OnChange", TypeInfoNotifyEvent, &TMemo::OnChange),
            ControlProp("OnClick"),
            ControlProp("OnDblClick"),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
        });
        return I;
    }();
    return Info;
}

TMemo::TMemo(TComponent* AOwner)
    : TWinControl(AOwner)
    , FLines(std::make_unique<TMemoStrings>(*this))
{
    SetTabStop(true);
    SetBounds(Left(), Top(), 185, 89);
}

TMemo::~TMemo()
{
    Destroying();
    if (auto* W = dynamic_cast<TMemoWidget*>(FImpl->Widget.data())) W->Owner = nullptr;
}

TStrings* TMemo::Lines() const
{
    return FLines.get();
}

void TMemo::SetLines(TStrings* Value)
{
    FLines->Assign(Value);
}

void TMemo::SetScrollBars(TScrollStyle Value)
{
    if (Value == FScrollBars) return;
    FScrollBars = Value;
    UpdateWidget();
}

void TMemo::SetWordWrap(bool Value)
{
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    UpdateWidget();
}

void TMemo::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    UpdateWidget();
}

void TMemo::CreateWidget()
{
    auto Editor = std::make_unique<TMemoWidget>(this);
    TMemoWidget* W = Editor.get();
    // The classic sunken edge of an edit control, and its scroll bars.
    W->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    W->verticalScrollBar()->setStyle(vcl_backend::ClassicStyle());
    W->horizontalScrollBar()->setStyle(vcl_backend::ClassicStyle());
    // Tab moves the focus on, as in the platform's memo unless it wants tabs.
    W->setTabChangesFocus(true);
    W->document()->setPlainText(static_cast<TMemoStrings&>(*FLines).JoinedText());
    FitWrapMode(*W);
    W->document()->setUndoRedoEnabled(false);
    W->document()->setUndoRedoEnabled(true);
    FImpl->AttachWidget(std::move(Editor));
    UpdateWidget();
    ColorChanged();
    QObject::connect(W, &QPlainTextEdit::textChanged, W, [W] {
        FitWrapMode(*W);
        if (W->Owner) TMemoBridge::TextChanged(*W->Owner);
    });
}

void TMemo::UpdateWidget()
{
    auto* W = qobject_cast<QPlainTextEdit*>(FImpl->Widget.data());
    if (!W) return;
    const bool Horizontal = FScrollBars == ssHorizontal || FScrollBars == ssBoth;
    const bool Vertical = FScrollBars == ssVertical || FScrollBars == ssBoth;
    // The platform's memo shows the scroll bars it has all the time, disabled while there is
    // nothing to scroll.
    W->setHorizontalScrollBarPolicy(Horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    W->setVerticalScrollBarPolicy(Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar means long lines are scrolled, not wrapped.
    W->setLineWrapMode(
        FWordWrap && !Horizontal ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    W->setReadOnly(FReadOnly);
}

void TMemo::ColorChanged()
{
    TWinControl::ColorChanged();
    QWidget* W = FImpl->Widget.data();
    if (!W) return;
    QPalette Palette = W->palette();
    Palette.setColor(QPalette::Base, QColor::fromRgb(vcl_graphics::ColorToQRgb(Color())));
    W->setPalette(Palette);
}

namespace {
const TRegisteredClasses<TLabel, TStaticText, TMemo> Registered;
} // namespace

} // namespace pendrax
