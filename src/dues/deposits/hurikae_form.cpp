/*
 * Three transfer screens are built from one HurikaeForm, which moves deposits onto due months:
 * association, federation, and an older federation screen with no branch combo and no 預金残 column.
 * HurikaeDisp lists one member's open deposits in listAzukari and then the due months of the
 * members found in List. The office checks deposits and marks months by hand or with ←
 * (AllocateClick) and → (ExcludeClick), and edits a month's date and amount in place through
 * cells_. Transfer validates with PlanTransfer and writes with PostTransfer. The grids are the
 * only state: showRests and GokeiDisp recompute 預金残 and the totals from them after each change. A
 * posted transfer disables F4.
 */
#include "hurikae_form.h"

#include "shared/text/number_text.h"
#include "dues/payments/member_lookup.h"
#include "dues/payments/money_entry.h"
#include "dues/payments/queries/payments.h"
#include "dues/payments/rules/payment_rules.h"
#include "dues/register/dues_screen_common.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/dates/dates.h"
#include "shared/lookups/fiscal_years.h"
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

#include <algorithm>
#include <set>

namespace kr {

using namespace dues;

namespace {

// depositRows, GokeiDisp and showRests test dCheck against this exact text; any other text counts
// as unchecked.
const QString kCheckedDepositMark = QStringLiteral("○");
const QString kBadTransferDate = QStringLiteral("振替日を正しく入れて下さい。");

// The transfer's notices for a chosen month whose 入金日 is no date, or whose
// 年月 is no month.
QString badPaymentDateNotice(int row)
{
    return QStringLiteral("%1行目の入金日が日付ではありません。").arg(row);
}
QString badPaymentMonthNotice(int row)
{
    return QStringLiteral("%1行目の年月が正しくありません。").arg(row);
}

// Deposit grid; the older screen has no 預金残 column.
enum DepCol { dCheck, dMonth, dDate, dKaiinNo, dNamae, dGaku, dCode, dRest };
// Due-month grid; col 7 keeps the branch of the calendar row a month came from.
enum MonCol { mMark, mMonth, mDate, mKaiinNo, mNamae, mGaku, mCode, mSibu };

} // namespace

HurikaeForm::HurikaeForm(TransferVariant variant) : variant_(std::move(variant))
{
    setDesign(variant_.caption, 14700, 8700);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};

    Title = addLabel(variant_.title, {300, 150, 5400, 450}, {.points = 15.75, .caption = true});
    // The transfer date fills ebox 0 to 2; F4 uses it, and transferDateText and Transfer read it.
    const DateEntry date = AddDateEntry(*this, 11100, 180, 0,
                                        {.kind = DateKind::Happening, .caption = QStringLiteral("振替日"),
                                         .useKeys = {Qt::Key_F4}, .noDate = kBadTransferDate,
                                         .noDateLeftToSave = true});
    SetDateBoxes(ebox, 0, date);
    addLabel(QStringLiteral("預り年月"), {300, 765, 1100, 285}, cap);
    // Letters in a year are no month to the listing: refused, not read as no bound.
    const DateBoxSpec months{.kind = DateKind::Happening, .caption = QStringLiteral("預り年月"),
                             .useKeys = {Qt::Key_F10}, .noDate = YearAndMonthNotice(QStringLiteral("預り年月"))};
    // From and to take ebox 3/4 and 5/6 as year and month. HurikaeDisp supplies day "1" when
    // reading them.
    const DateEntry from = AddYearMonthEntry(*this, 1500, 750, 3, 4, months);
    SetDateBoxes(ebox, 3, from);
    addLabel(QStringLiteral("～"), {3400, 765, 300, 285});
    const DateEntry to = AddYearMonthEntry(*this, 3750, 750, 5, 6, months);
    SetDateBoxes(ebox, 5, to);
    const MemberEntry member = AddMemberEntry(*this, 1170, 7);
    ebox.set(7, member.number);
    F6.set(0, member.search);
    sNamae = member.name;
    // A member or months refused by the listing go back to the ones listed.
    listedMember_.declare({ebox(7)});
    listedPeriod_.declare({ebox(3), ebox(4), ebox(5), ebox(6)});
    cbox.set(0, AddBranchCombo(*this, 1590, 8, &sibuCaption_));
    member_ = MemberBranch(ebox(7), cbox(0), variant_.federation);
    // The combo is hidden and skipped by Tab but still exists, so code shared with the live
    // screens can touch cbox(0) unchanged.
    if (variant_.older) {
        sibuCaption_->hide();
        cbox(0)->hide();
        setTabStop(cbox(0), false);
    }
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {12600, 1530, 1700, 420}));

    addLabel(variant_.rateHeader, {300, 2025, 2000, 285}, cap);
    addLabel(QStringLiteral("預り金"), {7200, 2025, 2000, 285}, cap);
    List = addGrid({300, 2340, 6300, 4600});
    List->setFixedCols(0);
    listAzukari = addGrid({7200, 2340, 7200, 4600});
    listAzukari->setFixedCols(0);
    cmdIns = addButton(QStringLiteral("←"), {6660, 3800, 480, 450});
    cmdDel = addButton(QStringLiteral("→"), {6660, 4400, 480, 450});
    tBox = AddCellBox(*this, {.ime = Ime::Off});
    // Month, date and amount of a month not yet transferred; Left never
    // moves the caret.
    const NumberCellSpec amountCell = AmountCellSpec(variant_.rateHeader);
    // Enter moves from month to date, from date to amount, and from the amount to the date of the
    // next row.
    cells_ = CellEditor(List, tBox, {
        .steps = {
            // What the transfer reads as no month or no date is refused as
            // it is typed, with the transfer's notice, the typing kept.
            {.col = mMonth, .enterCol = mDate, .date = DateKind::Ahead,
             .dateReading = {.reads = [](const QString &text) { return NenGetuOfYearMonth(text).has_value(); },
                             .notice = badPaymentMonthNotice}},
            {.col = mDate, .enterCol = mGaku, .date = DateKind::Happening,
             .dateReading = {.reads = [](const QString &text) { return ReadDateText(text).has_value(); },
                             .notice = badPaymentDateNotice}},
            {.col = mGaku, .nextRowCol = mDate, .leftCol = mDate, .number = amountCell, .after = [this, amountCell] {
                 // After an amount is typed, it is shown in grid format. The rests and totals are
                 // then recomputed from the grids.
                 ShowCellNumber(*List, mGaku, amountCell);
                 showRests();
                 GokeiDisp();
             }},
        },
        .points = 11,
        .leftStaysInBox = true,
        .opensOver = [this](int row, int col) {
            // A posted month opens no editor, so what PostTransfer wrote cannot be typed over.
            return (col == mMonth || col == mDate || col == mGaku) && List->textMatrix(row, mMark) != PostedMonthMark();
        },
    });

    const TotalsRow totals =
        AddTotalsRow(*this, {.top = 7080, .messageWidth = 4800, .countLeft = 8700, .sumLeft = 10900, .sumWidth = 2450,
                             .countCaption = QStringLiteral("件数計")},
                     message, sNinsuu, sGokei);
    AddCommandRow(*this, Command, {QStringLiteral("ESC:戻る"), QStringLiteral("画面ｸﾘｱ(F1)")}, 7950, 1750, 1650);
    Command.set(4, addButton(QStringLiteral("振替(F4)"), {12750, 7950, 1650, 450}));
    // resizeEvent moves these widgets together to keep them at the bottom of the window.
    bottomRow_ = {Command(0), Command(1), Command(4), message, totals.countCaption, sNinsuu, totals.sumCaption, sGokei};

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { HurikaeClr(); }, Typing::Discarded},
        {4, 0, [this] { Transfer(); }},
        // The key works only while its button does: a posted transfer disables it.
        {-1, Qt::Key_F4, [this] {
            if (Command(4)->isEnabled())
                Transfer();
        }},
        {10, Qt::Key_F10, [this] { HurikaeDisp(); }},
    });
    ui::DeclareListingLabels({{sNinsuu, sGokei, message}, {Qt::Key_F10}, {Command(10)}});
    ui::DeclareListingLabels({{message}, {Qt::Key_F4}, {Command(4)}});
    // Empty years read as "0"; the branch goes back to the member box. The
    // older screen has no branch: the member box goes on by tab index.
    const DateSteps years{.checkDate = variant_.federation, .emptyYearIsZero = true};
    setEntryCycle(DuesEntryCycle({
        .steps = DateEntrySteps(date, years) + DateEntrySteps(from, years) + DateEntrySteps(to, years)
                 + MemberEntrySteps({.member = member.number, .branch = variant_.older ? nullptr : cbox(0),
                                     .after = member.number}),
        .narrow = variant_.federation,
        .searchBox = member.number,
        .searchButton = F6(0),
        .search = MemberSearch(QStringLiteral("Azukari")),
        .lookUp = [this] { return memberLookup(); },
        .cells = &cells_,
    }));
    connectCommand(cmdIns, &QPushButton::clicked, [this] { AllocateClick(); });
    connectCommand(cmdDel, &QPushButton::clicked, [this] { ExcludeClick(); });
    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 1 && List->mouseRow() >= 1)
            ClickMonth(List->mouseRow(), List->mouseCol());
    });
    connectCommand(listAzukari, &FlexGrid::clicked, [this] {
        if (listAzukari->rows() > 1 && listAzukari->mouseRow() >= 1)
            ClickDeposit(listAzukari->mouseRow());
    });
}

NewHurikae_frm::NewHurikae_frm()
    : HurikaeForm({.kind = DepositKind::Association, .caption = QStringLiteral("会費振替"),
                   .title = QStringLiteral("会費預かり金振替処理"), .rateHeader = QStringLiteral("会費")})
{
}

RenmeiHurikae_frm::RenmeiHurikae_frm()
    : HurikaeForm({.kind = DepositKind::Federation, .caption = QStringLiteral("連盟会費振替"),
                   .title = QStringLiteral("連盟会費預かり金振替処理"), .rateHeader = QStringLiteral("連盟会費"),
                   .federation = true})
{
}

Hurikae_frm::Hurikae_frm()
    : HurikaeForm({.kind = DepositKind::Federation, .caption = QStringLiteral("振替"),
                   .title = QStringLiteral("預かり金振替処理"), .rateHeader = QStringLiteral("連盟会費"),
                   .older = true})
{
}

// ---------------------------------------------------------------- frame

void HurikaeForm::init()
{
    setKeyPreview(true);
    if (!openDate_.isValid())
        openDate_ = QDate::currentDate();
    // The older screen keeps its combo empty.
    if (!variant_.older) {
        // SibuComboSet: a blank first item, then the branches in code order.
        FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
        // The blank item is added only when there are branches. Unlike the refund screen,
        // HurikaeClr then selects no item at all.
        if (cbox(0)->count() > 0)
            cbox(0)->insertItem(0, QString(), 0);
    }
    HurikaeClr();
}

void HurikaeForm::HurikaeClr()
{
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    tBox->hide();
    tBox->clear();
    cbox(0)->setCurrentIndex(-1);
    member_.forget();
    listAzukari->setRows(1);
    AzukariHead();
    List->setRows(1);
    ListHead();
    listedMember_.forget();
    listedPeriod_.forget();
    ebox(0)->setText(QString::number(openDate_.year()));
    ebox(1)->setText(QString::number(openDate_.month()));
    ebox(2)->setText(QString::number(openDate_.day()));
    if (!variant_.older) {
        // On the live screens, the months default to a one-month period: the transfer year and
        // month at both ends.
        ebox(3)->setText(ebox(0)->text());
        ebox(5)->setText(ebox(0)->text());
        ebox(4)->setText(ebox(1)->text());
        ebox(6)->setText(ebox(1)->text());
    }
    message->clear();
    sNamae->clear();
    sNinsuu->clear();
    sGokei->clear();
    SelectAllText(ebox(3));
}

void HurikaeForm::AzukariHead()
{
    static const GridColumn cols[] = {
        {600, flexAlignCenterCenter, "ﾁｪｯｸ"},     {900, flexAlignCenterCenter, "年月"},
        {1250, flexAlignCenterCenter, "預り日"},  {1000, flexAlignRightCenter, "会員番号"},
        {1200, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignRightCenter, "預金額"},
        {1, flexAlignLeftCenter, ""},             {1000, flexAlignRightCenter, "預金残"},
    };
    // The older screen takes the first seven columns, without 預金残.
    SetGridColumns(*listAzukari, std::span(cols, variant_.older ? 7 : 8));
}

void HurikaeForm::ListHead()
{
    // rate owns the UTF-8 bytes that the heading points into, and it lives until SetGridColumns
    // has returned.
    const QByteArray rate = variant_.rateHeader.toUtf8();
    const GridColumn cols[] = {
        {600, flexAlignCenterCenter, "ﾁｪｯｸ"},     {900, flexAlignCenterCenter, "年月"},
        {1250, flexAlignCenterCenter, "入金日"},  {1000, flexAlignRightCenter, "会員番号"},
        {1200, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignRightCenter, rate.constData()},
        {1, flexAlignLeftCenter, ""},             {1, flexAlignLeftCenter, ""},
    };
    SetGridColumns(*List, cols);
}

QString HurikaeForm::transferDateText() const
{
    return ebox(0)->text() + QLatin1Char('/') + ebox(1)->text() + QLatin1Char('/') + ebox(2)->text();
}

void HurikaeForm::GokeiDisp()
{
    // CountMarks: the checked deposits, each Code once.
    int64_t count = 0;
    Currency sum;
    // A deposit split over several rows shares its Code and is counted once. For example, two
    // checked rows with code 12 and amount 5000 give a count of 1 and a sum of 5000.
    std::set<QString> seen;
    for (int r = 1; r < listAzukari->rows(); ++r) {
        if (listAzukari->textMatrix(r, dCheck) != kCheckedDepositMark || !seen.insert(listAzukari->textMatrix(r, dCode)).second)
            continue;
        ++count;
        sum += AmountOfText(listAzukari->textMatrix(r, dGaku));
    }
    dues::ShowTotals(sNinsuu, sGokei, count, sum);
}

// ---------------------------------------------------------------- layout

bool HurikaeForm::event(QEvent *e)
{
    // The designed proportions are captured once, on the first show or activation with a real
    // width; resizeEvent does nothing before then.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !layoutTaken_ && width() > 0) {
        layoutTaken_ = true;
        // The grids' widths are kept as fractions of the window width and their heights as a fixed
        // difference from it.
        listShare_ = double(List->width()) / width();
        azukariShare_ = double(listAzukari->width()) / width();
        gridHeightDiff_ = height() - List->height();
        gap_ = listAzukari->x() - (List->x() + List->width());
        bottomDistance_ = height() - Command(0)->y();
        // The designed size is the smallest; the window may grow.
        setMinimumSize(size());
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    return Form::event(e);
}

void HurikaeForm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    if (!layoutTaken_)
        return;
    // std::max keeps the grids at least 1 pixel high and wide when the window shrinks below the
    // difference.
    const int h = std::max(1, height() - gridHeightDiff_);
    List->resize(std::max(1, int(width() * listShare_)), h);
    listAzukari->setGeometry(List->x() + List->width() + gap_, listAzukari->y(),
                             std::max(1, int(width() * azukariShare_)), h);
    // The ← and → buttons stay centred in the gap between the grids.
    const int mid = List->x() + List->width() + gap_ / 2;
    cmdIns->move(mid - cmdIns->width() / 2, cmdIns->y());
    cmdDel->move(mid - cmdDel->width() / 2, cmdDel->y());
    // dy restores the bottom row's distance from the window's lower edge. For example, a window
    // grown 200 pixels taller moves the bottom row down 200.
    const int dy = height() - bottomDistance_ - Command(0)->y();
    for (QWidget *w : bottomRow_)
        w->move(w->x(), w->y() + dy);
    // Cell positions have moved, so an open cell editor would sit over the wrong cell.
    tBox->hide();
}

void HurikaeForm::closeEvent(QCloseEvent *e)
{
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---------------------------------------------------------------- entry

bool HurikaeForm::memberLookup()
{
    // The older screen checks no registration: it shows the name if the box reads as a member
    // number and accepts the entry either way.
    if (variant_.older) {
        const auto no = ReadMemberNumberBox(ebox(7));
        ui::ShowLookedUp(sNamae, no ? GetKaiinName(*no) : QString());
        return true;
    }
    const auto registered = member_.lookUp(db());
    if (!registered)
        return false;
    showMember(*registered);
    return true;
}

void HurikaeForm::showMember(qint32 kaiinNo)
{
    ui::ShowLookedUp(sNamae, GetKaiinName(kaiinNo));
}

// ---------------------------------------------------------------- listing

void HurikaeForm::HurikaeDisp()
{
    tBox->hide();
    // The member is read before the rows go: a refused one leaves the rows
    // listed, and the boxes name them again.
    const QStringList member = listedMember_.held();
    const QStringList period = listedPeriod_.held();
    DepositFilter filter;
    // Both ends are read as the first of their month; the upper bound is then pushed to that
    // month's last day, so the whole month is included.
    filter.from = ReadDateBoxes(ebox(3)->text(), ebox(4)->text(), QStringLiteral("1")).validDate();
    const auto end = ReadDateBoxes(ebox(5)->text(), ebox(6)->text(), QStringLiteral("1")).validDate();
    // The period and member are refused before the grids are cleared, so a refusal leaves the
    // earlier listing intact.
    RefuseReversedPeriod(filter.from, end, QStringLiteral("預り年月"), ebox(3), true);
    if (end)
        filter.to = MonthEndDate(end->year(), end->month());
    // The live screens list one member at a time, the one Enter finds: one
    // typed over the member whose branch the combo shows is taken as Enter
    // takes him (after the period, so that a refused period asks nothing).
    const auto no = variant_.older ? ReadMemberNumberBox(ebox(7))
                                   : member_.listed(db(), [this](qint32 n) { showMember(n); });
    if (!no && !variant_.older)
        throw RefusedInput(QStringLiteral("会員番号を入れて下さい。"), ebox(7));
    if (no)
        filter.kaiinNo = *no;
    if (!variant_.older)
        filter.sibuCode = int16_t(ComboItemData(cbox(0)));
    // Until the search ends nothing is listed, and the message says nothing
    // of an earlier list or transfer.
    message->clear();
    List->setRows(1);
    ListHead();
    listAzukari->setRows(1);
    AzukariHead();
    listedMember_.forget();
    listedPeriod_.forget();
    // Called on emptied grids, this blanks the earlier totals before the search.
    GokeiDisp();   // the last listing's totals go with its rows
    message->setText(QStringLiteral("検索中・・・・・・・・"));
    message->repaint();

    const auto deposits = ListTransferDeposits(db(), variant_.kind, filter, variant_.older);
    QList<QStringList> depTexts;
    std::vector<int32_t> members;
    std::map<int32_t, QString> names;
    for (const auto &d : deposits) {
        // Federation deposits arrive checked; association deposits arrive unchecked and wait for a
        // click.
        QStringList row{variant_.federation ? kCheckedDepositMark : QString(),
                        DepositRowMonthText(d.nenGetu),
                        d.hizuke.isValid() ? d.hizuke.toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                        QString::number(d.kaiinNo),
                        d.namae,
                        PlainYen(d.gaku),
                        QString::number(d.code)};
        // The live screens add an empty 預金残 cell, which showRests fills.
        if (!variant_.older)
            row << QString();
        depTexts << row;
        // members keeps each member once, in the order first listed, for the month query; names
        // supplies the names of the month rows.
        if (names.emplace(d.kaiinNo, d.namae).second)
            members.push_back(d.kaiinNo);
    }
    FillGridRows(*listAzukari, depTexts);
    GokeiDisp();
    if (!deposits.empty()) {
        // With no deposits, no months are listed, so nothing can be allocated.
        const auto months = ListTransferMonths(db(), variant_.kind, members, variant_.older);
        QList<QStringList> monTexts;
        const QString date = transferDateText();
        // Each due month is offered with the transfer date as its payment date and the member's
        // rate as its amount; a zero rate shows blank.
        for (const auto &m : months)
            monTexts << QStringList{QString(),
                                    MonthRowText(m.year, m.month),
                                    date,
                                    QString::number(m.kaiinNo),
                                    names[m.kaiinNo],
                                    FormatYen(m.rate, HalfYen::ToEven, ZeroShows::Blank),
                                    QString(),
                                    QString::number(int(m.sibuCode))};
        FillGridRows(*List, monTexts);
    }
    listedMember_.keep(member);
    listedPeriod_.keep(period);
    showRests();
    message->setText(QStringLiteral("検索終了・・・・・・・・"));
    message->repaint();
}

// Element k stands for grid row k+1; checked is taken from the mark text, the numbers from the
// cell texts.
std::vector<TransferDeposit> HurikaeForm::depositRows() const
{
    std::vector<TransferDeposit> out;
    for (int r = 1; r < listAzukari->rows(); ++r)
        out.push_back({listAzukari->textMatrix(r, dCheck) == kCheckedDepositMark,
                       int32_t(ValDigits(listAzukari->textMatrix(r, dKaiinNo))),
                       int32_t(ValDigits(listAzukari->textMatrix(r, dCode))),
                       AmountOfText(listAzukari->textMatrix(r, dGaku))});
    return out;
}

std::vector<TransferMonth> HurikaeForm::monthRows() const
{
    std::vector<TransferMonth> out;
    for (int r = 1; r < List->rows(); ++r)
        out.push_back({List->textMatrix(r, mMark), List->textMatrix(r, mMonth), List->textMatrix(r, mDate),
                       int32_t(ValDigits(List->textMatrix(r, mKaiinNo))),
                       int16_t(ValDigits(List->textMatrix(r, mSibu))), AmountOfText(List->textMatrix(r, mGaku))});
    return out;
}

// 預金残 shows what the transfer would write, after every change of a mark,
// a check or an amount.
void HurikaeForm::showRests()
{
    // After a transfer the column keeps what was written.
    if (variant_.older || listAzukari->rows() <= 1 || !Command(4)->isEnabled())
        return;
    // DepositRests yields one optional per deposit row, in grid order; an empty one blanks that
    // row's 預金残.
    const auto rests = DepositRests(depositRows(), monthRows());
    for (int r = 1; r < listAzukari->rows(); ++r) {
        const auto &rest = rests[size_t(r - 1)];
        listAzukari->setTextMatrix(r, dRest, rest ? PlainYen(*rest) : QString());
    }
}

void HurikaeForm::ClickDeposit(int row)
{
    if (listAzukari->rows() <= 1 || row < 1 || row >= listAzukari->rows())
        return;
    const bool checked = listAzukari->textMatrix(row, dCheck) == kCheckedDepositMark;
    listAzukari->setTextMatrix(row, dCheck, checked ? QString() : kCheckedDepositMark);
    showRests();
    GokeiDisp();
}

void HurikaeForm::ClickMonth(int row, int col)
{
    if (List->rows() <= 1 || row < 1 || row >= List->rows())
        return;
    // Posted months ignore every click, in any column.
    if (List->textMatrix(row, mMark) == PostedMonthMark())
        return;
    List->setRow(row);
    List->setCol(col);
    // Any column but the mark column opens the cell editor; opensOver still limits it to month,
    // date and amount.
    if (col != mMark) {
        cells_.open();
        return;
    }
    // The mark cycle depends on the screen: NextMonthMark is told whether this is the association
    // screen.
    List->setTextMatrix(row, mMark, NextMonthMark(List->textMatrix(row, mMark), !variant_.federation));
    showRests();
}

// ---------------------------------------------------------------- allocation, posting

void HurikaeForm::AllocateClick()
{
    if (listAzukari->rows() <= 1)
        return;
    tBox->hide();
    const auto deposits = depositRows();
    // The checked deposits go to the work table before AllocateMonths runs. Only the indices it
    // returns have their marks copied back to the grid.
    FillTransferWorkTable(db(), deposits);
    auto months = monthRows();
    for (int i : AllocateMonths(deposits, months))
        List->setTextMatrix(i + 1, mMark, months[size_t(i)].mark);
    showRests();
}

void HurikaeForm::ExcludeClick()
{
    if (List->rows() <= 1)
        return;
    tBox->hide();
    if (variant_.older) {
        // The older screen only turns excluded marks back into open ones; it removes no rows.
        for (int r = 1; r < List->rows(); ++r)
            if (List->textMatrix(r, mMark) == ExcludedMonthMark())
                List->setTextMatrix(r, mMark, OpenMonthMark());
        showRests();
        return;
    }
    auto deposits = depositRows();
    auto months = monthRows();
    const auto removed = ExcludeMonths(deposits, months);
    // Rows are removed from the bottom up, so the indices still to remove stay valid. For example,
    // with {2, 5}, grid row 6 goes before row 3.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        RemoveListRow(*List, *it + 1);
    // ExcludeMonths may clear checks in deposits; only clearing is copied back, never a new check.
    for (int r = 1; r < listAzukari->rows(); ++r)
        if (!deposits[size_t(r - 1)].checked)
            listAzukari->setTextMatrix(r, dCheck, QString());
    showRests();
    GokeiDisp();
}

void HurikaeForm::Transfer()
{
    RefuseDeclaredDate(ebox(0));
    tBox->hide();
    const auto deposits = depositRows();
    const auto months = monthRows();
    TransferInput in;
    in.needsBranch = !variant_.older;
    // The older screen has no combo, so it sends branch 0 and asks for no branch.
    in.comboBranch = variant_.older ? int16_t(0) : int16_t(ComboItemData(cbox(0)));
    in.year = ebox(0)->text();
    in.month = ebox(1)->text();
    in.day = ebox(2)->text();
    in.aprilOnly = variant_.older;
    const TransferPlan plan = PlanTransfer(in, deposits, months);
    // Selects the row and scrolls it to the top, so the row a notice names is in view.
    auto showRow = [this](int r) {
        List->setRow(r);
        List->setTopRow(r);
    };
    switch (plan.outcome) {
    case TransferPlan::Outcome::Ready: break;
    case TransferPlan::Outcome::NoBranch:
        AlertBox(QStringLiteral("支部を選択して下さい。"));
        cbox(0)->setFocus(Qt::OtherFocusReason);
        return;
    case TransferPlan::Outcome::BadTransferDate:
        AlertBox(kBadTransferDate);
        SelectAllText(ebox(0));
        return;
    case TransferPlan::Outcome::NothingChosen:
        AlertBox(QStringLiteral("振替する月がありません。"));
        return;
    case TransferPlan::Outcome::BadDate:
        // plan.row is zero-based over the month grid; +1 gives the grid row under the heading.
        showRow(plan.row + 1);
        AlertBox(badPaymentDateNotice(plan.row + 1) + QStringLiteral("振替しませんでした。"));
        return;
    case TransferPlan::Outcome::BadMonth:
        showRow(plan.row + 1);
        AlertBox(badPaymentMonthNotice(plan.row + 1) + QStringLiteral("振替しませんでした。"));
        return;
    case TransferPlan::Outcome::BadAmount:
        showRow(plan.row + 1);
        AlertBox(QStringLiteral("%1行目の金額が正しくありません。振替しませんでした。").arg(plan.row + 1));
        return;
    case TransferPlan::Outcome::Duplicate:
        showRow(plan.row + 1);
        AlertBox(SameMonthTwiceNotice(plan.otherRow + 1, plan.row + 1, plan.kaiinNo, plan.nenGetu)
                 + QStringLiteral("どちらか一方の○を外して下さい。振替しませんでした。"));
        return;
    case TransferPlan::Outcome::Shortfall:
        AlertBox(QStringLiteral("会員番号%1の振替額がﾁｪｯｸした預り金を超えています。振替しませんでした。")
                     .arg(plan.kaiinNo));
        return;
    }
    // Posting a month makes its calendar row where the year has none: a
    // month typed into a year the office does not hold makes nothing.
    {
        // Every planned month is checked against the years that make calendar rows before anything
        // is written. nenGetu / 100 drops the month, leaving the year.
        const YearsThatMakeRows years = YearsForRows(db());
        for (const PlannedPayment &p : plan.payments) {
            const QString notice = YearForRowsNotice(years, p.nenGetu / 100);
            if (notice.isEmpty())
                continue;
            showRow(p.row + 1);
            AlertBox(QStringLiteral("%1行目の").arg(p.row + 1) + notice);
            return;
        }
    }
    TransferPostResult res;
    // A failed save returns with the grids as they were, and F4 still enabled.
    if (!SaveWithNotice([&] { res = PostTransfer(db(), variant_.kind, plan); }))
        return;
    if (res.outcome == TransferPostResult::Outcome::AlreadyPaid) {
        showRow(res.row + 1);
        AlertBox(AlreadyPaidNotice(res.row + 1, res.kaiinNo, res.nenGetu) + QStringLiteral("振替しませんでした。"));
        return;
    }
    if (res.outcome == TransferPostResult::Outcome::NotDue) {
        showRow(res.row + 1);
        AlertBox(QStringLiteral("%1行目の月は未入金ではありません。振替しませんでした。").arg(res.row + 1));
        return;
    }
    if (res.outcome == TransferPostResult::Outcome::DepositChanged) {
        AlertBox(QStringLiteral("預り金の%1行目は他の端末で変更されています。振替しませんでした。").arg(res.row + 1));
        return;
    }
    // Only now, after the commit, do the rows show what is stored.
    for (size_t k = 0; k < plan.payments.size(); ++k) {
        const int r = plan.payments[k].row + 1;
        List->setTextMatrix(r, mMark, PostedMonthMark());
        List->setTextMatrix(r, mCode, QString::number(res.codes[k]));
    }
    // Disabling F4 also freezes 預金残, since showRests returns while the button is disabled, and
    // stops the F4 key binding.
    Command(4)->setEnabled(false);
    // The lists now show the transfer, no longer the search.
    message->setText(QStringLiteral("振替処理終了・・・・・・・・"));
}

} // namespace kr
