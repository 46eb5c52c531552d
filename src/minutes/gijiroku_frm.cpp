/*
 * The minutes-record screen: header boxes and combos, and three pages (agenda, attendees, budget)
 * behind a tab control. A record is loaded by code, by previous/next or by search. Deleting it
 * marks its DelFlag. One save writes the header and the chosen pages in one transaction.
 * NewRecordMode, heldCode_ and shown_ (the header as last shown) say which stored row the boxes
 * belong to and what changed in them. runSave checks everything before the transaction, writes the
 * header before the pages, lets the pages take their shown lists, commits, and restores shown_ on
 * any rollback.
 */
#include "gijiroku_frm.h"

#include "save_notices.h"

#include "agenda_tab.h"
#include "attendee_grid.h"
#include "budget_grid.h"
#include "detail_page.h"
#include "help_kanji_yakuin_frm.h"
#include "queries/minutes_queries.h"
#include "rules/minutes_rules.h"

#include "shell/help_kanji_frm.h"
#include "shared/dates/dates.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/ui/file_dialog.h"
#include "shared/ui/number_box.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

#include <functional>
#include <optional>

namespace kr {

using namespace minutes;

namespace {

// The table whose free codes are offered to and checked for the code box.
const QString kTable = QStringLiteral("Gijiroku");
const QString kBadCode = QStringLiteral("コード番号は不正です。");
const QString kNotRegistered = QStringLiteral("登録されていません。");

// Documents the minutes link may open; never a program.
bool isMinutesDocument(const QString &path)
{
    // The suffix is lowercased before the lookup, so "X.DOC" matches "doc". An executable file is
    // refused even when its suffix is listed.
    static const QStringList kinds = {QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("odt"),
                                      QStringLiteral("rtf"), QStringLiteral("pdf"),  QStringLiteral("txt")};
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile() && !fi.isExecutable() && kinds.contains(fi.suffix().toLower());
}

// The header's three dates: boxes, column and the notice for a date that is no date.
struct DateBoxes {
    // ebox indexes of the year, month and day boxes.
    int year, month, day;
    const char *column;
    const char *notice;
};
// The entry order matches kDateCaptions and dateCaptions: the start date (boxes 3–5), the end date
// (6–8) and the decision date (12–14).
const DateBoxes kDates[] = {
    {3, 4, 5, "sHizuke", "開催年月日を正しく入れて下さい。"},
    {6, 7, 8, "eHizuke", "開催年月日を正しく入れて下さい。"},
    {12, 13, 14, "Hizuke", "決済年月日を正しく入れて下さい。"},
};

// The header's boxes by column, with the caption each stands beside (the
// time and the end date are on the line of 開催年月日).
struct HeaderBox {
    const char *column;
    int box;
    const char *caption;
};
// box is an ebox index. Box 10 (摘要) is made with addMemoBox, and the QLineEdit casts in
// buildLayout skip any box that is not a line edit.
const HeaderBox kHeaderTexts[] = {
    {"Gidai1", 1, "議題"}, {"Gidai2", 2, "議題"}, {"Basyo", 9, "場所"}, {"Tekiyo", 10, "摘要"},
};
// The hour (box 15) and minute (box 16) are stored as integers.
const HeaderBox kHeaderTimes[] = {{"Jikan", 15, "開催年月日"}, {"Fun", 16, "開催年月日"}};
const char *const kDateCaptions[] = {"開催年月日", "開催年月日", "決済年月日"};
// box is a cbox index. The column holds the selected item's code.
const HeaderBox kHeaderCombos[] = {
    {"KaigiCode", 0, "会"},        {"BuCode1", 1, "部会"},    {"BuCode2", 2, "部会"},
    {"BukaiCode1", 3, "専門部会"}, {"BukaiCode2", 4, "専門部会"}, {"IinCode", 5, "委員会"},
};

} // namespace

Gijiroku_frm::Gijiroku_frm()
{
    setDesign(QStringLiteral("議事録"), 11100, 9360);
    setReturnsToMenu(true);
    buildLayout();

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] {
            // The kanji help window is unloaded before the screen closes.
            HelpKanji_frm::unload();
            close();
        }},
        {1, Qt::Key_F1, [this] { ClearRecord(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { DeleteRecord(); }},
        {3, Qt::Key_F3, [this] { functionKey(Qt::Key_F3); }},
        {4, Qt::Key_F4, [this] { functionKey(Qt::Key_F4); }},
        {5, Qt::Key_F5, [this] { functionKey(Qt::Key_F5); }},
        {6, Qt::Key_F6, [this] { functionKey(Qt::Key_F6); }},
        {9, Qt::Key_F9, [this] { OpenGijirokuFile(); }},
        {10, Qt::Key_F10, [this] { saveAll(); }},
    });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { cmdLeft_Click(); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { cmdRight_Click(); });
    connectCommand(F6(0), &QPushButton::clicked, [this] { searchMinutes(); });
    connectCommand(agenda->cmdGianSave, &QPushButton::clicked, [this] { savePage(0); });
    connectCommand(attendees->cmdSyusekiSave, &QPushButton::clicked, [this] { savePage(1); });
    connectCommand(budget->cmdYosanave, &QPushButton::clicked, [this] { savePage(2); });
    // page() returns null for an index without a page, so only a registered page is told it is
    // shown.
    connectCommand(SSTab1, &QTabWidget::currentChanged, [this](int i) {
        if (MinutesTab *p = page(i))
            p->shown();
    });
}

Gijiroku_frm::~Gijiroku_frm() = default;

void Gijiroku_frm::buildLayout()
{
    // Positions and sizes are in twips (Twips); captions sit 15 below their boxes' top.
    Title = addLabel(QStringLiteral("会議録・行事録登録"), {300, 120, 4500, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    auto label = [&](const char *text, int left, int top, int width = 1000) {
        addLabel(QString::fromUtf8(text), {left, top + 15, width, 285}, cap);
    };
    auto small = [&](const char *text, int left, int top) { addLabel(QString::fromUtf8(text), {left, top + 15, 300, 285}); };
    auto line = [&](int i, Twips at, int tab, BoxOpts o) { ebox.set(i, addTextBox(at, tab, o)); };
    const BoxOpts number{.ime = Ime::Off, .align = Qt::AlignRight};

    label("コード", 300, 720);
    line(0, {1320, 720, 1000, 315}, 0, {.ime = Ime::Off, .align = Qt::AlignRight});
    F6.set(0, addLookupButton({2400, 690, 420, 375}));
    cmdLeft = addButton(QStringLiteral("←　前へ"), {3000, 690, 1350, 375});
    cmdRight = addButton(QStringLiteral("次へ →"), {4450, 690, 1350, 375});
    Command.set(9, addButton(QStringLiteral("参照(F9)"), {9300, 690, 1500, 420}));

    label("会", 300, 1140);
    cbox.set(0, addComboBox({1320, 1140, 2700, 315}, 1));
    label("部会", 300, 1530);
    cbox.set(1, addComboBox({1320, 1530, 2700, 315}, 2));
    cbox.set(2, addComboBox({4200, 1530, 2700, 315}, 3));
    label("専門部会", 300, 1920);
    cbox.set(3, addComboBox({1320, 1920, 2700, 315}, 4));
    cbox.set(4, addComboBox({4200, 1920, 2700, 315}, 5));
    label("委員会", 4200, 1140, 900);
    cbox.set(5, addComboBox({5100, 1140, 2700, 315}, 6));

    label("議題", 300, 2310);
    line(1, {1320, 2310, 6900, 315}, 7, {.maxLength = 60, .ime = Ime::Hiragana});
    line(2, {1320, 2700, 6900, 315}, 8, {.maxLength = 60, .ime = Ime::Hiragana});

    label("開催年月日", 300, 3090);
    line(3, {1320, 3090, 650, 315}, 9, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight});
    small("年", 1990, 3090);
    line(4, {2290, 3090, 420, 315}, 10, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    small("月", 2730, 3090);
    line(5, {3030, 3090, 420, 315}, 11, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    small("日", 3470, 3090);
    // The hour and minute boxes lie between the start and end dates, with tab stops 12 and 13
    // right after the start day.
    line(15, {3870, 3090, 420, 315}, 12, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    small("時", 4310, 3090);
    line(16, {4610, 3090, 420, 315}, 13, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    small("分", 5050, 3090);
    small("～", 5450, 3090);
    line(6, {5750, 3090, 650, 315}, 14, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight});
    small("年", 6420, 3090);
    line(7, {6720, 3090, 420, 315}, 15, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    small("月", 7160, 3090);
    line(8, {7460, 3090, 420, 315}, 16, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    small("日", 7900, 3090);

    label("場所", 300, 3480);
    line(9, {1320, 3480, 6900, 315}, 17, {.maxLength = 60, .ime = Ime::Hiragana});
    label("摘要", 300, 3870);
    ebox.set(10, addMemoBox({1320, 3870, 6900, 600}, 18, {.maxLength = 120, .ime = Ime::Hiragana}));
    label("決済年月日", 300, 4560);
    line(12, {1320, 4560, 650, 315}, 19, {.maxLength = 30, .ime = Ime::Off, .align = Qt::AlignRight});
    small("年", 1990, 4560);
    line(13, {2290, 4560, 420, 315}, 20, {.maxLength = 30, .ime = Ime::Off, .align = Qt::AlignRight});
    small("月", 2730, 4560);
    line(14, {3030, 4560, 420, 315}, 21, {.maxLength = 30, .ime = Ime::Off, .align = Qt::AlignRight});
    small("日", 3470, 4560);
    Q_UNUSED(number);
    auto lineBox = [this](int i) { return static_cast<QLineEdit *>(ebox(i)); };
    // The code must be a whole number from 0 to 2147483647, the int32 maximum; any fault gives
    // kBadCode.
    DeclareNumberBox(lineBox(0), NumberBoxSpec{.caption = QStringLiteral("コード"),
                                               .rule = NumberRule{NumberShape::Code, 0, 2147483647},
                                               .notice = [](NumberFault) { return kBadCode; },
                                               .useKey = 0});
    // Each header text is checked for saving under its column "Gijiroku.<column>" when F10 is
    // pressed.
    for (const HeaderBox &t : kHeaderTexts)
        if (auto *box = qobject_cast<QLineEdit *>(ebox(t.box)))
            DeclareTextSave(box, {.column = QStringLiteral("Gijiroku.") + QLatin1String(t.column), .keys = {Qt::Key_F10}});
    // Both time boxes share the caption 開催時刻 and accept integers only.
    for (const HeaderBox &t : kHeaderTimes)
        DeclareNumberBox(lineBox(t.box), NumberBoxSpec{.caption = QStringLiteral("開催時刻"),
                                                       .rule = IntegerColumnRule(),
                                                       .useKey = Qt::Key_F10});
    // The parts of the dates are read with their dates; the boxes refuse
    // the days the save does not read as dates, with the notice of their
    // bound, and Enter what is no date with the save's notice. The save
    // names a wrong code or time before a date.
    const char *const dateCaptions[] = {"開催年月日", "開催年月日", "決済年月日"};
    for (int i = 0; i < 3; ++i) {
        const DateBoxes &d = kDates[i];
        DeclareDateBoxes({.kind = DateKind::Happening, .caption = QString::fromUtf8(dateCaptions[i]),
                          .useKeys = {Qt::Key_F10}, .earliest = FirstBoxDate(),
                          .noDate = QString::fromUtf8(d.notice), .noDateLeftToSave = true},
                         lineBox(d.year), lineBox(d.month), lineBox(d.day));
    }

    SSTab1 = addTabControl({QStringLiteral("議案"), QStringLiteral("出席者"), QStringLiteral("予算")},
                           {120, 5010, 10860, 3600});
    // pages_ gets its three slots before setPage writes them by index.
    pages_ = {nullptr, nullptr, nullptr};
    agenda = new AgendaTab(*this, SSTab1->widget(0));
    setPage(0, agenda);
    // Command slots 3 to 6 are the pages' buttons, which the constructor's F3–F6 entries name by
    // index; buildLayout runs before bindCommands.
    Command.set(3, agenda->checkAll);
    Command.set(4, agenda->uncheckAll);
    attendees = new AttendeeGrid(*this, SSTab1->widget(1), AttendeeGrid::Use::Minutes, 120, 90, 2280);
    setPage(1, attendees);
    Command.set(5, attendees->pickerButton);
    Command.set(6, attendees->searchButton);
    F6.set(1, attendees->pickerLookup);
    F6.set(2, attendees->searchLookup);
    budget = new BudgetGrid(*this, SSTab1->widget(2), BudgetGrid::Use::Minutes, 120, 90, 2500);
    setPage(2, budget);
    // 交通費･日当 on the 予算 page is the attendee grid's total; every switch
    // of page recomputes it and the budget totals after it.
    attendees->totalLabel = budget->sKotuhi;
    // A change of the attendee totals refreshes the budget totals, and the budget reads the
    // attendee total through this callback.
    attendees->totalsChanged = [this] { budget->ShowYosanTotal(); };
    budget->attendeesTotal = [this] { return attendees->attendingTotal(); };
    // This connection is made in buildLayout, before the constructor's currentChanged connection.
    // Qt runs slots in connection order, so the total is recomputed before the new page's shown().
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { attendees->ShowMeiboTotal(); });

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {300, 8700, 3600, 285});
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {4020, 8670, 1500, 450}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {5580, 8670, 1500, 450}));
    Command.set(2, addButton(QStringLiteral("削除(F2)"), {7140, 8670, 1500, 450}));
    Command.set(10, addButton(QStringLiteral("保存(F10)"), {9300, 8670, 1500, 450}));
}

void Gijiroku_frm::setPage(int index, MinutesTab *tab)
{
    // index must lie within the three slots made in buildLayout.
    pages_[index] = tab;
}

MinutesTab *Gijiroku_frm::page(int index) const
{
    // value() gives nullptr for an index outside pages_, so callers test the result.
    return pages_.value(index, nullptr);
}

QWidget *Gijiroku_frm::pageWidget(int index) const
{
    return SSTab1->widget(index);
}

// Line edits and plain-text memos are read. Any other widget reads as empty.
QString Gijiroku_frm::boxText(int i) const
{
    if (auto *box = qobject_cast<QLineEdit *>(ebox(i)))
        return box->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(ebox(i)))
        return memo->toPlainText();
    return QString();
}

void Gijiroku_frm::setBoxText(int i, const QString &text)
{
    if (auto *box = qobject_cast<QLineEdit *>(ebox(i)))
        box->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(ebox(i)))
        memo->setPlainText(text);
}

void Gijiroku_frm::FillCodeCombo(QComboBox *box, const QString &table)
{
    // Fills the combo from Code and Namae of the table in code order, with a blank entry.
    FillComboWithBlank(QStringLiteral("SELECT Code, Namae FROM %1 ORDER BY Code").arg(table), box);
}

void Gijiroku_frm::init()
{
    FillCodeCombo(cbox(0), QStringLiteral("Kaigi"));
    FillCodeCombo(cbox(1), QStringLiteral("Bu"));
    FillCodeCombo(cbox(2), QStringLiteral("Bu"));
    FillCodeCombo(cbox(3), QStringLiteral("Bukai"));
    FillCodeCombo(cbox(4), QStringLiteral("Bukai"));
    FillCodeCombo(cbox(5), QStringLiteral("Iin"));
    // Cleared after the combos are filled, so the first-entry selection in ClearRecord has entries
    // to pick.
    ClearRecord();
}

void Gijiroku_frm::ClearRecord()
{
    for (int i : ebox.indexes())
        setBoxText(i, QString());
    // Back to a new record: no held code, no shown header, and every page emptied.
    NewRecordMode = true;
    heldCode_.reset();
    shown_.clear();
    for (MinutesTab *p : pages_)
        if (p)
            p->clear();
    // The code box is offered a free code of Gijiroku.
    OfferFreeCode(codeBox(), kTable);
    const QDate today = QDate::currentDate();
    // The start date (base 3) and end date (base 6) both get today's year, month and day, in boxes
    // base, base+1 and base+2.
    for (int base : {3, 6}) {
        setBoxText(base, QString::number(today.year()));
        setBoxText(base + 1, QString::number(today.month()));
        setBoxText(base + 2, QString::number(today.day()));
    }
    SSTab1->setCurrentIndex(0);
    for (QComboBox *c : cbox.widgets())
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    SelectAllText(static_cast<QLineEdit *>(ebox(0)));
}

void Gijiroku_frm::LoadRecord()
{
    // A record with a nonzero DelFlag is not found here, so it clears the screen like a code that
    // was never stored.
    const auto code = int32_t(ReadWholeBox(static_cast<QLineEdit *>(ebox(0))));
    Recordset rs(db(), QStringLiteral("SELECT * FROM Gijiroku WHERE Code = ? AND (DelFlag = 0 OR DelFlag IS NULL)"),
                 {Value::lng(code)});
    // Code 0 also clears, even if a row with code 0 exists.
    if (code == 0 || rs.eof()) {
        ClearRecord();
        return;
    }
    NewRecordMode = false;
    heldCode_ = code;
    // The code box is rewritten from the stored value.
    setBoxText(0, NullToStr(rs[QStringLiteral("Code")]));
    showHeader(rs, false);
    // Taken after the boxes are filled, so the baseline is the stored row and the boxes that show
    // it.
    shown_.take(rs, headerBoxes());
    for (MinutesTab *p : pages_)
        if (p)
            p->load(code);
}

// With keptOnly false, every column fills its boxes. With keptOnly true (after a save of a shown
// record), only columns whose boxes the user left alone and whose stored value differs from what
// is shown are refilled and noted as written; then the row is recorded as shown.
void Gijiroku_frm::showHeader(const Recordset &rs, bool keptOnly)
{
    const auto show = [&](const char *name, const QList<QWidget *> &boxes, const std::function<void(const Value &)> &fill) {
        const QString column = QString::fromLatin1(name);
        const Value stored = rs[column];
        if (keptOnly) {
            if (shown_.changed(boxes) || shown_.row().stillShows(column, stored))
                return;
            shown_.noteWrite(column, boxes);
        }
        fill(stored);
    };
    for (const HeaderBox &t : kHeaderTexts)
        show(t.column, {ebox(t.box)}, [&](const Value &v) { setBoxText(t.box, NullToStr(v)); });
    for (const DateBoxes &d : kDates)
        show(d.column, {ebox(d.year), ebox(d.month), ebox(d.day)}, [&](const Value &v) {
            // A stored date that is not usable empties all three boxes rather than showing part of
            // it.
            const bool usable = IsUsableDate(v);
            const QDate date = usable ? v.toDate() : QDate();
            setBoxText(d.year, usable ? QString::number(date.year()) : QString());
            setBoxText(d.month, usable ? QString::number(date.month()) : QString());
            setBoxText(d.day, usable ? QString::number(date.day()) : QString());
        });
    for (const HeaderBox &t : kHeaderTimes)
        show(t.column, {ebox(t.box)}, [&](const Value &v) { setBoxText(t.box, NumToStr(NullToZero(v))); });
    for (const HeaderBox &c : kHeaderCombos)
        show(c.column, {cbox(c.box)}, [&](const Value &v) { SelectComboByItemData(cbox(c.box), NullToZero(v)); });
    if (keptOnly)
        shown_.written(rs);
}

QList<QWidget *> Gijiroku_frm::headerBoxes() const
{
    // Line boxes first, then combos; shown_.take receives this list as the record's boxes.
    QList<QWidget *> boxes = ebox.widgets();
    for (QComboBox *c : cbox.widgets())
        boxes.append(c);
    return boxes;
}

void Gijiroku_frm::cmdLeft_Click()
{
    const int32_t n = typedCode();
    // A code of 1 or less, including an unreadable one (0), has no previous record, and nothing
    // happens.
    if (n <= 1)
        return;
    // No live record before n clears the screen instead of staying on the current one.
    if (const auto prev = PreviousLiveMinutes(n)) {
        setBoxText(0, QString::number(*prev));
        LoadRecord();
    } else {
        ClearRecord();
    }
}

void Gijiroku_frm::cmdRight_Click()
{
    const int32_t n = typedCode();
    // Unlike cmdLeft there is no lower bound, so from an unreadable code (0) this moves to the
    // first live record after 0, if any.
    if (const auto next = NextLiveMinutes(n)) {
        setBoxText(0, QString::number(*next));
        LoadRecord();
    } else {
        ClearRecord();
    }
}

QLineEdit *Gijiroku_frm::codeBox() const
{
    return static_cast<QLineEdit *>(ebox(0));
}

int32_t Gijiroku_frm::typedCode() const
{
    const TypedNumber n = CheckNumberBox(codeBox());
    // Any fault in the box gives 0, which every caller treats as no code.
    return n.ok() ? int32_t(n.whole) : 0;
}

MinutesTab::SaveResult Gijiroku_frm::checkHeader() const
{
    // The typed numbers first: one that is none is named before the rest is asked.
    for (const HeaderBox &t : kHeaderTimes) {
        auto *box = static_cast<QLineEdit *>(ebox(t.box));
        const TypedNumber n = CheckNumberBox(box);
        if (!n.ok())
            return {MinutesTab::SaveOutcome::Refused, NumberBoxNotice(*NumberBoxSpecOf(box), n.fault), box};
    }
    // Code 0 on a new record is refused as "no free code" when Gijiroku has none left; otherwise
    // it is refused as a bad code.
    if (typedCode() == 0)
        return {MinutesTab::SaveOutcome::Refused,
                NewRecordMode && NoCodeLeftFor(codeBox(), kTable) ? NoFreeCodeNotice() : kBadCode, ebox(0)};
    // The texts stored whole or refused naming their box: one stored before,
    // longer than its box, is no text cut behind the office's back.
    QList<TextIntoColumn> texts;
    for (const HeaderBox &t : kHeaderTexts)
        texts.append({QString::fromLatin1(t.column), ebox(t.box), QString::fromUtf8(t.caption)});
    // Refusal carries both the notice and the box to focus.
    if (const auto refusal = TextLongerThanColumn(db(), QStringLiteral("Gijiroku"), texts))
        return {MinutesTab::SaveOutcome::Refused, refusal->reason, refusal->box};
    for (const DateBoxes &d : kDates)
        if (ReadBoxDate(boxText(d.year), boxText(d.month), boxText(d.day)).kind == BoxDate::Invalid)
            return {MinutesTab::SaveOutcome::Refused, QString::fromUtf8(d.notice), ebox(d.year)};
    // A default result, which runSave does not treat as a refusal.
    return {};
}

MinutesTab::SaveResult Gijiroku_frm::writeHeader(int32_t &number, bool &renumbered)
{
    using Outcome = MinutesTab::SaveOutcome;
    std::unique_ptr<Recordset> rs;
    const QString sql = QStringLiteral("SELECT * FROM Gijiroku WHERE Code = ?");
    if (NewRecordMode) {
        // A number taken meanwhile (by another workstation or a record typed
        // over without loading) moves on to the next free one, which stays
        // free under the save's write lock.
        for (;;) {
            // Example: code 12 is already taken and FreeCodeFor gives 15, so the loop checks 15
            // again before using it.
            rs = std::make_unique<Recordset>(db(), sql, Params{Value::lng(number)});
            if (rs->eof())
                break;
            const int32_t next = FreeCodeFor(codeBox(), kTable);
            // 0 or the same number means no free code is left; looping again would never end.
            if (next == 0 || next == number)
                return {Outcome::Refused, NoFreeCodeNotice(), ebox(0)};
            number = next;
            renumbered = true;
        }
        // A new row starts with DelFlag 0, so the live-record queries find it.
        rs->addNew();
        rs->setField(QStringLiteral("DelFlag"), Value::integer(0));
    } else {
        // Only the record loaded or last stored: a number typed over it names another record.
        if (!heldCode_)
            return {Outcome::Refused, minutes::kBadDataNotice, ebox(0)};
        if (*heldCode_ != number)
            return {Outcome::Refused, minutes::ShownForAnotherNotice(*heldCode_, boxText(0), QStringLiteral("保存")), ebox(0)};
        // A record deleted elsewhere (marked, or its row gone) is not written.
        rs = std::make_unique<Recordset>(db(), sql + QStringLiteral(" AND (DelFlag = 0 OR DelFlag IS NULL)"),
                                         Params{Value::lng(number)});
        if (rs->eof())
            return {Outcome::Refused, minutes::kBadDataNotice, ebox(0)};
        rs->edit();
    }
    Recordset &r = *rs;
    // Into a shown record only the boxes changed since it was shown go, and
    // a column changed elsewhere meanwhile refuses the save naming its box.
    const ShownRecord *shown = NewRecordMode ? nullptr : &shown_;
    auto set = [&](const char *column, const QList<QWidget *> &boxes, const Value &value, const char *caption) {
        SetChangedField(r, shown, QString::fromLatin1(column), boxes, value, QString::fromUtf8(caption));
    };
    // Code is set in both cases; on edit it equals the held code.
    r.setField(QStringLiteral("Code"), Value::lng(number));
    for (const HeaderBox &t : kHeaderTexts) {
        const QString c = QString::fromLatin1(t.column);
        set(t.column, {ebox(t.box)}, WholeFieldValue(r, c, BlankToSpace(boxText(t.box))), t.caption);
    }
    for (int i = 0; i < 3; ++i) {
        const DateBoxes &d = kDates[i];
        const BoxDate date = ReadBoxDate(boxText(d.year), boxText(d.month), boxText(d.day));
        // A date that is not Valid leaves the column as it was, or unset on a new row.
        if (date.kind == BoxDate::Valid)
            set(d.column, {ebox(d.year), ebox(d.month), ebox(d.day)}, Value(date.date), kDateCaptions[i]);
    }
    for (const HeaderBox &t : kHeaderTimes)
        set(t.column, {ebox(t.box)}, Value::integer(int16_t(CheckNumberBox(static_cast<QLineEdit *>(ebox(t.box))).whole)), t.caption);
    for (const HeaderBox &c : kHeaderCombos) {
        QComboBox *combo = cbox(c.box);
        // A combo showing no text writes code 0. Otherwise the selected item's data is written,
        // cast to int16.
        const int code = combo->currentText().isEmpty() ? 0 : ComboItemData(combo);
        set(c.column, {combo}, Value::integer(int16_t(code)), c.caption);
    }
    r.update();
    // Records what was written as shown. runSave puts back the old baseline if the transaction is
    // rolled back.
    shown_.written(r);
    return {Outcome::Stored, {}, nullptr};
}

bool Gijiroku_frm::runSave(bool header, const QList<int> &pageList, bool tellNothing)
{
    using Outcome = MinutesTab::SaveOutcome;
    auto refuse = [](const MinutesTab::SaveResult &r) {
        AlertBox(r.notice);
        if (r.box)
            ShowField(r.box);
        return false;
    };
    const int32_t typed = typedCode();
    // A new record always writes the header, because the pages' lists are stored under its code. A
    // shown record saved without the header gets the same code checks as writeHeader.
    if (header || NewRecordMode) {
        header = true;
        const auto r = checkHeader();
        if (r.outcome == Outcome::Refused)
            return refuse(r);
    } else if (typed == 0) {
        return refuse({Outcome::Refused, kBadCode, ebox(0)});
    } else if (!heldCode_) {
        return refuse({Outcome::Refused, minutes::kBadDataNotice, ebox(0)});
    } else if (*heldCode_ != typed) {
        return refuse({Outcome::Refused, minutes::ShownForAnotherNotice(*heldCode_, boxText(0), QStringLiteral("保存")), ebox(0)});
    }
    // Every page is checked before the transaction opens, so a refusal here writes nothing.
    for (int i : pageList)
        if (MinutesTab *p = page(i)) {
            const auto r = p->check();
            if (r.outcome == Outcome::Refused)
                return refuse(r);
        }

    {
        int32_t number = typed;
        bool renumbered = false;
        // Default-constructed, so it is not a refusal until the header or a page sets one.
        MinutesTab::SaveResult refusal;
        bool storedAny = false;
        // The notice of the first page that had nothing to store.
        QString nothing;
        // What the header's write takes as shown holds only once the
        // transaction is committed.
        const ShownRecord shownBefore = shown_;
        const bool wasNew = NewRecordMode;
        QList<int> storedPages;
        // The pages' lists stored by this save are shown from now on, or
        // nothing of them counts when it is rolled back.
        auto endPages = [&](bool committed) {
            for (MinutesTab *p : pages_)
                if (ShownDetailPage *d = p ? p->shownDetail() : nullptr)
                    d->saveEnded(committed);
        };
        try {
            // Ended before a notice is shown: the other workstations are not
            // kept waiting while the notice is read.
            std::optional<Transaction> tx(std::in_place, db());
            if (header) {
                refusal = writeHeader(number, renumbered);
                storedAny = refusal.outcome == Outcome::Stored;
            }
            // The pages are written in pageList order, after the header, under the number
            // writeHeader may have changed.
            for (int i : pageList) {
                if (refusal.outcome == Outcome::Refused)
                    break;
                MinutesTab *p = page(i);
                if (!p)
                    continue;
                const auto r = p->save(db(), number);
                if (r.outcome == Outcome::Refused) {
                    refusal = r;
                } else if (r.outcome == Outcome::Stored) {
                    storedAny = true;
                    storedPages.append(i);
                } else if (nothing.isEmpty()) {
                    nothing = r.notice;
                }
            }
            if (refusal.outcome == Outcome::Refused) {
                tx.reset();   // rolled back: nothing of it is stored
                shown_ = shownBefore;
                return refuse(refusal);
            }
            // Nothing stored anywhere: rolled back. The notice is shown only when the caller asked
            // for it (savePage).
            if (!storedAny) {
                tx.reset();
                shown_ = shownBefore;
                if (tellNothing && !nothing.isEmpty())
                    AlertBox(nothing);
                return false;
            }
            // What the saved pages wrote, and every page of a record stored
            // anew (nothing stored for it but what was written), is what the
            // pages show from now on.
            for (int i = 0; i < pages_.size(); ++i)
                if (ShownDetailPage *d = page(i) ? page(i)->shownDetail() : nullptr)
                    if (wasNew || storedPages.contains(i))
                        d->takeShown(db(), number, storedPages.contains(i));
            // Committed before endPages(true), so the pending lists become shown only for data
            // that is really stored.
            tx->commit();
            endPages(true);
        } catch (const DbError &e) {
            shown_ = shownBefore;
            endPages(false);
            // A lock conflict ends in the busy notice. Any other database error is rethrown after
            // state is restored.
            if (e.isLock()) {
                AlertBox(minutes::kBusyNotice);
                return false;
            }
            throw;
        } catch (...) {
            shown_ = shownBefore;   // rolled back as well
            endPages(false);
            throw;
        }
        // Only after a commit: the record is now held under the number actually stored, which may
        // have been renumbered.
        NewRecordMode = false;
        heldCode_ = number;
        setBoxText(0, QString::number(number));
        // A record stored anew is shown from now on as it was stored; of one
        // shown before, the header shows what another workstation changed
        // meanwhile in boxes the user left alone.
        if (header) {
            // Read after the commit, so the header shows the committed row.
            Recordset rs(db(), QStringLiteral("SELECT * FROM Gijiroku WHERE Code = ?"), {Value::lng(number)});
            if (wasNew)
                shown_.take(rs, headerBoxes());
            else
                showHeader(rs, true);
        }
        if (renumbered)
            AlertBox(QStringLiteral("マスターは、No.%1で登録しました。").arg(number));
        return true;
    }
}

bool Gijiroku_frm::saveAll()
{
    QList<int> all;
    for (int i = 0; i < pages_.size(); ++i)
        all.append(i);
    // Saves the header and every page without a nothing notice. The screen is cleared only after
    // success.
    if (!runSave(true, all, false))
        return false;
    ClearRecord();
    return true;
}

bool Gijiroku_frm::savePage(int index)
{
    // A page without lines stores nothing, not even the header.
    if (MinutesTab *p = page(index)) {
        const QString nothing = p->nothingToSave();
        if (!nothing.isEmpty()) {
            AlertBox(nothing);
            return false;
        }
    }
    // Existing records save only the page. A new one writes the header too, through runSave.
    return runSave(NewRecordMode, {index}, true);
}

void Gijiroku_frm::SaveHeader()
{
    // Header only: no page is checked or written.
    runSave(true, {}, false);
}

void Gijiroku_frm::DeleteRecord()
{
    const int32_t code = typedCode();
    if (code == 0) {
        AlertBox(kBadCode);
        SelectAllText(static_cast<QLineEdit *>(ebox(0)));
        return;
    }
    // A code that names no minutes has nothing to delete: said before any
    // question.
    if (NewRecordMode) {
        AlertBox(kNotRegistered);
        ClearRecord();
        return;
    }
    // The code typed must be the one loaded. A changed code or a missing held code refuses with no
    // question asked.
    if (!heldCode_ || *heldCode_ != code) {
        AlertBox(heldCode_ ? minutes::ShownForAnotherNotice(*heldCode_, boxText(0), QStringLiteral("削除"))
                           : minutes::kBadDataNotice);
        return;
    }
    // Checked before the question, so a row removed elsewhere is reported without asking.
    if (!Statement(db(), QStringLiteral("SELECT Code FROM Gijiroku WHERE Code = ?"), {Value::lng(code)}).next()) {
        AlertBox(kNotRegistered);
        return;
    }
    if (ui::MsgBox(QStringLiteral("コード : %1を削除してよろしいですか？").arg(boxText(0)), ui::MsgButtons::OkCancel,
                   ui::MsgIcon::Stop, QStringLiteral("削除"))
        != ui::MsgOk)
        return;
    // The row is marked deleted (DelFlag 1), not removed. If it vanished after the question, found
    // is false and it is reported as not registered.
    const bool found = InTransaction(db(), [&] {
        Recordset rs(db(), QStringLiteral("SELECT * FROM Gijiroku WHERE Code = ?"), {Value::lng(code)});
        if (rs.eof())
            return false;
        rs.edit();
        rs.setField(QStringLiteral("DelFlag"), Value::integer(1));
        rs.update();
        return true;
    });
    if (!found) {
        AlertBox(kNotRegistered);
        return;
    }
    AlertBox(QStringLiteral("削除されました。"));
    ClearRecord();
}

void Gijiroku_frm::OpenGijirokuFile()
{
    // The dialog may change the working folder; it is restored afterwards. The last chosen folder
    // is offered next time.
    const QString kept = QDir::currentPath();
    ui::FileDialog dialog(this, QStringLiteral("ファイルを開く"), fileFolder_.isEmpty() ? kept : fileFolder_,
                          QStringLiteral("議事録ファイル (*.Doc *.doc);;文書ファイル (*.doc *.docx *.odt *.rtf *.pdf *.txt)"));
    ui::ExecModal(dialog);
    QDir::setCurrent(kept);
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // The folder is remembered even when the file is then refused.
    fileFolder_ = QFileInfo(path).absolutePath();
    if (!isMinutesDocument(path)) {
        AlertBox(QStringLiteral("このファイルは開けません。"));
        return;
    }
    // The document is opened by the absolute path of the file the checks allowed.
    ui::CurrentInteraction().openDocument(QFileInfo(path).absoluteFilePath());
}

void Gijiroku_frm::searchMinutes()
{
    auto &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("Gijiroku"), QString());
    ui::ExecModal(help);
    // Nothing happens unless the help window is still loaded and a code was picked.
    if (!HelpKanji_frm::loaded() || !help.Selected)
        return;
    setBoxText(0, help.SelCode);
    loadFromCodeBox();
}

void Gijiroku_frm::loadFromCodeBox()
{
    LoadRecord();
    // Focus moves to the field after the code box.
    focusNextField(tabIndex(ebox(0)));
}

void Gijiroku_frm::functionKey(int key)
{
    // The first page that handles the key stops the search.
    for (MinutesTab *p : pages_)
        if (p && p->functionKey(key))
            return;
}

void Gijiroku_frm::proposeTitle(bool selectAll)
{
    auto *box = static_cast<QLineEdit *>(ebox(1));
    if (NewRecordMode && box->text().isEmpty()) {
        QString t = cbox(1)->currentText();
        for (int i : {2, 3, 4})
            if (!cbox(i)->currentText().isEmpty())
                t += QStringLiteral("　") + cbox(i)->currentText();
        box->setText(t);
    }
    if (selectAll) {
        SelectAllText(box);
    } else {
        box->deselect();
        // The cursor goes to the end with nothing selected, ready for more typing.
        box->setCursorPosition(int(box->text().size()));
    }
}

void Gijiroku_frm::fieldGotFocus(QWidget *field)
{
    Form::fieldGotFocus(field);
    if (field == ebox(1))
        proposeTitle(false);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(field))
        memo->moveCursor(QTextCursor::End);
}

void Gijiroku_frm::fieldLostFocus(QWidget *field)
{
    // Pages get the first chance; a page that handles the field skips the screen's default.
    for (MinutesTab *p : pages_)
        if (p && p->fieldLeft(field))
            return;
    Form::fieldLostFocus(field);
}

bool Gijiroku_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Pages first: a key a page handles never reaches the header handling below.
    for (MinutesTab *p : pages_)
        if (p && p->fieldKey(field, key))
            return true;
    if (field == ebox(0) && key == Qt::Key_Return) {
        loadFromCodeBox();
        return true;
    }
    if (field == ebox(10) && key == Qt::Key_Return)
        return false;   // a new line of the summary
    if (field == cbox(5) && key == Qt::Key_Return) {
        // Return on 委員会 fills in the proposed title, with all of it selected for overtyping.
        proposeTitle(true);
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

} // namespace kr
