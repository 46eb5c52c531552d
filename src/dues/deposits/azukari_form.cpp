/*
 * Screen for dues deposits, in an association variant and a federation variant that differ in
 * caption, deposit kind, totals and default amount. The office types a deposit date and a member,
 * and F9 appends a new row marked ○. F10 lists the stored open deposits for a period, member and
 * branch, marked 済. F5 hands the rows chosen by the tick helper to SaveDeposits in one call, with
 * the ticked ones flagged as new. F4 deletes one stored row. Stored rows carry their code and, in
 * hidden columns, the date and amount they were last listed or saved with, and save and delete are
 * checked against these. Totals are recounted after every change to marks, rows or amounts.
 */
#include "azukari_form.h"

#include "shared/text/number_text.h"
#include "dues/payments/member_lookup.h"
#include "dues/payments/money_entry.h"
#include "dues/payments/queries/payments.h"
#include "dues/register/dues_screen_common.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace dues;

namespace {

// ○ marks a row to be saved as a new deposit; 済 marks a stored row, which ClickCell never edits.
const QString kNewDepositMark = QStringLiteral("○");
const QString kStoredDepositMark = QStringLiteral("済");
// The period the listing shows deposits of, by the date they were received.
const QString kShownPeriod = QStringLiteral("表示する預り日");
const QString kBadDepositDate = QStringLiteral("預り日を正しく入れて下さい。");
const QString kBadShownPeriod = QStringLiteral("表示する預り日を正しく入れて下さい。");

// The save's notice for a row whose 預り日 is no date.
QString badDepositDateNotice(int row)
{
    // The row number is the grid row, where the header is row 0, so the first data row reports as
    // 1.
    return QStringLiteral("%1行目の預り日が日付ではありません。").arg(row);
}

// Cols 8 and 9 keep the date and amount a stored row was listed or saved
// with: a rewrite or delete goes ahead only while the deposit still holds them.
enum DepositCol { azMark, azMonth, azDate, azKaiinNo, azNamae, azGaku, azCode, azSibu, azListedDate, azListedGaku };

// Columns 6 to 9 are only 1 unit wide, so the code, the branch and the listed date and amount
// travel in the grid without being seen.
const GridColumn kDepositColumns[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},     {1200, flexAlignCenterCenter, "年月"},
    {1200, flexAlignCenterCenter, "預り日"},  {1200, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1500, flexAlignRightCenter, "預金額"},
    {1, flexAlignLeftCenter, ""},             {1, flexAlignLeftCenter, ""},
    {1, flexAlignLeftCenter, ""},             {1, flexAlignLeftCenter, ""},
};

} // namespace

// Builds and wires the form. ebox 0–2 hold the deposit date, ebox 3 the member number, ebox 4–6
// and 7–9 the two ends of the shown period, and cbox 0 the branch. Each Command index matches its
// key: Esc is 0 and F1–F5, F9 and F10 are 1–5, 9 and 10.
AzukariForm::AzukariForm(DepositVariant variant) : variant_(std::move(variant))
{
    setDesign(variant_.caption, 9900, 8400);
    setReturnsToMenu(true);

    Title = addLabel(variant_.title, {300, 150, 4500, 450}, {.points = 15.75, .caption = true});
    const DateEntry date = AddDateEntry(*this, 6300, 180, 0,
                                        {.kind = DateKind::Happening, .caption = QStringLiteral("預り日"),
                                         .useKeys = {Qt::Key_F9, Qt::Key_F5}, .noDate = kBadDepositDate,
                                         .noDateLeftToSave = true});
    SetDateBoxes(ebox, 0, date);
    const MemberEntry member = AddMemberEntry(*this, 750, 3);
    ebox.set(3, member.number);
    F6.set(0, member.search);
    sNamae = member.name;
    Command.set(9, addButton(QStringLiteral("預かり(F9)"), {7800, 690, 1700, 420}));
    cbox.set(0, AddBranchCombo(*this, 1170, 4));
    member_ = MemberBranch(ebox(3), cbox(0), variant_.federation);
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {7800, 1140, 1700, 420}));
    addLabel(QStringLiteral("預り日"), {300, 1620, 1100, 285}, {.caption = true});
    const auto [from, to] = AddDateRange(*this, 1500, 1605, 5,
                                         {.kind = DateKind::Happening, .caption = kShownPeriod,
                                          .useKeys = {Qt::Key_F10}, .noDate = kBadShownPeriod});
    SetDateBoxes(ebox, 4, from);
    SetDateBoxes(ebox, 7, to);
    // A member or period refused by the listing goes back to the one listed.
    listedMember_.declare({ebox(3)});
    listedPeriod_.declare({ebox(4), ebox(5), ebox(6), ebox(7), ebox(8), ebox(9)});

    List = addGrid({300, 2100, 9300, 5000});
    List->setFixedCols(0);
    tBox = AddCellBox(*this, {.ime = Ime::Off});
    // ticks_ is told the mark and date columns and the two mark texts; ○ tells it which rows are
    // ticked and 済 which are stored.
    ticks_ = {.grid = List, .markCol = azMark, .dateCol = azDate, .ticked = kNewDepositMark, .stored = kStoredDepositMark};
    const NumberCellSpec amountCell = AmountCellSpec(QStringLiteral("預金額"));
    cells_ = CellEditor(List, tBox, {
        .steps = {
            // What the save reads as no date, a blank included (every
            // deposit it stores has its day), is refused as it is typed,
            // with the save's notice, the typing kept.
            {.col = azDate, .enterCol = azGaku, .date = DateKind::Happening,
             .dateReading = {.reads = [](const QString &text) { return ReadDateText(text).has_value(); },
                             .notice = badDepositDateNotice,
                             .blankIsNoDate = true}},
            {.col = azGaku, .nextRowCol = azDate, .leftCol = azDate, .number = amountCell,
             .after = [this, amountCell] {
                 // After each amount edit the cell is shown again in amount form and the totals
                 // are recounted.
                 ShowCellNumber(*List, azGaku, amountCell);
                 AzukariTotal();
             }},
        },
        .points = 11,
    });

    AddTotalsRow(*this, {.top = 7230, .messageWidth = 3900, .countLeft = 4300, .sumLeft = 6400, .sumWidth = 2150},
                 message, sNinsuu, sGokei);
    AddCommandRow(*this, Command,
                  {QStringLiteral("ESC:戻る"), QStringLiteral("画面ｸﾘｱ(F1)"), QStringLiteral("全ﾁｪｯｸ(F2)"),
                   QStringLiteral("全ﾁｪｯｸ:消(F3)"), QStringLiteral("行削除(F4)"), QStringLiteral("預かり金(F5)")},
                  7680, 1560, 1500);

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearAzukari(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { CheckAllAzukari(); }},
        {3, Qt::Key_F3, [this] { UncheckAllAzukari(); }},
        {4, Qt::Key_F4, [this] { DeleteAzukari(); }},
        {5, Qt::Key_F5, [this] { SaveAzukari(); }},
        {9, Qt::Key_F9, [this] { AzukariAdd(); }},
        {10, Qt::Key_F10, [this] { AzukariDisp(); }},
    });
    ui::DeclareListingLabels({{sNinsuu, sGokei, message}, {Qt::Key_F10}, {Command(10)}});
    // F6 searches from the year box of the deposit date, not from the member box.
    setEntryCycle(DuesEntryCycle({
        .steps = DateEntrySteps(date, {.checkDate = variant_.federation})
                 + MemberEntrySteps({.member = member.number, .branch = cbox(0), .after = ebox(4)})
                 + DateEntrySteps(from) + DateEntrySteps(to),
        .narrow = variant_.federation,
        .searchBox = ebox(0),
        .searchButton = F6(0),
        .search = MemberSearch(QStringLiteral("Azukari")),
        .lookUp = [this] { return memberLookup(); },
        .cells = &cells_,
    }));
    // Only clicks on a data row reach ClickCell; the header row and an empty grid are ignored.
    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 1 && List->mouseRow() >= 1)
            ClickCell(List->mouseRow(), List->mouseCol());
    });
}

Azukari_frm::Azukari_frm()
    : AzukariForm({.kind = DepositKind::Association, .caption = QStringLiteral("会費預かり金"),
                   .title = QStringLiteral("会費預かり金処理"), .federation = false})
{
}

RenmeiAzukari_frm::RenmeiAzukari_frm()
    : AzukariForm({.kind = DepositKind::Federation, .caption = QStringLiteral("連盟預かり金"),
                   .title = QStringLiteral("連盟費預かり金処理"), .federation = true})
{
}

void AzukariForm::init()
{
    setKeyPreview(true);
    // openDate_ is set on the first init only, so later inits fill the date boxes with the same
    // day.
    if (!openDate_.isValid())
        openDate_ = QDate::currentDate();
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    // A blank item with data 0 is put first and selected, and it is the branch code stored by rows
    // added while it is shown.
    cbox(0)->insertItem(0, QString(), 0);
    cbox(0)->setCurrentIndex(0);
    ebox(0)->setText(QString::number(openDate_.year()));
    ebox(1)->setText(QString::number(openDate_.month()));
    ebox(2)->setText(QString::number(openDate_.day()));
    ClearAzukari();
}

// Forgets the member taken and the listed member and period, so the next F9 or F10 starts from the
// boxes as typed; the date boxes are not cleared.
void AzukariForm::ClearAzukari()
{
    ebox(3)->clear();
    message->clear();
    sNamae->clear();
    sNinsuu->clear();
    sGokei->clear();
    tBox->hide();
    member_.forget();
    List->setRows(1);
    listedMember_.forget();
    listedPeriod_.forget();
    AzukariListHead();
    SelectAllText(ebox(3));
}

void AzukariForm::AzukariListHead()
{
    SetGridColumns(*List, kDepositColumns);
}

QString AzukariForm::depositDateText() const
{
    // The text is joined exactly as typed, with no checking; AzukariAdd checks these boxes itself
    // before it adds a row.
    return ebox(0)->text() + QLatin1Char('/') + ebox(1)->text() + QLatin1Char('/') + ebox(2)->text();
}

// Counts and sums the ○ rows; the federation variant also counts stored 済 rows. E.g. federation
// rows ○ 3000, 済 3000 and blank 3000 give 2 and 6000, while the association variant gives 1 and
// 3000.
void AzukariForm::AzukariTotal()
{
    int64_t count = 0;
    Currency sum;
    for (int r = 1; r < List->rows(); ++r) {
        const QString mark = List->textMatrix(r, azMark);
        if (mark == kNewDepositMark || (variant_.federation && mark == kStoredDepositMark)) {
            ++count;
            sum = sum + AmountOfText(List->textMatrix(r, azGaku));
        }
    }
    dues::ShowTotals(sNinsuu, sGokei, count, sum);
}

// ---------------------------------------------------------------- entry

bool AzukariForm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P selects the whole grid and copies it, and the key is consumed here.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

bool AzukariForm::memberLookup()
{
    // When the lookup finds no member, false is returned and showMember is not called.
    const auto no = member_.lookUp(db());
    if (!no)
        return false;
    showMember(*no);
    return true;
}

void AzukariForm::showMember(qint32 kaiinNo)
{
    ui::ShowLookedUp(sNamae, GetRosterKaiinName(kaiinNo));
}

void AzukariForm::closeEvent(QCloseEvent *e)
{
    // The kanji help window is unloaded along with this screen.
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---------------------------------------------------------------- rows

void AzukariForm::AzukariAdd()
{
    // F9 adds for the member typed. A number it refuses stays in the box to
    // be mended, as the lookup leaves it: put back to the member listed, the
    // next F9 would add for a member the office did not type.
    const auto typed = MemberNumberOfBox(ebox(3));
    // A number the box check refuses falls through: an empty optional never equals the taken
    // number, so memberLookup runs on it.
    if (!typed && CheckNumberBox(ebox(3)).ok())
        return;   // an empty box adds nothing
    // The row takes the name and branch of the member in the box, looked up
    // now when the box holds another number than the last lookup or the
    // name beside it no longer stands for it.
    if (typed != member_.taken().value_or(0) || !ui::ShowsLookedUp(sNamae)) {
        if (!memberLookup())
            return;
    }
    // A date the three boxes do not make valid adds no row and puts the focus back on the year
    // box.
    if (!ReadDateBoxes(ebox(0)->text(), ebox(1)->text(), ebox(2)->text()).validDate()) {
        AlertBox(kBadDepositDate);
        SelectAllText(ebox(0));
        return;
    }
    // The new row goes at the end with amount 0 and code 0; code 0 stays until the save writes the
    // code it got.
    const int r = List->rows();
    List->setRows(r + 1);
    List->setTextMatrix(r, azMark, kNewDepositMark);
    List->setTextMatrix(r, azMonth, DepositYearMonthOfBoxes(ebox(0)->text(), ebox(1)->text()));
    List->setTextMatrix(r, azDate, depositDateText());
    List->setTextMatrix(r, azKaiinNo, QString::number(member_.taken().value_or(0)));
    List->setTextMatrix(r, azNamae, sNamae->text());
    List->setTextMatrix(r, azGaku, QStringLiteral("0"));
    List->setTextMatrix(r, azCode, QStringLiteral("0"));
    // The branch is the combo's item data as it stands when the row is added.
    List->setTextMatrix(r, azSibu, QString::number(ComboItemData(cbox(0))));
    AzukariTotal();
}

// Ticking a row stamps it again with the date now in the boxes. An amount of 0 is refilled: in the
// federation variant with the monthly federation rate for the row's year-month, in the association
// variant with a default Currency.
void AzukariForm::markRow(int r)
{
    List->setTextMatrix(r, azMark, kNewDepositMark);
    List->setTextMatrix(r, azDate, depositDateText());
    if (ValDigits(List->textMatrix(r, azGaku)) == 0) {
        const Currency amount =
            variant_.federation ? MonthlyRate(db(), Calendar::Federation, List->textMatrix(r, azMonth)) : Currency();
        List->setTextMatrix(r, azGaku, PlainYen(amount));
    }
}

void AzukariForm::ClickCell(int row, int col)
{
    // Rejects any row outside 1 to rows − 1, whatever the caller.
    if (List->rows() <= 1 || row < 1 || row >= List->rows())
        return;
    // Stored rows take no clicks at all: neither their mark nor their cells can change.
    if (ticks_.isStored(row))
        return;
    List->setRow(row);
    List->setCol(col);
    // A click anywhere but the mark column opens the cell editor on that cell; its steps give the
    // rules for 預り日 and 預金額.
    if (col != azMark) {
        cells_.open();
        return;
    }
    // markRow is passed as the step for the rows the toggle ticks, and the totals follow.
    ticks_.toggle(row, [this](int r) { markRow(r); });
    AzukariTotal();
}

void AzukariForm::CheckAllAzukari()
{
    // Totals are recounted only when tickAllOpen reports that something changed.
    if (ticks_.tickAllOpen([this](int r) { markRow(r); }))
        AzukariTotal();
}

void AzukariForm::UncheckAllAzukari()
{
    if (ticks_.untickAllOpen())
        AzukariTotal();
}

// ---------------------------------------------------------------- delete, save, listing

void AzukariForm::DeleteAzukari()
{
    const int r = ticks_.storedRowToDelete();
    // 0 means no stored row was chosen, so nothing is deleted.
    if (r == 0)
        return;
    const int32_t code = int32_t(ValDigits(List->textMatrix(r, azCode)));
    const QDate listed = QDate::fromString(List->textMatrix(r, azListedDate), Qt::ISODate);
    const Currency listedGaku = AmountOfText(List->textMatrix(r, azListedGaku));
    bool deleted = false;
    // ran is false when SaveWithNotice reports a failure, and the row then stays as it is. deleted
    // stays false when the deposit no longer holds its listed date and amount.
    const bool ran = SaveWithNotice([&] { deleted = DeleteOpenDeposit(db(), variant_.kind, code, listed, listedGaku); });
    // The row's highlight is cleared before either early return, so it is cleared whatever the
    // outcome.
    List->setRowBackColor(r, QColor());
    if (!ran)
        return;
    if (!deleted) {
        AlertBox(QStringLiteral("%1行目の預かり金は他の端末で変更・削除されています。削除しませんでした。").arg(r));
        return;
    }
    // Only a confirmed deletion removes the row and recounts the totals.
    RemoveListRow(*List, r);
    AzukariTotal();
}

void AzukariForm::SaveAzukari()
{
    // A grid with no data rows saves nothing and shows no notice.
    if (List->rows() <= 1)
        return;
    tBox->hide();
    const std::vector<int> gridRows = ticks_.rowsToSave();
    std::vector<DepositSaveRow> rows;
    for (const int r : gridRows) {
        DepositSaveRow s;
        // Ticked rows go as new deposits; the other rows from rowsToSave are stored rows,
        // rewritten against their listed date and amount.
        s.isNew = ticks_.isTicked(r);
        s.code = int32_t(ValDigits(List->textMatrix(r, azCode)));
        s.kaiinNo = int32_t(ValDigits(List->textMatrix(r, azKaiinNo)));
        s.sibuCode = int16_t(ValDigits(List->textMatrix(r, azSibu)));
        s.yearMonth = List->textMatrix(r, azMonth);
        s.date = List->textMatrix(r, azDate);
        s.gaku = AmountOfText(List->textMatrix(r, azGaku));
        s.listedDate = QDate::fromString(List->textMatrix(r, azListedDate), Qt::ISODate);
        s.listedGaku = AmountOfText(List->textMatrix(r, azListedGaku));
        rows.push_back(s);
    }
    if (rows.empty()) {
        AlertBox(QStringLiteral("保存する行がありません。"));
        return;
    }
    // No transfer can ever use a deposit of 0 yen: a new one is refused
    // before anything is written.
    for (size_t k = 0; k < rows.size(); ++k) {
        // Every row is checked before anything is saved, so a zero amount on a later row also
        // holds back the rows before it.
        if (rows[k].isNew && rows[k].gaku == Currency()) {
            const int r = gridRows[k];
            ticks_.showRow(r);
            AlertBox(QStringLiteral("%1行目の預金額が0円です。0円の預かり金は保存できません。").arg(r));
            return;
        }
    }
    DepositSaveResult res;
    // A failed save returns here with the grid untouched.
    if (!SaveWithNotice([&] { res = SaveDeposits(db(), variant_.kind, rows); }))
        return;
    if (res.outcome != DepositSaveResult::Outcome::Saved) {
        // badRow indexes rows, not the grid, so gridRows maps it to the row number shown. E.g.
        // rows taken from grid rows 2, 5 and 7 with badRow 1 report row 5.
        const int r = gridRows[size_t(res.badRow)];
        ticks_.showRow(r);
        QString what;
        switch (res.outcome) {
        case DepositSaveResult::Outcome::BadDate: what = badDepositDateNotice(r); break;
        case DepositSaveResult::Outcome::BadMonth: what = QStringLiteral("%1行目の年月が正しくありません。").arg(r); break;
        // Any other outcome is reported as a deposit changed or deleted elsewhere.
        default: what = QStringLiteral("%1行目の預かり金は他の端末で変更・削除されています。").arg(r); break;
        }
        AlertBox(what + QStringLiteral("保存しませんでした。"));
        return;
    }
    // Only now, after the commit, do the rows show what is stored.
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = gridRows[k];
        if (rows[k].isNew) {
            List->setTextMatrix(r, azMark, kStoredDepositMark);
            List->setTextMatrix(r, azCode, QString::number(res.codes[k]));
        }
        // Every saved row, new or rewritten, takes what was just written as its listed date and
        // amount, so the next save or delete compares against them.
        List->setTextMatrix(r, azListedDate, ReadDateText(rows[k].date)->toString(Qt::ISODate));
        List->setTextMatrix(r, azListedGaku, PlainYen(rows[k].gaku));
    }
    AzukariTotal();
}

void AzukariForm::AzukariDisp()
{
    // The box texts are read before the listing forgets the old listed values, and they are kept
    // as the new ones only after the rows are filled.
    const QStringList member = listedMember_.held();
    const QStringList period = listedPeriod_.held();
    DepositFilter filter;
    filter.from = ReadDateBoxes(ebox(4)->text(), ebox(5)->text(), ebox(6)->text()).validDate();
    filter.to = ReadDateBoxes(ebox(7)->text(), ebox(8)->text(), ebox(9)->text()).validDate();
    RefuseReversedPeriod(filter.from, filter.to, kShownPeriod, ebox(4));
    // The member last, the other boxes read: a member typed over the one
    // whose branch the combo shows is taken as Enter takes him, under his
    // own registration's branch, and listed.
    if (const auto no = member_.listed(db(), [this](qint32 n) { showMember(n); }))
        filter.kaiinNo = *no;
    filter.sibuCode = int16_t(ComboItemData(cbox(0)));
    tBox->hide();
    // The previous rows are removed before the query runs, so the old rows never stay beside the
    // new ones.
    List->setRows(1);
    listedMember_.forget();
    listedPeriod_.forget();
    AzukariListHead();
    AzukariTotal();   // the last listing's totals go with its rows
    message->setText(QStringLiteral("検索中・・・・・・・・"));
    // The message is repainted at once so that the searching text shows while the query runs.
    message->repaint();
    const auto deposits = ListOpenDeposits(db(), variant_.kind, filter);
    QList<QStringList> texts;
    texts.reserve(qsizetype(deposits.size()));
    for (const auto &d : deposits) {
        // The ISO date and the amount also fill the hidden listed columns, with the branch column
        // left blank; a deposit with no valid date gets empty date texts.
        const QString iso = d.hizuke.isValid() ? d.hizuke.toString(Qt::ISODate) : QString();
        texts << QStringList{kStoredDepositMark,
                             YearMonthOfNenGetu(d.nenGetu),
                             d.hizuke.isValid() ? d.hizuke.toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                             QString::number(d.kaiinNo),
                             d.namae,
                             PlainYen(d.gaku),
                             QString::number(d.code),
                             QString(),
                             iso,
                             PlainYen(d.gaku)};
    }
    FillGridRows(*List, texts);
    listedMember_.keep(member);
    listedPeriod_.keep(period);
    AzukariTotal();
    // The two variants end with different completion texts.
    message->setText(variant_.federation ? QStringLiteral("検索終了・・・・・・・・") : QStringLiteral("検索終了"));
}

} // namespace kr
