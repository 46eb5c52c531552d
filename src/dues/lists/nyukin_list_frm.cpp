/*
 * Builds and runs the yearly payment status screen. The year, branch and member boxes and the
 * dues-kind option make a StatusListFilter, and ShowStatusList fills the grid from
 * ListPaymentStatus, priced at MonthlyRateOf. It records that display's headings in shown_.
 * PrintStatusReport later copies the grid's first fifteen columns, 48 lines a page, into the
 * 会費入金状況一覧 report with those recorded headings, so it prints the last display and not the boxes as
 * edited since. ClearScreen cuts the grid to its heading row and forgets shown_, which is also how
 * printing learns there is nothing to print.
 */
#include "nyukin_list_frm.h"

#include "dues/register/dues_screen_common.h"

#include "dues/lists/queries/nyukin_list_rows.h"
#include "dues/payments/member_lookup.h"
#include "dues/lists/rules/yearly_lists_rules.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/dates/dates.h"
#include "shared/lookups/members.h"
#include "shared/report/prt_frm.h"
#include "shared/ui/dialogs.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/combo.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace kr {

using namespace dues;

namespace {

// The first fifteen columns (branch, number, name, April to March) are the ones printed as report
// columns A to O. The one-unit-wide Sibu column and the join and leave dates appear on screen
// only.
const GridColumn kPaymentColumns[] = {
    {1000, flexAlignLeftCenter, "支部名"},   {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1100, flexAlignRightCenter, "４月"},
    {1100, flexAlignRightCenter, "５月"},    {1100, flexAlignRightCenter, "６月"},
    {1100, flexAlignRightCenter, "７月"},    {1100, flexAlignRightCenter, "８月"},
    {1100, flexAlignRightCenter, "９月"},    {1100, flexAlignRightCenter, "１０月"},
    {1100, flexAlignRightCenter, "１１月"},  {1100, flexAlignRightCenter, "１２月"},
    {1100, flexAlignRightCenter, "１月"},    {1100, flexAlignRightCenter, "２月"},
    {1100, flexAlignRightCenter, "３月"},    {1, flexAlignLeftCenter, "Sibu"},
    {1100, flexAlignRightCenter, "入会日"},  {1100, flexAlignRightCenter, "退会日"},
};

// 48 detail lines starting at sheet row 8 fill rows 8 to 55, the range ClrDetail blanks, so these
// constants and that range move together.
constexpr int kLinesPerPage = 48;
constexpr int kFirstLine = 8;
const QString kPaymentReport = QStringLiteral("会費入金状況一覧");

} // namespace

NyukinList_frm::NyukinList_frm()
{
    setDesign(QStringLiteral("年間入金状況"), 14400, 9900);
    setReturnsToMenu(true);
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const LabelOpts cap{.font = gothic, .points = 9, .caption = true};

    Title = addLabel(QStringLiteral("年間入金状況"), {5400, 150, 3600, 450},
                     {.font = gothic, .points = 15.75, .align = Qt::AlignCenter, .caption = true});
    addLabel(QStringLiteral("年度"), {300, 795, 900, 285}, cap);
    ebox.set(0, addTextBox({1300, 750, 800, 360}, 0,
                           {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignCenter, .font = gothic, .points = 11.25}));
    addLabel(QStringLiteral("年"), {2160, 795, 300, 285});
    addLabel(QStringLiteral("支部"), {2800, 795, 700, 285}, cap);
    cbox.set(0, addComboBox({3500, 750, 2400, 360}, 1, {.font = gothic, .points = 11.25}));
    addLabel(QStringLiteral("会員番号"), {6200, 795, 1000, 285}, cap);
    ebox.set(1, addTextBox({7200, 750, 1400, 360}, 2,
                           {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight, .font = gothic, .points = 11.25}));
    // The lookup button opens the same member search as F6.
    F6.set(0, addLookupButton({8660, 735, 420, 390}));
    // The year lists what is stored of it.
    DeclareYearBox(ebox(0), QStringLiteral("年度"), [](NumberFault) { return kBadYearNotice; }, BlankNumber::Nothing,
                   Qt::Key_F10, std::nullopt, YearUse{.key = Qt::Key_F10});
    DeclareMemberNumberBox(ebox(1), BlankNumber::Nothing);
    // The year of the list shown (its report prints it).
    DeclareListingBox(ebox(0), [this] {
        return shown_.year.isEmpty() ? std::nullopt : std::optional<QString>(shown_.year);
    });
    sNamae = addLabel(QString(), {9200, 780, 2800, 315}, {.font = gothic, .points = 11.25});
    ui::DeclareLookedUpLabel(sNamae, {ebox(1)});
    // The member of the list shown, every member when it is empty.
    DeclareListingBox(ebox(1), [this] {
        // Tested on the year, not the member, because an empty member is a real answer: the
        // display covered every member.
        return shown_.year.isEmpty() ? std::nullopt : std::optional<QString>(shown_.member);
    });
    Kaihi = addOptionButton(QStringLiteral("会費"), {1300, 1230, 1000, 315});
    Renmei = addOptionButton(QStringLiteral("連盟会費"), {2400, 1230, 1400, 315});
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {12900, 700, 1200, 420}));

    List = addGrid({300, 1700, 13800, 7200}, -1, {.font = gothic, .points = 9});
    message = addLabel(QString(), {300, 9330, 3600, 285}, cap);
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {4200, 9240, 1290, 420}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {5580, 9240, 1290, 420}));
    Command.set(2, addButton(QStringLiteral("一覧表(F2)"), {6960, 9240, 1290, 420}));
    // Association dues (会費) is the default kind. The option is read only when 表示 runs.
    Kaihi->setChecked(true);

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintStatusReport(); }},
        {10, Qt::Key_F10, [this] { ShowStatusList(); }},
    });
    ui::DeclareListingLabels({{message}, {Qt::Key_F10}, {Command(10)}});
    F6.onClicked(this, [this](int) { memberSearch(); });
}

void NyukinList_frm::init()
{
    // Fixed once at init, so every page printed from this screen carries this day, however long it
    // stays open.
    openDate = QDate::currentDate();
    setKeyPreview(true);
    FillBranchCombo();
    ClearScreen();
}

void NyukinList_frm::FillBranchCombo()
{
    // The blank entry stands for all branches.
    FillComboWithBlank(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
}

void NyukinList_frm::SetStatusListHeader()
{
    // The branch, number and name columns stay fixed while the twelve months scroll.
    List->setFixedCols(3);
    SetGridColumns(*List, kPaymentColumns);
}

void NyukinList_frm::ClearScreen()
{
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    // With no entry selected, ShowStatusList lists every branch, as it does for the blank entry at
    // index 0.
    cbox(0)->setCurrentIndex(-1);
    // Only the heading row is left; PrintStatusReport reads rows() <= 1 as nothing listed.
    List->setRows(1);
    SetStatusListHeader();
    shown_ = {};
    sNamae->clear();
    message->clear();
    SelectAllText(ebox(0));
}

bool NyukinList_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P selects every cell of the grid and copies it. Returning true keeps Form from handling
    // the key.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

void NyukinList_frm::showMemberName()
{
    // The member the list takes, refused as the list refuses him.
    const auto no = ListedMember(db(), ebox(1));
    // With no member taken, the label shows one blank.
    ui::ShowLookedUp(sNamae, no ? GetKaiinName(*no) : QStringLiteral(" "));
}

bool NyukinList_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // F6 opens the search only from the branch combo or the member box. It is consumed on the
    // combo and on both text boxes, so on the year box it does nothing. Other fields pass it to
    // Form.
    if (key == Qt::Key_F6) {
        if (field == cbox(0) || field == ebox(1))
            memberSearch();
        return field == cbox(0) || ebox.indexOf(field) >= 0 || Form::fieldKeyDown(field, key, mods);
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (field == ebox(0)) {
            // Enter rewrites a non-blank year box: ReadTypedYear's number when it reads one,
            // otherwise EnteredYearText's form of the text.
            const QString t = TrimBlanks(ebox(0)->text());
            if (!t.isEmpty()) {
                if (const auto y = ReadTypedYear(t))
                    ebox(0)->setText(QString::number(*y));
                else
                    ebox(0)->setText(EnteredYearText(ebox(0)->text()));
            }
        } else if (field == ebox(1)) {
            showMemberName();
        }
    }
    // After the rewrite, the key still goes on to Form.
    return Form::fieldKeyDown(field, key, mods);
}

void NyukinList_frm::memberSearch()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    // A cancelled pick leaves the box and the name as they were.
    if (!picked)
        return;
    ebox(1)->setText(*picked);
    showMemberName();
    // Focus moves to the field that follows the member box in tab order.
    FocusNextField(*this, tabIndex(ebox(1)));
}

void NyukinList_frm::BeginSearch()
{
    // Every BeginSearch must be matched by EndSearch or by the restore in ShowStatusList's catch,
    // or the wait cursor stays.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    message->setText(QStringLiteral("検索中･････"));
    // Repaints at once because the query that follows runs without returning to the event loop, so
    // the text would not show otherwise.
    message->repaint();
}

void NyukinList_frm::EndSearch()
{
    message->setText(QStringLiteral("検索終了･････"));
    QGuiApplication::restoreOverrideCursor();
}

void NyukinList_frm::ShowStatusList()
{
    // The year is checked first (empty, then invalid, then RefuseListedYear), each failure
    // throwing RefusedInput at the year box. This happens before the grid changes, so a refused
    // year keeps the previous display and shown_.
    const YearBox year = ReadYearBox(NarrowNumberText(ebox(0)->text()));
    if (year.state == YearBox::State::Empty)
        throw RefusedInput(EmptyYearBoxNotice(), ebox(0));
    if (year.state == YearBox::State::Invalid)
        throw RefusedInput(kBadYearNotice, ebox(0));
    RefuseListedYear(ebox(0));
    StatusListFilter filter;
    filter.nendo = year.year;
    // A number no member holds is refused, as the other lists refuse it,
    // rather than listing nothing without a word.
    if (const auto no = ListedMember(db(), ebox(1)))
        filter.kaiinNo = *no;
    // Index 0 is the blank entry and -1 is no selection. Both leave sibuCode unset, meaning every
    // branch.
    if (cbox(0)->currentIndex() > 0)
        filter.sibuCode = ComboItemData(cbox(0));
    // Only Renmei is tested: anything else lists association dues.
    filter.calendar = Renmei->isChecked() ? StatusCalendar::Federation : StatusCalendar::Association;

    // The old list is dropped before the query. A failing query then leaves nothing shown and
    // nothing printable, rather than an old list beside new boxes.
    List->setRows(1);
    SetStatusListHeader();
    shown_ = {};
    BeginSearch();
    QList<QStringList> rows;
    try {
        const int64_t rate = MonthlyRateOf(db(), filter.nendo, filter.calendar);
        rows = StatusListGridRows(ListPaymentStatus(db(), filter), rate);
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        message->clear();
        throw;
    }
    FillGridRows(*List, rows);
    // The box shows the year listed, as Enter writes it ("h30" as 2018).
    ebox(0)->setText(QString::number(filter.nendo));
    const QString member = filter.kaiinNo ? QString::number(*filter.kaiinNo) : QString();
    // The headings are taken now, from the filter and the combo's text. Edits made later do not
    // change what the report prints. The kind is 会費 or 連盟.
    shown_ = {QString::number(filter.nendo), cbox(0)->currentText(),
              filter.calendar == StatusCalendar::Association ? QStringLiteral("会費") : QStringLiteral("連盟"), member};
    // The box and the name beside it name the member listed.
    ebox(1)->setText(member);
    if (filter.kaiinNo)
        showMemberName();
    EndSearch();
}

// ---------------------------------------------------------------- print

void NyukinList_frm::PrintStatusReport()
{
    // Nothing listed is said before a printer is asked for.
    if (List->rows() <= 1) {
        AlertBox(NothingToPrintNotice());
        return;
    }
    // Cancelling the printer choice prints nothing.
    if (!AskPrinter())
        return;
    // The lambda returns the number of pages it output, which it hands to RunReport.
    RunReport(kPaymentReport, [&] {
        int page = 0, line = 0, pages = 0;
        for (int r = 1; r < List->rows(); ++r) {
            // The first page's head is written before the first row, even when that row is
            // skipped.
            if (r == 1) {
                PrintOutHead(++page);
                line = 0;
            }
            // Rows whose first cell is empty are not printed and take no line.
            if (List->textMatrix(r, 0).isEmpty())
                continue;
            // Before the 49th line the filled page is output and the next page's head written.
            // Example: 100 printed rows give pages of 48, 48 and 4.
            if (line >= kLinesPerPage) {
                OutputExcelReport();
                ++pages;
                PrintOutHead(++page);
                line = 0;
            }
            const QString row = QString::number(kFirstLine + line);
            for (int c = 0; c <= 14; ++c)
                SetCell(QChar(QLatin1Char('A').unicode() + c) + row, List->textMatrix(r, c));
            ++line;
        }
        // The last page is output here even when full: 96 rows give 2 pages, not a blank third.
        // When every row was skipped, nothing is output and 0 is returned.
        if (line >= 1) {
            OutputExcelReport();
            ++pages;
        }
        return pages;
    });
}

void NyukinList_frm::PrintOutHead(int page)
{
    // The page number goes in O1 and openDate in O2. The year, branch and kind come from shown_,
    // not from the boxes.
    SetCell(QStringLiteral("O1"), QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
    SetCell(QStringLiteral("O2"), FormatDateJp(openDate, 0));
    SetCell(QStringLiteral("C5"), shown_.year);
    SetCell(QStringLiteral("E5"), shown_.branch);
    SetCell(QStringLiteral("H5"), shown_.kind);
    // Blanking the detail area keeps a short page from showing rows left from the page before.
    ClrDetail();
}

void NyukinList_frm::ClrDetail()
{
    SetCell(QStringLiteral("A8:O55"), QString());
}

// ---------------------------------------------------------------- window

void NyukinList_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    // The search form is unloaded only when the close is accepted.
    if (e->isAccepted())
        HelpKanji_frm::unload();
}

QList<QWidget *> NyukinList_frm::bottomRow() const
{
    // The widgets edges_ keeps at their distance from the bottom edge while the grid stretches.
    return {Command(0), Command(1), Command(2), message};
}

bool NyukinList_frm::event(QEvent *e)
{
    // Distances are recorded when the form is shown, before Form handles the event.
    edges_.recordOnShow(*e, *this, *List, bottomRow());
    return Form::event(e);
}

void NyukinList_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    // Applied after the base resize, so the new geometry is used.
    edges_.apply(*this, *List, bottomRow());
}

} // namespace kr
