/*
 * A payment entry screen that PaymentVariant configures: one calendar, one title, optionally
 * federation members only, and optionally the earlier screen with whole fiscal years. The
 * constructor lays out the boxes, keys and grid, and init fills the branch combo and clears. list
 * reads every box, then lists due months or stored payments, and showRows fills the grid. Ticking
 * rows (ClickCell, CheckAllRows, UncheckAllRows) keeps count_ and total_ in step through ticks_.
 * SavePayments writes the rows ticks_ yields and DeletePaymentRow removes a stored one.
 * listedPeriod_ and listedMember_ hold the box texts that the grid was listed from.
 */
#include "payment_entry_form.h"

#include "shared/text/number_text.h"
#include "member_lookup.h"

#include "money_entry.h"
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
#include "shared/ui/listing_progress.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

#include <functional>

namespace kr {

using namespace dues;

namespace {

// The mark written on a row ticked for payment; ticks_ treats it as the ticked mark.
const QString kDueMark = QStringLiteral("○");
// The mark of a row already stored as a payment; SavePayments writes it over each saved row.
const QString kPaidMark = QStringLiteral("済");
const QString kSearching = QStringLiteral("検索中・・・・・・・・");
const QString kNoCashDate = QStringLiteral("入金日を入れて下さい。");
const QString kBadPaidPeriod = QStringLiteral("入金年月日を正しく入れて下さい。");

// Column order of the grid, matching kMonthRowColumns entry for entry; cSibu and cCode carry the
// branch code and payment code that save and delete read back.
enum Col { cMark, cMonth, cDate, cSibuName, cKaiinNo, cNamae, cGaku, cSibu, cCode };

// cSibu and cCode are only one unit wide, so they hold data rather than show it.
const GridColumn kMonthRowColumns[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},     {1200, flexAlignCenterCenter, "年月"},
    {1200, flexAlignCenterCenter, "入金日"},  {1200, flexAlignLeftCenter, "支部名"},
    {1200, flexAlignRightCenter, "会員番号"}, {2000, flexAlignLeftCenter, "名\u3000前"},
    {1500, flexAlignRightCenter, "入金額"},   {1, flexAlignLeftCenter, "Sibu"},
    {1, flexAlignLeftCenter, "Code"},
};

// Enables the button again when the save ends, however it ends.
struct EnableAgain {
    QPushButton *button;
    ~EnableAgain() { button->setEnabled(true); }
};

} // namespace

// variant_ is moved in first because every later step reads the variant through it, not through
// the parameter.
PaymentEntryForm::PaymentEntryForm(PaymentVariant variant) : variant_(std::move(variant))
{
    setDesign(variant_.title, 11100, 8550);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};
    const bool earlier = variant_.earlier;

    Title = addLabel(variant_.title, {300, 150, 5000, 450}, {.points = 15.75, .caption = true});
    addLabel(QStringLiteral("入金日"), {6600, 195, 900, 285}, cap);
    const DateEntry date = AddDateEntry(*this, 7500, 180, 0,
                                        {.kind = DateKind::Happening, .caption = QStringLiteral("入金日"),
                                         .useKeys = {Qt::Key_F5, Qt::Key_F10}, .noDate = kNoCashDate,
                                         .noDateLeftToSave = true});
    // The payment date's year, month and day become ebox 0, 1 and 2, the boxes paymentDateText
    // joins.
    SetDateBoxes(ebox, 0, date);
    const MemberEntry member = AddMemberEntry(*this, 750, 3, 3600);
    ebox.set(3, member.number);
    F6.set(0, member.search);
    sNamae = member.name;
    cbox.set(0, AddBranchCombo(*this, 1170, 4));
    cbox.set(2, AddDistrictCombo(*this, 1170, 5, cbox(0)));
    // member_ ties the number box to the branch combo, limited to federation members when the
    // variant asks.
    member_ = MemberBranch(ebox(3), cbox(0), variant_.federationMembersOnly);

    chkminyu = addCheckBox(QStringLiteral("未入金"), {300, 1605, 1100, 315});
    addLabel(QStringLiteral("徴収期間"), {1500, 1620, 1100, 285}, cap);
    // The earlier screen's period is of whole fiscal years: its months stay April, unseen.
    // The collection period's due months look ahead; their fiscal years are
    // those whose calendars 表示 completes.
    DateBoxSpec periodSpec{.kind = DateKind::Ahead, .caption = QStringLiteral("徴収期間"),
                           .noDate = YearAndMonthNotice(QStringLiteral("徴収期間"))};
    const DateEntry periodFrom = AddYearMonthEntry(*this, 2700, 1605, 6, earlier ? 14 : 7, periodSpec);
    addLabel(QStringLiteral("～"), {4560, 1620, 300, 285});
    const DateEntry periodTo = AddYearMonthEntry(*this, 4890, 1605, earlier ? 7 : 8, earlier ? 15 : 9, periodSpec);
    // The collection period occupies ebox 4 and 5 (from year, month) and ebox 6 and 7 (to year,
    // month).
    SetDateBoxes(ebox, 4, periodFrom);
    SetDateBoxes(ebox, 6, periodTo);
    // On the earlier screen the two month boxes and their units are hidden; ClearPaymentScreen and
    // the first year's step keep them at "4".
    if (earlier) {
        for (QWidget *w : {static_cast<QWidget *>(ebox(5)), static_cast<QWidget *>(ebox(7)),
                           static_cast<QWidget *>(periodFrom.monthUnit), static_cast<QWidget *>(periodTo.monthUnit)})
            w->hide();
    }

    chknyukin = addCheckBox(QStringLiteral("入金"), {300, 2040, 1100, 315});
    addLabel(QStringLiteral("入金年月日"), {1500, 2055, 1200, 285}, cap);
    const auto [paidFrom, paidTo] = AddDateRange(*this, 2700, 2040, earlier ? 8 : 10,
                                                 {.kind = DateKind::Happening, .caption = QStringLiteral("入金年月日"),
                                                  .useKeys = {Qt::Key_F10}, .noDate = kBadPaidPeriod});
    // Each end of the paid range takes three boxes: 8 to 10 and 11 to 13, read as year, month, day
    // by list.
    SetDateBoxes(ebox, 8, paidFrom);
    SetDateBoxes(ebox, 11, paidTo);
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {9300, 1980, 1500, 420}));
    // periodSpec was already used to build the boxes without these keys; only the declarations
    // below carry F10, the button and MakesRows.
    periodSpec.useKeys = {Qt::Key_F10};
    periodSpec.useButton = Command(10);
    // The key lists the period its button lists: both refuse the fiscal
    // years no calendar row is made for.
    periodSpec.makesRows = MakesRows{.key = Qt::Key_F10, .button = Command(10)};
    DeclareDateEntry(periodFrom, periodSpec);
    DeclareDateEntry(periodTo, periodSpec);
    // The period and the member of the rows listed: a refused one goes back
    // to them, so that the boxes name what the grid shows and a save writes.
    listedPeriod_.declare({ebox(4), ebox(5), ebox(6), ebox(7)});
    listedMember_.declare({ebox(3)});

    List = addGrid({300, 2550, 10500, 4650});
    List->setFixedCols(0);
    tBox = AddCellBox(*this, {.ime = Ime::Off});
    // ticks_ reads and writes the mark and date columns, telling ticked rows from stored ones by
    // the two marks.
    ticks_ = {.grid = List, .markCol = cMark, .dateCol = cDate, .ticked = kDueMark, .stored = kPaidMark};
    // The box shows the cell's text; nothing typed there is taken back into the grid.
    cells_ = CellEditor(List, tBox, {});
    DeclareNotANumberBox(tBox);

    AddTotalsRow(*this, {.top = 7320, .messageWidth = 4800, .countLeft = 5400, .sumLeft = 7500, .sumWidth = 2250},
                 message, sNinsuu, sGokei);
    AddCommandRow(*this, Command,
                  {QStringLiteral("ESC:戻る"), QStringLiteral("画面ｸﾘｱ(F1)"), QStringLiteral("全ﾁｪｯｸ(F2)"),
                   QStringLiteral("全ﾁｪｯｸ:消(F3)"), QStringLiteral("行削除(F4)"), QStringLiteral("入金(F5)")},
                  7800, 1750, 1650);
    // The due-month listing is the default choice; bindOneOfTwo keeps exactly one of the two
    // ticked.
    chkminyu->setChecked(true);

    // The 表示 button always completes calendars before listing, while F10 completes only on the
    // earlier screen and otherwise lists without completing.
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearPaymentScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { CheckAllRows(); }},
        {3, Qt::Key_F3, [this] { UncheckAllRows(); }},
        {4, Qt::Key_F4, [this] { DeletePaymentRow(); }},
        {5, Qt::Key_F5, [this] { SavePayments(); }},
        {10, 0, [this] { CheckDisplayList(); }},
        {-1, Qt::Key_F10, [this] {
             if (variant_.earlier)
                 CheckDisplayList();
             else
                 DisplayList();
         }},
    });
    // The listing keys and buttons own these labels: F10 and 表示 the count, sum and message, F5 and
    // 入金 the message alone.
    ui::DeclareListingLabels({{sNinsuu, sGokei, message}, {Qt::Key_F10}, {Command(10)}});
    ui::DeclareListingLabels({{message}, {Qt::Key_F5}, {Command(5)}});

    // The steps of both period ends, in order, so that the first step is the first year box.
    QList<EntryStep> period = DateEntrySteps(periodFrom) + DateEntrySteps(periodTo);
    if (earlier) {
        // The first year is the last one too until that is typed.
        period.first().entered = [this] {
            ebox(5)->setText(QStringLiteral("4"));
            ebox(6)->setText(ebox(4)->text());
            ebox(7)->setText(QStringLiteral("4"));
        };
    }
    // The earlier screen's combos move on with any key; F6 searches from the
    // year box of the payment date.
    setEntryCycle(DuesEntryCycle({
        .steps = DateEntrySteps(date, {.checkDate = true})
                 + MemberEntrySteps({.member = member.number, .branch = cbox(0), .district = cbox(2),
                                     .after = ebox(4), .anyKeyMoves = earlier})
                 + period + DateEntrySteps(paidFrom) + DateEntrySteps(paidTo),
        .narrow = true,
        .searchBox = ebox(0),
        .searchButton = F6(0),
        .search = MemberSearch(earlier ? QStringLiteral("Azukari") : QStringLiteral("Kaiin")),
        .lookUp = [this] { return memberLookup(); },
        .cells = &cells_,
    }));

    // Exactly one of the two listing choices is ticked.
    bindOneOfTwo(chkminyu, chknyukin);
    // A click on the heading row or on an empty grid does nothing.
    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 1 && List->mouseRow() >= 1)
            ClickCell(List->mouseRow(), List->mouseCol());
    });
}

// The association screen, open to every member.
Nyukin_frm::Nyukin_frm()
    : PaymentEntryForm({.calendar = Calendar::Association, .title = QStringLiteral("会費入金処理"),
                        .federationMembersOnly = false, .earlier = false})
{
}

// The federation screen limited to federation members.
KivoraRenmei_frm::KivoraRenmei_frm()
    : PaymentEntryForm({.calendar = Calendar::Federation, .title = QStringLiteral("連盟会費入金処理"),
                        .federationMembersOnly = true, .earlier = false})
{
}

// The earlier federation screen: any member, whole fiscal years, and completion of every live
// registration.
NewRenmeiKaihi_frm::NewRenmeiKaihi_frm()
    : PaymentEntryForm({.calendar = Calendar::Federation, .title = QStringLiteral("連盟会費入金処理"),
                        .federationMembersOnly = false, .earlier = true})
{
}

// openDate_ is set only once, so every later clear refills the dates from the day the screen first
// opened.
void PaymentEntryForm::init()
{
    setKeyPreview(true);
    if (!openDate_.isValid())
        openDate_ = QDate::currentDate();
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    // A blank first branch with data 0 is what readFilter passes when no branch is chosen.
    cbox(0)->insertItem(0, QString(), 0);
    cbox(0)->setCurrentIndex(0);
    ClearPaymentScreen();
}

// When the payment year box holds text, the payment date and period boxes survive the clear;
// otherwise all of them come from openDate_. The member, paid-range and grid are always emptied.
void PaymentEntryForm::ClearPaymentScreen()
{
    QStringList kept;
    for (int i : {0, 1, 2, 4, 5, 6, 7})
        kept << ebox(i)->text();
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    tBox->clear();
    tBox->hide();
    {
        // The blocker keeps the combo's change signal from running while its selection is dropped.
        QSignalBlocker block(cbox(0));
        cbox(0)->setCurrentIndex(-1);
    }
    ComboClear(cbox(2));
    member_.forget();
    List->setRows(1);
    listedPeriod_.forget();
    listedMember_.forget();
    WriteGridHeader();
    // kept[0] is the payment year box's text, the test of whether anything was typed before.
    if (!kept[0].isEmpty()) {
        int k = 0;
        for (int i : {0, 1, 2, 4, 5, 6, 7})
            ebox(i)->setText(kept[k++]);
    } else {
        ebox(0)->setText(QString::number(openDate_.year()));
        ebox(1)->setText(QString::number(openDate_.month()));
        ebox(2)->setText(QString::number(openDate_.day()));
        ebox(4)->setText(QString::number(openDate_.year()));
        ebox(5)->setText(QString::number(openDate_.month()));
        ebox(6)->setText(QString::number(openDate_.year()));
        ebox(7)->setText(QString::number(openDate_.month()));
    }
    // The earlier screen's hidden months are forced back to April whichever branch above filled
    // them.
    if (variant_.earlier) {
        ebox(5)->setText(QStringLiteral("4"));
        ebox(7)->setText(QStringLiteral("4"));
    }
    sNamae->clear();
    sNinsuu->clear();
    sGokei->clear();
    message->clear();
    SelectAllText(ebox(3));
}

// Every emptying of the grid calls this after setRows(1) so the headings come back.
void PaymentEntryForm::WriteGridHeader()
{
    SetGridColumns(*List, kMonthRowColumns);
}

void PaymentEntryForm::ShowTotals()
{
    dues::ShowTotals(sNinsuu, sGokei, count_, total_);
}

// The boxes are joined as typed, unchecked; list checks them before any listing, and markRow
// writes this text into each ticked row.
QString PaymentEntryForm::paymentDateText() const
{
    return ebox(0)->text() + QLatin1Char('/') + ebox(1)->text() + QLatin1Char('/') + ebox(2)->text();
}

Currency PaymentEntryForm::amountOf(int row) const
{
    return AmountOfText(List->textMatrix(row, cGaku));
}

// ---------------------------------------------------------------- entry

bool PaymentEntryForm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P copies the whole grid, except on the earlier screen.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier) && !variant_.earlier) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

// False when no number is taken, and, except on the earlier screen, when the roster gives a blank
// name for it.
bool PaymentEntryForm::memberLookup()
{
    const auto no = member_.lookUp(db());
    if (!no)
        return false;
    const QString name = showMember(*no);
    // A registration without a live member row: the number is typed again.
    if (!variant_.earlier && TrimBlanks(name).isEmpty()) {
        SelectAllText(ebox(3));
        return false;
    }
    return true;
}

// The earlier screen reads the member's name by GetKaiinName, the others by GetRosterKaiinName.
QString PaymentEntryForm::showMember(qint32 kaiinNo)
{
    const QString name = variant_.earlier ? GetKaiinName(kaiinNo) : GetRosterKaiinName(kaiinNo);
    ui::ShowLookedUp(sNamae, name);
    return name;
}

void PaymentEntryForm::closeEvent(QCloseEvent *e)
{
    // The kanji help window is unloaded with the screen.
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---------------------------------------------------------------- listing

void PaymentEntryForm::readFilter(PaymentFilter &filter)
{
    // The member Enter takes: one with a live registration (of a federation
    // member on the federation screen); any other is refused with Enter's
    // notice. One typed over the member whose branch the combo shows is
    // taken as Enter takes him, under his own registration's branch.
    if (const auto n = member_.listed(db(), [this](qint32 no) { showMember(no); }))
        filter.kaiinNo = *n;
    // The branch is the combo item's data, 0 for the blank item.
    filter.sibuCode = int16_t(ComboItemData(cbox(0)));
    filter.district = cbox(2)->currentText();
}

void PaymentEntryForm::DisplayList()
{
    list(false);
}

void PaymentEntryForm::CheckDisplayList()
{
    list(true);
}

// Boxes are checked in a fixed order: declared dates, the period (due listing only), the payment
// date, the paid range (paid listing only), then the member. The grid is emptied only after all
// pass; complete completes calendars first.
void PaymentEntryForm::list(bool complete)
{
    const bool due = chkminyu->isChecked();
    for (int first : {0, 4, 6, 8, 11})
        RefuseDeclaredDate(ebox(first));
    std::optional<CollectionPeriod> period;
    if (due) {
        const auto r = ReadCollectionPeriod(ebox(4)->text(), ebox(5)->text(), ebox(6)->text(), ebox(7)->text());
        if (r.error == PeriodError::Reversed) {
            // The rows listed, ticked too, stay with their period and totals.
            if (!variant_.earlier)
                throw RefusedInput(QStringLiteral("徴収期間は始めの年月を終わりの年月以前に入れて下さい。"), ebox(4));
            // The earlier screen starts and ends with an empty grid.
            message->setText(kSearching);
            List->setRows(1);
            listedPeriod_.forget();
            listedMember_.forget();
            WriteGridHeader();
            count_ = 0;
            total_ = Currency();
            ShowTotals();
            return;
        }
        // badPart 0 to 3 selects ebox 4 to 7, and a negative one falls to ebox 4; on the earlier
        // screen parts 2 and 3 go to the last year box, 6, and others to the first, 4.
        if (!r.period) {
            // The part that does not read gets the focus; the earlier
            // screen's months are unseen, and its year is what is wrong.
            QLineEdit *bad = ebox(4 + std::max(r.badPart, 0));
            if (variant_.earlier)
                bad = ebox(r.badPart >= 2 ? 6 : 4);
            throw RefusedInput(YearAndMonthNotice(QStringLiteral("徴収期間")), bad);
        }
        period = r.period;
        // Completing makes a calendar row for every year of the period; the
        // listing without it is of the same years, so that the rows listed
        // are of the period the boxes show.
        RefuseYearsForRows(db(), period->firstNendo, period->lastNendo, ebox(4), ebox(6));
    }
    // Every box is read before the listing starts: a refused one leaves the
    // rows listed beside their totals.
    if (!ReadDateBoxes(ebox(0)->text(), ebox(1)->text(), ebox(2)->text()).valid())
        throw RefusedInput(kNoCashDate, ebox(0));
    PaymentRange range;
    if (!due) {
        // One paid-range end: a full valid date bounds by date; all three boxes empty leaves the
        // end open; a year and month with an empty day bound by NenGetuOf, e.g. year "2023", month
        // "7"; anything else is refused.
        const auto bound = [this](int first, std::optional<QDate> &date, std::optional<int32_t> &month) {
            const DateBoxes d = ReadDateBoxes(ebox(first)->text(), ebox(first + 1)->text(), ebox(first + 2)->text());
            if (d.valid()) {
                date = d.date;
                return;
            }
            const QString y = TrimAroundNumber(ebox(first)->text()), m = TrimAroundNumber(ebox(first + 1)->text()),
                          dd = TrimAroundNumber(ebox(first + 2)->text());
            if (y.isEmpty() && m.isEmpty() && dd.isEmpty())
                return;
            const auto yy = ReadFourDigitYear(y);
            bool ok = false;
            const int mm = m.toInt(&ok);
            if (!dd.isEmpty() || !yy || !ok || mm < 1 || mm > 12)
                throw RefusedInput(kBadPaidPeriod, ebox(first));
            month = NenGetuOf(*yy, mm);
        };
        bound(8, range.from, range.nenGetuFrom);
        bound(11, range.to, range.nenGetuTo);
    }
    // The member last: a member taken as Enter takes him (the pick dialog
    // asked) is listed, not refused for another box afterwards.
    PaymentFilter filter;
    readFilter(filter);
    message->setText(kSearching);
    message->repaint();
    tBox->hide();
    // The held texts are taken before forget and restored only after a listing that ran to its
    // end, so a stopped one leaves no period or member recorded as listed.
    const QStringList periodTexts = listedPeriod_.held();
    const QStringList memberTexts = listedMember_.held();
    List->setRows(1);
    listedPeriod_.forget();
    listedMember_.forget();
    WriteGridHeader();
    // The last listing's totals go with its rows, before the calendars are
    // completed and the listing runs.
    const auto emptyTotals = [this] {
        count_ = 0;
        total_ = Currency();
        ShowTotals();
    };
    // The totals are emptied before any completion runs, and RunListing is handed the same reset.
    emptyTotals();
    // The reads: every stored payment of the association when nothing
    // narrows them, shown with the listing's progress and stoppable.
    std::function<std::vector<PaymentRow>()> read;
    if (due) {
        if (complete) {
            // The earlier screen completes every live registration; the others only the Owing
            // scope.
            const auto scope = variant_.earlier ? CompletionScope::EveryLiveRegistration : CompletionScope::Owing;
            const auto progress = [this](int i, int n) {
                message->setText(QStringLiteral("%1/%2チェック中･････").arg(i).arg(n));
                message->repaint();
            };
            // A failed completion returns with the grid already empty.
            if (!SaveWithNotice([&] {
                    CompleteCalendars(db(), variant_.calendar, filter, period->firstNendo, period->lastNendo, progress,
                                      scope);
                }))
                return;
        }
        // The reads capture period and filter by reference; they stay valid because RunListing
        // calls them before list returns.
        read = [&] {
            return ListDueMonths(db(), variant_.calendar, filter, *period, paymentDateText(),
                                 {.aprilOnly = variant_.earlier});
        };
    } else {
        // On the non-earlier screens the paid listing ignores the district.
        PaymentFilter payFilter = filter;
        if (!variant_.earlier)
            payFilter.district.clear();
        read = [&, payFilter, range] {
            // The last argument is true only when the 表示 button listed on a non-earlier screen.
            return ListPayments(db(), variant_.calendar, payFilter, range, complete && !variant_.earlier);
        };
    }
    // A stopped listing empties the totals again and says it was stopped.
    if (!ui::RunListing(db(), windowTitle(), emptyTotals, [&](ui::ListingProgress &listing) { showRows(read(), listing); })) {
        emptyTotals();
        message->setText(ui::ListingStoppedText());
        return;
    }
    // The period is recorded as listed only for the due listing; the member is recorded for both.
    if (due)
        listedPeriod_.keep(periodTexts);
    listedMember_.keep(memberTexts);
    if (!variant_.earlier)
        message->setText(QStringLiteral("検索終了"));
}

// Each row is turned into grid texts while listing reports progress; a code of 0 is left blank so
// the row reads as not yet stored. The count and sum are set only after the grid is filled.
void PaymentEntryForm::showRows(const std::vector<PaymentRow> &rows, ui::ListingProgress &listing)
{
    QList<QStringList> texts;
    texts.reserve(qsizetype(rows.size()));
    int64_t count = 0;
    Currency total;
    for (size_t i = 0; i < rows.size(); ++i) {
        listing.making(qint64(i), qint64(rows.size()));
        const PaymentRow &r = rows[i];
        texts << QStringList{r.mark,
                             r.yearMonth,
                             r.date,
                             r.sibuName,
                             QString::number(r.kaiinNo),
                             r.namae,
                             PlainYen(r.gaku),
                             QString::number(r.sibuCode),
                             r.code ? QString::number(r.code) : QString()};
        ++count;
        total = total + r.gaku;
    }
    FillGridRows(*List, texts, listing.filling());
    count_ = count;
    total_ = total;
    ShowTotals();
}

// Count and sum are rebuilt from every row ticks_ would save, not only the newly ticked ones.
void PaymentEntryForm::recountTotals()
{
    count_ = 0;
    total_ = Currency();
    for (const int r : ticks_.rowsToSave()) {
        ++count_;
        total_ = total_ + amountOf(r);
    }
    ShowTotals();
}

// ---------------------------------------------------------------- marking

void PaymentEntryForm::markRow(int r)
{
    // A ticked row takes the payment date text, and, when its amount is zero, the calendar's
    // monthly rate for its month.
    List->setTextMatrix(r, cMark, kDueMark);
    List->setTextMatrix(r, cDate, paymentDateText());
    if (amountOf(r) == Currency())
        List->setTextMatrix(r, cGaku, PlainYen(MonthlyRate(db(), variant_.calendar, List->textMatrix(r, cMonth))));
}

void PaymentEntryForm::ClickCell(int row, int col)
{
    // A click outside the data rows is ignored.
    if (List->rows() <= 1 || row < 1 || row >= List->rows())
        return;
    List->setRow(row);
    List->setCol(col);
    // Any column but the mark only opens the box over the cell; nothing typed there returns to the
    // grid.
    if (col != cMark) {
        cells_.open();
        return;
    }
    // Toggling a stored row changes nothing, so the totals are left as they are.
    switch (ticks_.toggle(row, [this](int r) { markRow(r); })) {
    case dues::TickedRows::Toggled::Stored: return;
    case dues::TickedRows::Toggled::Unticked:
        --count_;
        total_ = total_ - amountOf(row);
        break;
    case dues::TickedRows::Toggled::Ticked:
        ++count_;
        total_ = total_ + amountOf(row);
        break;
    }
    ShowTotals();
}

void PaymentEntryForm::CheckAllRows()
{
    // The totals are recounted only when ticking changed a row.
    if (ticks_.tickAllOpen([this](int r) { markRow(r); }))
        recountTotals();
}

void PaymentEntryForm::UncheckAllRows()
{
    if (ticks_.untickAllOpen())
        recountTotals();
}

// ---------------------------------------------------------------- delete and save

void PaymentEntryForm::DeletePaymentRow()
{
    // 0 means no stored row to delete.
    const int r = ticks_.storedRowToDelete();
    if (r == 0)
        return;
    const int32_t code = int32_t(ValDigits(List->textMatrix(r, cCode)));
    bool found = false;
    // When the delete fails the row stays, its back color cleared.
    if (!SaveWithNotice([&] { found = DeletePayment(db(), variant_.calendar, code); })) {
        List->setRowBackColor(r, QColor());
        return;
    }
    RemoveListRow(*List, r);
    recountTotals();
    // The row is removed even when no payment was found, and the notice says another terminal
    // removed it.
    if (!found)
        AlertBox(QStringLiteral("この入金は他の端末で削除または返金されています。"));
}

void PaymentEntryForm::SavePayments()
{
    // An empty grid is refused before the button is disabled.
    if (List->rows() <= 1) {
        AlertBox(ui::NoRowsNotice(QStringLiteral("入金"), false));
        return;
    }
    Command(5)->setEnabled(false);
    EnableAgain again{Command(5)};
    message->setText(QStringLiteral("入金開始・・・・・・・・"));
    message->repaint();
    const std::vector<int> gridRows = ticks_.rowsToSave();
    std::vector<PaymentSaveRow> rows;
    // isNew tells a newly ticked row from one already stored; code is 0 for a row not yet saved.
    for (const int r : gridRows) {
        PaymentSaveRow s;
        s.isNew = ticks_.isTicked(r);
        s.code = int32_t(ValDigits(List->textMatrix(r, cCode)));
        s.kaiinNo = int32_t(ValDigits(List->textMatrix(r, cKaiinNo)));
        s.sibuCode = int16_t(ValDigits(List->textMatrix(r, cSibu)));
        s.yearMonth = List->textMatrix(r, cMonth);
        s.date = List->textMatrix(r, cDate);
        s.gaku = amountOf(r);
        rows.push_back(s);
    }
    if (rows.empty()) {
        message->clear();
        AlertBox(QStringLiteral("保存する行がありません。"));
        return;
    }
    PaymentSaveResult res;
    {
        if (!SaveWithNotice([&] { res = dues::SavePayments(db(), variant_.calendar, rows); })) {
            message->clear();
            return;
        }
        // badRow and otherRow index rows, so gridRows maps them back to grid row numbers for
        // showRow and the notices.
        if (res.outcome != PaymentSaveResult::Outcome::Saved) {
            const int r = gridRows[size_t(res.badRow)];
            ticks_.showRow(r);
            message->clear();
            // The month was paid (here, elsewhere, or before it was marked due
            // again), or made not due, since it was listed.
            if (res.outcome == PaymentSaveResult::Outcome::SameMonthTwice) {
                AlertBox(SameMonthTwiceNotice(gridRows[size_t(res.otherRow)], r, res.kaiinNo, res.nenGetu)
                         + QStringLiteral("どちらか一方のチェックを外して下さい。保存しませんでした。"));
                return;
            }
            if (res.outcome == PaymentSaveResult::Outcome::AlreadyPaid) {
                AlertBox(AlreadyPaidNotice(r, res.kaiinNo, res.nenGetu) + QStringLiteral("保存しませんでした。"));
                return;
            }
            if (res.outcome == PaymentSaveResult::Outcome::NotDue) {
                AlertBox(QStringLiteral("%1行目の年月は未入金ではありません。保存しませんでした。").arg(r));
                return;
            }
            AlertBox(res.outcome == PaymentSaveResult::Outcome::BadDate
                         ? QStringLiteral("%1行目の入金日が日付ではありません。保存しませんでした。").arg(r)
                         : QStringLiteral("%1行目の年月が正しくありません。保存しませんでした。").arg(r));
            return;
        }
        // A returned code of 0 means that row was not written; every other row becomes stored,
        // with its new code for a later delete or save.
        for (size_t k = 0; k < rows.size(); ++k) {
            if (res.codes[k] == 0)
                continue;
            List->setTextMatrix(gridRows[k], cMark, kPaidMark);
            List->setTextMatrix(gridRows[k], cCode, QString::number(res.codes[k]));
        }
    }
    message->setText(QStringLiteral("入金終了・・・・・・・・"));
    // Each row left alone is told with its own reason.
    QStringList leftAlone;
    // Rows without a month and rows changed elsewhere are counted apart and told together in one
    // notice after the save.
    if (res.withoutMonth > 0)
        leftAlone << QStringLiteral("年月が空の入金%1件は書き換えませんでした。").arg(res.withoutMonth);
    if (res.skipped > 0)
        leftAlone << QStringLiteral("他の端末で変更・返金・削除された入金%1件は書き換えませんでした。").arg(res.skipped);
    if (!leftAlone.isEmpty())
        AlertBox(leftAlone.join(QLatin1Char('\n')));
}

} // namespace kr
