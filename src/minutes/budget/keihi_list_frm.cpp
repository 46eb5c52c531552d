/*
 * Builds and runs the consumption-rate screen: a year box, a department list and a section list,
 * each with a total block under it, and a minutes list filled from a clicked row. F10 reads the
 * year and queries department and section consumption for it. It fills both grids through fillList
 * and records the year in listedYear_. Row clicks and F2 printing act only once that year is
 * recorded, and both use it rather than whatever the box now holds. Entering a different year with
 * Enter drops the lists until F10 runs again. Printing copies the grid texts and total labels, as
 * shown, into a spreadsheet template page by page.
 */
#include "keihi_list_frm.h"

#include "queries/budgets.h"
#include "queries/expense_totals.h"
#include "rules/budget_rules.h"

#include "shared/ui/number_box.h"
#include "shared/dates/dates.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/figure_box.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace budget;

namespace {

// Detail lines per printed page. With the first at sheet row 6, the last lands on row 48, and
// ClrDetail clears A6:F48 before each page.
constexpr int kLinesPerPage = 43;
constexpr int kFirstDetailRow = 6;
// The boxes of sums are wide enough for any sum that can be shown
// ("-9,223,372,036,854,775,808"); a rate past its box says so.
constexpr int kSumWidth = 2700;

// 100 × expense ÷ budget, nothing for a zero budget.
QString consumptionRate(const YenSum &expense, const YenSum &budget)
{
    return FormatRate(expense, budget, RateQuotient::Double);
}

// Budget and expense summed over one list. The budget total adds the whole-yen budgets the rows
// show, so the total line agrees with the rows above it.
struct ListTotals {
    YenSum budget, expense;
};

// Fills a list grid below its heading; the totals of the listed rows.
ListTotals fillList(FlexGrid &grid, const QList<ConsumptionLine> &lines)
{
    ListTotals t;
    QList<QStringList> rows;
    for (const ConsumptionLine &l : lines) {
        // The rest and the rate use the budget as the list shows it, in whole yen.
        const Currency shown = WholeYen(l.budget);
        // Cells follow the grid columns: code, name, budget, expense, rest, rate. The code goes
        // into the width-1 first column, which clicks and printing read back.
        rows.append({QString::number(l.code), l.name, FormatYen(l.budget, HalfYen::AwayFromZero),
                     FormatYen(l.expense, HalfYen::AwayFromZero),
                     FormatYen(YenSum(shown) - l.expense, HalfYen::AwayFromZero),
                     consumptionRate(l.expense, shown)});
        // Summing the shown budget rather than l.budget keeps the total's rest and rate on the
        // same figures the rows display.
        t.budget += shown;
        t.expense += l.expense;
    }
    FillGridRows(grid, rows);
    return t;
}

// Fills one total block. A zero expense or rest shows blank, and the rate is taken against the
// summed whole-yen budget.
void showTotals(const ListTotals &t, QLabel *keihi, QLabel *ritu, QLabel *zan)
{
    ui::ShowFigure(keihi, FormatYen(t.expense, HalfYen::AwayFromZero, ZeroShows::Blank));
    ui::ShowFigure(ritu, consumptionRate(t.expense, t.budget));
    ui::ShowFigure(zan, FormatYen(t.budget - t.expense, HalfYen::AwayFromZero, ZeroShows::Blank));
}

// Sheet address from a column letter and a row; for example, 'C' and 12 give "C12".
QString cellAt(char column, int row)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(column)).arg(row);
}

} // namespace

KeihiList_frm::KeihiList_frm()
{
    setDesign(QStringLiteral("経費一覧表"), 11400, 9600);
    setReturnsToMenu(true);
    addLabel(QStringLiteral("経費消化率一覧表"), {300, 120, 4000, 450}, {.points = 14, .caption = true});
    addLabel(QStringLiteral("年度"), {300, 780, 600, 285}, {.caption = true});
    ebox.set(0, addTextBox({960, 750, 900, 330}, 0, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("年度"),
                                            .rule = FourDigitYearRule(),
                                            .blank = BlankNumber::Refused,
                                            .notice = [](NumberFault) { return BadYearText(); },
                                            .useKey = 0,
                                            // The year lists the budgets and expenses stored for it.
                                            .onlyLists = YearUse{.key = Qt::Key_F10}});
    // The year whose consumption the lists show.
    DeclareListingBox(ebox(0), [this] {
        // Before the first F10, or after forgetLists, there is no listed year to report.
        return listedYear_ ? std::optional<QString>(QString::number(*listedYear_)) : std::nullopt;
    });
    addLabel(QStringLiteral("予算合計"), {2200, 780, 1000, 285}, {.caption = true});
    sYosan = addLabel(QString(), {3250, 750, kSumWidth, 330}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    sYosan->setFrameShape(QFrame::Panel);
    sYosan->setFrameShadow(QFrame::Sunken);

    // Adds one total block at the given top: a caption and a sunken value label for expense and
    // rate on one line, and for rest 330 twips below. The value labels are handed back through the
    // references.
    auto totalsRow = [this](int top, QLabel *&keihi, QLabel *&ritu, QLabel *&zan) {
        auto value = [this](Twips at) {
            QLabel *l = addLabel(QString(), at, {.align = Qt::AlignRight | Qt::AlignVCenter});
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            return l;
        };
        // Two lines under the list: 経費計 and 消化率, then 予算残.
        addLabel(QStringLiteral("経費計"), {300, top, 700, 300}, {.caption = true});
        keihi = value({1000, top, kSumWidth, 300});
        addLabel(QStringLiteral("消化率"), {3850, top, 700, 300}, {.caption = true});
        ritu = value({4550, top, 2050, 300});
        addLabel(QStringLiteral("予算残"), {300, top + 330, 700, 300}, {.caption = true});
        zan = value({1000, top + 330, kSumWidth, 300});
    };
    List = addGrid({300, 1260, 6300, 2820});
    totalsRow(4140, sKeihi, sRitu, sZan);
    ListBukai = addGrid({300, 4920, 6300, 2820});
    totalsRow(7800, sBukaiKeihi, sBukaiRitu, sBukaiZan);
    ListGijiroku = addGrid({6780, 1260, 4320, 7170});
    // No grid keeps fixed columns, so the narrow code column scrolls with the rest.
    for (FlexGrid *g : {List, ListBukai, ListGijiroku})
        g->setFixedCols(0);

    message = addLabel(QString(), {300, 8580, 4000, 285});
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {300, 8940, 2400, 450}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {2940, 8940, 2400, 450}));
    Command.set(2, addButton(QStringLiteral("印刷(F2)"), {5580, 8940, 2400, 450}));
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {8220, 8940, 2400, 450}));
    // Headings are laid out once the grids exist. forgetLists and ShowList lay them out again
    // after cutting the grids back to one row.
    SetupBuGrid();
    SetupBukaiGrid();
    SetupGijirokuGrid();

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintList(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
    // The year's whole budget goes with the lists: a display shows the one of
    // the year it lists.
    ui::DeclareListingLabels({{sYosan, sKeihi, sRitu, sZan, sBukaiKeihi, sBukaiRitu, sBukaiZan, message},
                              {Qt::Key_F10},
                              {Command(10)}});
    // A department click fetches department minutes; a section click fetches section minutes.
    connectCommand(List, &FlexGrid::clicked, [this] { drillDown(List, false); });
    connectCommand(ListBukai, &FlexGrid::clicked, [this] { drillDown(ListBukai, true); });
}

void KeihiList_frm::SetupBuGrid()
{
    // The width-1 first column carries the row's code for drillDown and for printing; the visible
    // columns start at the name.
    static const GridColumn cols[] = {
        {1, flexAlignLeftCenter, "bu"},        {1000, flexAlignLeftCenter, "部 名"},
        {1200, flexAlignRightCenter, "予　算"}, {1200, flexAlignRightCenter, "経　費"},
        {1200, flexAlignRightCenter, "予算残"}, {1200, flexAlignRightCenter, "消化率"},
    };
    SetGridColumns(*List, cols);
}

void KeihiList_frm::SetupBukaiGrid()
{
    static const GridColumn cols[] = {
        {1, flexAlignLeftCenter, "bukai"},     {1000, flexAlignLeftCenter, "専門部会名"},
        {1200, flexAlignRightCenter, "予　算"}, {1200, flexAlignRightCenter, "経　費"},
        {1200, flexAlignRightCenter, "予算残"}, {1200, flexAlignRightCenter, "消化率"},
    };
    SetGridColumns(*ListBukai, cols);
}

void KeihiList_frm::SetupGijirokuGrid()
{
    static const GridColumn cols[] = {
        {800, flexAlignRightCenter, "コード"},
        {2000, flexAlignLeftCenter, "議題"},
        {1000, flexAlignLeftCenter, "日付"},
    };
    SetGridColumns(*ListGijiroku, cols);
}

void KeihiList_frm::init()
{
    // The print date is fixed when the screen opens, not when a page prints.
    PrintDate = QDate::currentDate();
    ClearScreen();
}

void KeihiList_frm::ClearScreen()
{
    ClearForm(*this);
    forgetLists();
    // The box starts at the year KaikeiYear holds, and that year's whole budget shows at once
    // although nothing is listed yet.
    ebox(0)->setText(QString::number(KaikeiYear));
    ShowTotalBudget();
    ebox(0)->selectAll();
}

void KeihiList_frm::forgetLists()
{
    ui::EmptyListingLabels(this);
    // Cutting each grid to one row keeps only the heading row; the headings are then laid out
    // again.
    for (FlexGrid *g : {List, ListBukai, ListGijiroku})
        g->setRows(1);
    SetupBuGrid();
    SetupBukaiGrid();
    SetupGijirokuGrid();
    // With no listed year, clicks and F2 do nothing until F10 lists again.
    listedYear_.reset();
}

void KeihiList_frm::ShowTotalBudget()
{
    const auto year = ReadBudgetYear(ebox(0)->text());
    // A box that does not hold a budget year leaves the budget label empty rather than refusing.
    ui::ShowFigure(sYosan, year ? FormatYen(TotalBudget(db(), *year), HalfYen::AwayFromZero, ZeroShows::Blank) : QString());
}

void KeihiList_frm::ShowList()
{
    ReadWholeBox(ebox(0));
    const auto year = ReadBudgetYear(ebox(0)->text());
    if (!year)
        throw RefusedInput(BadYearText(), ebox(0));
    RefuseListedYear(ebox(0));
    message->setText(QStringLiteral("検索中････････"));
    // Both queries run before any grid is emptied, so a throw from either leaves the former lists
    // and listed year in place.
    const auto departments = DepartmentConsumption(db(), *year);
    const auto sections = SectionConsumption(db(), *year);

    // Cleared before filling and set again only after both lists are filled. A fill that throws
    // midway therefore leaves no listed year for clicks or printing to use.
    listedYear_.reset();
    // The minutes behind a row of the former lists go with them.
    ListGijiroku->setRows(1);
    SetupGijirokuGrid();
    List->setRows(1);
    SetupBuGrid();
    const ListTotals bu = fillList(*List, departments);
    showTotals(bu, sKeihi, sRitu, sZan);
    // Kept for printing: the subtotal line prints this sum rather than a label's text.
    BuYosanTotal = bu.budget;

    ListBukai->setRows(1);
    SetupBukaiGrid();
    const ListTotals bukai = fillList(*ListBukai, sections);
    showTotals(bukai, sBukaiKeihi, sBukaiRitu, sBukaiZan);
    BukaiYosanTotal = bukai.budget;
    listedYear_ = *year;
    ShowTotalBudget();
    message->setText(QStringLiteral("検索終了････････"));
}

void KeihiList_frm::drillDown(FlexGrid *grid, bool sections)
{
    // Row 0 is the heading, so data rows start at 1.
    const int r = grid->mouseRow();
    // Clicks on the heading, past the last row, on an empty grid, or before any display change
    // nothing.
    if (grid->rows() <= 1 || r < 1 || r >= grid->rows() || !listedYear_)
        return;
    grid->setRow(r);
    // The code is read from the hidden first column and narrowed to int16_t.
    const auto code = int16_t(ValDigits(grid->textMatrix(r, 0)));
    ListGijiroku->setRows(1);
    SetupGijirokuGrid();
    // The minutes of the year the lists show, whatever the box now holds.
    FillGridRows(*ListGijiroku, sections ? MinutesOfSection(db(), *listedYear_, code)
                                         : MinutesOfDepartment(db(), *listedYear_, code));
}

void KeihiList_frm::PrintOutHead(int page)
{
    SetCell(QStringLiteral("E1"), QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
    SetCell(QStringLiteral("E2"), FormatDateJp(PrintDate, 0));
    // A3 names the fiscal year by the era date of April 1 of the listed year, or stays blank when
    // none is listed.
    SetCell(QStringLiteral("A3"), listedYear_ ? FormatEraDate(QDate(*listedYear_, 4, 1), QStringLiteral("ggge年度"))
                                              : QString());
    // Each page starts from an empty detail area, so a short last page shows no rows left over
    // from the page before.
    ClrDetail();
}

void KeihiList_frm::ClrDetail()
{
    SetCell(QStringLiteral("A%1:F%2").arg(kFirstDetailRow).arg(kFirstDetailRow + kLinesPerPage - 1), QString());
}

void KeihiList_frm::PrintList()
{
    // Nothing listed is said before a printer is asked for.
    const bool hasBu = List->rows() > 1, hasBukai = ListBukai->rows() > 1;
    if (!listedYear_ || (!hasBu && !hasBukai)) {
        AlertBox(NothingToPrintNotice());
        return;
    }
    if (!AskPrinter())
        return;
    if (!OpenExcelTemplate(QStringLiteral("消化率一覧")))
        return;
    int page = 1, line = 0;
    PrintOutHead(page);
    // Every line, subtotals included, passes the same page test.
    auto nextLine = [&] {
        if (line >= kLinesPerPage) {
            OutputExcelReport();
            PrintOutHead(++page);
            line = 0;
        }
        return kFirstDetailRow + line++;
    };
    auto printRows = [&](FlexGrid *grid, char nameColumn) {
        for (int i = 1; i < grid->rows(); ++i) {
            // Rows without a code in column 0 are skipped.
            if (grid->textMatrix(i, 0).isEmpty())
                continue;
            const int r = nextLine();
            // Department names go to column A and section names to column B. Grid columns 2 to 5
            // map to C to F, since 'A' + 2 is 'C'.
            SetCell(cellAt(nameColumn, r), grid->textMatrix(i, 1));
            for (int c = 2; c <= 5; ++c)
                SetCell(cellAt(char('A' + c), r), grid->textMatrix(i, c));
        }
    };
    // The subtotal prints the stored budget sum and the label texts, so it matches the screen's
    // total blocks.
    auto printSubtotal = [&](const YenSum &budget, QLabel *keihi, QLabel *zan, QLabel *ritu) {
        const int r = nextLine();
        SetCell(cellAt('A', r), QStringLiteral("小計"));
        SetCell(cellAt('C', r), FormatYen(budget, HalfYen::AwayFromZero, ZeroShows::Blank));
        SetCell(cellAt('D', r), keihi->text());
        SetCell(cellAt('E', r), zan->text());
        SetCell(cellAt('F', r), ritu->text());
    };
    if (hasBu) {
        printRows(List, 'A');
        printSubtotal(BuYosanTotal, sKeihi, sZan, sRitu);
    }
    if (hasBukai) {
        printRows(ListBukai, 'B');
        printSubtotal(BukaiYosanTotal, sBukaiKeihi, sBukaiZan, sBukaiRitu);
    }
    // The last page, full or not, is output before the workbook closes.
    OutputExcelReport();
    CloseExcel();
}

bool KeihiList_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0) && key == Qt::Key_Return) {
        ReadWholeBox(ebox(0));
        const auto year = ReadBudgetYear(ebox(0)->text());
        if (!year)
            throw RefusedInput(BadYearText(), ebox(0));
        // Another year entered: the lists and their figures are of the year
        // listed, which the box no longer shows, and go until F10 lists it.
        if (listedYear_ && *listedYear_ != *year)
            forgetLists();
        // Focus moves to F10, so the next key lists the entered year.
        ShowTotalBudget();
        Command(10)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void KeihiList_frm::fieldGotFocus(QWidget *field)
{
    // The budget label is blanked while the year is edited, since it may no longer match the box.
    if (field == ebox(0))
        sYosan->clear();
    Form::fieldGotFocus(field);
}

void KeihiList_frm::fieldLostFocus(QWidget *field)
{
    Form::fieldLostFocus(field);
    // Runs after the base handler. Leaving the box with the label still empty shows the budget of
    // whatever the box now holds, or blank when that is not a year.
    if (field == ebox(0) && sYosan->text().isEmpty())
        ShowTotalBudget();
}

} // namespace kr
