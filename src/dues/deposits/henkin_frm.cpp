/*
 * Builds the refund screen and carries its three steps: listing, marking and posting. HenkinDisp
 * reads the date range, the member, branch, district and the chosen source, then fills a
 * twelve-column grid from ListRefundRows. Clicking the mark column cycles a row's mark through
 * CycleRefundMark and moves the running totals ninsuu_ and gokei_. HenkinUpdate turns every grid
 * row into a RefundPostRow, posts all of them through PostRefunds in one save, and rewrites only
 * the rows the result reports as written. listedMember_ and listedPeriod_ are forgotten whenever
 * the grid empties and kept again only after a listing finishes.
 */
#include "henkin_frm.h"

#include "shared/text/number_text.h"
#include "dues/payments/member_lookup.h"
#include "dues/payments/money_entry.h"
#include "dues/payments/queries/payments.h"
#include "dues/register/dues_screen_common.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/db/shown_rows.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shared/ui/listing_progress.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kr {

using namespace dues;

namespace {

// The list as the notices of a refused posting name it.
const QString kRefundListCaption = QStringLiteral("返金");
// Shown both when the refund-date boxes are left without a date and when HenkinUpdate finds the
// boxes unreadable.
const QString kBadRefundDate = QStringLiteral("返金日を正しく入れて下さい。");
const QString kBadPaidDate = QStringLiteral("入金年月日を正しく入れて下さい。");

// Columns from hkCode on are 1 twip wide in refundColumns, so they carry data unseen. hkStored
// keeps the refund date as stored, while hkRefund shows the date the current mark implies. The
// mark cycle and the posting compare the two.
enum RefundCol { hkMark, hkRefund, hkSibuName, hkKaiinNo, hkNamae, hkMonth, hkDate, hkGaku, hkCode, hkStored, hkNenGetu,
                 hkSibu };

// The same grid serves payments and deposits, so only the captions of the month, date and amount
// columns change with the source.
QList<GridColumn> refundColumns(bool deposits)
{
    return {
        {600, flexAlignCenterCenter, "ﾁｪｯｸ"},
        {1200, flexAlignCenterCenter, "返金日"},
        {1200, flexAlignLeftCenter, "支部名"},
        {1200, flexAlignRightCenter, "会員番号"},
        {2000, flexAlignLeftCenter, "名\u3000前"},
        {1200, flexAlignCenterCenter, deposits ? "預り年月" : "入金年月"},
        {1200, flexAlignCenterCenter, deposits ? "預り日" : "入金日"},
        {1200, flexAlignRightCenter, deposits ? "預り額" : "入金額"},
        {1, flexAlignLeftCenter, ""},
        {1, flexAlignLeftCenter, ""},
        {1, flexAlignLeftCenter, "nnengetu"},
        {1, flexAlignLeftCenter, "sibu"},
    };
}

} // namespace

Henkin_frm::Henkin_frm()
{
    setDesign(QStringLiteral("返金"), 11400, 8700);
    setReturnsToMenu(true);

    Title = addLabel(QStringLiteral("会費返金処理"), {300, 150, 3600, 450}, {.points = 15.75, .caption = true});
    // The refund date takes ebox 0 to 2 as year, month and day; refundDateText and HenkinUpdate
    // read those three boxes.
    const DateEntry date = AddDateEntry(*this, 4200, 180, 0,
                                        {.kind = DateKind::Happening, .caption = QStringLiteral("返金日"),
                                         .noDate = kBadRefundDate});
    SetDateBoxes(ebox, 0, date);

    Kaihi = addOptionButton(QStringLiteral("会費"), {7100, 180, 900, 315});
    Renmei = addOptionButton(QStringLiteral("連盟"), {8000, 180, 900, 315});
    Azukari = addOptionButton(QStringLiteral("会費預り金"), {7100, 600, 1500, 315});
    RenmeiAzukari = addOptionButton(QStringLiteral("連盟預り金"), {8700, 600, 1500, 315});
    // Association dues is the default; source() falls back to RefundSource::Nyukin whenever none
    // of the other three buttons is checked.
    Kaihi->setChecked(true);

    const MemberEntry member = AddMemberEntry(*this, 750, 3);
    ebox.set(3, member.number);
    F6.set(0, member.search);
    sNamae = member.name;
    cbox.set(0, AddBranchCombo(*this, 1170, 4));
    // member_ binds the member box to the branch combo, so the combo has to exist before this
    // line.
    member_ = MemberBranch(ebox(3), cbox(0), false);
    cbox.set(1, AddDistrictCombo(*this, 1170, 5, cbox(0)));

    addLabel(QStringLiteral("入金年月日"), {300, 1620, 1200, 285}, {.caption = true});
    const auto [from, to] = AddDateRange(*this, 1500, 1605, 6,
                                         {.kind = DateKind::Happening, .caption = QStringLiteral("入金年月日"),
                                          .useKeys = {Qt::Key_F10}, .noDate = kBadPaidDate});
    // The payment-date range fills ebox 4 to 6 (from) and 7 to 9 (to); HenkinDisp reads them in
    // that order.
    SetDateBoxes(ebox, 4, from);
    SetDateBoxes(ebox, 7, to);
    // A member or period refused by the listing goes back to the one listed.
    listedMember_.declare({ebox(3)});
    listedPeriod_.declare({ebox(4), ebox(5), ebox(6), ebox(7), ebox(8), ebox(9)});
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {9300, 1545, 1700, 420}));

    List = addGrid({300, 2100, 10800, 5100});
    List->setFixedCols(0);

    AddTotalsRow(*this, {.top = 7320, .messageWidth = 4500, .countLeft = 5100, .sumLeft = 7300, .sumWidth = 2750},
                 message, sNinsuu, sGokei);
    AddCommandRow(*this, Command, {QStringLiteral("ESC:戻る"), QStringLiteral("画面ｸﾘｱ(F1)")}, 7950, 1750, 1650);
    // The refund button sits at index 4, so bindCommands below binds it by index with no key of
    // its own.
    Command.set(4, addButton(QStringLiteral("返金(F4)"), {9450, 7950, 1650, 450}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { HenkinClr(); }, Typing::Discarded},
        {4, 0, [this] { HenkinUpdate(); }},
        {10, Qt::Key_F10, [this] { HenkinDisp(); }},
    });
    ui::DeclareListingLabels({{sNinsuu, sGokei, message}, {Qt::Key_F10}, {Command(10)}});
    ui::DeclareListingLabels({{message}, {}, {Command(4)}});
    // Any key in the branch and district combos moves on; F6 searches from
    // the year box of the refund date.
    setEntryCycle(DuesEntryCycle({
        .steps = DateEntrySteps(date)
                 + MemberEntrySteps({.member = member.number, .branch = cbox(0), .district = cbox(1),
                                     .after = ebox(4), .anyKeyMoves = true})
                 + DateEntrySteps(from) + DateEntrySteps(to),
        .searchBox = ebox(0),
        .searchButton = F6(0),
        .search = MemberSearch(QStringLiteral("Kaiin")),
        .lookUp = [this] { return memberLookup(); },
    }));
    // Clicks on the heading row or on an empty grid are dropped here; ClickCell checks the bounds
    // again for direct callers such as the tests.
    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 1 && List->mouseRow() >= 1)
            ClickCell(List->mouseRow(), List->mouseCol());
    });
}

void Henkin_frm::init()
{
    setKeyPreview(true);
    // A date given through setOpenDate before init is kept; only without one does the screen start
    // from today.
    if (!openDate_.isValid())
        openDate_ = QDate::currentDate();
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    // The blank first item carries 0, which HenkinDisp passes on as the branch code when no branch
    // is picked.
    cbox(0)->insertItem(0, QString(), 0);
    HenkinClr();
}

void Henkin_frm::HenkinClr()
{
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    ComboClear(cbox(1));
    // One row means the heading alone; every loop over the grid starts at row 1.
    List->setRows(1);
    listedMember_.forget();
    listedPeriod_.forget();
    writeHeading(false);
    // The refund date is reset to openDate_, not to the last date typed.
    ebox(0)->setText(QString::number(openDate_.year()));
    ebox(1)->setText(QString::number(openDate_.month()));
    ebox(2)->setText(QString::number(openDate_.day()));
    sNamae->clear();
    message->clear();
    ninsuu_ = 0;
    gokei_ = Currency();
    sNinsuu->clear();
    sGokei->clear();
    Command(4)->setEnabled(true);
    // Selects the blank item when the combo has items, so a cleared screen filters by no branch.
    cbox(0)->setCurrentIndex(cbox(0)->count() > 0 ? 0 : -1);
    member_.forget();
    SelectAllText(ebox(3));
}

void Henkin_frm::writeHeading(bool deposits)
{
    const auto cols = refundColumns(deposits);
    SetGridColumns(*List, cols);
}

void Henkin_frm::GokeiDisp()
{
    dues::ShowTotals(sNinsuu, sGokei, ninsuu_, gokei_);
}

RefundSource Henkin_frm::source() const
{
    // The checks run in a fixed order, so if more than one button were checked, Renmei would win.
    if (Renmei->isChecked())
        return RefundSource::Renmei;
    if (Azukari->isChecked())
        return RefundSource::KaihiAzukari;
    if (RenmeiAzukari->isChecked())
        return RefundSource::Azukari;
    return RefundSource::Nyukin;
}

QString Henkin_frm::refundDateText() const
{
    // Joins the boxes as typed, without padding: year Y, month 4 and day 1 give "Y/4/1". By
    // contrast, postings write hkStored as yyyy/MM/dd.
    return ebox(0)->text() + QLatin1Char('/') + ebox(1)->text() + QLatin1Char('/') + ebox(2)->text();
}

// ---------------------------------------------------------------- entry

bool Henkin_frm::memberLookup()
{
    // An empty result keeps the entry cycle on the member box, since the lookup returns false.
    const auto no = member_.lookUp(db());
    if (!no)
        return false;
    showMember(*no);
    return true;
}

void Henkin_frm::showMember(qint32 kaiinNo)
{
    ui::ShowLookedUp(sNamae, GetKaiinName(kaiinNo));
}

void Henkin_frm::closeEvent(QCloseEvent *e)
{
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---------------------------------------------------------------- listing

void Henkin_frm::HenkinDisp()
{
    const QStringList member = listedMember_.held();
    const QStringList period = listedPeriod_.held();
    RefundFilter filter;
    // Each bound is optional: boxes that make no date leave that end of the period open.
    filter.from = ReadDateBoxes(ebox(4)->text(), ebox(5)->text(), ebox(6)->text()).validDate();
    filter.to = ReadDateBoxes(ebox(7)->text(), ebox(8)->text(), ebox(9)->text()).validDate();
    // The period is checked before anything is cleared, so a refused period leaves the earlier
    // list and its totals on screen.
    RefuseReversedPeriod(filter.from, filter.to, QStringLiteral("入金年月日"), ebox(4));
    // The member last, the other boxes read: a member typed over the one
    // whose branch the combo shows is taken as Enter takes him, under his
    // own registration's branch, and listed.
    if (const auto no = member_.listed(db(), [this](qint32 n) { showMember(n); }))
        filter.kaiinNo = *no;
    filter.sibuCode = int16_t(ComboItemData(cbox(0)));
    filter.district = cbox(1)->currentText();
    const RefundSource src = source();
    // The repaint shows the text before the query blocks the event loop.
    message->setText(QStringLiteral("検索中・・・・・・・・"));
    message->repaint();
    List->setRows(1);
    listedMember_.forget();
    listedPeriod_.forget();
    writeHeading(IsDepositSource(src));
    // Every payment of the association when nothing narrows it: the
    // listing shows how far it has come and can be stopped.
    int64_t ninsuu = 0;
    Currency gokei;
    const auto emptyTotals = [this] {
        ninsuu_ = 0;
        gokei_ = Currency();
        GokeiDisp();
    };
    // Counts go into locals and reach ninsuu_ and gokei_ only when the listing completes, so a
    // stopped listing leaves no partial totals.
    const bool listed = ui::RunListing(db(), windowTitle(), emptyTotals, [&](ui::ListingProgress &listing) {
        const auto rows = ListRefundRows(db(), src, filter);
        QList<QStringList> texts;
        texts.reserve(qsizetype(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            listing.making(qint64(i), qint64(rows.size()));
            const RefundRow &r = rows[i];
            // A row with a stored refund date is already refunded. It is shown marked and counted,
            // so the totals cover refunds stored and refunds being marked.
            const bool refunded = !r.refundDate.isEmpty();
            if (refunded) {
                ++ninsuu;
                gokei += r.gaku;
            }
            // hkRefund and hkStored both start as the stored date; a later mark changes only
            // hkRefund.
            texts << QStringList{refunded ? RefundMark() : QString(),
                                 r.refundDate,
                                 r.sibuName,
                                 QString::number(r.kaiinNo),
                                 r.namae,
                                 YearMonthOfNenGetu(r.nenGetu),
                                 r.hizuke,
                                 PlainYen(r.gaku),
                                 QString::number(r.code),
                                 r.refundDate,
                                 QString::number(r.nenGetu),
                                 QString::number(r.sibuCode)};
        }
        FillGridRows(*List, texts, listing.filling());
    });
    // After a stop, the grid may hold part of the rows, but listedMember_ and listedPeriod_ stay
    // forgotten.
    if (!listed) {
        GokeiDisp();
        message->setText(ui::ListingStoppedText());
        return;
    }
    listedMember_.keep(member);
    listedPeriod_.keep(period);
    ninsuu_ = ninsuu;
    gokei_ = gokei;
    GokeiDisp();
    message->setText(QStringLiteral("検索終了・・・・・・・・"));
}

// ---------------------------------------------------------------- marks and posting

void Henkin_frm::ClickCell(int row, int col)
{
    // Only the mark column reacts; the other columns cannot be edited on this screen.
    if (List->rows() <= 1 || row < 1 || row >= List->rows() || col != hkMark)
        return;
    List->setRow(row);
    List->setCol(col);
    // The step is built from the current mark, the shown and stored dates and the refund date
    // typed. An empty result means the click changes nothing.
    const auto step = CycleRefundMark(List->textMatrix(row, hkMark), List->textMatrix(row, hkRefund),
                                      List->textMatrix(row, hkStored), refundDateText());
    if (!step)
        return;
    List->setTextMatrix(row, hkMark, step->mark);
    List->setTextMatrix(row, hkRefund, step->shownDate);
    const Currency amount = AmountOfText(List->textMatrix(row, hkGaku));
    // The row's amount is added when the step counts the row and subtracted when it uncounts it.
    // For example, with 2 rows totalling 9000, marking a 3000 row gives 3 rows and 12000.
    ninsuu_ += step->countDelta;
    if (step->countDelta > 0)
        gokei_ += amount;
    else
        gokei_ -= amount;
    GokeiDisp();
}

void Henkin_frm::HenkinUpdate()
{
    if (List->rows() <= 1)
        return;
    // A declared refusal of the date boxes comes before the date is read; an unreadable date then
    // stops before anything is disabled or written.
    RefuseDeclaredDate(ebox(0));
    const auto date = ReadDateBoxes(ebox(0)->text(), ebox(1)->text(), ebox(2)->text()).validDate();
    if (!date) {
        AlertBox(kBadRefundDate);
        return;
    }
    Command(4)->setEnabled(false);
    // The destructor re-enables the button on every way out of this function, including an
    // exception thrown by the posting.
    struct EnableAgain {
        QPushButton *b;
        ~EnableAgain() { b->setEnabled(true); }
    } again{Command(4)};
    message->setText(QStringLiteral("返金処理中・・・・・・・・"));
    message->repaint();
    std::vector<RefundPostRow> rows;
    for (int r = 1; r < List->rows(); ++r) {
        RefundPostRow p;
        // Each listed row is sent, marked or not; the action, derived from the mark and the stored
        // date, tells PostRefunds what to do with it.
        p.action = RefundActionOf(List->textMatrix(r, hkMark), List->textMatrix(r, hkStored));
        p.code = int32_t(ValDigits(List->textMatrix(r, hkCode)));
        p.gaku = AmountOfText(List->textMatrix(r, hkGaku));
        // An empty stored text gives an invalid date, which stands for a row listed without a
        // refund.
        p.listedRefund = QDate::fromString(List->textMatrix(r, hkStored), QStringLiteral("yyyy/MM/dd"));
        rows.push_back(p);
    }
    RefundPostResult res;
    if (!SaveWithNotice([&] { res = PostRefunds(db(), source(), rows, *date); })) {
        message->clear();
        return;
    }
    // res.refused is a zero-based index into rows, or negative when nothing was refused; +1 maps
    // it to the grid row under the heading.
    if (res.refused >= 0) {
        // Nothing was written: the marks stay for another posting once the
        // list is shown again.
        message->clear();
        const int r = res.refused + 1;
        if (res.refusedPaid)
            AlertBox(AlreadyPaidNotice(r, res.kaiinNo, res.nenGetu) + QStringLiteral("返金処理しませんでした。"));
        else
            AlertBox(res.refusedGone ? RowDeletedElsewhereNotice(kRefundListCaption, r)
                                     : RowChangedElsewhereNotice(kRefundListCaption, r));
        return;
    }
    // Rows written as refunds get the posted date in both columns, so the next click or posting
    // compares against what is now stored.
    const QString written = date->toString(QStringLiteral("yyyy/MM/dd"));
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = int(k) + 1;
        if (res.written[k]) {
            if (rows[k].action == RefundAction::Refund) {
                List->setTextMatrix(r, hkRefund, written);
                List->setTextMatrix(r, hkStored, written);
            } else {
                List->setTextMatrix(r, hkMark, QString());
                List->setTextMatrix(r, hkRefund, QString());
                List->setTextMatrix(r, hkStored, QString());
            }
        } else if (rows[k].action == RefundAction::Cancel && rows[k].code <= 0) {
            List->setTextMatrix(r, hkMark, QString());
        }
    }
    message->setText(QStringLiteral("返金処理終了・・・・・・・・"));
}

} // namespace kr
