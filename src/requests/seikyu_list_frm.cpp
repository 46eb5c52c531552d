#include "seikyu_list_frm.h"

#include "box_number.h"
#include "requests/queries/booklet_queries.h"
#include "requests/rules/form_numbers.h"

#include "shared/db/shown_rows.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/wait_cursor.h"
#include "shared/dates/dates.h"
#include "shared/lookups/members.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"
#include "shared/ui/typing_limit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kr {

using namespace requests;

namespace {

// The list as the notices name it.
const QString kTickListCaption = QStringLiteral("職務請求一覧表");
const QString kTicked = QStringLiteral("済");
const QString kReport = QStringLiteral("請求一覧");
const QString kBadCheckDate = QStringLiteral("チェック日を正しく入れて下さい。");
const QString kBadEntryDate = QStringLiteral("入力年月日を正しく入れて下さい。");

using namespace colalign;
const GridColumn kCols[] = {
    {1200, C, "年月日"}, {1500, L, "支部"},       {1000, R, "会員番号"},   {2000, L, "名　前"},
    {1200, R, "綴りNo"}, {1000, L, "開始用紙No"}, {1500, L, "終了用紙No"}, {800, C, "ﾁｪｯｸ"},
    {1200, C, "ﾁｪｯｸ日付"}, {1, L, "sibu"},        {1, L, "code"},          {1, L, "eda"},
};

// Tab walks the entry boxes in this order, the check-date boxes included.
const int kTabOrder[] = {0, 1, 2, 6, 7, 8, 9, 10, 11, 3, 4, 5};

// The grid cells of a listed booklet.
QStringList BookletCells(const Booklet &b)
{
    return {BookletDateText(b.hizuke), b.sibuName, QString::number(b.kaiinNo), b.namae,
            NullToStr(NullToZero(b.dno)), b.seikyuNo, b.edSeikyuNo,
            b.ticked ? kTicked : QString(), BookletDateText(b.chizuke),
            QString::number(b.sibuCode), QString::number(b.code), QString::number(b.eda)};
}

QString dateText(const QLineEdit *y, const QLineEdit *m, const QLineEdit *d)
{
    return y->text() + QLatin1Char('/') + m->text() + QLatin1Char('/') + d->text();
}

} // namespace

SeikyuList_frm::SeikyuList_frm()
{
    setDesign(QStringLiteral("請求一覧表"), 13900, 9200);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("職務請求一覧表"), {300, 150, 4500, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    const BoxOpts number{.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight};
    const BoxOpts year{.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight};
    const BoxOpts twoDigits{.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight};
    // Year, month and day boxes from box `first` on, at the left edge x.
    auto dateBoxes = [&](int first, int x, int top, int tabIndex) {
        ebox.set(first, addTextBox({x, top, 700, 315}, tabIndex, year));
        addLabel(QStringLiteral("年"), {x + 730, top + 15, 300, 285});
        ebox.set(first + 1, addTextBox({x + 1050, top, 450, 315}, tabIndex + 1, twoDigits));
        addLabel(QStringLiteral("月"), {x + 1530, top + 15, 300, 285});
        ebox.set(first + 2, addTextBox({x + 1850, top, 450, 315}, tabIndex + 2, twoDigits));
        addLabel(QStringLiteral("日"), {x + 2330, top + 15, 300, 285});
    };

    dateBoxes(3, 10500, 200, 10);
    addLabel(QStringLiteral("会員番号"), {300, 815, 1150, 285}, cap);
    ebox.set(0, addTextBox({1500, 800, 1300, 315}, 0, number));
    F6.set(0, addLookupButton({2880, 770, 420, 375}));
    sNamae = addLabel(QString(), {3400, 800, 3600, 315});
    sNamae->setFrameShape(QFrame::Panel);
    sNamae->setFrameShadow(QFrame::Sunken);
    ui::DeclareLookedUpLabel(sNamae, {ebox(0)});
    addLabel(QStringLiteral("綴りNo"), {300, 1265, 1150, 285}, cap);
    ebox.set(1, addTextBox({1500, 1250, 1300, 315}, 1, number));
    addLabel(QStringLiteral("統一用紙No"), {3400, 1265, 1150, 285}, cap);
    ebox.set(2, addTextBox({4600, 1250, 2400, 315}, 2, {.maxLength = 20, .ime = Ime::Off}));
    DeclareRequestNumberBox(ebox(0), QStringLiteral("会員番号"), 0);
    DeclareRequestNumberBox(ebox(1), QStringLiteral("綴りNo"), Qt::Key_F10);
    addLabel(QStringLiteral("入力年月日"), {300, 1715, 1150, 285}, cap);
    dateBoxes(6, 1500, 1700, 3);
    addLabel(QStringLiteral("～"), {4200, 1715, 300, 285});
    dateBoxes(9, 4600, 1700, 6);
    // The date a tick is stored with (a day of 1900 or before is none, and
    // refused where it is typed), and the range of entry dates listed.
    DeclareDateBoxes({.kind = DateKind::Happening, .caption = QStringLiteral("チェック日"), .earliest = FirstUsableDate(),
                      .noDate = kBadCheckDate},
                     ebox(3), ebox(4), ebox(5));
    for (int first : {6, 9})
        DeclareDateBoxes({.kind = DateKind::Happening, .caption = QStringLiteral("入力年月日"), .useKeys = {Qt::Key_F10},
                          .noDate = kBadEntryDate},
                         ebox(first), ebox(first + 1), ebox(first + 2));
    // A member or range refused goes back to the one listed.
    listedMember_.declare({ebox(0)});
    listedRange_.declare({ebox(6), ebox(7), ebox(8), ebox(9), ebox(10), ebox(11)});
    KeepNarrowed(ebox(2));   // a form number: a code, kept half-width
    DeclareStoresNothing(ebox(2));   // what the list is drawn by
    michk = addOptionButton(QStringLiteral("未チェック"), {7600, 800, 1800, 315});
    sumichk = addOptionButton(QStringLiteral("チェック済"), {7600, 1200, 1800, 315});
    allchk = addOptionButton(QStringLiteral("全て"), {7600, 1600, 1800, 315});
    michk->setChecked(true);
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {9800, 1560, 1650, 435}, 9));
    message = addLabel(QStringLiteral("ﾁｪｯｸを入れるまでに日付を入力して下さい"), {300, 2250, 7000, 285});
    List = addGrid({120, 2640, 13620, 5700});
    List->setFixedCols(0);
    tBox = addTextBox({0, 0, 0, 0}, -1, {.maxLength = 10, .ime = Ime::Off, .align = Qt::AlignCenter});
    setTabStop(tBox, false);
    tBox->hide();
    SetEditorPoints(tBox, 11);
    DeclareDateCells(tBox, List, {{ColCheckDate, DateKind::Happening}}, FirstUsableDate());
    DeclareTextCells(tBox, List, {});   // the date of a check only
    // Left by a click, a command or a focus taken away, the date typed is
    // stored with its tick as Enter stores it.
    DeclareCellWrite(tBox, [this] { writeCheckDate(); });
    Command.set(2, addButton(QStringLiteral("一覧表.(F2)"), {300, 8550, 1650, 435}, 13));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {2150, 8550, 1650, 435}, 14));
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {12000, 8550, 1650, 435}, 15));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintList(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
    ui::DeclareListingLabels({{message}, {Qt::Key_F10}, {Command(10)}});
    F6.onClicked(this, [this](int) { lookUpMember(); });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(); });
}

void SeikyuList_frm::init()
{
    setKeyPreview(true);
    opened_ = QDate::currentDate();
    ClearScreen();
}

void SeikyuList_frm::ClearScreen()
{
    ClearForm(*this);
    tBox->hide();
    editRow_ = -1;
    ebox(3)->setText(QString::number(opened_.year()));
    ebox(4)->setText(QString::number(opened_.month()));
    ebox(5)->setText(QString::number(opened_.day()));
    List->setRows(1);
    listedMember_.forget();
    listedRange_.forget();
    SetGridHeader();
    SelectAllText(ebox(0));
}

void SeikyuList_frm::SetGridHeader()
{
    SetGridColumns(*List, kCols);
    // The key columns stay hidden whatever the scale.
    for (int c = ColSibuCode; c <= ColEda; ++c)
        List->setColWidth(c, 1);
}

// ---------------------------------------------------------------- the list

std::optional<QDate> SeikyuList_frm::entryDateBound(int first)
{
    const QString year = ebox(first)->text(), month = ebox(first + 1)->text(), day = ebox(first + 2)->text();
    if (!HasText(year) && !HasText(month) && !HasText(day))
        return std::nullopt;
    const auto date = DateOfBoxes(year, month, day);
    if (!date)
        throw RefusedInput(kBadEntryDate, ebox(first));
    return date;
}

void SeikyuList_frm::ShowList()
{
    const QStringList member = listedMember_.held();
    const QStringList range = listedRange_.held();
    BookletListFilter f;
    f.kaiinNo = RequestBoxNumber(ebox(0));
    f.dno = RequestBoxNumber(ebox(1));
    if (!ebox(2)->text().isEmpty())
        f.formNumber = SearchedFormNumber(ebox(2)->text());
    f.tick = sumichk->isChecked() ? TickState::Done : allchk->isChecked() ? TickState::All : TickState::Open;
    // A range end left blank is no bound; one typed that is no date, or a
    // range reversed, is refused with the rows listed left as they are.
    f.from = entryDateBound(6);
    f.to = entryDateBound(9);
    RefuseReversedPeriod(f.from, f.to, QStringLiteral("入力年月日"), ebox(6));
    tBox->hide();
    editRow_ = -1;
    List->setRows(1);
    listedMember_.forget();
    listedRange_.forget();
    SetGridHeader();

    message->setText(QStringLiteral("検索中･･････"));
    message->repaint();
    {
        WaitCursor wait;
        listed_ = f;
        const QList<Booklet> rows = ListBooklets(db(), f);
        QList<QStringList> texts;
        texts.reserve(rows.size());
        shownTicks_.clear();
        for (const Booklet &b : rows) {
            shownTicks_.insert({b.code, b.eda}, ShownCheck(b));
            texts << BookletCells(b);
        }
        FillGridRows(*List, texts);
    }
    listedMember_.keep(member);
    listedRange_.keep(range);
    message->setText(QStringLiteral("検索終了･･････"));
}

// ---------------------------------------------------------------- clicks and tick-off

void SeikyuList_frm::gridClicked()
{
    if (List->rows() <= 1)
        return;
    const bool heading = List->mouseRow() == 0;
    if (heading && List->mouseCol() >= 0) {
        // A heading click selects the whole column below it.
        List->setRow(1);
        List->setCol(List->mouseCol());
        List->setRowSel(List->rows() - 1);
    }
    const int col = List->col();
    if (col == ColDate) {
        sortSelectedRows(col, false);
        return;
    }
    if (col == ColKaiinNo || col == ColDno) {
        sortSelectedRows(col, true);
        return;
    }
    if (heading)
        return;
    const int row = List->row();
    const bool marked = !List->textMatrix(row, ColTick).isEmpty();
    if (col == ColTick && marked)
        SaveCheck(row, false, std::nullopt);
    else if (col == ColTick || marked)
        EditCheckDate(row);
    // A click on an unmarked row elsewhere changes nothing and writes nothing.
}

void SeikyuList_frm::sortSelectedRows(int col, bool numeric)
{
    const int first = std::max(1, std::min(List->row(), List->rowSel()));
    const int last = std::max(List->row(), List->rowSel());
    if (last <= first)
        return;
    QList<QStringList> rows;
    for (int r = 1; r < List->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColCount; ++c)
            cells << List->textMatrix(r, c);
        rows << cells;
    }
    std::stable_sort(rows.begin() + (first - 1), rows.begin() + last, [&](const QStringList &a, const QStringList &b) {
        if (numeric)
            return ValDigits(a[col]) < ValDigits(b[col]);
        return a[col] < b[col];
    });
    const int row = List->row(), rowSel = List->rowSel(), c = List->col();
    List->fillRows(1, rows);
    List->setRow(row);
    List->setCol(c);
    List->setRowSel(rowSel);
}

void SeikyuList_frm::EditCheckDate(int row)
{
    List->setRow(row);
    List->setCol(ColCheckDate);
    SetEditorPoints(tBox, 11);
    List->placeOverCell(tBox);
    tBox->setText(List->textMatrix(row, ColCheckDate));
    tBox->setVisible(true);
    editRow_ = row;
    SelectAllText(tBox);
}

QDate SeikyuList_frm::typedCheckDate()
{
    if (tBox->text().isEmpty())
        tBox->setText(dateText(ebox(3), ebox(4), ebox(5)));
    // A day out of the column's bounds (1900 and before included) is
    // refused with its notice, and so is a text that is no date.
    if (const QString notice = DateCellNotice(tBox, ColCheckDate, tBox->text(), editRow_); !notice.isEmpty())
        throw RefusedInput(notice, tBox);
    const auto date = TextToDate(tBox->text());
    if (!date || !IsUsableDate(Value::date(*date)))
        throw RefusedInput(DateTooLongNotice(QStringLiteral("%1行目の%2").arg(editRow_).arg(
                               TrimBlanks(List->textMatrix(0, ColCheckDate)))),
                           tBox);
    return *date;
}

void SeikyuList_frm::confirmCheckDate()
{
    if (editRow_ < 1 || editRow_ >= List->rows())
        return;
    const QDate date = typedCheckDate();
    const int row = editRow_;
    editRow_ = -1;
    tBox->hide();
    List->setFocus(Qt::OtherFocusReason);
    SaveCheck(row, true, date);
}

void SeikyuList_frm::writeCheckDate()
{
    if (editRow_ < 1 || editRow_ >= List->rows())
        return;
    SaveCheck(editRow_, true, typedCheckDate());
}

void SeikyuList_frm::SaveCheck(int row, bool marked, const std::optional<QDate> &date)
{
    const Check check{int32_t(ValDigits(List->textMatrix(row, ColCode))), int16_t(ValDigits(List->textMatrix(row, ColEda))),
                      marked, date};
    const QPair<int32_t, int16_t> key{check.code, check.eda};
    const auto shown = shownTicks_.constFind(key);
    switch (StoreCheck(db(), check, shown == shownTicks_.constEnd() ? nullptr : &*shown)) {
    case CheckOutcome::Gone:
        AlertBox(RowDeletedElsewhereNotice(kTickListCaption, row));
        return;
    case CheckOutcome::ChangedElsewhere:
        // The row keeps what it showed; the list shown again shows the tick
        // the other workstation stored.
        AlertBox(RowChangedElsewhereNotice(kTickListCaption, row));
        return;
    case CheckOutcome::Stored:
    case CheckOutcome::Unchanged:
        break;
    }
    showStoredRows();
}

// The listed rows as now stored, each in its place: a tick stored here or on
// another workstation since the list was shown is shown and counts as shown
// for the next tick. The rows stay those listed, in the order the user left
// them (a row ticked here stays on a list of unticked ones); a row since
// deleted keeps what it showed, and its next tick says so.
void SeikyuList_frm::showStoredRows()
{
    BookletListFilter f = listed_;
    f.tick = TickState::All;
    QHash<QPair<int32_t, int16_t>, Booklet> stored;
    for (const Booklet &b : ListBooklets(db(), f))
        stored.insert({b.code, b.eda}, b);
    for (int r = 1; r < List->rows(); ++r) {
        const QPair<int32_t, int16_t> key{int32_t(ValDigits(List->textMatrix(r, ColCode))),
                                          int16_t(ValDigits(List->textMatrix(r, ColEda)))};
        const auto b = stored.constFind(key);
        if (b == stored.constEnd())
            continue;
        shownTicks_.insert(key, ShownCheck(*b));
        const QStringList cells = BookletCells(*b);
        for (int c = 0; c < ColCount; ++c)
            List->setTextMatrix(r, c, cells.at(c));
    }
}

// ---------------------------------------------------------------- keys

bool SeikyuList_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    QWidget *focus = QApplication::focusWidget();
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && ebox.indexOf(focus) >= 0) {
        tabMove(focus, key == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    }
    return Form::keyDown(key, mods);
}

// Tab goes through the entry boxes in the window's order, which reaches the
// check-date boxes that Enter passes by.
void SeikyuList_frm::tabMove(QWidget *from, bool forward)
{
    const int n = int(std::size(kTabOrder));
    const int at = int(std::find(std::begin(kTabOrder), std::end(kTabOrder), ebox.indexOf(from)) - std::begin(kTabOrder));
    const int to = (at + (forward ? 1 : n - 1)) % n;
    SelectAllText(ebox(kTabOrder[to]));
}

bool SeikyuList_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (key != Qt::Key_Return)
        return Form::fieldKeyDown(field, key, mods);
    if (field == tBox) {
        confirmCheckDate();
        return true;
    }
    switch (ebox.indexOf(field)) {
    case 0:
        showMemberName();
        break;
    case 3:
        SelectAllText(HasText(ebox(3)->text()) ? ebox(4) : ebox(3));
        return true;
    case 4: {
        const double month = ValDigits(ebox(4)->text());
        SelectAllText(month < 1 || month > 12 ? ebox(4) : ebox(5));
        return true;
    }
    case 5:
        if (!DateOfBoxes(ebox(3)->text(), ebox(4)->text(), ebox(5)->text())) {
            SelectAllText(ebox(3));
            return true;
        }
        break;
    default:
        break;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void SeikyuList_frm::fieldLostFocus(QWidget *field)
{
    if (field == tBox) {
        // What it held is written by now (or it was refused and keeps the focus).
        tBox->hide();
        editRow_ = -1;
        return;
    }
    Form::fieldLostFocus(field);
}

void SeikyuList_frm::showMemberName()
{
    ui::ShowLookedUp(sNamae, GetKaiinName(RequestBoxNumber(ebox(0))));
}

void SeikyuList_frm::lookUpMember()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    if (!picked)
        return;
    ebox(0)->setText(*picked);
    showMemberName();
    TruncateToMaxBytes(ebox(0));
    FocusNextField(*this, 0);
}

void SeikyuList_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (e->isAccepted())
        HelpKanji_frm::unload();
}

// ---------------------------------------------------------------- print

void SeikyuList_frm::PrintList()
{
    // Nothing listed is said before a printer is asked for.
    if (List->rows() <= 1) {
        AlertBox(NothingToPrintNotice());
        return;
    }
    if (!AskPrinter())
        return;
    if (!OpenExcelTemplate(kReport))
        return;
    // Every row the grid lists, in its order, as it shows it.
    int page = 0;
    int onPage = 0;
    for (int r = 1; r < List->rows(); ++r) {
        if (r == 1 || onPage >= kRowsPerPage) {
            if (r > 1)
                OutputExcelReport();
            PrintOutHead(++page);
            onPage = 0;
        }
        const QString line = QString::number(onPage + 8);
        for (int c = 0; c <= ColCheckDate; ++c)
            SetCell(QChar(QLatin1Char('A').unicode() + c) + line, List->textMatrix(r, c));
        ++onPage;
    }
    if (onPage > 0)
        OutputExcelReport();
    CloseExcel();
}

void SeikyuList_frm::PrintOutHead(int page)
{
    SetCell(QStringLiteral("F1"), QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
    SetCell(QStringLiteral("F2"), FormatDateJp(opened_, 0));
    // The template leaves these two empty; they are cleared, never filled.
    if (!ebox(1)->text().isEmpty())
        SetCell(QStringLiteral("C5"), QString());
    if (!ebox(2)->text().isEmpty())
        SetCell(QStringLiteral("E5"), QString());
    ClrDetail();
}

void SeikyuList_frm::ClrDetail()
{
    SetCell(QStringLiteral("A8:I64"), QString());
}

} // namespace kr
